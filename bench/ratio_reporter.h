// A console reporter that keeps each benchmark's rate and time, and prints the ratio lines.
// With repetitions, it shows and uses only the median of each benchmark.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace arcsaga::bench {

class TRatioReporter : public benchmark::ConsoleReporter {
public:
    TRatioReporter();  // colours only on a terminal

    void ReportRuns(const std::vector<Run>& reports) override;

    // Prints "ratio <what> <layout> <value>" for every figure whose benchmarks all ran, with its
    // goal and, when the file named by ARCSAGA_BENCH_BEFORE holds the same figure (ratio lines of
    // an earlier run, e.g. of the code before a change), that one beside it; then the longest
    // stretch without a cancel poll and the first-paint times.
    void PrintRatios() const;

private:
    struct TFigure {
        double bytesPerSecond = 0;
        double timePerIteration = 0;  // real time, in the unit all benchmarks here share
        std::map<std::string, double> counters;
    };
    std::map<std::string, TFigure> figures_;  // by benchmark name
};

}  // namespace arcsaga::bench
