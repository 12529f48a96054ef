// Collecting the measured rates and printing the ratios the speed goals are stated in.
#include "bench/ratio_reporter.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <tuple>
#include <unistd.h>

namespace arcsaga::bench {

TRatioReporter::TRatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

void TRatioReporter::ReportRuns(const std::vector<Run>& reports)
{
    // With repetitions the median stands for the benchmark, in the table and in the ratios.
    std::vector<Run> shown;
    for (const Run& run : reports) {
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.repetitions > 1 ? !median : run.run_type != Run::RT_Iteration)
            continue;
        shown.push_back(run);
        if (run.error_occurred || run.iterations == 0)
            continue;
        TFigure figure;
        const auto rate = run.counters.find("bytes_per_second");
        if (rate != run.counters.end())
            figure.bytesPerSecond = rate->second.value;
        figure.timePerIteration = run.GetAdjustedRealTime();
        for (const auto& [name, counter] : run.counters) figure.counters[name] = counter.value;
        figures_[run.run_name.function_name] = figure;
    }
    ConsoleReporter::ReportRuns(shown);
}

namespace {

// The figures of the ratio lines in the file, by "<what> <layout>"; empty without a file.
std::map<std::string, std::string> FiguresBefore()
{
    std::map<std::string, std::string> before;
    const char* path = std::getenv("ARCSAGA_BENCH_BEFORE");
    if (path == nullptr)
        return before;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string ratio, what, layout, value;
        if (words >> ratio >> what >> layout >> value && ratio == "ratio")
            before[what + " " + layout] = value;
    }
    return before;
}

}  // namespace

