/*
 * Writes a list of pages as one little-endian TIFF file. Each page's strips are encoded and
 * appended first, then its directory. The link that points to that directory is then patched by
 * seeking back; this is the header's first-directory offset for the first page, or the previous
 * directory's next-directory offset. Offsets count from the stream position where writing began. A
 * classic write counts its bytes and throws an internal marker before passing its limit; the entry
 * point catches it, cuts the stream back and writes everything again as BigTIFF.
 */
#include "formats/tiff/tiff_writer.h"

#include <algorithm>
#include <cstring>

#include "formats/tiff/tiff_writer_ifd.h"
#include "formats/tiff/tiff_writer_plan.h"
#include "formats/tiff/tiff_writer_rows.h"
#include "formats/tiff/tiff_writer_strip.h"
#include "image/exceptions.h"
#include "io/builtin_writers.h"

namespace ox {

namespace {

// Thrown inside a classic write that would pass its size limit.
struct TNeedBigTIFF {};

class TTIFFFileWriter {
 public:
  // Keeps references only, so the pages, plans, parameters and progress record must outlive Write.
  TTIFFFileWriter(TOXStream& Stream, const std::vector<TOXBitmap*>& Pages, const std::vector<TTIFFPagePlan>& Plans,
                  TIOParams& Params, TProgressRec& Progress, bool Big, int64_t ClassicLimit)
      : fStream(Stream),
        fPages(Pages),
        fPlans(Plans),
        fParams(Params),
        fProgress(Progress),
        fBig(Big),
        fLimit(ClassicLimit) {
    for (const TTIFFPagePlan& p : Plans) fTotalRows += p.Height;
  }

  void Write() {
    // File offsets are relative to this base, so the file can start in the middle of a stream.
    fBase = fStream.Position();
    if (fBase < 0) throw EOXWriteError("the stream cannot tell its position");
    fEnd = 0;
    // Header; the first directory offset is patched like every link.
    uint8_t header[16] = {'I', 'I', 42, 0};
    // BigTIFF: version 43, offset size 8 at byte 4, and an 8-byte first-directory offset at byte 8
    // instead of a 4-byte one at byte 4.
    if (fBig) {
      header[2] = 43;
      header[4] = 8;
    }
    Put(header, fBig ? 16 : 8);
    fLinkAt = fBig ? 8 : 4;
    for (size_t i = 0; i < fPages.size(); ++i) WritePage(*fPages[i], fPlans[i], int32_t(i));
  }

 private:
  void Put(const void* Data, int64_t Count) {
    // The check comes before the write, so a classic file never holds bytes past the limit;
    // BigTIFF writes are not limited here.
    if (!fBig && fEnd + Count > fLimit) throw TNeedBigTIFF();
    WriteOrThrow(fStream, Data, Count);
    fEnd += Count;
  }

  void SeekTo(int64_t Offset) {
    if (fStream.Seek(fBase + Offset, soBeginning) != fBase + Offset) throw EOXWriteError("the stream cannot seek");
  }

  // Points the link at fLinkAt to the directory at Offset.
  void Link(uint64_t Offset) {
    uint8_t bytes[8];
    // Little-endian; a classic link keeps only the low 4 bytes.
    for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(Offset >> (8 * i));
    // Writes straight to the stream, not through Put, so fEnd stays at the end of the file and the
    // seek back resumes appending there.
    SeekTo(fLinkAt);
    WriteOrThrow(fStream, bytes, fBig ? 8 : 4);
    SeekTo(fEnd);
  }

  void Step(int32_t Rows) {
    fRowsDone += Rows;
    // Integer percent: 100 of 300 rows gives 33, and no rows at all gives 100; only a changed
    // value is reported.
    const int per = fTotalRows ? int(fRowsDone * 100 / fTotalRows) : 100;
    if (per != fLastPer) {
      fLastPer = per;
      fProgress.Report(per);
    }
  }

