// The comparison benchmarks: 16,384 and 1,048,576 candidates spread evenly over a 512 MiB save,
// their records kept as the scan keeps them, read in the other save with the page cache warm
// (both saves read once before) or cold (dropped before each run, untimed).
#include "bench/compare_bench.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "bench/bench_buffers.h"
#include "bench/bench_files.h"
#include "patch/candidate_list.h"
#include "patch/record_layout.h"
#include "patch/save_comparison.h"

namespace arcsaga::bench {
namespace {

constexpr std::size_t kCompareSize = kLargestBuffer;

// count positions spread evenly over the searched save, nearest the end first, each record kept
// from the save's bytes in memory.
class TSpreadCandidates : public TCandidateList {
public:
    TSpreadCandidates(const std::uint8_t* image, std::size_t count, std::size_t length)
        : image_(image), length_(length)
    {
        const std::size_t step = (kCompareSize - length) / count;
        for (std::size_t i = 0; i < count; ++i)
            positions_.push_back(static_cast<std::int64_t>(kCompareSize - length - i * step));
    }
    std::size_t Count() const override { return positions_.size(); }
    std::int64_t PositionAt(std::size_t i) const override { return positions_.at(i); }
    std::vector<std::uint8_t> RecordAt(std::size_t i) const override
    {
        const std::uint8_t* at = KeptRecord(i);
        return std::vector<std::uint8_t>(at, at + length_);
    }
    const std::uint8_t* KeptRecord(std::size_t i) const override
    {
        return image_ + static_cast<std::size_t>(positions_.at(i));
    }

private:
    const std::uint8_t* image_;
    std::size_t length_;
    std::vector<std::int64_t> positions_;
};

// The two saves, made once: the searched one and the other, which differs from it in one byte
// of every 4 KiB.
struct TComparedSaves {
    TTempFolder folder;
    std::string searched = folder.path() + "/searched.dat";
    std::string other = folder.path() + "/other.dat";

    TComparedSaves()
    {
        const std::uint8_t* bytes = RandomBuffer(StatusLayout());
        WriteFile(searched, bytes, kCompareSize);
        std::vector<std::uint8_t> changed(bytes, bytes + kCompareSize);
        for (std::size_t at = 0; at < changed.size(); at += 4096) changed[at] ^= 1;
        WriteFile(other, changed.data(), changed.size());
    }
};

const TComparedSaves& Saves()
{
    static const TComparedSaves saves;
    return saves;
}

// Runs body() once per iteration, both saves warm or dropped from the cache before each run.
template <class Body>
void OnSaves(benchmark::State& state, bool cold, Body body)
{
    try {
        const TComparedSaves& saves = Saves();
        if (!cold) {
            ReadForward(saves.searched, false);
            ReadForward(saves.other, false);
        }
        for (auto _ : state) {
            if (cold) {
                state.PauseTiming();
                DropFromCache(saves.searched);
                DropFromCache(saves.other);
                state.ResumeTiming();
            }
            if (!body(saves))
                break;
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

void MeasureComparison(benchmark::State& state, std::size_t count, bool cold)
{
    const TSpreadCandidates candidates(RandomBuffer(StatusLayout()), count,
                                       static_cast<std::size_t>(StatusLayout().length));
    OnSaves(state, cold, [&](const TComparedSaves& saves) {
        const TSaveComparison comparison(candidates, static_cast<std::size_t>(StatusLayout().length),
                                         saves.other);
        if (comparison.Count() == count && !comparison.Stopped())
            return true;
        state.SkipWithError("the comparison did not read every candidate");
        return false;
    });
}

}  // namespace

void RegisterComparisons()
{
    const auto add = [](const std::string& name, auto&& body) {
        benchmark::RegisterBenchmark(name.c_str(), body)
            ->UseRealTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    };
    for (const bool cold : {false, true}) {
        const std::string temperature = cold ? "cold" : "warm";
        add("read-other/" + temperature, [cold](benchmark::State& state) {
            OnSaves(state, cold, [&](const TComparedSaves& saves) {
                if (ReadForward(saves.other, false) == static_cast<std::int64_t>(kCompareSize))
                    return true;
                state.SkipWithError("the other save was not read whole");
                return false;
            });
        });
        add("cmp-both/" + temperature, [cold](benchmark::State& state) {
            OnSaves(state, cold, [&](const TComparedSaves& saves) {
                if (CompareForward(saves.searched, saves.other) ==
                    static_cast<std::int64_t>(kCompareSize / 4096))
                    return true;
                state.SkipWithError("cmp did not find the changed bytes");
                return false;
            });
        });
        for (const auto& [name, count] :
             {std::pair<std::string, std::size_t>{"16k", 16384}, {"1M", 1u << 20}}) {
            add("compare/" + name + "/" + temperature,
                [cold, count = count](benchmark::State& state) { MeasureComparison(state, count, cold); });
        }
    }
}

}  // namespace arcsaga::bench
