// Puts the game process's heap on transparent huge pages.
//
// One process here runs up to eight Worlds in turn, and each World's frame touches objects
// spread over its share of a heap of tens of megabytes. On 4 KB pages every World's turn starts
// by walking the page tables again for most of what it touches; on 2 MB pages those walks
// nearly vanish. glibc has a switch for this, but it is an environment setting read before
// main, so the host does the same by hand once, before it builds any World.
#pragma once

#include <cstddef>
#include <cstdint>

namespace app {

struct LargePageHeap {
    bool marked = false;       // the range below was marked for huge pages
    std::uintptr_t begin = 0;  // the marked range of the heap, page aligned
    std::uintptr_t end = 0;
};

// The reserve the host asks for: far above what eight Worlds allocate, and only address space
// until it is touched.
inline constexpr std::size_t kLargePageHeapReserve = std::size_t{256} << 20;

// Grows the heap by `reserve` bytes at once and marks the grown range for huge pages, and keeps
// the heap from shrinking below it again (a range given back and taken again would come back on
// small pages). Call it once, early, from the main thread. Where the heap is not glibc's
// (a sanitizer's allocator, another C library), it changes nothing and says so.
LargePageHeap PutHeapOnLargePages(std::size_t reserve = kLargePageHeapReserve);

}  // namespace app
