// The heap on huge pages, checked in a process that runs glibc's own allocator: the
// sanitizers' allocator has no program-break heap to mark.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/large_pages.h"

namespace app {
namespace {

struct Mapping {
    std::uintptr_t begin = 0, end = 0;
    std::string flags;  // the kernel's VmFlags for that mapping
};

// The mapping of this process that holds `addr`, read from /proc/self/smaps.
Mapping MappingOf(std::uintptr_t addr) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    Mapping current, found;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long long b = 0, e = 0;
        char dash = 0;
        std::istringstream head(line);
        if (line.find(':') > line.find(' ') && (head >> std::hex >> b >> dash >> e) &&
            dash == '-') {
            current = Mapping{b, e, {}};
            inside = addr >= b && addr < e;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0) {
            current.flags = line.substr(8);
            found = current;
        }
    }
    return found;
}

bool HasFlag(const Mapping& m, const std::string& flag) {
    std::istringstream words(m.flags);
    std::string w;
    while (words >> w)
        if (w == flag) return true;
    return false;
}

TEST(LargePageHeap, MarksAGrownRangeThatLaterAllocationsUseAndThatNeverShrinks) {
    constexpr std::size_t kReserve = std::size_t{64} << 20;
    const LargePageHeap heap = PutHeapOnLargePages(kReserve);
    ASSERT_TRUE(heap.marked);
    ASSERT_LT(heap.begin, heap.end);
    EXPECT_GE(heap.end - heap.begin, kReserve - 4096);

    const Mapping m = MappingOf(heap.begin);
    ASSERT_NE(m.begin, 0u) << "the marked range is not mapped";
    EXPECT_LE(m.begin, heap.begin);
    EXPECT_GE(m.end, heap.end);
    EXPECT_TRUE(HasFlag(m, "hg")) << "VmFlags:" << m.flags;

    // A World's objects: many small blocks, written and read back.
    std::vector<unsigned char*> blocks;
    size_t inRange = 0;
    for (int i = 0; i < 20000; ++i) {
        auto* p = static_cast<unsigned char*>(std::malloc(256));
        ASSERT_NE(p, nullptr);
        std::memset(p, i & 0xff, 256);
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        if (at >= heap.begin && at + 256 <= heap.end) ++inRange;
        blocks.push_back(p);
    }
    EXPECT_GT(inRange, blocks.size() * 9 / 10);
    for (size_t i = 0; i < blocks.size(); ++i) {
        ASSERT_EQ(blocks[i][0], static_cast<unsigned char>(i & 0xff));
        ASSERT_EQ(blocks[i][255], static_cast<unsigned char>(i & 0xff));
    }
    for (auto* p : blocks)
        std::free(p);

    // Everything given back: the heap keeps the whole marked range, still marked.
    const Mapping after = MappingOf(heap.begin);
    EXPECT_LE(after.begin, heap.begin);
    EXPECT_GE(after.end, heap.end);
    EXPECT_TRUE(HasFlag(after, "hg"));
}

TEST(LargePageHeap, ARangeItCannotAccountForIsNotMarked) {
    for (std::size_t reserve :
         {std::size_t{0}, static_cast<std::size_t>(std::numeric_limits<int>::max()) + 1,
          std::numeric_limits<std::size_t>::max()}) {
        const LargePageHeap heap = PutHeapOnLargePages(reserve);
        EXPECT_FALSE(heap.marked) << reserve;
        EXPECT_EQ(heap.begin, 0u) << reserve;
        EXPECT_EQ(heap.end, 0u) << reserve;
    }
    // The allocator is left as it was: allocations still work and come back intact.
    std::vector<int> v(100000, 7);
    EXPECT_EQ(v[99999], 7);
}

}  // namespace
}  // namespace app
