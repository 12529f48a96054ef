// A figure and its baseline timed in pairs, back to back.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace arcsaga::bench {

// In each iteration the baseline and then the figure, back to back, the files at paths dropped
// from the cache before each when cold (read once before all when warm). On a machine whose disk
// and processors others share, the load drifts between benchmarks run one after the other;
// within a pair it has little time to. The time is the figure's (manual time); the counter
// paired_ratio is the median of the pairs' ratios, paired_min and paired_max their spread, and
// paired_processor_ratio the median of the ratios of the processor time all threads spent.
void MeasurePaired(benchmark::State& state, bool cold, const std::vector<std::string>& paths,
                   const std::function<void()>& baseline, const std::function<void()>& figure);

}  // namespace arcsaga::bench
