/*
 * Drives the loading side of TOrvexIO through fake readers registered under fixed type numbers.
 * Each reader parses a small layout made by FakeImage and aborts on a wrong signature. The cases
 * cover choosing a reader by extension, falling back to content detection when the extension is
 * wrong or unknown, and which failures raise and which return false. They also check how many
 * finish events each outcome produces, header-only reads, stream headers, plug-in formats, URLs,
 * loading into an attached view, and asynchronous loads whose events arrive only through the
 * view's queue.
 */
#include "io/orvex_io.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "image/exceptions.h"
#include "io/builtin_readers.h"
#include "io/file_format_registry.h"
#include "support/fake_view.h"
#include "support/loopback_http_server.h"
#include "support/temp_dir_guard.h"

namespace ox {
namespace {

// Test images: a signature, then width, height (one byte each), dpi x and y
// (16-bit little-endian) and a colour (b, g, r). Padded so that the content
// tests that want a minimum size see one.
std::vector<uint8_t> FakeImage(const std::string& signature, int w, int h, int dpiX, int dpiY, TRGB c) {
  // Layout: signature, one byte each for width and height, 16-bit little-endian DPI for X and Y,
  // and the colour as b, g, r. For example signature "BM" with 4x2 at 72 and 0 DPI gives 2 + 9 +
  // 16 = 27 bytes, the DPI bytes being 72, 0, 0, 0.
  std::vector<uint8_t> d(signature.begin(), signature.end());
  const uint8_t rest[] = {uint8_t(w), uint8_t(h), uint8_t(dpiX), uint8_t(dpiX >> 8), uint8_t(dpiY), uint8_t(dpiY >> 8),
                          c.b, c.g, c.r};
  d.insert(d.end(), std::begin(rest), std::end(rest));
  // Sixteen zero bytes of padding after the fields.
  d.resize(d.size() + 16, 0);
  return d;
}
const std::string kBmpSig = "BM";
const std::string kPngSig = "\x89PNG\r\n\x1a\n";

// Reads the fake layout after `sig`; sets Aborting when the signature is
// missing. Reports progress per row.
void ReadFake(const std::string& sig, TOXStream& s, TOXBitmap& bmp, TIOParams& p, TProgressRec& progress,
              bool headerOnly) {
  // Only the signature and the nine fixed bytes are read; the padding is left in the stream.
  std::vector<uint8_t> head(sig.size() + 9);
  // A short read or a wrong signature aborts before any parameter is changed.
  if (s.Read(head.data(), int64_t(head.size())) != int64_t(head.size()) ||
      std::string(head.begin(), head.begin() + int64_t(sig.size())) != sig) {
    progress.Abort();
    return;
  }
  const uint8_t* v = head.data() + sig.size();
  p.Width = v[0];
  p.Height = v[1];
  // The two bytes are combined low byte first, so 72 comes from 72, 0.
  p.SetDpiX(v[2] | (v[3] << 8));
  p.SetDpiY(v[4] | (v[5] << 8));
  // A header-only read returns after the parameters, leaving the bitmap untouched, which
  // ParamsFromFile relies on.
  if (headerOnly) return;
  bmp.Allocate(p.Width, p.Height, ox24RGB);
  bmp.Fill(TRGB2TColor(TRGB{v[6], v[7], v[8]}));
  // Reports (y + 1) * 100 / Height per row: a 2-row image reports 50, then 100.
  for (int y = 0; y < p.Height; ++y) progress.Report(int((y + 1) * 100 / p.Height));
}

// The registered signature; FakeBmp and FakePng differ only in the signature they expect.
void FakeBmp(TOXStream& s, TOXBitmap& b, TIOParams& p, TProgressRec& r, bool h, std::unique_ptr<TOXBitmap>&) {
  ReadFake(kBmpSig, s, b, p, r, h);
}
void FakePng(TOXStream& s, TOXBitmap& b, TIOParams& p, TProgressRec& r, bool h, std::unique_ptr<TOXBitmap>&) {
  ReadFake(kPngSig, s, b, p, r, h);
}
// A reader that hands back a transparency mask of constant 7.
void FakeWithMask(TOXStream& s, TOXBitmap& b, TIOParams& p, TProgressRec& r, bool h, std::unique_ptr<TOXBitmap>& m) {
  ReadFake(kBmpSig, s, b, p, r, h);
  // No mask is produced for a header-only read or after the signature check failed.
  if (h || r.IsAborting()) return;
  m = std::make_unique<TOXBitmap>(b.Width(), b.Height(), ox8g);
  m->Fill(7);
}
void FakeThrows(TOXStream&, TOXBitmap&, TIOParams&, TProgressRec&, bool, std::unique_ptr<TOXBitmap>&) {
  throw std::runtime_error("reader failure");
}

class OrvexIO : public ::testing::Test {
 protected:
  // Registered once for the whole suite, so every test sees the same type numbers: 5 is reached
  // through ".bmp" and 8 by content in the tests below.
  static void SetUpTestSuite() {
    RegisterBuiltinReader(5, {&FakeBmp});
    RegisterBuiltinReader(8, {&FakePng});
    RegisterBuiltinReader(11, {&FakeWithMask});
    RegisterBuiltinReader(12, {&FakeThrows});
    // Stands in for a reader whose stream loads always look for a header.
    RegisterBuiltinReader(3, {&FakeBmp, false, true});
  }
  // Both handlers also check that the sender is io_ itself.
  OrvexIO() {
    io_.SetOnProgress([this](TOXObject* s, int per) {
      EXPECT_EQ(s, &io_);
      progress_.push_back(per);
    });
    io_.SetOnFinishWork([this](TOXObject* s) {
      EXPECT_EQ(s, &io_);
      ++finished_;
    });
  }
  // Every written file is recorded so the destructor can delete it.
  std::string Write(const std::string& name, const std::vector<uint8_t>& data) {
    const std::string path = temp_.Path() + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    files_.push_back(path);
    return path;
  }
  // The destructor body runs before members are destroyed, so the files are deleted while temp_
  // still exists.
  ~OrvexIO() override {
    for (const std::string& f : files_) std::remove(f.c_str());
  }
  TOXBitmap& Bitmap() { return *io_.OXBitmap(); }