void TRatioReporter::PrintRatios() const
{
    const std::map<std::string, std::string> before = FiguresBefore();
    // "ratio <what> <layout> <value>", then the goal and the earlier figure, if any.
    const auto print = [&](const std::string& what, const std::string& layout, double value,
                           const char* goal) {
        std::printf("ratio %s %s %.2f   (goal %s", what.c_str(), layout.c_str(), value, goal);
        const auto earlier = before.find(what + " " + layout);
        if (earlier != before.end())
            std::printf("; before %s", earlier->second.c_str());
        std::printf(")\n");
    };
    const auto find = [this](const std::string& name) -> const TFigure* {
        const auto it = figures_.find(name);
        return it == figures_.end() ? nullptr : &it->second;
    };
    const auto rateRatio = [&](const char* what, const std::string& layout, const std::string& suffix,
                               const std::string& top, const std::string& bottom, const char* goal) {
        const TFigure* a = find(top);
        const TFigure* b = find(bottom);
        if (a && b && b->bytesPerSecond > 0)
            print(what + suffix, layout, a->bytesPerSecond / b->bytesPerSecond, goal);
    };
    std::printf("\n");
    for (const std::string size : {"64MiB", "512MiB"}) {
        // The goals are stated at 64 MiB; the 512 MiB figures carry their size in the name.
        const std::string suffix = size == "64MiB" ? "" : "@" + size;
        for (const std::string layout : {"national", "status"}) {
            const std::string random = "memchr/random/" + size;
            const std::string of = "/" + layout + "/" + size;
            rateRatio("scan/memchr", layout, suffix, "scan" + of, random, ">= 0.90");
            rateRatio("scan-zeros/memchr", layout, suffix, "scan-zeros" + of, "memchr/zeros/" + size, "none");
            rateRatio("scan/plain", layout, suffix, "scan" + of, "plain" + of, "none");
            rateRatio("scan-AVX2/memchr", layout, suffix, "scan-path-AVX2" + of, random, "none");
            rateRatio("scan-AVX-512/memchr", layout, suffix, "scan-path-AVX-512" + of, random, "none");
            rateRatio("scan-unknown1/memchr", layout, suffix, "scan-unknown1" + of, random, ">= 0.90");
            rateRatio("scan-unknown2/memchr", layout, suffix, "scan-unknown2" + of, random, ">= 0.90");
            rateRatio("count-one-known/memchr", layout, suffix, "count-one-known" + of, random, ">= 0.50");
            rateRatio("collect-one-known/memchr", layout, suffix, "collect-one-known" + of, random,
                      ">= 0.50");
        }
    }
    // The same in pairs with memchr, as throughputs (memchr's time over the scan's): the median
    // of the pairs and their spread.
    for (const std::string size : {"512KiB", "64MiB", "512MiB"}) {
        for (const std::string layout : {"national", "status"}) {
            for (const std::string mask :
                 {"", "-unknown1", "-unknown2", "-AVX2", "-unknown1-AVX2", "-unknown2-AVX2"}) {
                const TFigure* figure = find("paired-scan" + mask + "/" + layout + "/" + size);
                if (figure == nullptr || figure->counters.count("paired_ratio") == 0 ||
                    figure->counters.at("paired_ratio") <= 0)
                    continue;
                const bool goal = mask.find("AVX") == std::string::npos && size != "512KiB";
                std::printf("ratio scan%s/memchr-paired %s@%s %.2f   (goal %s; pairs %.2f to %.2f)\n",
                            mask.c_str(), layout.c_str(), size.c_str(),
                            1 / figure->counters.at("paired_ratio"), goal ? ">= 0.90" : "none",
                            1 / figure->counters.at("paired_max"), 1 / figure->counters.at("paired_min"));
            }
        }
    }
    // The whole run against the I/O it cannot avoid: a ratio of times, lower is better.
    for (const std::string layout : {"national", "status"}) {
        const TFigure* run = find("run/" + layout + "/64MiB");
        const TFigure* io = find("io/64MiB");
        if (run && io && io->timePerIteration > 0)
            print("run/io", layout, run->timePerIteration / io->timePerIteration, "<= 1.20");
        // The same in pairs, back to back: the median of the pairs and their spread.
        const TFigure* paired = find("paired-run/" + layout + "/64MiB");
        if (paired && paired->counters.count("paired_ratio")) {
            std::printf(
                "ratio run/io-paired %s %.2f   (goal <= 1.20; pairs %.2f to %.2f; processor time %.2f)\n",
                layout.c_str(), paired->counters.at("paired_ratio"), paired->counters.at("paired_min"),
                paired->counters.at("paired_max"), paired->counters.at("paired_processor_ratio"));
        }
    }
    // The whole search of a 4 GiB save beside memchr over it (warm) and a forward read (cold):
    // ratios of times, lower is better.
    const auto timeRatioAt = [&](const std::string& layout, const std::string& what, const std::string& top,
                                 const std::string& bottom, const char* goal) {
        const TFigure* a = find(top);
        const TFigure* b = find(bottom);
        if (a && b && b->timePerIteration > 0)
            print(what, layout, a->timePerIteration / b->timePerIteration, goal);
    };
    const auto timeRatio = [&](const std::string& what, const std::string& top, const std::string& bottom,
                               const char* goal) { timeRatioAt("status@4GiB", what, top, bottom, goal); };
    timeRatio("search-warm/memchr", "search-warm/4GiB", "memchr-file-warm/4GiB", "<= 1.05");
    timeRatio("search-warm/read", "search-warm/4GiB", "read-warm/4GiB", "none");
    timeRatio("search-cold/read", "search-cold/4GiB", "read-cold/4GiB", "<= 1.05");
    timeRatio("search-cold/memchr", "search-cold/4GiB", "memchr-file-cold/4GiB", "none");
    // The same, each search and its baseline timed back to back: the median of the pairs and
    // their spread.
    for (const auto& [what, name, goal] :
         {std::tuple<const char*, const char*, const char*>{"search-warm/memchr-paired",
                                                            "paired-search-warm/4GiB", "<= 1.05"},
          std::tuple<const char*, const char*, const char*>{"search-cold/read-paired",
                                                            "paired-search-cold/4GiB", "<= 1.05"}}) {
        const TFigure* figure = find(name);
        if (figure == nullptr || figure->counters.count("paired_ratio") == 0)
            continue;
        std::printf("ratio %s status@4GiB %.2f   (goal %s; pairs %.2f to %.2f; processor time %.2f)\n", what,
                    figure->counters.at("paired_ratio"), goal, figure->counters.at("paired_min"),
                    figure->counters.at("paired_max"), figure->counters.at("paired_processor_ratio"));
    }
    // The comparison of two 512 MiB saves beside one read of the other save and beside a
    // `cmp -l`-style read of both; the start by differences beside that cmp.
    for (const std::string heat : {"warm", "cold"}) {
        const bool warm = heat == "warm";
        timeRatioAt("1M@512MiB", "compare-" + heat + "/read", "compare-" + heat + "/1M/512MiB",
                    "read-other-" + heat + "/512MiB", warm ? "<= 1.10" : "<= 1.20");
        timeRatioAt("16k@512MiB", "compare-" + heat + "/read", "compare-" + heat + "/16k/512MiB",
                    "read-other-" + heat + "/512MiB", warm ? "none" : "<= 0.60");
        timeRatioAt("1M@512MiB", "compare-" + heat + "/cmp", "compare-" + heat + "/1M/512MiB",
                    "cmp-" + heat + "/512MiB", "none");
        timeRatioAt("16k@512MiB", "compare-" + heat + "/cmp", "compare-" + heat + "/16k/512MiB",
                    "cmp-" + heat + "/512MiB", "none");
        timeRatioAt("10k@512MiB", "differences-" + heat + "/cmp", "differences-" + heat + "/10k/512MiB",
                    "cmp-" + heat + "/512MiB", "<= 1.20");
        // The same, each pair of baseline and figure timed back to back: the median of the pairs.
        const auto pairedRatio = [&](const std::string& what, const std::string& layout,
                                     const std::string& name, const char* goal) {
            if (const TFigure* figure = find(name); figure && figure->counters.count("paired_ratio"))
                print(what, layout, figure->counters.at("paired_ratio"), goal);
        };
        pairedRatio("compare-" + heat + "/read-paired", "1M@512MiB", "paired-compare-" + heat + "/1M/512MiB",
                    warm ? "<= 1.10" : "<= 1.20");
        pairedRatio("compare-" + heat + "/read-paired", "16k@512MiB",
                    "paired-compare-" + heat + "/16k/512MiB", warm ? "none" : "<= 0.60");
        // The pages of 16k records alone beside one read (the floor the disk sets at that
        // density), and the comparison beside those pages.
        pairedRatio("pages-" + heat + "/read-paired", "16k@512MiB", "paired-pages-" + heat + "/16k/512MiB",
                    "none");
        pairedRatio("compare-" + heat + "/pages-paired", "16k@512MiB",
                    "paired-compare-pages-" + heat + "/16k/512MiB", "none");
        pairedRatio("differences-" + heat + "/cmp-paired", "10k@512MiB",
                    "paired-differences-" + heat + "/10k/512MiB", "<= 1.20");
    }
    const auto counter = [](const TFigure* figure, const std::string& name) {
        const auto it = figure->counters.find(name);
        return it == figure->counters.end() ? -1.0 : it->second;
    };
    for (const std::string name :
         {"run/national/64MiB", "run/status/64MiB", "search-warm/4GiB", "search-cold/4GiB"}) {
        if (const TFigure* run = find(name)) {
            std::printf(
                "longest without a cancel poll %s %.1f ms   (goal <= 10 ms; %.0f of %.0f stretches longer)\n",
                name.c_str(), counter(run, "longest_without_poll_ms"), counter(run, "polls_over_10ms"),
                counter(run, "polls"));
        }
    }
    // The look for other programs writing the save, made before the read and each write, beside
    // the stat of the save it adds to: both in milliseconds.
    const TFigure* check = find("in-use-check/save");
    const TFigure* stat = find("stat/save");
    if (check && stat) {
        std::printf(
            "in-use check %.3f ms beside a stat of the save %.4f ms (%.0f processes, %.0f descriptors "
            "inspectable; goal: milliseconds, below what a user notices)\n",
            check->timePerIteration, stat->timePerIteration, counter(check, "processes"),
            counter(check, "descriptors"));
    }
    // The machine's load as the figures end: a busy machine stretches every time above.
    double load[3] = {0, 0, 0};
    if (::getloadavg(load, 3) == 3)
        std::printf("load average at the end of the run %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    if (const TFigure* paint = find("first-paint/3GiB")) {
        std::printf("first paint 3GiB progress window %.3f ms, first percentage %.3f ms\n",
                    counter(paint, "to_show_ms"), counter(paint, "to_first_repaint_ms"));
    }
}

}  // namespace arcsaga::bench
