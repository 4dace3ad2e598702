#pragma once
// What the benchmarks of a long run print beside Google Benchmark's own lines: percentiles of
// per-iteration times, and at the end the ratio of each 40,000-hits case to its 1,000-hits case.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace benchfigures {

inline double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[at];
}

// Sets p50_ms, p99_ms and max_ms from the wall times of the iterations (ms), and cpu_p50_ms and
// cpu_p99_ms from the CPU times of the measuring thread when given: on a busy machine the wall time
// also holds the time the thread waited for a processor.
inline void SetPercentiles(benchmark::State& state, const std::vector<double>& ms, const std::vector<double>& cpuMs = {})
{
    state.counters["p50_ms"] = Percentile(ms, 0.50);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
    state.counters["max_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    if (!cpuMs.empty()) {
        state.counters["cpu_p50_ms"] = Percentile(cpuMs, 0.50);
        state.counters["cpu_p99_ms"] = Percentile(cpuMs, 0.99);
    }
}

// The console reporter that also keeps each benchmark's time and counters, and prints for every
// benchmark whose first argument is 40000 its figures beside the same benchmark's with 1000 and
// their ratio, then whether each target set for a benchmark family is met.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // The 40,000 case's mean time at most maxRatio times the 1,000 case's, for every benchmark of the
    // function named family.
    void RatioTarget(const std::string& family, double maxRatio) { ratioTargets_.push_back({family, "", maxRatio}); }
    // The counter (ms) under limit in every case of the family, 1,000 and 40,000 held alike.
    void CounterLimit(const std::string& family, const std::string& counter, double limit)
    {
        counterLimits_.push_back({family, counter, limit});
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            Figures& f = figures_[Clean(run.benchmark_name())];
            f.time = run.GetAdjustedRealTime();
            f.cpu = run.GetAdjustedCPUTime();
            f.unit = benchmark::GetTimeUnitString(run.time_unit);
            for (const auto& [name, counter] : run.counters)
                f.counters[name] = counter.value;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::vector<std::string> verdicts;
        std::printf("\n%-44s %14s %14s %8s\n", "40,000 held against 1,000 held", "1,000", "40,000", "ratio");
        for (const auto& [name, large] : figures_) {
            const size_t at = name.find("/40000");
            if (at == std::string::npos)
                continue;
            const auto small = figures_.find(name.substr(0, at) + "/1000" + name.substr(at + 6));
            if (small == figures_.end())
                continue;
            const std::string pair = name.substr(0, at) + name.substr(at + 6);
            Print(pair + " time", small->second.time, large.time, large.unit);
            Print(pair + " cpu", small->second.cpu, large.cpu, large.unit);
            for (const char* counter : {"p50_ms", "p99_ms", "cpu_p50_ms", "cpu_p99_ms"}) {
                const auto a = small->second.counters.find(counter);
                const auto b = large.counters.find(counter);
                if (a != small->second.counters.end() && b != large.counters.end())
                    Print(pair + " " + counter, a->second, b->second, "ms");
            }
            for (const TTarget& target : ratioTargets_) {
                if (FamilyOf(pair) != target.family || small->second.time <= 0)
                    continue;
                const double ratio = large.time / small->second.time;
                verdicts.push_back(Verdict(pair + ": time ratio " + Number(ratio) + ", at most " + Number(target.limit),
                                           ratio <= target.limit));
            }
        }
        for (const TTarget& target : counterLimits_) {
            for (const auto& [name, figures] : figures_) {
                const auto value = figures.counters.find(target.counter);
                if (FamilyOf(name) != target.family || value == figures.counters.end())
                    continue;
                verdicts.push_back(Verdict(name + ": " + target.counter + " " + Number(value->second) + ", under "
                                               + Number(target.limit),
                                           value->second < target.limit));
            }
        }
        if (!verdicts.empty()) {
            std::printf("\nTargets\n");
            for (const std::string& verdict : verdicts)
                std::printf("%s\n", verdict.c_str());
        }
    }

private:
    struct Figures {
        double time = 0;
        double cpu = 0;
        std::string unit;
        std::map<std::string, double> counters;
    };
    struct TTarget {
        std::string family;
        std::string counter;
        double limit = 0;
    };
    // The name without the run settings Google Benchmark adds ("/iterations:300", "/manual_time").
    static std::string Clean(std::string name)
    {
        for (const char* setting : {"/iterations:", "/manual_time", "/real_time", "/min_time:"}) {
            const size_t at = name.find(setting);
            if (at == std::string::npos)
                continue;
            const size_t end = name.find('/', at + 1);
            name.erase(at, end == std::string::npos ? std::string::npos : end - at);
        }
        return name;
    }
    // The benchmark's function: the name up to its arguments.
    static std::string FamilyOf(const std::string& name) { return name.substr(0, name.find('/')); }
    static std::string Number(double value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", value);
        return text;
    }
    static std::string Verdict(const std::string& what, bool met) { return (met ? "met      " : "NOT MET  ") + what; }
    static void Print(const std::string& what, double small, double large, const std::string& unit)
    {
        std::printf("%-44s %11.3f %-2s %11.3f %-2s %8.2f\n", what.c_str(), small, unit.c_str(), large, unit.c_str(),
                    small > 0 ? large / small : 0.0);
    }
    std::map<std::string, Figures> figures_;
    std::vector<TTarget> ratioTargets_;
    std::vector<TTarget> counterLimits_;
};

} // namespace benchfigures
