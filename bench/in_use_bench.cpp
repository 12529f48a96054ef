// The cost of the look for other programs holding a save open for writing (made before a run
// reads the save and before each write) beside a plain stat of the save, on this machine's
// process table as it is.
#include "bench/in_use_bench.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "bench/bench_files.h"
#include "savefile/in_use_check.h"
#include "savefile/run_failure.h"

namespace arcsaga::bench {
namespace {

// How much of the process table this user can look into: processes whose descriptors are open
// to it, and their descriptors.
struct TProcessTable {
    int processes = 0;
    int descriptors = 0;
};

int EntriesIn(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(dir)) count += entry->d_name[0] != '.';
    ::closedir(dir);
    return count;
}

TProcessTable Inspectable()
{
    TProcessTable table;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr)
        return table;
    while (const dirent* entry = ::readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        const int fds = EntriesIn(std::string("/proc/") + entry->d_name + "/fd");
        if (fds < 0)
            continue;
        ++table.processes;
        table.descriptors += fds;
    }
    ::closedir(proc);
    return table;
}

// A small save in a folder of its own, held by nobody but this process.
struct TBenchSave {
    TTempFolder folder;
    std::string path = folder.path() + "/avsave01.dat";
    TBenchSave()
    {
        const std::vector<std::uint8_t> bytes(64 * 1024, 0xE1);
        WriteFile(path, bytes.data(), bytes.size());
    }
};

void MeasureInUseCheck(benchmark::State& state)
{
    const TBenchSave save;
    struct stat file {};
    if (::stat(save.path.c_str(), &file) != 0) {
        state.SkipWithError("the save could not be made");
        return;
    }
    for (auto _ : state) {
        try {
            RefuseIfWrittenElsewhere(save.path, file);
        } catch (const ERunFailure& error) {
            state.SkipWithError(error.what());
            return;
        }
    }
    const TProcessTable table = Inspectable();
    state.counters["processes"] = table.processes;
    state.counters["descriptors"] = table.descriptors;
}

void MeasureStat(benchmark::State& state)
{
    const TBenchSave save;
    struct stat file {};
    for (auto _ : state) {
        benchmark::DoNotOptimize(::stat(save.path.c_str(), &file));
        benchmark::DoNotOptimize(file.st_ino);
    }
}

}  // namespace

void RegisterInUseBenchmarks()
{
    benchmark::RegisterBenchmark("in-use-check/save", MeasureInUseCheck)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("stat/save", MeasureStat)->UseRealTime()->Unit(benchmark::kMillisecond);
}

}  // namespace arcsaga::bench
