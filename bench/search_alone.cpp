// search_alone: the search of a save as the program runs it, without a window (the benchmark's
// own path), for scripts/bench-window.sh to time beside the same search through the program.
//   search_alone KIND SAVE V1,V2,...   every match skipped; prints the run's own milliseconds
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_search_ui.h"
#include "patch/record_kind.h"
#include "patch/search_run.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: search_alone KIND SAVE V1,V2,...\n", stderr);
        return 2;
    }
    const std::string key = argv[1];
    const arcsaga::TRecordKind* kind = nullptr;
    for (const arcsaga::TRecordKind& each : arcsaga::RecordKinds()) {
        if (each.key == key)
            kind = &each;
    }
    if (kind == nullptr) {
        std::fprintf(stderr, "search_alone: no record kind \"%s\"\n", key.c_str());
        return 2;
    }
    std::vector<int> values;
    std::istringstream list(argv[3]);
    for (std::string value; std::getline(list, value, ',');) values.push_back(std::stoi(value));

    arcsaga::bench::TBenchSearchUi ui;  // skips every match
    arcsaga::TSearchRun run(ui);
    const auto start = std::chrono::steady_clock::now();
    const auto outcome = run.Run(*kind, argv[2], values);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (!outcome || ui.prompts() == 0) {
        std::fprintf(stderr, "search_alone: the search found nothing: %s\n",
                     run.LastFailure().reason.c_str());
        return 1;
    }
    std::printf("search %.1f ms, %d matches\n", took.count(), ui.prompts());
    return 0;
}
