// Speed of the record scan beside memchr and the plain step-by-step loop (all fields known, one or
// two unknown, the candidates of one known field counted and collected), of the whole run beside
// the I/O it cannot avoid (apart and in pairs), of the whole search of a 4 GiB save warm beside
// memchr over it and cold beside a forward read of it (and each beside the other baseline too),
// the comparison of two 512 MiB saves at 16k and 1M candidates beside one read of the other save
// and a cmp -l of both, how soon a run on a 3 GiB file paints its progress, and the look for
// other writers of a save beside a stat of it. After the table it prints the ratios and figures
// of this run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "bench/bench_buffers.h"
#include "bench/bench_files.h"
#include "bench/bench_search_ui.h"
#include "bench/comparison_bench.h"
#include "bench/in_use_bench.h"
#include "bench/paired_timing.h"
#include "bench/ratio_reporter.h"
#include "patch/record_kind.h"
#include "patch/record_layout.h"
#include "patch/record_match.h"
#include "patch/record_pattern.h"
#include "patch/record_scan.h"
#include "patch/scan_progress.h"
#include "patch/search_run.h"

namespace arcsaga::bench {
namespace {

volatile int g_percent = 0;  // where the loops store their percentages, so none is optimised away

constexpr std::size_t kSizes[] = {64 * kMiB, 512 * kMiB};

std::string SizeName(std::size_t size)
{
    return std::to_string(size / kMiB) + "MiB";
}

// The scan as the run makes it, in memory: slice by slice from the end, each slice the positions
// of one percentage (at most TScanProgress::kMaxSlice), a percentage between slices; on the
// processor's best path, or on the one given.
template <TScanPath... Path>
std::size_t ScanInSlices(const TRecordPattern& pattern, const std::uint8_t* image, std::size_t size)
{
    const TScanPath path = [] {
        if constexpr (sizeof...(Path) == 1)
            return (Path, ...);
        else
            return BestScanPath();
    }();
    const TScanProgress progress(static_cast<std::int64_t>(size));
    std::size_t found = 0;
    for (std::int64_t p = static_cast<std::int64_t>(size) - 3; p >= 0;) {
        const std::int64_t low = progress.SliceLow(p);
        const auto q = FindLastMatch(pattern, image, size, static_cast<std::size_t>(low),
                                     static_cast<std::size_t>(p), path);
        if (q)
            ++found;
        p = q ? static_cast<std::int64_t>(*q) - 1 : low - 1;
        if (p >= 0)
            g_percent = progress.PercentAt(p);
    }
    return found;
}

// Every match collected slice by slice, as the run's one pass does (8 bytes a match).
std::size_t CollectInSlices(const TRecordPattern& pattern, const std::uint8_t* image, std::size_t size)
{
    const TScanProgress progress(static_cast<std::int64_t>(size));
    std::vector<std::int64_t> found;
    for (std::int64_t p = static_cast<std::int64_t>(size) - 3; p >= 0;) {
        const std::int64_t low = progress.SliceLow(p);
        CollectMatches(pattern, image, size, static_cast<std::size_t>(low), static_cast<std::size_t>(p), 0,
                       found);
        p = low - 1;
        if (p >= 0)
            g_percent = progress.PercentAt(p);
    }
    return found.size();
}

// Every match counted slice by slice.
std::size_t CountInSlices(const TRecordPattern& pattern, const std::uint8_t* image, std::size_t size)
{
    const TScanProgress progress(static_cast<std::int64_t>(size));
    std::size_t found = 0;
    for (std::int64_t p = static_cast<std::int64_t>(size) - 3; p >= 0;) {
        const std::int64_t low = progress.SliceLow(p);
        found +=
            CountMatches(pattern, image, size, static_cast<std::size_t>(low), static_cast<std::size_t>(p));
        p = low - 1;
        if (p >= 0)
            g_percent = progress.PercentAt(p);
    }
    return found;
}

// The algorithm as written: one position per step, Matches at each, the percentage every step.
std::size_t PlainLoop(const TRecordPattern& pattern, const std::uint8_t* image, std::size_t size)
{
    const auto s = static_cast<std::int64_t>(size);
    const std::int64_t length = pattern.layout().length;
    std::size_t found = 0;
    for (std::int64_t p = s - 3; p >= 0; --p) {
        if (p + length <= s && Matches(pattern, image, static_cast<std::size_t>(p)))
            ++found;
        g_percent = static_cast<int>(100 - (p * 100) / (s - 4));
    }
    return found;
}

using TScanFunction = std::size_t (*)(const TRecordPattern&, const std::uint8_t*, std::size_t);

// The search pattern of the layout with the given fields unknown.
TRecordPattern PatternOf(const TRecordLayout& layout, const std::vector<std::uint16_t>& words,
                         const std::vector<std::size_t>& unknown = {})
{
    std::vector<std::optional<std::uint16_t>> fields(words.begin(), words.end());
    for (std::size_t i : unknown) fields[i].reset();
    return TRecordPattern(layout, fields);
}

// Runs a whole-buffer search and checks it found exactly what the buffer holds.
void MeasureSearch(benchmark::State& state, TScanFunction search, const TRecordPattern& pattern,
                   const std::uint8_t* image, std::size_t size, std::size_t expected)
{
    for (auto _ : state) {
        const std::size_t found = search(pattern, image, size);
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

// The scan and memchr over the same buffer in pairs, back to back, so that the ratio of each pair
// is taken while the machine's load (and the memory's) stays much the same. A buffer that fits
// in the processor's cache is gone over several times per pair, so that each pair takes about
// as long as one over 64 MiB.
void MeasurePairedScan(benchmark::State& state, const TRecordPattern& pattern, const std::uint8_t* image,
                       std::size_t size, std::size_t expected, std::size_t pathIndex)
{
    std::vector<std::int64_t> collected;
    const std::size_t rounds = std::max<std::size_t>(1, 64 * kMiB / size);
    std::size_t found = expected;
    const TScanPath path = pathIndex == 0 ? BestScanPath() : TScanPath::Avx2;
    // From memory in slices as ScanInSlices; in the cache in one call, as the search takes each
    // chunk it reads.
    const auto scan = [&](const TRecordPattern& p, const std::uint8_t* bytes, std::size_t n) {
        if (n < 64 * kMiB) {
            collected.clear();
            CollectMatches(p, bytes, n, 0, n - 1, 0, collected, path);
            return collected.size();
        }
        return pathIndex == 0 ? ScanInSlices<>(p, bytes, n) : ScanInSlices<TScanPath::Avx2>(p, bytes, n);
    };
    MeasurePaired(
        state, false, {},
        [&] {
            for (std::size_t r = 0; r < rounds; ++r) {
                const void* hit = std::memchr(image, kAbsentByte, size);
                benchmark::DoNotOptimize(hit);
                if (hit != nullptr)
                    throw std::runtime_error("memchr found the absent byte");
            }
        },
        [&] {
            for (std::size_t r = 0; r < rounds && found == expected; ++r) found = scan(pattern, image, size);
        });
    if (found != expected)
        state.SkipWithError(
            ("found " + std::to_string(found) + " records, not " + std::to_string(expected)).c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size * rounds));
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
    double polls = 0;     // stretches between polls, over all iterations
    double overGoal = 0;  // those of them longer than 10 ms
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
            polls += ui.Polls();
            overGoal += ui.StretchesOverGoal();
            atFirst = !atFirst;
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
    state.counters["longest_without_poll_ms"] = longestWithoutPoll * 1000;
    state.counters["polls"] = polls;
    state.counters["polls_over_10ms"] = overGoal;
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

// The whole run and the I/O it cannot avoid in pairs, back to back, on the same 64 MiB save: on
// a disk that others write to as well, the two timed apart meet different loads.
void MeasurePairedRun(benchmark::State& state, const TRecordKind& kind)
{
    const TRecordLayout& layout = kind.layout;
    const std::vector<int>& first = SearchValues(layout);
    std::vector<int> second = first;
    second.back() += 1;
    try {
        TTempFolder folder;
        const std::string path = folder.path() + "/save.dat";
        WriteFile(path, RandomBuffer(layout), 64 * kMiB);
        bool atFirst = true;
        MeasurePaired(
            state, false, {path}, [&] { ReadOnceBackUpOnce(path, folder.path() + "/copy.dat"); },
            [&] {
                TBenchSearchUi ui(atFirst ? second : first);
                TSearchRun run(ui);
                const auto outcome = run.Run(kind, path, atFirst ? first : second);
                if (outcome != TSearchOutcome::soChanged || ui.prompts() != 1)
                    throw std::runtime_error("the run did not change the one record: " +
                                             run.LastFailure().reason);
                atFirst = !atFirst;
            });
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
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

// The save of the whole-search benchmarks, made once: eight copies of the random buffer, 4 GiB,
// each copy with the status record at its start (so a search finds eight matches and skips them).
constexpr int kLargeCopies = 8;
constexpr std::int64_t kLargeSize = std::int64_t{kLargeCopies} * static_cast<std::int64_t>(kLargestBuffer);

const std::string& LargeSave()
{
    static const TTempFolder folder;
    static const std::string path = [] {
        const std::string large = folder.path() + "/large.dat";
        WriteCopies(large, RandomBuffer(StatusLayout()), kLargestBuffer, kLargeCopies);
        return large;
    }();
    return path;
}

// Runs body(path) on the large save once per iteration, with the file in the page cache (warm)
// or dropped from it before each run (cold; the drop is not timed), until body returns false.
template <class Body>
void OnLargeSave(benchmark::State& state, bool cold, Body body)
{
    try {
        const std::string& path = LargeSave();
        if (!cold)
            ReadForward(path, false);
        for (auto _ : state) {
            if (cold) {
                state.PauseTiming();
                DropFromCache(path);
                state.ResumeTiming();
            }
            if (!body(path))
                break;
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
    state.SetBytesProcessed(state.iterations() * kLargeSize);
}

// The whole search of the large save, every match skipped.
void MeasureLargeSearch(benchmark::State& state, bool cold)
{
    double longestWithoutPoll = 0;
    double polls = 0;     // stretches between polls, over all iterations
    double overGoal = 0;  // those of them longer than 10 ms
    OnLargeSave(state, cold, [&](const std::string& path) {
        TBenchSearchUi ui;  // skips every match
        TSearchRun run(ui);
        const auto outcome = run.Run(StatusKind(), path, SearchValues(StatusLayout()));
        if (outcome != TSearchOutcome::soNotFound || ui.prompts() != kLargeCopies) {
            state.SkipWithError(
                ("the search did not offer the eight matches: " + run.LastFailure().reason).c_str());
            return false;
        }
        longestWithoutPoll = std::max(longestWithoutPoll, ui.LongestWithoutPoll());
        polls += ui.Polls();
        overGoal += ui.StretchesOverGoal();
        return true;
    });
    state.counters["longest_without_poll_ms"] = longestWithoutPoll * 1000;
    state.counters["polls"] = polls;
    state.counters["polls_over_10ms"] = overGoal;
}

// The whole search of the large save and its baseline (memchr over a forward read warm, the
// forward read alone cold) in pairs, back to back: the ratio of each pair is taken while the
// machine's load stays much the same.
void MeasurePairedLargeSearch(benchmark::State& state, bool cold)
{
    try {
        const std::string& path = LargeSave();
        MeasurePaired(
            state, cold, {path}, [&] { ReadForward(path, !cold); },
            [&] {
                TBenchSearchUi ui;  // skips every match
                TSearchRun run(ui);
                const auto outcome = run.Run(StatusKind(), path, SearchValues(StatusLayout()));
                if (outcome != TSearchOutcome::soNotFound || ui.prompts() != kLargeCopies)
                    throw std::runtime_error("the search did not offer the eight matches: " +
                                             run.LastFailure().reason);
            });
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
    state.SetBytesProcessed(state.iterations() * kLargeSize);
}

// The baselines of the large save: memchr over it while it is in the page cache, and a plain
// forward read of it from the disk.
void MeasureLargeRead(benchmark::State& state, bool cold, bool memchr)
{
    OnLargeSave(state, cold, [&](const std::string& path) {
        if (ReadForward(path, memchr) == kLargeSize)
            return true;
        state.SkipWithError("the large save was not read whole");
        return false;
    });
}

const char* PathName(TScanPath path)
{
    switch (path) {
    case TScanPath::Avx512: return "AVX-512";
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
                MeasureSearch(state, ScanInSlices<>, PatternOf(layout, SearchWords(layout)),
                              RandomBuffer(layout), size, 1);
            });
            add("scan-zeros/" + suffix, [size, &kind](benchmark::State& state) {
                const TRecordLayout& layout = kind.layout;
                MeasureSearch(state, ScanInSlices<>, PatternOf(layout, ZeroButLastWords(layout)),
                              ZeroBuffer(), size, 0);
            });
            // One or two fields unknown: the first and, for two, the last, so that the filter
            // keys on others than it would with every field known.
            add("scan-unknown1/" + suffix, [size, &kind](benchmark::State& state) {
                const TRecordLayout& layout = kind.layout;
                MeasureSearch(state, ScanInSlices<>, PatternOf(layout, SearchWords(layout), {0}),
                              RandomBuffer(layout), size, 1);
            });
            add("scan-unknown2/" + suffix, [size, &kind](benchmark::State& state) {
                const TRecordLayout& layout = kind.layout;
                MeasureSearch(state, ScanInSlices<>,
                              PatternOf(layout, SearchWords(layout), {0, layout.count() - 1}),
                              RandomBuffer(layout), size, 1);
            });
            // Each vector path the processor has, every field known, so that the paths can be
            // told apart (the figures above are those of the best one).
            for (const auto& [pathName, function, path] :
                 {std::tuple<std::string, TScanFunction, TScanPath>{"AVX2", ScanInSlices<TScanPath::Avx2>,
                                                                    TScanPath::Avx2},
                  std::tuple<std::string, TScanFunction, TScanPath>{
                      "AVX-512", ScanInSlices<TScanPath::Avx512>, TScanPath::Avx512}}) {
                if (!ScanPathSupported(path))
                    continue;
                add("scan-path-" + pathName + "/" + suffix, [size, &kind, function](benchmark::State& state) {
                    const TRecordLayout& layout = kind.layout;
                    MeasureSearch(state, function, PatternOf(layout, SearchWords(layout)),
                                  RandomBuffer(layout), size, 1);
                });
            }
            add("plain/" + suffix, [size, &kind](benchmark::State& state) {
                const TRecordLayout& layout = kind.layout;
                MeasureSearch(state, PlainLoop, PatternOf(layout, SearchWords(layout)), RandomBuffer(layout),
                              size, 1);
            });
            // Only the first field known: on random bytes one position in 65,536 matches.
            for (const auto& [name, function] :
                 {std::pair<std::string, TScanFunction>{"count-one-known/", CountInSlices},
                  std::pair<std::string, TScanFunction>{"collect-one-known/", CollectInSlices}}) {
                add(name + suffix, [size, &kind, function](benchmark::State& state) {
                    const TRecordLayout& layout = kind.layout;
                    std::vector<std::size_t> unknown;
                    for (std::size_t i = 1; i < layout.count(); ++i) unknown.push_back(i);
                    const TRecordPattern pattern = PatternOf(layout, SearchWords(layout), unknown);
                    const std::uint8_t* image = RandomBuffer(layout);
                    const std::size_t expected =
                        CountMatches(pattern, image, size, 0, size - 1, TScanPath::Scalar);
                    MeasureSearch(state, function, pattern, image, size, expected);
                });
            }
        }
    }
    // The scan beside memchr in pairs: in the processor's cache (512 KiB, in its L2 as the bytes
    // of a chunk the search has just read are) and from memory; every field known, one unknown and two; on
    // the best path and, where that is AVX-512, on AVX2 too.
    for (std::size_t size : {kMiB / 2, 64 * kMiB, 512 * kMiB}) {
        const std::string sizeName = size < kMiB ? std::to_string(size >> 10) + "KiB" : SizeName(size);
        for (const TRecordKind& kind : RecordKinds()) {
            for (std::size_t pathIndex : {0, 1}) {
                if (pathIndex == 1 && BestScanPath() != TScanPath::Avx512)
                    continue;
                for (std::size_t unknown = 0; unknown < 3; ++unknown) {
                    const std::string mask = std::string(unknown == 0   ? ""
                                                         : unknown == 1 ? "-unknown1"
                                                                        : "-unknown2") +
                                             (pathIndex == 1 ? "-AVX2" : "");
                    benchmark::RegisterBenchmark(
                        ("paired-scan" + mask + "/" + std::string(kind.key) + "/" + sizeName).c_str(),
                        [size, &kind, unknown, pathIndex](benchmark::State& state) {
                            const TRecordLayout& layout = kind.layout;
                            std::vector<std::size_t> unknowns;
                            if (unknown >= 1)
                                unknowns.push_back(0);
                            if (unknown == 2)
                                unknowns.push_back(layout.count() - 1);
                            MeasurePairedScan(state, PatternOf(layout, SearchWords(layout), unknowns),
                                              RandomBuffer(layout), size, 1, pathIndex);
                        })
                        ->UseManualTime()
                        ->Iterations(9)
                        ->Unit(benchmark::kMillisecond);
                }
            }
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
    for (const TRecordKind& kind : RecordKinds()) {
        benchmark::RegisterBenchmark(("paired-run/" + std::string(kind.key) + "/64MiB").c_str(),
                                     [&kind](benchmark::State& state) { MeasurePairedRun(state, kind); })
            ->UseManualTime()
            ->Iterations(7)
            ->Unit(benchmark::kMillisecond);
    }
    // A few runs each: a cold read of 4 GiB takes seconds.
    const auto addLarge = [](const std::string& name, auto&& body) {
        benchmark::RegisterBenchmark(name.c_str(), body)
            ->UseRealTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    };
    addLarge("memchr-file-warm/4GiB", [](benchmark::State& state) { MeasureLargeRead(state, false, true); });
    addLarge("read-warm/4GiB", [](benchmark::State& state) { MeasureLargeRead(state, false, false); });
    addLarge("search-warm/4GiB", [](benchmark::State& state) { MeasureLargeSearch(state, false); });
    addLarge("read-cold/4GiB", [](benchmark::State& state) { MeasureLargeRead(state, true, false); });
    addLarge("memchr-file-cold/4GiB", [](benchmark::State& state) { MeasureLargeRead(state, true, true); });
    addLarge("search-cold/4GiB", [](benchmark::State& state) { MeasureLargeSearch(state, true); });
    for (const bool cold : {false, true}) {
        benchmark::RegisterBenchmark(
            cold ? "paired-search-cold/4GiB" : "paired-search-warm/4GiB",
            [cold](benchmark::State& state) { MeasurePairedLargeSearch(state, cold); })
            ->UseManualTime()
            ->Iterations(cold ? 3 : 7)
            ->Unit(benchmark::kMillisecond);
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
    arcsaga::bench::RegisterComparisonBenchmarks();
    arcsaga::bench::RegisterInUseBenchmarks();
    arcsaga::bench::TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
