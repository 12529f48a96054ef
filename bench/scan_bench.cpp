// Speed of the record scan beside memchr and the plain step-by-step loop, of the whole run beside
// the I/O it cannot avoid, and how soon a run on a 3 GiB file paints its progress. After the
// table it prints the ratios and figures of this run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_buffers.h"
#include "bench/bench_files.h"
#include "bench/bench_search_ui.h"
#include "bench/ratio_reporter.h"
#include "patch/backward_walk.h"
#include "patch/record_kind.h"
#include "patch/record_layout.h"
#include "patch/record_match.h"
#include "patch/record_scan.h"
#include "patch/search_run.h"

namespace arcsaga::bench {
namespace {

volatile int g_percent = 0;  // where the loops store their percentages, so none is optimised away

constexpr std::size_t kSizes[] = {64 * kMiB, 512 * kMiB};

std::string SizeName(std::size_t size)
{
    return std::to_string(size / kMiB) + "MiB";
}

// The scan as the run makes it: the run's own walk, slice by slice from the end, a percentage
// between slices.
std::size_t ScanInSlices(const TRecordLayout& layout, const std::uint8_t* image, std::size_t size,
                         const std::vector<std::uint16_t>& words)
{
    const TRecordPattern pattern = TRecordPattern::Exact(layout, words);
    TBackwardWalk walk(pattern, image, size);
    std::size_t found = 0;
    while (!walk.Done()) {
        if (walk.Step())
            ++found;
        if (const std::optional<int> percent = walk.Percent())
            g_percent = *percent;
    }
    return found;
}

// The algorithm as written: one position per step, Matches at each, the percentage every step.
std::size_t PlainLoop(const TRecordLayout& layout, const std::uint8_t* image, std::size_t size,
                      const std::vector<std::uint16_t>& words)
{
    const auto s = static_cast<std::int64_t>(size);
    const std::int64_t length = layout.length;
    const TRecordPattern pattern = TRecordPattern::Exact(layout, words);
    std::size_t found = 0;
    for (std::int64_t p = s - 3; p >= 0; --p) {
        if (p + length <= s && Matches(pattern, image, static_cast<std::size_t>(p)))
            ++found;
        g_percent = static_cast<int>(100 - (p * 100) / (s - 4));
    }
    return found;
}

using TScanFunction = std::size_t (*)(const TRecordLayout&, const std::uint8_t*, std::size_t,
                                      const std::vector<std::uint16_t>&);

// Runs a whole-buffer search and checks it found exactly what the buffer holds.
void MeasureSearch(benchmark::State& state, TScanFunction search, const TRecordLayout& layout,
                   const std::uint8_t* image, std::size_t size, const std::vector<std::uint16_t>& words,
                   std::size_t expected)
{
    for (auto _ : state) {
        const std::size_t found = search(layout, image, size, words);
        if (found != expected) {
            state.SkipWithError(
                ("found " + std::to_string(found) + " records, not " + std::to_string(expected)).c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void MeasureMemchr(benchmark::State& state, const std::uint8_t* image, std::size_t size)
{
    for (auto _ : state) {
        const void* hit = std::memchr(image, kAbsentByte, size);
        benchmark::DoNotOptimize(hit);
        if (hit != nullptr) {
            state.SkipWithError("memchr found the absent byte");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// The whole run on a 64 MiB file: open, map, scan to the record at the start, change it, back
// the file up, write the record. Each run changes the record to the other of two sets of values,
// so that every run writes. Also notes the longest stretch of the scan without a cancel poll.
void MeasureRun(benchmark::State& state, const TRecordKind& kind)
{
    const TRecordLayout& layout = kind.layout;
    const std::size_t size = 64 * kMiB;
    const std::vector<int>& first = SearchValues(layout);
    std::vector<int> second = first;
    second.back() += 1;
    double longestWithoutPoll = 0;
    try {
        TTempFolder folder;
        const std::string path = folder.path() + "/save.dat";
        WriteFile(path, RandomBuffer(layout), size);
        bool atFirst = true;
        for (auto _ : state) {
            TBenchSearchUi ui(atFirst ? second : first);
            TSearchRun run(ui);
            const auto outcome = run.Run(kind, path, atFirst ? first : second);
            if (outcome != TSearchOutcome::soChanged || ui.prompts() != 1) {
                state.SkipWithError(
                    ("the run did not change the one record: " + run.LastFailure().reason).c_str());
                break;
            }
            longestWithoutPoll = std::max(longestWithoutPoll, ui.LongestWithoutPoll());
            atFirst = !atFirst;
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
    state.counters["longest_without_poll_ms"] = longestWithoutPoll * 1000;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void MeasureIo(benchmark::State& state)
{
    const std::size_t size = 64 * kMiB;
    try {
        TTempFolder folder;
        const std::string path = folder.path() + "/save.dat";
        WriteFile(path, RandomBuffer(NationalPowerLayout()), size);
        for (auto _ : state) ReadOnceBackUpOnce(path, path + ".bak");
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// A run on a 3 GiB file (sparse, so that any disk has room), cancelled at its first poll after
// the first percent repaint: its time is that from the start of Run to that repaint; the
// counters give the worst times to the progress window's paint and to that repaint.
void MeasureFirstPaint(benchmark::State& state)
{
    const std::int64_t size = std::int64_t{3} << 30;
    double toShow = 0;
    double toRepaint = 0;
    try {
        TTempFolder folder;
        const std::string path = folder.path() + "/save.dat";
        MakeSparseFile(path, size);
        for (auto _ : state) {
            TBenchSearchUi ui({}, true);
            TSearchRun run(ui);
            const auto outcome = run.Run(StatusKind(), path, SearchValues(StatusLayout()));
            if (outcome != TSearchOutcome::soAborted || ui.SecondsToFirstRepaint() < 0) {
                state.SkipWithError(
                    ("the run was not cancelled after its first repaint: " + run.LastFailure().reason)
                        .c_str());
                break;
            }
            state.SetIterationTime(ui.SecondsToFirstRepaint());
            toShow = std::max(toShow, ui.SecondsToShow());
            toRepaint = std::max(toRepaint, ui.SecondsToFirstRepaint());
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
    state.counters["to_show_ms"] = toShow * 1000;
    state.counters["to_first_repaint_ms"] = toRepaint * 1000;
}

const char* PathName(TScanPath path)
{
    switch (path) {
    case TScanPath::Avx2: return "AVX2";
    case TScanPath::Sse2: return "SSE2";
    case TScanPath::Scalar: return "scalar";
    }
    return "unknown";
}

void RegisterAll()
{
    // In-memory searches are timed by processor time, which a busy machine disturbs least; the
    // run and its I/O by wall-clock time, as they wait for the disk.
    const auto add = [](const std::string& name, auto&& body) {
        benchmark::RegisterBenchmark(name.c_str(), body)->Unit(benchmark::kMillisecond);
    };
    const auto addTimedByClock = [](const std::string& name, auto&& body) {
        benchmark::RegisterBenchmark(name.c_str(), body)->UseRealTime()->Unit(benchmark::kMillisecond);
    };
    for (std::size_t size : kSizes) {
        const std::string sizeName = SizeName(size);
        add("memchr/random/" + sizeName, [size](benchmark::State& state) {
            MeasureMemchr(state, RandomBuffer(NationalPowerLayout()), size);
        });
        add("memchr/zeros/" + sizeName,
            [size](benchmark::State& state) { MeasureMemchr(state, ZeroBuffer(), size); });
        for (const TRecordKind& kind : RecordKinds()) {
            const std::string suffix = std::string(kind.key) + "/" + sizeName;
            add("scan/" + suffix, [size, &kind](benchmark::State& state) {
                const TRecordLayout& layout = kind.layout;
                MeasureSearch(state, ScanInSlices, layout, RandomBuffer(layout), size, SearchWords(layout),
                              1);
            });
            add("scan-zeros/" + suffix, [size, &kind](benchmark::State& state) {
                const TRecordLayout& layout = kind.layout;
                MeasureSearch(state, ScanInSlices, layout, ZeroBuffer(), size, ZeroButLastWords(layout), 0);
            });
            add("plain/" + suffix, [size, &kind](benchmark::State& state) {
                const TRecordLayout& layout = kind.layout;
                MeasureSearch(state, PlainLoop, layout, RandomBuffer(layout), size, SearchWords(layout), 1);
            });
        }
    }
    addTimedByClock("io/64MiB", [](benchmark::State& state) { MeasureIo(state); });
    benchmark::RegisterBenchmark("first-paint/3GiB", MeasureFirstPaint)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    for (const TRecordKind& kind : RecordKinds()) {
        addTimedByClock("run/" + std::string(kind.key) + "/64MiB",
                        [&kind](benchmark::State& state) { MeasureRun(state, kind); });
    }
}

}  // namespace
}  // namespace arcsaga::bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::AddCustomContext("scan path", arcsaga::bench::PathName(arcsaga::BestScanPath()));
    arcsaga::bench::RegisterAll();
    arcsaga::bench::TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
