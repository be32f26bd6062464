/*
 * Builds the batch plan from the options without loading any image. Input names come from the
 * command line plus an optional list file or standard input. After the output folder is made, each
 * input gets an output name: its own name in place, a name inside the output folder, or the single
 * Output. A job is marked when that output is the same file as any input (compared by device and
 * inode) or repeats an earlier job's output. Whole-run errors return at once in Error; marked jobs
 * stay in Jobs with their Problem set.
 */
#include "despeck/batch_plan.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "despeck/output_choice.h"

namespace oxtool {

namespace {

// Lines of a list; empty lines are skipped and a DOS line end is dropped,
// everything else (spaces included) is part of the name.
bool ReadList(std::istream& in, std::vector<std::string>& names) {
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) names.push_back(line);
  }
  // getline stops at end of input or on an error, so only a bad stream counts as failure; reaching
  // the end is normal.
  return !in.bad();
}

// Reads the whole stream into memory in 64 KiB chunks, then splits it with the stream version, so
// line ends and empty lines are handled the same way.
bool ReadList(std::FILE* in, std::vector<std::string>& names) {
  std::string data;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) data.append(buffer, n);
  // fread returns 0 both at the end and on an error, so ferror tells the two apart.
  if (std::ferror(in)) return false;
  std::istringstream lines(data);
  return ReadList(lines, names);
}

// Only '/' separates folders: "shots/a.png" gives "a.png", and a name without a slash comes back
// whole.
std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

using FileId = std::pair<dev_t, ino_t>;

// Device and inode make two names for one file compare equal; a name that does not exist yet gets
// no identity and returns false.
bool Identify(const std::string& name, FileId& id) {
  struct stat st;
  if (stat(name.c_str(), &st) != 0) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

// An existing folder is accepted and an existing non-folder is an error; mkdir makes only the last
// level, not missing parents.
bool MakeFolder(const std::string& folder, std::string& error) {
  struct stat st;
  if (stat(folder.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    error = "the output folder \"" + folder + "\" is not a folder";
    return false;
  }
  if (mkdir(folder.c_str(), 0777) != 0) {
    error = "cannot make the output folder \"" + folder + "\": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

std::string OutputNameInFolder(const std::string& Folder, const std::string& Input, const std::string& Format) {
  std::string base = BaseName(Input);
  std::string ext;
  const size_t dot = base.find_last_of('.');
  // dot > 0 keeps a leading-dot name such as ".scan" whole as the base, with no extension.
  if (dot != std::string::npos && dot > 0) {
    ext = base.substr(dot + 1);
    base.erase(dot);
  }
  if (const auto choice = FindOutputChoice(Format)) {
    ext = choice->Extension;
  } else if (ext.empty() || !OutputChoiceFromName("x." + ext)) {
    ext = "tif";  // holds every page and every pixel format
  }
  std::string folder = Folder;
  // An empty folder yields the bare file name.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + base + "." + ext;
}

BatchPlan PlanBatch(const DespeckOptions& Options, std::FILE* StandardInput) {
  BatchPlan plan;
  std::vector<std::string> inputs = Options.Inputs;
  if (!Options.FilesFrom.empty()) {
    bool ok;
    if (Options.FilesFrom == "-") {
      ok = ReadList(StandardInput, inputs);
    } else {
      std::ifstream list(Options.FilesFrom);
      ok = list.is_open() && ReadList(list, inputs);
      // If the file failed to open with errno still 0, ENOENT is used so that the message names a
      // reason.
      if (!list.is_open()) errno = errno ? errno : ENOENT;
    }
    if (!ok) {
      plan.Error = "cannot read the list \"" + Options.FilesFrom + "\": " + std::strerror(errno);
      return plan;
    }
  }
  // This check runs after the list is merged, so an empty list file with no names on the command
  // line fails here.
  if (inputs.empty()) {
    plan.Error = "the input list is empty";
    return plan;
  }
  if (!Options.OutDir.empty() && !MakeFolder(Options.OutDir, plan.Error)) return plan;

  // Every input's identity, so that an output can be matched against all of
  // them, whatever name (link, "./", other folder) it is reached by.
  std::map<FileId, std::string> inputIds;
  for (const std::string& in : inputs) {
    FileId id;
    // Inputs that cannot be examined are left out; emplace keeps the first name when two inputs
    // are the same file.
    if (Identify(in, id)) inputIds.emplace(id, in);
  }
  std::map<std::string, std::string> outputOwners;
  for (const std::string& in : inputs) {
    FileJob job;
    job.Input = in;
    if (Options.InPlace)
      job.Output = in;
    else if (!Options.OutDir.empty())
      job.Output = OutputNameInFolder(Options.OutDir, in, Options.Format);
    else
      job.Output = Options.Output;

    FileId id;
    // In place the output is the input by design, so this check is skipped.
    if (!Options.InPlace && Identify(job.Output, id)) {
      if (const auto hit = inputIds.find(id); hit != inputIds.end())
        job.Problem = "\"" + job.Output + "\" is the input \"" + hit->second +
                      "\"; use --in-place to replace an input";
    }
    if (job.Problem.empty()) {
      // Outputs are compared as text, so with a single Output and several inputs every job after
      // the first gets this problem.
      const auto [owner, fresh] = outputOwners.emplace(job.Output, in);
      if (!fresh) job.Problem = "\"" + job.Output + "\" is already the output of \"" + owner->second + "\"";
    }
    // Jobs with a problem stay in the plan so that the runner can report them.
    plan.Jobs.push_back(std::move(job));
  }
  return plan;
}

}  // namespace oxtool
