// A console reporter that also keeps each benchmark's times (the median
// when repetitions ran, else the mean of the runs) so a benchmark can print
// its own summary table with ratios against a peer at the end.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace oxbench {

class TimingReporter : public benchmark::ConsoleReporter {
 public:
  struct Times {
    double wall = 0, cpu = 0;
    int n = 0;  // 0: no time was recorded
  };

  TimingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      const std::string name = r.run_name.function_name;
      if (r.error_occurred) {
        fFailed[name] = true;
        continue;
      }
      const double wall = r.GetAdjustedRealTime(), cpu = r.GetAdjustedCPUTime();
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name == "median") fMedian[name] = {wall, cpu, 1};
        continue;
      }
      Times& t = fSum[name];
      t.wall += wall;
      t.cpu += cpu;
      ++t.n;
    }
  }

 protected:
  Times Get(const std::string& name) const {
    if (auto m = fMedian.find(name); m != fMedian.end()) return m->second;
    auto s = fSum.find(name);
    if (s == fSum.end() || s->second.n == 0) return {};
    return {s->second.wall / s->second.n, s->second.cpu / s->second.n, 1};
  }
  // "wall / cpu", "failed" or "-".
  std::string Shown(const Times& t, const std::string& name) const {
    if (fFailed.count(name)) return "failed";
    if (!t.n) return "-";
    char s[40];
    std::snprintf(s, sizeof s, "%.2f / %.2f", t.wall, t.cpu);
    return s;
  }

 private:
  std::map<std::string, Times> fMedian, fSum;
  std::map<std::string, bool> fFailed;
};

}  // namespace oxbench
