/*
 * Runs one input through load, an optional despeck and save, and records the result in a
 * JobOutcome. RunFileJob refuses a job that already carries a Problem and chooses the output
 * format before any decoding. It then loads the pages into bitmaps of their own, cleans them when
 * the command is clean, and writes them. LoadedPages carries the pages, together with the input's
 * resolution, file type and TIFF compression, from the load to the save. Failures become error
 * text, exceptions are caught at the end, and every exit goes through finish, which sets Ok and
 * the elapsed time.
 */
#include "despeck/file_job.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <new>

#include "despeck/image_loader.h"
#include "despeck/output_choice.h"
#include "image/bitmap.h"
#include "io/file_format_registry.h"
#include "io/format_detection.h"
#include "io/orvex_io.h"
#include "io/params/tiff_params.h"
#include "proc/orvex_proc.h"

namespace oxtool {

using namespace ox;

namespace {

// Owns the page bitmaps; SavePages only borrows raw pointers to them.
struct LoadedPages {
  std::vector<std::unique_ptr<TOXBitmap>> Pages;
  int32_t DpiX = 0, DpiY = 0;
  int32_t FileType = 0;
  // -1 stands for no input compression, which TIFFCompressionFor receives when the input was not a
  // TIFF.
  int32_t TIFFCompression = -1;  // the input's, when it is a TIFF
  int32_t PageCount = 0;         // in the file
  bool Partial = false;          // the last page failed and is kept as decoded
};

// What the job keeps of a load's parameters.
struct PageInfo {
  int32_t DpiX = 0, DpiY = 0;
  int32_t FileType = 0;
  int32_t TIFFCompression = 0;
  int32_t ImageCount = 0;
};

// Loads one page into a bitmap of its own; false with the reason on failure.
bool LoadPage(const std::string& name, int32_t index, const DespeckOptions& o, TOXBitmap& into, PageInfo& info,
              const JobProgress& progress, std::string& error) {
  // A fresh component per page with the bitmap attached, so each page decodes into its own bitmap.
  TOrvexIO io;
  io.SetAttachedOXBitmap(&into);
  io.Params().SetImageIndex(index);
  io.SetNativePixelFormat(o.Native);
  // A converted file keeps what it has: the alpha of 32-bit BMP files too.
  io.Params().BMP_HandleTransparency = true;
  if (progress) io.SetOnProgress([&progress](TOXObject*, int per) { progress("loading", per); });
  const bool ok = io.LoadFromFile(name, true);
  if (!ok) error = LoadFailureReason(io, name);
  const TIOParams& p = io.Params();
  // info is filled even after a failure, so the caller still gets the type and resolution of a
  // failed load.
  info = {p.DpiX(), p.DpiY(), p.FileType, p.TIFF_Compression, p.ImageCount()};
  return ok;
}

// Every page the job works on. Multi-page TIFF and DCX files give all their
// pages unless --index names one; other multi-image files (icons, animation
// frames) give the indexed image.
bool LoadPages(const FileJob& job, const DespeckOptions& o, const JobProgress& progress, LoadedPages& out,
               std::string& error) {
  PageInfo params;
  auto first = std::make_unique<TOXBitmap>();
  const int32_t firstIndex = o.IndexGiven ? o.ImageIndex : 0;
  const bool ok = LoadPage(job.Input, firstIndex, o, *first, params, progress, error);
  out.DpiX = params.DpiX;
  out.DpiY = params.DpiY;
  out.FileType = params.FileType;
  if (params.FileType == ioTIFF) out.TIFFCompression = params.TIFFCompression;
  if (!ok) {
    // With --keep-partial, a failed first page is kept only if it holds pixels; PageCount stays 0
    // and no further page is tried.
    if (!o.KeepPartial || first->IsEmpty()) return false;
    out.Partial = true;
    out.Pages.push_back(std::move(first));
    return true;
  }
  out.Pages.push_back(std::move(first));
  // ImageCount may be 0, so at least one page is counted.
  out.PageCount = std::max(1, params.ImageCount);
  if (o.IndexGiven || (out.FileType != ioTIFF && out.FileType != ioDCX)) return true;
  // The larger count wins: if the parameters say 1 and FileImageCount says 3, pages 1 and 2 are
  // loaded as well.
  out.PageCount = std::max(out.PageCount, FileImageCount(job.Input));
  for (int32_t i = 1; i < out.PageCount; ++i) {
    auto page = std::make_unique<TOXBitmap>();
    PageInfo pageParams;
    if (!LoadPage(job.Input, i, o, *page, pageParams, progress, error)) {
      // A failing third page of four gives "page 3 of 4: " followed by the reader's reason.
      error = "page " + std::to_string(i + 1) + " of " + std::to_string(out.PageCount) + ": " + error;
      if (!o.KeepPartial) return false;
      // Earlier pages stay, and the failing page is added only when something of it was decoded.
      if (!page->IsEmpty()) out.Pages.push_back(std::move(page));
      out.Partial = true;
      return true;
    }
    out.Pages.push_back(std::move(page));
  }
  return true;
}

int64_t CleanPages(const std::vector<std::unique_ptr<TOXBitmap>>& pages, const DespeckOptions& o,
                   const JobProgress& progress) {
  int64_t specks = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    TOrvexProc proc;
    proc.SetUndoLimit(0);  // a batch has nothing to undo: no snapshot costs
    proc.SetAttachedOXBitmap(pages[i].get());
    if (progress) {
      const int n = int(pages.size());
      // Maps each page's percentage onto the whole run: with n = 4, page i = 2 at 50 reports (200
      // + 50) / 4 = 62.
      proc.SetOnProgress([&progress, i, n](TOXObject*, int per) { progress("cleaning", int((i * 100 + per) / n)); });
    }
    proc.Despeck(o.NoiseColor, o.Pixels, o.Diagonal);
    specks += proc.LastRemovedSpecks();
  }
  return specks;
}

// The output's format: --format, else the output name's extension.
bool ChooseOutput(const FileJob& job, const DespeckOptions& o, OutputChoice& choice, std::string& error) {
  if (!o.Format.empty()) {
    // ParseCommandLine has already refused an unknown --format, so this lookup finds a choice.
    choice = *FindOutputChoice(o.Format);
  } else if (const auto byName = OutputChoiceFromName(job.Output)) {
    choice = *byName;
  } else {
    error = "cannot write \"" + job.Output + "\": no writable format has its extension (use --format)";
    return false;
  }
  // In place, the chosen type must match the type the input's name indicates: --format png for
  // "a.tif" is refused.
  if (o.InPlace && choice.FileType != FileTypeFromFileName(job.Input)) {
    error = "cannot write " + std::string(choice.Name) + " into \"" + job.Input + "\" in place: its name says " +
            ExtractFileExt(job.Input);
    return false;
  }
  return true;
}

bool SavePages(const FileJob& job, const OutputChoice& choice, LoadedPages& loaded, const JobProgress& progress,
               JobOutcome& out) {
  std::vector<TOXBitmap*> pages;
  for (const auto& p : loaded.Pages) pages.push_back(p.get());
  // Only TIFF output holds several pages; any other format gets page 1 and a note.
  const bool multiPage = choice.FileType == ioTIFF;
  if (!multiPage && pages.size() > 1) {
    out.Notes.push_back("\"" + job.Output + "\" holds one page: wrote page 1 of " + std::to_string(pages.size()) +
                        " (a .tif output keeps them all)");
    pages.resize(1);
  }
  TOrvexIO io;
  TIOParams& p = io.Params();
  // The resolution is carried over only when the load gave a positive value; otherwise the
  // writer's own setting stands.
  if (loaded.DpiX > 0) p.SetDpiX(loaded.DpiX);
  if (loaded.DpiY > 0) p.SetDpiY(loaded.DpiY);
  if (choice.FileType == ioTIFF)
    p.TIFF_Compression =
        choice.TIFFCompression >= 0 ? choice.TIFFCompression : TIFFCompressionFor(pages, loaded.TIFFCompression);
  if (progress) io.SetOnProgress([&progress](TOXObject*, int per) { progress("writing", per); });
  if (!io.SaveToFilePages(job.Output, pages, choice.FileType)) {
    out.Error = "cannot write \"" + job.Output + "\": " + (io.LastError().empty() ? "unknown error" : io.LastError());
    return false;
  }
  // Counts what was written, after any trim to one page.
  out.Pages = int32_t(pages.size());
  return true;
}

}  // namespace