  void WritePage(TOXBitmap& Page, const TTIFFPagePlan& Plan, int32_t Index) {
    std::vector<uint64_t> offsets, counts;
    // One buffer for a full strip; the last, shorter strip uses only its first rows.
    std::vector<uint8_t> raw(size_t(Plan.RowBytes * Plan.RowsPerStrip));
    for (int32_t first = 0; first < Plan.Height; first += Plan.RowsPerStrip) {
      if (fProgress.IsAborting()) throw EOXWriteError("saving was stopped");
      const int32_t rows = std::min(Plan.RowsPerStrip, Plan.Height - first);
      for (int32_t r = 0; r < rows; ++r) TIFFPageRow(Page, Plan, first + r, raw.data() + r * Plan.RowBytes);
      const std::vector<uint8_t> strip = EncodeTIFFStrip(Plan, raw.data(), rows);
      // Recorded before Put, so it is the strip's offset from the start of the file.
      offsets.push_back(uint64_t(fEnd));
      counts.push_back(strip.size());
      Put(strip.data(), int64_t(strip.size()));
      Step(rows);
    }
    // Put("", 1) writes the literal's terminating zero byte; Build expects an even directory
    // offset.
    if (fEnd & 1) Put("", 1);  // directories start on a word boundary

    TTIFFIFDBuilder ifd(fBig);
    const TTIFFType offsetType = fBig ? ttLong8 : ttLong;
    ifd.Add(256, ttLong, uint64_t(Plan.Width));
    ifd.Add(257, ttLong, uint64_t(Plan.Height));
    ifd.Add(258, ttShort, std::vector<uint64_t>(Plan.SamplesPerPixel, Plan.BitsPerSample));
    ifd.Add(259, ttShort, Plan.Compression);
    ifd.Add(262, ttShort, Plan.Photometric);
    ifd.Add(273, offsetType, offsets);
    ifd.Add(277, ttShort, Plan.SamplesPerPixel);
    ifd.Add(278, ttLong, uint64_t(Plan.RowsPerStrip));
    ifd.Add(279, offsetType, counts);
    // A resolution below 1 is written as 1, so the rational is never 0/1.
    ifd.AddRational(282, uint32_t(std::max(1, fParams.DpiX())), 1);
    ifd.AddRational(283, uint32_t(std::max(1, fParams.DpiY())), 1);
    ifd.Add(284, ttShort, 1);
    if (Plan.Compression == 3) ifd.Add(292, ttLong, Plan.T4Options);
    if (Plan.Compression == 4) ifd.Add(293, ttLong, 0);
    ifd.Add(296, ttShort, 2);  // inch
    if (fPages.size() > 1) ifd.Add(297, ttShort, std::vector<uint64_t>{uint64_t(Index), fPages.size()});
    if (Plan.Predictor != 1) ifd.Add(317, ttShort, Plan.Predictor);
    if (Plan.Layout == trlIndex8) ifd.Add(320, ttShort, ColorMap(Page));
    if (Plan.ExtraAlpha) ifd.Add(338, ttShort, 2);  // unassociated alpha

    const uint64_t at = uint64_t(fEnd);
    const std::vector<uint8_t> bytes = ifd.Build(at);
    Put(bytes.data(), int64_t(bytes.size()));
    // The chain is patched only once this directory exists; Build leaves its own next-directory
    // offset at 0, so the last page ends the chain.
    Link(at);
    // Directory start plus the link's place in it: a classic directory of 15 entries at 1000 puts
    // the next link at 1182.
    fLinkAt = int64_t(at + ifd.NextLinkAt());
  }

  // Red, green and blue blocks of 256 16-bit items each; entries past the
  // palette are black.
  static std::vector<uint64_t> ColorMap(TOXBitmap& Page) {
    std::vector<uint64_t> map(3 * 256, 0);
    const int32_t n = std::min(256, Page.PaletteLength());
    for (int32_t i = 0; i < n; ++i) {
      const TRGB c = Page.Palette(i);
      // Scales 8-bit to 16-bit: 255 * 257 = 65535, 128 * 257 = 32896.
      map[i] = c.r * 257u;
      map[256 + i] = c.g * 257u;
      map[512 + i] = c.b * 257u;
    }
    return map;
  }

  TOXStream& fStream;
  const std::vector<TOXBitmap*>& fPages;
  const std::vector<TTIFFPagePlan>& fPlans;
  TIOParams& fParams;
  TProgressRec& fProgress;
  bool fBig;
  int64_t fLimit;
  int64_t fBase = 0;
  int64_t fEnd = 0;     // bytes written, relative to fBase
  int64_t fLinkAt = 0;  // where the offset of the next directory goes
  int64_t fTotalRows = 0;
  int64_t fRowsDone = 0;
  // The value -1 makes the first Step report.
  int fLastPer = -1;
};

}  // namespace

void TIFFWriteStreamWith(TOXStream& Stream, const std::vector<TOXBitmap*>& Pages, TIOParams& IOParams,
                         TProgressRec& Progress, const TTIFFWriteOptions& Options) {
  if (Pages.empty()) throw EOXWriteError("there is no page to write");
  std::vector<TTIFFPagePlan> plans;
  for (TOXBitmap* page : Pages) {
    if (!page) throw EOXWriteError("a page has no image");
    // Every page is planned before the stream is touched, so a page that cannot be written fails
    // the save first.
    plans.push_back(PlanTIFFPage(*page, IOParams.TIFF_Compression));
  }
  const int64_t base = Stream.Position();
  const bool big = Options.ForceBigTIFF || IOParams.TIFF_BigTIFF;
  try {
    TTIFFFileWriter(Stream, Pages, plans, IOParams, Progress, big, Options.ClassicLimit).Write();
  } catch (const TNeedBigTIFF&) {
    // Offsets past 4 GiB need the 64-bit layout: start again as BigTIFF.
    if (Stream.Seek(base, soBeginning) != base) throw EOXWriteError("the stream cannot seek");
    // Cuts off the partial classic bytes; the BigTIFF run starts over, so its progress starts
    // again from the first row.
    Stream.SetSize(base);
    TTIFFFileWriter(Stream, Pages, plans, IOParams, Progress, true, Options.ClassicLimit).Write();
  }
}

void TIFFWriteStream(TOXStream& Stream, const std::vector<TOXBitmap*>& Pages, TIOParams& IOParams,
                     TProgressRec& Progress) {
  TIFFWriteStreamWith(Stream, Pages, IOParams, Progress, TTIFFWriteOptions{});
}

}  // namespace ox
