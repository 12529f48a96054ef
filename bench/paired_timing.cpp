// Pairs of baseline and figure, timed back to back, and the median of their ratios.
#include "bench/paired_timing.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <exception>

#include "bench/bench_files.h"

namespace arcsaga::bench {

namespace {

double ProcessorSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

void MeasurePaired(benchmark::State& state, bool cold, const std::vector<std::string>& paths,
                   const std::function<void()>& baseline, const std::function<void()>& figure)
{
    // The seconds body takes, and the processor time all of the process's threads spend in it.
    const auto timed = [&](const std::function<void()>& body, double& processor) {
        if (cold) {
            for (const std::string& path : paths) DropFromCache(path);
        }
        const double processorBefore = ProcessorSeconds();
        const auto start = std::chrono::steady_clock::now();
        body();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        processor = ProcessorSeconds() - processorBefore;
        return took;
    };
    try {
        if (!cold) {
            for (const std::string& path : paths) ReadForward(path, false);
        }
        std::vector<double> ratios;
        std::vector<double> processorRatios;
        for (auto _ : state) {
            double baseProcessor = 0;
            double figureProcessor = 0;
            const double base = timed(baseline, baseProcessor);
            const double took = timed(figure, figureProcessor);
            state.SetIterationTime(took);
            ratios.push_back(took / base);
            if (baseProcessor > 0)
                processorRatios.push_back(figureProcessor / baseProcessor);
        }
        std::sort(ratios.begin(), ratios.end());
        std::sort(processorRatios.begin(), processorRatios.end());
        const auto median = [](const std::vector<double>& values) {
            return values.empty() ? 0 : values[values.size() / 2];
        };
        state.counters["paired_ratio"] = median(ratios);
        state.counters["paired_min"] = ratios.empty() ? 0 : ratios.front();
        state.counters["paired_max"] = ratios.empty() ? 0 : ratios.back();
        // The work of the figure beside that of the baseline, which the machine's load stretches
        // far less than the time.
        state.counters["paired_processor_ratio"] = median(processorRatios);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

}  // namespace arcsaga::bench