JobOutcome RunFileJob(const FileJob& Job, const DespeckOptions& Options, const JobProgress& Progress) {
  const auto start = std::chrono::steady_clock::now();
  JobOutcome out;
  out.File = Job.Input;
  out.Output = Job.Output;
  // Sets Ok and the elapsed time on every path, the exception paths included.
  auto finish = [&](bool ok) {
    out.Ok = ok;
    out.Milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    return out;
  };
  if (!Job.Problem.empty()) {
    out.Error = "\"" + Job.Input + "\" not worked on: " + Job.Problem;
    return finish(false);
  }
  try {
    OutputChoice choice;
    // The format is chosen before loading, so an unwritable output fails without spending time on
    // decoding.
    if (!ChooseOutput(Job, Options, choice, out.Error)) return finish(false);
    LoadedPages loaded;
    std::string loadError;
    if (!LoadPages(Job, Options, Progress, loaded, loadError)) {
      out.Error = "cannot load \"" + Job.Input + "\": " + loadError;
      if (Options.KeepPartial) out.Notes.push_back("nothing was decoded; \"" + Job.Output + "\" not written");
      return finish(false);
    }
    if (Options.Command == DespeckCommand::Clean) out.Specks = CleanPages(loaded.Pages, Options, Progress);
    if (!SavePages(Job, choice, loaded, Progress, out)) return finish(false);
    // A partly decoded load is still written, but the outcome is a failure and loadError still
    // holds the reason.
    if (loaded.Partial) {
      out.Error = "cannot load \"" + Job.Input + "\": " + loadError;
      out.Notes.push_back("wrote the partly decoded image to \"" + Job.Output + "\"");
      return finish(false);
    }
    return finish(true);
  } catch (const std::bad_alloc&) {
    out.Error = "out of memory while working on \"" + Job.Input + "\"";
  } catch (const std::exception& e) {
    // File errors already name the file.
    out.Error = e.what();
    // The file name is put in front only when the message does not already contain it.
    if (out.Error.find(Job.Input) == std::string::npos) out.Error = "\"" + Job.Input + "\": " + out.Error;
  }
  return finish(false);
}

}  // namespace oxtool
