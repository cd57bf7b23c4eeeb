// What the client-cost benchmarks share: the process's peak memory, and a
// reporter that prints, after the table, how one benchmark's times compare
// with each of the others measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace bench {

// A "/proc/self/status" field in KiB ("VmHWM:" is the peak resident set).
inline long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  return 0;
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // `heading` is printed first (rows, sizes); then `subject` against each
  // of `baselines`, in CPU and real time, then the peak memory.
  RatioReporter(std::string heading, std::string subject, std::vector<std::string> baselines)
      : heading_(std::move(heading)), subject_(std::move(subject)), baselines_(std::move(baselines)) {}

  // With repetitions, each benchmark's quickest: on a machine others share,
  // the run least disturbed is the closest to the work itself.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate) continue;
      // The name without "/repeats:N", as the callers give it.
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      keepLeast(real_, name, run.GetAdjustedRealTime());
      keepLeast(cpu_, name, run.GetAdjustedCPUTime());
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("%s\n", heading_.c_str());
    for (const std::string& base : baselines_) {
      if (cpu_[base] <= 0 || real_[base] <= 0 || cpu_[subject_] <= 0) continue;
      std::printf("%s / %s: %.2fx CPU time, %.2fx real time\n", subject_.c_str(), base.c_str(),
                  cpu_[subject_] / cpu_[base], real_[subject_] / real_[base]);
    }
    std::printf("peak RSS of the process: %.1f MiB\n", double(StatusKiB("VmHWM:")) / 1024.0);
  }

 private:
  static void keepLeast(std::map<std::string, double>& kept, const std::string& name, double t) {
    auto [it, fresh] = kept.emplace(name, t);
    if (!fresh && t < it->second) it->second = t;
  }

  std::string heading_, subject_;
  std::vector<std::string> baselines_;
  std::map<std::string, double> real_, cpu_;
};

}  // namespace bench
