// Collecting the measured rates and printing the ratios the speed goals are stated in.
#include "bench/ratio_reporter.h"

#include <cstdio>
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

void TRatioReporter::PrintRatios() const
{
    const auto find = [this](const std::string& name) -> const TFigure* {
        const auto it = figures_.find(name);
        return it == figures_.end() ? nullptr : &it->second;
    };
    const auto rateRatio = [&](const char* what, const std::string& layout, const std::string& suffix,
                               const std::string& top, const std::string& bottom) {
        const TFigure* a = find(top);
        const TFigure* b = find(bottom);
        if (a && b && b->bytesPerSecond > 0) {
            std::printf("ratio %s%s %s %.2f\n", what, suffix.c_str(), layout.c_str(),
                        a->bytesPerSecond / b->bytesPerSecond);
        }
    };
    std::printf("\n");
    for (const std::string size : {"64MiB", "512MiB"}) {
        // The goals are stated at 64 MiB; the 512 MiB figures carry their size in the name.
        const std::string suffix = size == "64MiB" ? "" : "@" + size;
        for (const std::string layout : {"national", "status"}) {
            rateRatio("scan/memchr", layout, suffix, "scan/" + layout + "/" + size, "memchr/random/" + size);
            rateRatio("scan-zeros/memchr", layout, suffix, "scan-zeros/" + layout + "/" + size,
                      "memchr/zeros/" + size);
            rateRatio("scan/plain", layout, suffix, "scan/" + layout + "/" + size,
                      "plain/" + layout + "/" + size);
        }
    }
    // The whole run against the I/O it cannot avoid: a ratio of times, lower is better.
    for (const std::string layout : {"national", "status"}) {
        const TFigure* run = find("run/" + layout + "/64MiB");
        const TFigure* io = find("io/64MiB");
        if (run && io && io->timePerIteration > 0) {
            std::printf("ratio run/io %s %.2f\n", layout.c_str(),
                        run->timePerIteration / io->timePerIteration);
        }
    }
    const auto counter = [](const TFigure* figure, const std::string& name) {
        const auto it = figure->counters.find(name);
        return it == figure->counters.end() ? -1.0 : it->second;
    };
    for (const std::string layout : {"national", "status"}) {
        if (const TFigure* run = find("run/" + layout + "/64MiB")) {
            std::printf("longest without a cancel poll %s %.1f ms\n", layout.c_str(),
                        counter(run, "longest_without_poll_ms"));
        }
    }
    if (const TFigure* paint = find("first-paint/3GiB")) {
        std::printf("first paint 3GiB progress window %.3f ms, first percentage %.3f ms\n",
                    counter(paint, "to_show_ms"), counter(paint, "to_first_repaint_ms"));
    }
}

}  // namespace arcsaga::bench