  oxtest::TempDirGuard temp_;
  std::vector<std::string> files_;
  TOrvexIO io_;
  std::vector<int> progress_;
  int finished_ = 0;
};

TEST_F(OrvexIO, EmptyNameFailsWithOneFinish) {
  ASSERT_TRUE(Bitmap().Allocate(3, 3, ox8g));
  EXPECT_FALSE(io_.LoadFromFile("", true));
  EXPECT_TRUE(io_.Aborting());
  EXPECT_EQ(finished_, 1);
  // Only the final 100 arrives, with no reader progress before it.
  EXPECT_EQ(progress_, std::vector<int>{100});
  EXPECT_EQ(Bitmap().Width(), 3) << "the bitmap is unchanged";
}

TEST_F(OrvexIO, LoadsByExtensionAndFillsTheParameters) {
  const std::string name = Write("a.bmp", FakeImage(kBmpSig, 4, 2, 72, 0, TRGB{1, 2, 3}));
  EXPECT_TRUE(io_.LoadFromFile(name, true));
  EXPECT_FALSE(io_.Aborting());
  EXPECT_EQ(Bitmap().Width(), 4);
  EXPECT_EQ(Bitmap().Pixels_ox24RGB(3, 1), (TRGB{1, 2, 3}));
  EXPECT_EQ(io_.Params().FileName, name);
  EXPECT_EQ(io_.Params().FileType, 5);
  EXPECT_EQ(io_.Params().DpiX(), 72);
  // 72 is kept, but the 0 stored for Y becomes the default 300.
  EXPECT_EQ(io_.Params().DpiY(), 300) << "0 dpi becomes the default";
  EXPECT_EQ(finished_, 1);
  // Two rows give 50 and 100 from the reader, followed by the 100 that ends every operation.
  const std::vector<int> expected = {50, 100, 100};
  EXPECT_EQ(progress_, expected) << "reader rows, then the finishing 100";
  EXPECT_FALSE(Bitmap().Modified());
}

TEST_F(OrvexIO, WrongExtensionIsRescuedByContent) {
  // PNG content under a ".bmp" name: the BMP reader rejects the signature, then content detection
  // finds type 8. Each reader run ends with its own finish event, hence two.
  const std::string name = Write("png-inside.bmp", FakeImage(kPngSig, 2, 2, 1, 1, TRGB{9, 9, 9}));
  EXPECT_TRUE(io_.LoadFromFile(name, true));
  EXPECT_EQ(io_.Params().FileType, 8);
  // Both axes stored 1 DPI, and 1 is replaced by the default 300 just like 0.
  EXPECT_EQ(io_.Params().DpiX(), 300) << "1 dpi becomes the default";
  EXPECT_EQ(finished_, 2) << "once per reader run";
}

TEST_F(OrvexIO, UnregisteredExtensionFoundByContent) {
  const std::string name = Write("image.dat", FakeImage(kBmpSig, 2, 2, 96, 96, TRGB{0, 0, 0}));
  EXPECT_TRUE(io_.LoadFromFile(name, true));
  EXPECT_EQ(io_.Params().FileType, 5);
  EXPECT_EQ(finished_, 1);
}

TEST_F(OrvexIO, UnknownContentFailsOnce) {
  const std::string name = Write("noise.zzz", std::vector<uint8_t>(64, 0x55));
  EXPECT_FALSE(io_.LoadFromFile(name, true));
  EXPECT_TRUE(io_.Aborting());
  EXPECT_EQ(finished_, 1);
  // With the second argument false the load still fails and adds exactly one more finish event.
  EXPECT_FALSE(io_.LoadFromFile(name, false));
  EXPECT_EQ(finished_, 2);
}

TEST_F(OrvexIO, MissingFiles) {
  const std::string missing = temp_.Path() + "missing.bmp";
  try {
    // A registered extension opens the file directly, so the open error propagates before any
    // finish event (finished_ stays 0).
    io_.LoadFromFile(missing, true);
    FAIL() << "a registered extension on a missing file raises";
  } catch (const EOXFileError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + missing + "\". No such file or directory");
  }
  EXPECT_TRUE(io_.Aborting());
  EXPECT_EQ(finished_, 0);
  // An unregistered extension returns false instead, with one finish event.
  EXPECT_FALSE(io_.LoadFromFile(temp_.Path() + "missing.zzz", true)) << "no exception";
  EXPECT_EQ(finished_, 1);
}

TEST_F(OrvexIO, RegisteredTypeWithoutReader) {
  const std::string name = Write("doc.ps", std::vector<uint8_t>(40, 0x20));
  // Type 17 names no reader registered here; the load fails and FileType stays 0.
  EXPECT_FALSE(io_.LoadFromFile(name, int32_t(17)));
  EXPECT_TRUE(io_.Aborting());
  EXPECT_EQ(finished_, 1);
  EXPECT_EQ(io_.Params().FileType, 0);
}

TEST_F(OrvexIO, ReaderFailureKeepsWhatWasDecodedAndReportsFalse) {
  std::vector<uint8_t> data = FakeImage(kBmpSig, 3, 3, 300, 300, TRGB{5, 5, 5});
  data[0] = 'X';  // no signature: the reader sets Aborting
  const std::string name = Write("bad.bmp", data);
  EXPECT_FALSE(io_.LoadFromFile(name, false));
  EXPECT_TRUE(io_.Aborting());
  EXPECT_EQ(finished_, 1);
}

TEST_F(OrvexIO, ReaderExceptionFinishesOnceThenPropagates) {
  const std::string name = Write("x.pgm", std::vector<uint8_t>(20, 1));
  // Type 12's reader throws; the exception still reaches the caller, but only after one finish
  // event and a final 100.
  EXPECT_THROW(io_.LoadFromFile(name, int32_t(12)), std::runtime_error);
  EXPECT_EQ(finished_, 1);
  EXPECT_EQ(progress_.back(), 100);
}

TEST_F(OrvexIO, AlphaOfThePreviousImageDoesNotSurvive) {
  const std::string withMask = Write("m.tga", FakeImage(kBmpSig, 2, 2, 300, 300, TRGB{1, 1, 1}));
  // Type 11's reader hands back a 2x2 mask filled with 7, which becomes the bitmap's alpha.
  EXPECT_TRUE(io_.LoadFromFile(withMask, int32_t(11)));
  ASSERT_TRUE(Bitmap().HasAlphaChannel());
  EXPECT_EQ(Bitmap().Alpha(1, 1), 7);
  EXPECT_FALSE(Bitmap().AlphaChannel()->Full());
  const std::string plain = Write("p.bmp", FakeImage(kBmpSig, 2, 2, 300, 300, TRGB{1, 1, 1}));
  // A plain load afterwards must drop the mask of the previous image.
  EXPECT_TRUE(io_.LoadFromFile(plain, true));
  EXPECT_FALSE(Bitmap().HasAlphaChannel());
}

TEST_F(OrvexIO, AutoAdjustDpiMakesPixelsSquare) {
  io_.SetAutoAdjustDPI(true);
  // 100x50 pixels at 200x100 DPI: the rows are stretched by 200/100, giving 50 * 2 = 100 rows, and
  // Y takes X's 200 DPI.
  const std::string name = Write("wide.bmp", FakeImage(kBmpSig, 100, 50, 200, 100, TRGB{0, 0, 255}));
  EXPECT_TRUE(io_.LoadFromFile(name, true));
  EXPECT_EQ(Bitmap().Width(), 100);
  EXPECT_EQ(Bitmap().Height(), 100);
  EXPECT_EQ(io_.Params().DpiX(), 200);
  EXPECT_EQ(io_.Params().DpiY(), 200);
  // Pixel (50, 99) lies in the added rows and still carries the fill colour.
  EXPECT_EQ(Bitmap().Pixels_ox24RGB(50, 99), (TRGB{0, 0, 255}));
}

TEST_F(OrvexIO, ParamsFromFileReadsOnlyTheHeader) {
  ASSERT_TRUE(Bitmap().Allocate(1, 1, ox8g));
  const std::string name = Write("h.bmp", FakeImage(kBmpSig, 9, 8, 150, 150, TRGB{0, 0, 0}));
  // The second argument is true here, as in the other by-extension loads; only the header is read.
  EXPECT_TRUE(io_.ParamsFromFile(name, true));
  EXPECT_EQ(io_.Params().Width, 9);
  EXPECT_EQ(io_.Params().Height, 8);
  EXPECT_EQ(io_.Params().FileType, 5);
  EXPECT_EQ(io_.Params().FileName, name);
  EXPECT_EQ(Bitmap().Width(), 1) << "no pixels were decoded";
  EXPECT_EQ(finished_, 1);
}

TEST_F(OrvexIO, StreamLoadsDetectTheFormat) {
  TOXMemoryStream stream(FakeImage(kPngSig, 3, 1, 300, 300, TRGB{4, 5, 6}));
  // Type 0 makes the stream go through content detection; streams carry no file name.
  EXPECT_TRUE(io_.LoadFromStream(stream, 0));
  EXPECT_EQ(io_.Params().FileType, 8);
  EXPECT_EQ(io_.Params().FileName, "");
  EXPECT_EQ(Bitmap().Pixels_ox24RGB(2, 0), (TRGB{4, 5, 6}));
  TOXMemoryStream junk(std::vector<uint8_t>(30, 0x42));
  // Bytes that match no signature fail the load.
  EXPECT_FALSE(io_.LoadFromStream(junk, 0));
}

TEST_F(OrvexIO, StreamHeaderIsSkippedAndTheStreamLeftAfterTheData) {
  const std::vector<uint8_t> image = FakeImage(kBmpSig, 3, 2, 300, 300, TRGB{1, 2, 3});
  // A 12-byte header: four letters, four zero bytes, then the length of the following image in
  // bytes 8 to 11. The image here is 2 + 9 + 16 = 27 bytes.
  std::vector<uint8_t> data = {'J', 'F', 'I', 'F', 0, 0, 0, 0, uint8_t(image.size()), 0, 0, 0};
  data.insert(data.end(), image.begin(), image.end());
  // Trailing bytes after the image must be left unread.
  data.insert(data.end(), {'n', 'e', 'x', 't'});
  TOXMemoryStream stream(data);
  EXPECT_TRUE(io_.LoadFromStreamJpeg(stream));
  EXPECT_EQ(Bitmap().Width(), 3);
  // The stream stops right after the image, at 12 + 27 = 39, before "next".
  EXPECT_EQ(stream.Position(), int64_t(12 + image.size()));
  // Without a header the data is read from the stream's position.
  TOXMemoryStream plain(image);
  EXPECT_TRUE(io_.LoadFromStreamJpeg(plain));
  // A file never has its header looked for.
  const std::string name = Write("h.jpg", data);
  // The header bytes are not skipped for a file, so the reader sees "JF" instead of "BM" and
  // fails.
  EXPECT_FALSE(io_.LoadFromFile(name, int32_t(3)));
}

// A plug-in format: its own read procedure, reached through the registry.
void PluginRead(TOXStream& s, TOXBitmap& b, TIOParams& p, TProgressRec& r, bool preview) {
  ReadFake("PLUG", s, b, p, r, preview);
}

TEST_F(OrvexIO, PluginFormatsAreReadThroughTheirProcedure) {
  auto info = std::make_unique<TOXFileFormatInfo>();
  info->FileType = 1000;
  info->FullName = "Test plug-in";
  info->Extensions = "PLG";
  info->ReadFunction = &PluginRead;
  RegisterFileFormat(std::move(info));
  const std::vector<uint8_t> data = FakeImage("PLUG", 4, 4, 300, 300, TRGB{8, 8, 8});
  const std::string name = Write("x.plg", data);
  EXPECT_TRUE(io_.LoadFromFile(name, true));
  EXPECT_EQ(io_.Params().FileType, 1000);
  EXPECT_EQ(io_.Params().FileName, name);
  EXPECT_EQ(Bitmap().Pixels_ox24RGB(3, 3), (TRGB{8, 8, 8}));
  EXPECT_EQ(finished_, 1);
  TOXMemoryStream stream(data);
  // Reading must start at the "PLUG" signature.
  stream.Seek(0, soBeginning);
  // Type 1000 is given explicitly, so the stream load goes through the plug-in procedure as well.
  EXPECT_TRUE(io_.LoadFromStream(stream, 1000));
  EXPECT_EQ(finished_, 2);
  UnregisterFileFormat(1000);
  EXPECT_EQ(FileFormatInfo(1000), nullptr);
}

TEST_F(OrvexIO, UrlsAreLoadedWhateverTheCaseOfTheScheme) {
  // The scheme is matched without regard to case: http gives 1, https 2, ftp 3; "file" does not
  // count as a URL.
  EXPECT_EQ(URLKind("HTTP://x"), 1);
  EXPECT_EQ(URLKind("Https://x"), 2);
  EXPECT_EQ(URLKind("ftp://x"), 3);
  EXPECT_EQ(URLKind("file:///x"), 0);
  oxtest::LoopbackHttpServer server("/img.bmp", FakeImage(kBmpSig, 5, 4, 300, 300, TRGB{7, 8, 9}));
  std::string url = server.Url("HTTP");
  // A URL passed to LoadFromFile is downloaded, and the format is still chosen from the ".bmp"
  // name.
  EXPECT_TRUE(io_.LoadFromFile(url, true));
  EXPECT_EQ(Bitmap().Width(), 5);
  EXPECT_EQ(io_.Params().FileType, 5);
  const int before = finished_;
  // Same server, a path it does not serve; the failure returns false with one finish event.
  std::string missing = url.substr(0, url.rfind('/')) + "/none.bmp";
  EXPECT_FALSE(io_.LoadFromURL(missing));
  EXPECT_TRUE(io_.Aborting());
  EXPECT_EQ(finished_, before + 1);
}

TEST_F(OrvexIO, NoBitmapToLoadInto) {
  oxtest::FakeView view;
  // A view without a bitmap makes the load raise before reading.
  view.valid = false;
  io_.SetAttachedOrvex(&view);
  const std::string name = Write("v.bmp", FakeImage(kBmpSig, 2, 2, 300, 300, TRGB{0, 0, 0}));
  try {
    io_.LoadFromFile(name, true);
    FAIL();
  } catch (const EOXException& e) {
    EXPECT_STREQ(e.what(), "Active layer does not contain bitmap");
  }
}

TEST_F(OrvexIO, LoadsIntoTheViewAndRefreshesIt) {
  oxtest::FakeView view;
  io_.SetAttachedOrvex(&view);
  const std::string name = Write("v.bmp", FakeImage(kBmpSig, 6, 2, 300, 300, TRGB{0, 0, 0}));
  EXPECT_TRUE(io_.LoadFromFile(name, true));
  EXPECT_EQ(view.bitmap->Width(), 6);
  ASSERT_FALSE(view.reasons.empty());
  // The view's last update reason is oxurIO, with one update and one image change.
  EXPECT_EQ(view.reasons.back(), oxurIO);
  EXPECT_EQ(view.updates, 1);
  EXPECT_EQ(view.imageChanges, 1);
}

TEST_F(OrvexIO, AsynchronousLoadsReportThroughTheView) {
  oxtest::FakeView view;
  view.queueUIWork = true;
  io_.SetAttachedOrvex(&view);
  io_.SetAsyncMode(true);
  const std::string name = Write("async.bmp", FakeImage(kBmpSig, 8, 4, 300, 300, TRGB{3, 3, 3}));
  EXPECT_TRUE(io_.LoadFromFileBMP(name)) << "returns at once";
  // Waits for the worker to end; the events it produced sit in the view's queue until RunQueued
  // runs them.
  io_.WaitThreads(false);
  EXPECT_EQ(io_.WorkerCount(), 0);
  EXPECT_EQ(finished_, 0) << "nothing reaches the handlers from the worker directly";
  // Running the queued work delivers the finish event and the view update on this thread.
  EXPECT_GT(view.RunQueued(), 0);
  EXPECT_EQ(finished_, 1);
  EXPECT_EQ(view.bitmap->Width(), 8);
  EXPECT_EQ(view.updates, 1);
  // With an own bitmap the load stays synchronous.
  TOrvexIO own;
  own.SetAsyncMode(true);
  EXPECT_TRUE(own.LoadFromFileBMP(name));
  EXPECT_EQ(own.OXBitmap()->Width(), 8);
}

}  // namespace
}  // namespace ox
