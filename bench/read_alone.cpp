// read_alone: the baselines of a whole search, for scripts/bench-window.sh to time beside the
// search through the program: the save read forwards by pread (each piece searched by memchr for a
// byte that never occurs, or not), and dropping the save's pages from the page cache.
//   read_alone memchr SAVE | read SAVE | drop SAVE   prints the milliseconds of memchr and read
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "bench/bench_files.h"

int main(int argc, char** argv)
{
    const std::string what = argc == 3 ? argv[1] : "";
    if (what != "memchr" && what != "read" && what != "drop") {
        std::fputs("usage: read_alone memchr|read|drop SAVE\n", stderr);
        return 2;
    }
    try {
        if (what == "drop") {
            arcsaga::bench::DropFromCache(argv[2]);
            return 0;
        }
        const auto start = std::chrono::steady_clock::now();
        const std::int64_t bytes = arcsaga::bench::ReadForward(argv[2], what == "memchr");
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        std::printf("%s %.1f ms, %lld bytes\n", what.c_str(), took.count(), static_cast<long long>(bytes));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "read_alone: %s\n", error.what());
        return 1;
    }
    return 0;
}
