// The comparison of two saves and the start of a search that knows no value, each beside the
// reading it cannot avoid, measured in the same run: one read of the other save, and a
// `cmp -l`-style read of both; warm (the files in the page cache) and cold (dropped from it).
#include "bench/comparison_bench.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "bench/bench_buffers.h"
#include "bench/bench_files.h"
#include "bench/paired_timing.h"
#include "patch/candidate_list.h"
#include "patch/difference_scan.h"
#include "patch/record_layout.h"
#include "patch/save_comparison.h"
#include "patch/scan_candidates.h"
#include "savefile/file_stream.h"
#include "savefile/slice_reader.h"

namespace arcsaga::bench {
namespace {

constexpr std::size_t kSaveSize = 512 * kMiB;
constexpr std::size_t kDifferingPlaces = 10000;
constexpr std::size_t kLength = 22;

// The two saves: random bytes, the other one differing in a byte at each of kDifferingPlaces
// places spread over the file.
struct TSaves {
    TTempFolder folder;
    std::string searched = folder.path() + "/avsave02.dat";
    std::string other = folder.path() + "/avsave01.dat";
};

// Made once: the searched save, and the other one.
const TSaves& Saves()
{
    static const TSaves saves;
    static const bool written = [] {
        const std::uint8_t* random = RandomBuffer(StatusLayout());
        std::vector<std::uint8_t> image(random, random + kSaveSize);
        // Small values where the places differ, so that records there are within their ranges;
        // the searched save differs from the other in one field's word there.
        std::mt19937_64 pick(7);
        std::vector<std::size_t> places;
        for (std::size_t k = 0; k < kDifferingPlaces; ++k) {
            const std::size_t at = pick() % (kSaveSize - 64);
            places.push_back(at);
            for (std::size_t w = 0; w < kLength; w += 2) {
                image[at + w] = static_cast<std::uint8_t>(pick() % 50);
                image[at + w + 1] = 0;
            }
        }
        WriteCopies(saves.other, image.data(), kSaveSize, 1);
        for (std::size_t at : places) image[at + 16] = static_cast<std::uint8_t>(image[at + 16] + 1);
        WriteCopies(saves.searched, image.data(), kSaveSize, 1);
        return true;
    }();
    (void)written;
    return saves;
}

// count candidates spread over the searched save, nearest the end first, records kept.
const TScanCandidates& Candidates(std::size_t count)
{
    static std::unique_ptr<TScanCandidates> dense, sparse;
    std::unique_ptr<TScanCandidates>& made = count >= 1'000'000 ? dense : sparse;
    if (!made) {
        const TFileStream file(Saves().searched, TFileStream::Mode::OpenReadOnly);
        const TSliceReader reader(file);
        std::vector<std::int64_t> positions;
        std::vector<std::uint8_t> records(count * kLength);
        const std::int64_t stride = static_cast<std::int64_t>((kSaveSize - 64) / count);
        for (std::size_t i = 0; i < count; ++i) {
            positions.push_back(static_cast<std::int64_t>(count - 1 - i) * stride +
                                static_cast<std::int64_t>(i % 7));
            reader.ReadAt(positions.back(), records.data() + i * kLength, kLength);
        }
        made = std::make_unique<TScanCandidates>(StatusLayout(), std::move(positions), std::move(records));
    }
    return *made;
}

void CompareOnce(std::size_t count);
void PagesOnce(std::size_t count);
void CmpOnce();
std::size_t DifferencesOnce();

// Runs body once per iteration, the files given in the page cache (warm) or dropped from it
// before each (cold; the drop is not timed).
template <class Body>
void OnSaves(benchmark::State& state, bool cold, const std::vector<std::string>& paths, Body body)
{
    try {
        for (const std::string& path : paths) {
            if (!cold)
                ReadForward(path, false);
        }
        for (auto _ : state) {
            if (cold) {
                state.PauseTiming();
                for (const std::string& path : paths) DropFromCache(path);
                state.ResumeTiming();
            }
            body();
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

void MeasureComparison(benchmark::State& state, std::size_t count, bool cold)
{
    Candidates(count);
    OnSaves(state, cold, {Saves().other}, [&] { CompareOnce(count); });
}

void MeasureReadOther(benchmark::State& state, bool cold)
{
    OnSaves(state, cold, {Saves().other},
            [&] { benchmark::DoNotOptimize(ReadForward(Saves().other, false)); });
}

// What `cmp -l` does: both files read forward in large pieces, their bytes compared, each
// differing one counted.
void MeasureCmp(benchmark::State& state, bool cold)
{
    OnSaves(state, cold, {Saves().searched, Saves().other}, [&] { CmpOnce(); });
}

void MeasureDifferences(benchmark::State& state, bool cold)
{
    std::size_t found = 0;
    OnSaves(state, cold, {Saves().searched, Saves().other}, [&] { found = DifferencesOnce(); });
    state.counters["places"] = static_cast<double>(found);
}

void CompareOnce(std::size_t count)
{
    const TSaveComparison comparison(Candidates(count), kLength, Saves().other);
    benchmark::DoNotOptimize(comparison.Differing().size());
}

// The least a comparison that reads only the candidates' pages can do: each record's bytes read
// by one pread, every page asked for ahead at once (no comparison, no copy kept). Beside one read
// of the whole save it is the floor this disk sets at that density.
void PagesOnce(std::size_t count)
{
    const TScanCandidates& candidates = Candidates(count);
    const TReadOnlyFile file(Saves().other);
    for (std::size_t i = candidates.Count(); i > 0; --i) {
        const std::int64_t at = candidates.PositionAt(i - 1);
        file.ReadAhead(at, at + static_cast<std::int64_t>(kLength));
    }
    std::uint8_t record[kLength];
    std::size_t sum = 0;
    for (std::size_t i = candidates.Count(); i > 0; --i) {
        file.ReadAt(candidates.PositionAt(i - 1), record, kLength);
        sum += record[0];
    }
    benchmark::DoNotOptimize(sum);
}

void CmpOnce()
{
    const TReadOnlyFile a(Saves().searched);
    const TReadOnlyFile b(Saves().other);
    std::vector<std::uint8_t> x(4 * kMiB), y(4 * kMiB);
    std::size_t differing = 0;
    for (std::int64_t at = 0; at < a.Size(); at += static_cast<std::int64_t>(x.size())) {
        const std::size_t got = a.ReadAt(at, x.data(), x.size());
        const std::size_t other = b.ReadAt(at, y.data(), got);
        for (std::size_t i = 0; i < other; i += 64) {
            const std::size_t n = std::min<std::size_t>(64, other - i);
            if (std::memcmp(x.data() + i, y.data() + i, n) != 0) {
                for (std::size_t k = i; k < i + n; ++k) differing += x[k] != y[k] ? 1 : 0;
            }
        }
    }
    benchmark::DoNotOptimize(differing);
}

std::size_t DifferencesOnce()
{
    const TFileStream file(Saves().searched, TFileStream::Mode::OpenReadOnly);
    const TSliceReader reader(file);
    const TReadOnlyFile other(Saves().other);
    TDifferencePlaces places;
    FindDifferencePlaces(StatusLayout(), reader, file.Size(), other, places);
    return places.positions.size();
}

}  // namespace

void RegisterComparisonBenchmarks()
{
    const auto add = [](const std::string& name, auto&& body) {
        benchmark::RegisterBenchmark(name.c_str(), body)->Unit(benchmark::kMillisecond)->Iterations(3);
    };
    for (const bool cold : {false, true}) {
        const std::string heat = cold ? "cold" : "warm";
        add("read-other-" + heat + "/512MiB", [cold](benchmark::State& s) { MeasureReadOther(s, cold); });
        add("cmp-" + heat + "/512MiB", [cold](benchmark::State& s) { MeasureCmp(s, cold); });
        add("compare-" + heat + "/1M/512MiB",
            [cold](benchmark::State& s) { MeasureComparison(s, 1'000'000, cold); });
        add("compare-" + heat + "/16k/512MiB",
            [cold](benchmark::State& s) { MeasureComparison(s, 16'384, cold); });
        add("differences-" + heat + "/10k/512MiB",
            [cold](benchmark::State& s) { MeasureDifferences(s, cold); });
    }
    const auto paired = [](const std::string& name, auto&& body) {
        benchmark::RegisterBenchmark(name.c_str(), body)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(5);
    };
    const auto readOther = [] { ReadForward(Saves().other, false); };
    for (const bool cold : {false, true}) {
        const std::string heat = cold ? "cold" : "warm";
        for (const std::size_t count : {std::size_t{1'000'000}, std::size_t{16'384}}) {
            paired("paired-compare-" + heat + (count > 100'000 ? "/1M" : "/16k") + "/512MiB",
                   [=](benchmark::State& s) {
                       Candidates(count);
                       MeasurePaired(s, cold, {Saves().other}, readOther, [=] { CompareOnce(count); });
                   });
        }
        paired("paired-pages-" + heat + "/16k/512MiB", [=](benchmark::State& s) {
            Candidates(16'384);
            MeasurePaired(s, cold, {Saves().other}, readOther, [] { PagesOnce(16'384); });
        });
        paired("paired-compare-pages-" + heat + "/16k/512MiB", [=](benchmark::State& s) {
            Candidates(16'384);
            MeasurePaired(
                s, cold, {Saves().other}, [] { PagesOnce(16'384); }, [] { CompareOnce(16'384); });
        });
        paired("paired-differences-" + heat + "/10k/512MiB", [=](benchmark::State& s) {
            MeasurePaired(s, cold, {Saves().searched, Saves().other}, CmpOnce, [] { DifferencesOnce(); });
        });
    }
}

}  // namespace arcsaga::bench
