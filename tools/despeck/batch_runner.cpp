/*
 * Runs a plan and returns the exit code. Errors in the plan or in opening the report return 1
 * before any job starts. A single job runs on the calling thread and shows its stages. Several
 * jobs are shared among threads that take indexes from an atomic counter. Each outcome passes
 * through finish, which adds it to the JSON report and to the BatchLine counters and messages. The
 * result is 1 when any job failed or a report line could not be written.
 */
#include "despeck/batch_runner.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "despeck/batch_plan.h"
#include "despeck/file_job.h"
#include "despeck/json_report.h"
#include "despeck/progress_line.h"

namespace oxtool {

namespace {

void Message(std::FILE* err, const std::string& text) { std::fprintf(err, "despeck: %s\n", text.c_str()); }

// "despeck: 12 of 300 files, 1 failed" on a terminal, rewritten in place;
// messages clear it first so that they stand on lines of their own.
class BatchLine {
 public:
  // The progress line is drawn only when err is a terminal; otherwise only the messages are
  // written.
  BatchLine(std::FILE* err, size_t total) : fErr(err), fTotal(total), fEnabled(isatty(fileno(err)) != 0) {}

  // Workers call this at the same time; the lock keeps the counters and the lines written to err
  // from interleaving. The count is not redrawn after the last file.
  void Finished(const JobOutcome& o) {
    std::lock_guard<std::mutex> hold(fLock);
    ++fDone;
    if (!o.Ok) ++fFailed;
    Clear();
    if (!o.Ok) Message(fErr, o.Error);
    for (const std::string& note : o.Notes) Message(fErr, note);
    if (fEnabled && fDone < fTotal) {
      std::fprintf(fErr, "\rdespeck: %zu of %zu files", fDone, fTotal);
      if (fFailed) std::fprintf(fErr, ", %zu failed", fFailed);
      fShown = true;
    }
    std::fflush(fErr);
  }

  void Clear() {
    if (!fShown) return;
    // "\r\033[K" returns to the start of the line and erases it, a standard terminal escape.
    std::fputs("\r\033[K", fErr);
    fShown = false;
  }

  size_t Failed() const { return fFailed; }

 private:
  std::FILE* fErr;
  size_t fTotal;
  bool fEnabled;
  bool fShown = false;
  size_t fDone = 0, fFailed = 0;
  std::mutex fLock;
};

// A single file shows its stages ("loading 42%") as the two-name form always did.
JobOutcome RunAlone(const FileJob& job, const DespeckOptions& o, std::FILE* err) {
  ProgressLine line(err);
  std::string stage;
  // A new stage name ends the previous progress line before it starts its own.
  const JobOutcome outcome = RunFileJob(job, o, [&](const char* s, int per) {
    if (stage != s) {
      line.End();
      stage = s;
      line.Begin(stage);
    }
    line.Report(per);
  });
  line.End();
  return outcome;
}

}  // namespace

int RunBatch(const DespeckOptions& Options, std::FILE* err, std::FILE* in) {
  const BatchPlan plan = PlanBatch(Options, in);
  if (!plan.Error.empty()) {
    Message(err, plan.Error);
    return 1;
  }
  std::unique_ptr<JsonReport> report;
  if (!Options.Report.empty()) {
    report = std::make_unique<JsonReport>(Options.Report);
    if (!report->Error().empty()) {
      Message(err, report->Error());
      return 1;
    }
  }
  std::atomic<bool> reportFailed{false};
  BatchLine line(err, plan.Jobs.size());
  // reportFailed is atomic because several workers may set it.
  auto finish = [&](const JobOutcome& o) {
    if (report && !report->Add(o)) reportFailed = true;
    line.Finished(o);
  };

  if (plan.Jobs.size() == 1) {
    finish(RunAlone(plan.Jobs[0], Options, err));
  } else {
    // hardware_concurrency may return 0, hence the floor of 1. There are never more workers than
    // jobs: 3 jobs on 8 cores give 3 workers.
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t workers = std::min(plan.Jobs.size(), Options.Jobs > 0 ? size_t(Options.Jobs) : cores);
    std::atomic<size_t> next{0};
    auto work = [&] {
      // Each value of the atomic next++ goes to exactly one worker, so each job runs once.
      for (size_t i; (i = next++) < plan.Jobs.size();) finish(RunFileJob(plan.Jobs[i], Options));
    };
    std::vector<std::thread> threads;
    // Counting starts at 1 because the calling thread is itself a worker.
    for (size_t t = 1; t < workers; ++t) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
  }
  // Clearing after all jobs are done puts the summary on a clean line.
  line.Clear();
  if (reportFailed) Message(err, "could not write every line of the report \"" + Options.Report + "\"");
  if (plan.Jobs.size() > 1 && line.Failed())
    Message(err, std::to_string(line.Failed()) + " of " + std::to_string(plan.Jobs.size()) + " files failed");
  return line.Failed() || reportFailed ? 1 : 0;
}

}  // namespace oxtool
