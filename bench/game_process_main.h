// The main of a benchmark that stands for the game process: it sets the process up as the
// host does before any World is built, so that the figures are those the game would see.
#pragma once

#include <benchmark/benchmark.h>

#include "app/common/large_pages.h"

namespace bench {
inline app::LargePageHeap gHeap;
}

#define TUNEDRIVE_GAME_BENCHMARK_MAIN()                                     \
    int main(int argc, char** argv) {                                       \
        bench::gHeap = app::PutHeapOnLargePages();                          \
        ::benchmark::Initialize(&argc, argv);                               \
        if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
        ::benchmark::RunSpecifiedBenchmarks();                              \
        ::benchmark::Shutdown();                                            \
        return 0;                                                           \
    }
