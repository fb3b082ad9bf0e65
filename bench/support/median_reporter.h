#pragma once
// A console reporter that also keeps every repetition's time and counters, so a benchmark
// program can print ratios and tables from medians at the end, with or without
// --benchmark_repetitions (aggregate rows are skipped; the medians are taken here).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace lf::bench {

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            const std::string name = r.run_name.str();
            times_[name].push_back(r.GetAdjustedRealTime());
            for (const auto& [key, counter] : r.counters) counters_[name][key].push_back(counter.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    bool Has(const std::string& name) const { return times_.count(name) != 0; }
    // Median time of the named run, in the run's own unit; 0 when it did not run.
    double Time(const std::string& name) const { return Median(times_, name); }
    // Median of one of its counters; 0 when missing.
    double Counter(const std::string& name, const std::string& counter) const {
        const auto it = counters_.find(name);
        return it == counters_.end() ? 0.0 : Median(it->second, counter);
    }

    // "what  ratio  (goal <= g)" from two runs' median times; nothing when either is missing.
    void PrintRatio(const char* what, const std::string& a, const std::string& b, double goal) const {
        if (!Has(a) || !Has(b) || Time(b) <= 0.0) return;
        std::printf("%-66s %6.2f  (goal <= %.1f)\n", what, Time(a) / Time(b), goal);
    }

private:
    template <class Map>
    static double Median(const Map& m, const std::string& key) {
        const auto it = m.find(key);
        if (it == m.end() || it->second.empty()) return 0.0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
    }
    std::map<std::string, std::vector<double>> times_;
    std::map<std::string, std::map<std::string, std::vector<double>>> counters_;
};

// A benchmark program's whole main: runs the benchmarks the command line names through a
// MedianReporter, then `summary(reporter)` prints the ratios from their medians.
template <class Summary>
int RunAndSummarise(int argc, char** argv, Summary&& summary) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    summary(reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace lf::bench
