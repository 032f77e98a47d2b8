#include "app/common/large_pages.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <limits>

namespace app {

#if defined(__linux__) && defined(__GLIBC__)

LargePageHeap PutHeapOnLargePages(std::size_t reserve) {
    LargePageHeap result;
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0 || reserve == 0 ||
        reserve > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return result;
    // glibc's starting values, put back once the reserve is taken.
    constexpr int kDefaultMmapThreshold = 128 * 1024;
    constexpr int kDefaultTopPad = 128 * 1024;
    // The probe is larger than what the heap's top still has free, so the heap must grow to
    // serve it, and that growth takes the whole reserve in one step.
    const std::size_t probeSize = mallinfo2().keepcost + (std::size_t{1} << 20);
    if (probeSize > static_cast<std::size_t>(std::numeric_limits<int>::max() / 2)) return result;
    if (mallopt(M_TOP_PAD, static_cast<int>(reserve)) == 0) return result;
    // Served from the heap's top rather than from a mapping of its own (glibc refuses a
    // threshold above its own limit, and then the probe is left unmarked below).
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(probeSize * 2));
    void* probe = std::malloc(probeSize);
    const auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
    mallopt(M_MMAP_THRESHOLD, kDefaultMmapThreshold);
    mallopt(M_TOP_PAD, kDefaultTopPad);
    const auto at = reinterpret_cast<std::uintptr_t>(probe);
    // Only a probe that lies in the program break's heap, just below its new top, tells where
    // the grown range is: under another allocator it lies elsewhere and nothing is marked.
    constexpr std::size_t kSlack = std::size_t{1} << 20;
    if (probe != nullptr && at < top && top - at >= reserve &&
        top - at <= reserve + probeSize + kSlack) {
        result.begin =
            (at + static_cast<std::uintptr_t>(page) - 1) & ~static_cast<std::uintptr_t>(page - 1);
        result.end = top & ~static_cast<std::uintptr_t>(page - 1);
        result.marked = madvise(reinterpret_cast<void*>(result.begin), result.end - result.begin,
                                MADV_HUGEPAGE) == 0;
        // A heap that gave memory back would shrink this range, and what it took again
        // afterwards would sit on small pages.
        if (result.marked) mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    }
    std::free(probe);
    if (!result.marked) result = LargePageHeap{};
    return result;
}

#else

LargePageHeap PutHeapOnLargePages(std::size_t) {
    return {};
}

#endif

}  // namespace app
