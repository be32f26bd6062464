// PCX and DCX through the input component: stream headers, page choice,
// image counts and detection by content.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "formats/library/library_startup.h"
#include "formats/pcx/pcx_builder.h"
#include "io/format_detection.h"
#include "io/orvex_io.h"
#include "support/temp_dir_guard.h"

namespace ox {
namespace {

using Bytes = oxtest::PcxBytes;
using oxtest::PcxSpec;

// Each test gets its own fixture, hence a fresh TOrvexIO and temporary directory. The library is
// initialized once for the suite, and files written through Write are removed in TearDown.
class PcxPipeline : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { OXInitializeLibrary(); }

  // An 8-bit image of width 2 whose pixels are palette entry 1 = (red, 0, 0).
  static Bytes EightBit(uint8_t red) {
    PcxSpec s;
    s.width = 2, s.bits = 8;
    Bytes pal(768, 0);
    // Entry 1 starts at byte 3 of the 768-byte palette, three bytes an entry, so it alone gets a
    // red value; both pixels of the single line use index 1.
    pal[3] = red;
    return oxtest::PcxFile(s, {{1, 1}}, pal);
  }
  // Eight pixels wide and two rows high: each row's first byte is Fill and the second is padding,
  // so a page can be told apart by ScanLine(y)[0].
  static Bytes Bilevel(uint8_t fill) {
    PcxSpec s;
    s.width = 8, s.height = 2, s.bits = 1;
    return oxtest::PcxFile(s, {{fill, 0}, {fill, 0}});
  }
  // Twelve bytes: the four signature characters, four zero bytes, then Length little-endian at
  // bytes 8..11; a length of 800 gives 0x20, 0x03, 0, 0.
  static Bytes Header(const char* sig, size_t length) {
    Bytes h(12, 0);
    for (int i = 0; i < 4; ++i) h[size_t(i)] = uint8_t(sig[i]);
    for (int k = 0; k < 4; ++k) h[size_t(8 + k)] = uint8_t(length >> (8 * k));
    return h;
  }
  static void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

  // The name is appended to the temporary directory's path as it stands, and the path is kept so
  // that TearDown deletes the file.
  std::string Write(const std::string& name, const Bytes& data) {
    const std::string path = temp_.Path() + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    written_.push_back(path);
    return path;
  }
  void TearDown() override {
    for (const std::string& p : written_) std::remove(p.c_str());
  }

  oxtest::TempDirGuard temp_;
  std::vector<std::string> written_;
  TOrvexIO io_;
};

TEST_F(PcxPipeline, StreamHeadersBoundEachImageAndLeaveTheStreamAfterIt) {
  // Two headed images one after the other: each palette is the end of its
  // own data, and each load leaves the stream at the next block.
  const Bytes a = EightBit(40), b = EightBit(80);
  Bytes data = Header("PCX2", a.size());
  Append(data, a);
  Append(data, Header("PCX2", b.size()));
  Append(data, b);
  // The 0x55 filler after the second block makes a palette taken from the end of the stream,
  // rather than the end of the block, show as a wrong colour.
  Append(data, Bytes(900, 0x55));
  TOXMemoryStream stream(data);
  io_.SetStreamHeaders(true);
  EXPECT_TRUE(io_.LoadFromStreamPCX(stream)) << io_.LastError();
  // TRGB lists blue, green, red, so {0, 0, 40} is entry 1's red of 40.
  EXPECT_EQ(io_.OXBitmap()->Pixels_ox24RGB(0, 0), (TRGB{0, 0, 40}));
  EXPECT_EQ(io_.Params().FileType, 4);
  // Twelve header bytes plus the first block: the load stops exactly at the second header.
  EXPECT_EQ(stream.Position(), int64_t(12 + a.size()));
  EXPECT_TRUE(io_.LoadFromStreamPCX(stream)) << io_.LastError();
  EXPECT_EQ(io_.OXBitmap()->Pixels_ox24RGB(1, 0), (TRGB{0, 0, 80}));
  // Two headers of twelve bytes each plus both blocks.
  EXPECT_EQ(stream.Position(), int64_t(24 + a.size() + b.size()));
}

TEST_F(PcxPipeline, AShortHeaderWithoutLengthIsFollowedByTheImage) {
  // A four-byte signature with no length field; the image begins right after it.
  Bytes data = {'P', 'C', 'X', 0};
  Append(data, EightBit(60));
  TOXMemoryStream stream(data);
  io_.SetStreamHeaders(true);
  EXPECT_TRUE(io_.LoadFromStreamPCX(stream)) << io_.LastError();
  EXPECT_EQ(io_.OXBitmap()->Pixels_ox24RGB(0, 0), (TRGB{0, 0, 60}));
}

TEST_F(PcxPipeline, WithoutStreamHeadersAHeaderIsNotSkipped) {
  const Bytes image = EightBit(60);
  Bytes data = Header("PCX2", image.size());
  Append(data, image);
  TOXMemoryStream headed(data);
  // Without stream headers the twelve header bytes are read as the image itself, and the load
  // fails.
  EXPECT_FALSE(io_.LoadFromStreamPCX(headed));
  TOXMemoryStream plain(image);
  EXPECT_TRUE(io_.LoadFromStreamPCX(plain)) << io_.LastError();
  // A plain image still loads when headers are expected.
  io_.SetStreamHeaders(true);
  TOXMemoryStream plainAgain(image);
  EXPECT_TRUE(io_.LoadFromStreamPCX(plainAgain)) << io_.LastError();
}

TEST_F(PcxPipeline, DcxPagesLoadByIndexAsBilevelImages) {
  const std::string name = Write("pages.dcx", oxtest::DcxFile({Bilevel(0x11), Bilevel(0x22), Bilevel(0x33)}));
  // Index 1 picks the second page, whose first row byte is 0x22.
  io_.Params().SetImageIndex(1);
  EXPECT_TRUE(io_.LoadFromFileDCX(name)) << io_.LastError();
  EXPECT_EQ(io_.OXBitmap()->PixelFormat(), ox1g);
  EXPECT_EQ(io_.OXBitmap()->ScanLine(0)[0], 0x22);
  // FileType is 19 for DCX here and 4 for PCX in the other tests.
  EXPECT_EQ(io_.Params().FileType, 19);
  EXPECT_EQ(io_.Params().ImageCount(), 3);
  EXPECT_EQ(io_.Params().FileName, name);
  // Index 7 is past the three pages: the load still succeeds with the last page, and ImageIndex
  // reads back as 2.
  io_.Params().SetImageIndex(7);
  EXPECT_TRUE(io_.LoadFromFile(name, true));
  EXPECT_EQ(io_.OXBitmap()->ScanLine(0)[0], 0x33);
  EXPECT_EQ(io_.Params().ImageIndex(), 2);
  // FileImageCount gets the page count from the file by name, apart from the loaded parameters.
  EXPECT_EQ(FileImageCount(name), 3);
}

TEST_F(PcxPipeline, AMisnamedDcxIsRescuedByItsContent) {
  // A DCX saved under a .pcx name: the content sets FileType to 19, and row 1 of its only page
  // holds 0x44.
  const std::string name = Write("pages.pcx", oxtest::DcxFile({Bilevel(0x44)}));
  EXPECT_TRUE(io_.LoadFromFile(name, true));
  EXPECT_EQ(io_.Params().FileType, 19);
  EXPECT_EQ(io_.OXBitmap()->ScanLine(1)[0], 0x44);
}

TEST_F(PcxPipeline, APcxFileLoadsByNameAndCountsOneImage) {
  const std::string name = Write("one.pcx", EightBit(9));
  EXPECT_TRUE(io_.LoadFromFile(name, true));
  EXPECT_EQ(io_.Params().FileType, 4);
  EXPECT_EQ(io_.Params().ImageCount(), 1);
  EXPECT_EQ(FileImageCount(name), 1);
  EXPECT_EQ(io_.Params().FileTypeStr(), "PaintBrush (PCX)");
  PcxSpec raw;
  // Encoding 0 stores the line raw: the single 8-pixel line is the bytes 0xAA and 0 as written.
  raw.width = 8, raw.bits = 1, raw.encoding = 0;
  TOXMemoryStream stream(oxtest::PcxFile(raw, {{0xAA, 0}}));
  EXPECT_TRUE(io_.LoadFromStreamPCX(stream));
  // An encoding of 0 adds " Uncompressed" to the type string of the same format.
  EXPECT_EQ(io_.Params().FileTypeStr(), "PaintBrush (PCX) Uncompressed");
}

TEST_F(PcxPipeline, ParametersAreReadWithoutDecoding) {
  const std::string pcx = Write("p.pcx", EightBit(9));
  // ParamsFromFile fills the width and the 256-entry palette count of an 8-bit PCX without
  // decoding its pixels.
  EXPECT_TRUE(io_.ParamsFromFile(pcx, true));
  EXPECT_EQ(io_.Params().FileType, 4);
  EXPECT_EQ(io_.Params().Width, 2);
  EXPECT_EQ(io_.Params().ColorMapCount(), 256);
  const std::string dcx = Write("p.dcx", oxtest::DcxFile({Bilevel(1), Bilevel(2)}));
  EXPECT_TRUE(io_.ParamsFromFile(dcx, false));
  EXPECT_EQ(io_.Params().FileType, 19);
  // For a DCX the count covers both pages, and the width is that of the eight-pixel pages.
  EXPECT_EQ(io_.Params().ImageCount(), 2);
  EXPECT_EQ(io_.Params().Width, 8);
}

}  // namespace
}  // namespace ox
