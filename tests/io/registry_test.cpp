/*
 * Tests the global file-format registry: the fixed order and fields of the built-in entries,
 * lookups by extension and file name, the filter strings built from readable and writable entries,
 * and `TIOParams::FileTypeStr`. The registry is shared by every test, so anything a test adds is
 * removed again, through `WriterRegistration`, the fixture's `TearDown` or an explicit unregister.
 * Built-in entries get a `WriteFunction` only while a writer is registered for their type. Plug-in
 * entries are appended after the built-ins and keep a write function of their own.
 */
#include "io/file_format_registry.h"

#include <gtest/gtest.h>

#include <functional>

#include "io/builtin_writers.h"
#include "io/io_params.h"

using namespace ox;

namespace {

// Has the writer signature and does nothing; only its non-null address matters, because the tests
// check `WriteFunction != nullptr` and the filter strings.
void NoWrite(TOXStream&, const std::vector<TOXBitmap*>&, TIOParams&, TProgressRec&) {}

// Registers a do-nothing writer while it lives.
struct WriterRegistration {
  // The destructor unregisters even when an `ASSERT` leaves the test early, so later tests see the
  // built-in write state again.
  explicit WriterRegistration(int32_t type) : Type(type) { RegisterBuiltinWriter(type, {&NoWrite}); }
  ~WriterRegistration() { UnregisterBuiltinWriter(Type); }
  int32_t Type;
};

// `page` written as `{}` means no dialog page; `read` is whether the entry is expected to have a
// `ReadFunction`.
struct ExpectedEntry {
  int32_t type;
  const char* fullName;
  const char* extensions;
  const char* suitable;
  TOXDialogPages page;
  bool read;
};

// Holds 35 semicolon-separated extensions, the count checked for type 20 at the end of the first
// test.
const char kRawExtensions[] =
    "CRW;CR2;DNG;NEF;RAW;RAF;X3F;ORF;SRF;MRW;DCR;BAY;PEF;SR2;ARW;KDC;MEF;3FR;K25;ERF;CAM;CS1;DC2;DCS;FFF;MDC;MOS;"
    "NRW;PTX;PXN;RDC;RW2;RWL;IIQ;SRW";

// Rows are in registry order, not type order: 21 follows 5, 28 follows 8 and 16 follows 12. Types
// 15, 22, 23 and 29 have no row.
const ExpectedEntry kExpected[] = {
    {1, "TIFF Image", "TIF;TIFF;FAX;G3N;G3F;XIF", "tiff", {ppTIFF}, true},
    {2, "GIF Image", "GIF", "gif", {ppGIF}, true},
    {3, "JPEG Image", "JPG;JPEG;JPE;JIF", "jpeg", {ppJPEG}, true},
    {4, "PaintBrush", "PCX", "pcx", {ppPCX}, true},
    {5, "Windows Bitmap", "BMP;DIB;RLE", "bmp", {ppBMP}, true},
    {21, "Raw Bitmap", "", "", {}, true},
    {6, "Windows Icon", "ICO", "ico", {}, true},
    {7, "Windows Cursor", "CUR", "cur", {}, true},
    {8, "Portable Network Graphics", "PNG", "png", {ppPNG}, true},
    {28, "DICOM Medical Image", "DCM;DIC;DICOM;V2", "dicom", {}, true},
    {9, "Windows Metafile", "WMF", "wmf", {}, true},
    {10, "Enhanced Windows Metafile", "EMF", "emf", {}, true},
    {11, "Targa Image", "TGA;TARGA;VDA;ICB;VST;PIX", "targa", {ppTGA}, true},
    {12, "Portable Pixmap, Graymap, Bitmap", "PXM;PPM;PGM;PBM", "pxm", {}, true},
    {16, "Wireless Bitmap", "WBMP", "wbmp", {}, true},
    {13, "JPEG2000", "JP2", "jp2", {ppJ2000}, true},
    {14, "JPEG2000 Code Stream", "J2K;JPC;J2C", "j2k", {ppJ2000}, true},
    {17, "PostScript", "PS;EPS", "eps", {}, false},
    {18, "Adobe PDF", "PDF", "pdf", {}, false},
    {19, "Multipage PCX", "DCX", "dcx", {}, true},
    {20, "Camera Raw Image", kRawExtensions, "raw", {}, true},
    {24, "Photoshop PSD", "PSD;PSB", "psd", {}, true},
    {25, "Vectorial Objects", "OXV", "oxv", {}, true},
    {26, "Orvex Layers", "OXN;ORVEX;LYR", "oxn", {}, true},
    {27, "Layers and Objects", "ALL", "all", {}, true},
    {31, "Scalable Vector Graphics", "SVG", "svg", {}, false},
};

TEST(RegistryTest, BuiltInEntriesInTheirFixedOrder) {
  const TOXFileFormatList& list = OXFileFormats();
  // `ASSERT_GE` rather than equality, because plug-in entries may follow the built-ins in the
  // list.
  ASSERT_GE(list.size(), std::size(kExpected));
  for (size_t i = 0; i < std::size(kExpected); ++i) {
    const ExpectedEntry& x = kExpected[i];
    const TOXFileFormatInfo& e = *list[i];
    SCOPED_TRACE(x.fullName);
    EXPECT_EQ(e.FileType, x.type);
    EXPECT_EQ(e.FullName, x.fullName);
    EXPECT_EQ(e.Extensions, x.extensions);
    EXPECT_EQ(e.SuitableExtension, x.suitable);
    EXPECT_EQ(e.DialogPage, x.page);
    EXPECT_TRUE(e.InternalFormat);
    EXPECT_EQ(e.ReadFunction != nullptr, x.read);
    // A built-in entry's write pointer must track `BuiltinWriter`, whatever writers happen to be
    // registered at this point.
    EXPECT_EQ(e.WriteFunction != nullptr, BuiltinWriter(x.type) != nullptr)
        << "a built-in format is writable exactly while a writer is registered";
    ASSERT_NE(e.TryFunction, nullptr);
    // The bytes start like a BMP, yet every built-in try function must still answer false.
    TOXMemoryStream anything(std::vector<uint8_t>{'B', 'M', 0, 0});
    EXPECT_FALSE(e.TryFunction(anything, e.FileType)) << "built-in try placeholders answer false";
  }
  EXPECT_EQ(FileFormatExtensionCount(20), 35);
  EXPECT_EQ(FileFormatInfo(29), nullptr) << "HD Photo needs a platform component this system lacks";
  EXPECT_EQ(FileFormatInfo(0), nullptr);
  EXPECT_EQ(FileFormatInfo(15), nullptr);
}

// The expected results show that lookups ignore case, strip at most one leading dot and need the
// whole extension: "..bmp", "bm" and "bmpx" all find nothing.
TEST(RegistryTest, ExtensionLookups) {
  const struct {
    const char* extension;
    int32_t type;  // 0: no entry
  } cases[] = {
      {"BMP", 5}, {".bmp", 5}, {".Dib", 5}, {"tiff", 1}, {"G3F", 1}, {"jpe", 3}, {"nef", 20}, {".3fr", 20},
      {"v2", 28}, {"pix", 11}, {"pbm", 12}, {"eps", 17}, {"lyr", 26}, {"svg", 31}, {"wdp", 0}, {"..bmp", 0},
      {"", 0},    {".", 0},    {"bm", 0},   {"bmpx", 0}, {"avi", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extension);
    const TOXFileFormatInfo* info = FileFormatInfoByExtension(c.extension);
    EXPECT_EQ(info ? info->FileType : 0, c.type);
  }
}

// Indexes outside 0..count-1 and unknown types give "", and a type with no extensions gives an
// empty filter. The filter puts each extension in lower case behind "*." and joins them with ";".
TEST(RegistryTest, ExtensionsOfAType) {
  EXPECT_EQ(FileFormatExtensionCount(5), 3);
  EXPECT_EQ(FileFormatExtension(5, 0), "BMP");
  EXPECT_EQ(FileFormatExtension(5, 2), "RLE");
  EXPECT_EQ(FileFormatExtension(5, 3), "");
  EXPECT_EQ(FileFormatExtension(5, -1), "");
  EXPECT_EQ(FileFormatExtension(99, 0), "");
  EXPECT_EQ(FileFormatExtensionCount(21), 0) << "raw bitmaps have no extension";
  EXPECT_EQ(FileFormatExtensionCount(99), 0);
  EXPECT_EQ(FileFormatExtensionFilter(5), "*.bmp;*.dib;*.rle");
  EXPECT_EQ(FileFormatExtensionFilter(2), "*.gif");
  EXPECT_EQ(FileFormatExtensionFilter(21), "");
  EXPECT_EQ(FileFormatExtensionFilter(99), "");
}

// The read filter follows registry order and leaves out entries with no `ReadFunction`, such as
// PostScript (17) and SVG (31).
TEST(RegistryTest, FormatsExtensionFilter) {
  const std::string read = FormatsExtensionFilter(true, false, false);
  EXPECT_EQ(read.rfind("*.tif;*.tiff;*.fax;*.g3n;*.g3f;*.xif;*.gif;*.jpg;", 0), 0u);
  EXPECT_NE(read.find(";*.cur;"), std::string::npos);
  EXPECT_EQ(read.find("*.ps;"), std::string::npos);
  EXPECT_EQ(read.find("*.svg"), std::string::npos);
  EXPECT_EQ(read.substr(read.size() - 6), ";*.all") << "no trailing separator";

  // Two writers for the time of the test, one per end of the list.
  WriterRegistration bmp(ioBMP), svg(ioSVG);
  // The exact match shows that, apart from the two registered here, no entry can write at this
  // point. The order still follows the registry, with BMP before SVG.
  const std::string write = FormatsExtensionFilter(false, true, false);
  EXPECT_EQ(write, "*.bmp;*.dib;*.rle;*.svg");

  const std::string both = FormatsExtensionFilter(true, true, false);
  EXPECT_NE(both.find("*.cur"), std::string::npos);
  EXPECT_NE(both.find("*.svg"), std::string::npos);

  // The video flag appends five extensions to the read filter but only ".avi" to the write filter.
  // On its own it adds no leading ";", and with no flag set the filter is empty.
  EXPECT_EQ(FormatsExtensionFilter(true, false, true), read + ";*.avi;*.mpe;*.mpg;*.mpeg;*.wmv");
  EXPECT_EQ(FormatsExtensionFilter(false, true, true), write + ";*.avi");
  EXPECT_EQ(FormatsExtensionFilter(false, false, true), "*.avi");
  EXPECT_EQ(FormatsExtensionFilter(false, false, false), "");
}

// The `ASSERT` checks the starting state: no writer is registered for WBMP. The inner block limits
// the registration to its scope.
TEST(RegistryTest, WriteFlagFollowsTheRegisteredWriters) {
  ASSERT_EQ(BuiltinWriter(ioWBMP), nullptr);
  EXPECT_EQ(FileFormatInfo(ioWBMP)->WriteFunction, nullptr);
  EXPECT_EQ(FormatsExtensionFilter(false, true, false).find("*.wbmp"), std::string::npos);
  {
    WriterRegistration wbmp(ioWBMP);
    EXPECT_NE(FileFormatInfo(ioWBMP)->WriteFunction, nullptr);
    EXPECT_NE(FormatsExtensionFilter(false, true, false).find("*.wbmp"), std::string::npos);
    EXPECT_EQ(FileFormatInfo(ioCUR)->WriteFunction, nullptr) << "other entries keep theirs";
  }
  EXPECT_EQ(FileFormatInfo(ioWBMP)->WriteFunction, nullptr) << "unregistering clears the flag again";
  EXPECT_EQ(FormatsExtensionFilter(false, true, false).find("*.wbmp"), std::string::npos);
}

// The plug-in sets `WriteFunction` itself. The refresh that recomputes built-in write pointers
// must not clear it. The entry is unregistered at the end by hand, because this test has no
// fixture.
TEST(RegistryTest, PluginEntriesKeepTheirOwnWriteFunction) {
  auto entry = std::make_unique<TOXFileFormatInfo>();
  entry->FileType = 4000;
  entry->FullName = "Test Plug-in";
  entry->Extensions = "TPW";
  entry->WriteFunction = [](TOXStream&, TOXBitmap&, TIOParams&, TProgressRec&) {};
  RegisterFileFormat(std::move(entry));
  RefreshBuiltinWriteFlags();
  EXPECT_NE(FileFormatInfo(4000)->WriteFunction, nullptr);
  EXPECT_NE(FormatsExtensionFilter(false, true, false).find("*.tpw"), std::string::npos);
  UnregisterFileFormat(4000);
}

TEST(RegistryTest, ExtensionInList) {
  // Besides the commented cases, a list containing "*.*" accepts any extension, even the empty
  // one. This happens before the length check that rejects "" against "*.png;.;".
  const struct {
    const char* extension;
    const char* list;
    bool expected;
  } cases[] = {
      {".mpg", "*.mpe;*.mpg;*.mpeg;", true},
      {"MPG", "*.mpe;*.mpg;*.mpeg;", true},
      {"peg", "*.mpe;*.mpg;*.mpeg;", false},  // ".peg;" is not in the list: no dot before it
      {"mpg;*.mpeg", "*.mpe;*.mpg;*.mpeg;", true},  // a plain substring search
      {"mp", "*.mpe;*.mpg;*.mpeg;", false},
      {".AVI", "*.avi", true},               // the list gets its final ";"
      {".xyz", "*.*", true},
      {"", "*.*;", true},
      {".", "*.*", true},
      {".p", "*.p;", true},                  // two characters, dot included
      {".p", "*.png", false},
      {".", "*.png;.;", false},              // shorter than 2: rejected
      {"", "*.png;.;", false},
      {".png", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExtensionInList(c.extension, c.list), c.expected) << c.extension << " in " << c.list;
}

// Video extensions give types 22 and 23, which have no registry entry. ".avi" gives 0, even though
// the filters list it.
TEST(RegistryTest, FileTypeFromExtensionAndFileName) {
  EXPECT_EQ(FileTypeFromExtension("MPG"), 23);
  EXPECT_EQ(FileTypeFromExtension(".mpeg"), 23);
  EXPECT_EQ(FileTypeFromExtension("mpe"), 23);
  EXPECT_EQ(FileTypeFromExtension("wmv"), 22);
  EXPECT_EQ(FileTypeFromExtension("xyz"), 0);
  EXPECT_EQ(FileTypeFromExtension(""), 0);
  EXPECT_EQ(FileTypeFromExtension("jpg"), 3);
  EXPECT_EQ(FileTypeFromExtension(".avi"), 0);

  // Only the last path component counts, so a dot in a directory name does not start an extension.
  EXPECT_EQ(ExtractFileExt("/a/b.c/photo.JPG"), ".JPG");
  EXPECT_EQ(ExtractFileExt("/a/b.tif/noext"), "");
  EXPECT_EQ(FileTypeFromFileName("/a/b.c/photo.JPG"), 3);
  EXPECT_EQ(FileTypeFromFileName("/a/b.tif/noext"), 0);
  EXPECT_EQ(FileTypeFromFileName("scan.nef"), 20);
  EXPECT_EQ(FileTypeFromFileName("clip.WMV"), 22);
  // Only the last extension, ".gz", is looked up, and it belongs to no entry.
  EXPECT_EQ(FileTypeFromFileName("archive.tar.gz"), 0);
  EXPECT_EQ(FileTypeFromFileName(""), 0);
}

// A try function that accepts any stream.
bool AnswersYes(TOXStream&, int32_t) { return true; }

// Plug-in entries are appended and removed again; the built-in ones stay.
class PluginRegistryTest : public testing::Test {
 protected:
  // Runs even when a test ends early. Unregistering an id that is already gone changes nothing, as
  // the test below shows with 12345.
  void TearDown() override {
    UnregisterFileFormat(901);
    UnregisterFileFormat(902);
  }
};

TEST_F(PluginRegistryTest, RegisterAppendsAndUnregisterRemoves) {
  const size_t before = OXFileFormats().size();
  auto plugin = std::make_unique<TOXFileFormatInfo>();
  plugin->FileType = 901;
  plugin->FullName = "Plug-in Image";
  plugin->Extensions = "ABC;BMP";
  plugin->TryFunction = AnswersYes;
  RegisterFileFormat(std::move(plugin));
  // A null entry is ignored; the size check that follows allows only one new entry.
  RegisterFileFormat(nullptr);
  ASSERT_EQ(OXFileFormats().size(), before + 1);
  const TOXFileFormatInfo* info = FileFormatInfo(901);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(OXFileFormats().back().get(), info);
  EXPECT_EQ(info->SuitableExtension, "abc") << "the first extension, in lower case";
  EXPECT_FALSE(info->InternalFormat);
  EXPECT_EQ(FileTypeFromExtension("abc"), 901);
  // The plug-in also lists BMP, but the lookup returns the earlier built-in entry.
  EXPECT_EQ(FileTypeFromExtension("bmp"), 5) << "the first owner of an extension wins";
  // The try function alone is not enough: without a `ReadFunction` the entry stays out of the read
  // filter.
  EXPECT_EQ(FormatsExtensionFilter(true, false, false).find("*.abc"), std::string::npos) << "it cannot read";

  auto second = std::make_unique<TOXFileFormatInfo>();
  second->FileType = 902;
  second->Extensions = "QQQ";
  second->SuitableExtension = "qq";
  // A `SuitableExtension` that is already set is kept, not derived from the extensions.
  RegisterFileFormat(std::move(second));
  EXPECT_EQ(FileFormatInfo(902)->SuitableExtension, "qq");

  UnregisterFileFormat(901);
  EXPECT_EQ(FileFormatInfo(901), nullptr);
  EXPECT_EQ(FileTypeFromExtension("abc"), 0);
  // Still one more than at the start, because 902 remains registered until `TearDown`.
  EXPECT_EQ(OXFileFormats().size(), before + 1);
  UnregisterFileFormat(12345);  // unknown: nothing happens
  EXPECT_EQ(OXFileFormats().size(), before + 1);
}

// `set` fills in the variant fields that `FileTypeStr` reads for this type.
struct FileTypeStrCase {
  const char* name;
  int32_t type;
  std::function<void(TIOParams&)> set;
  const char* expected;
};

// The results read "FullName (SUITABLE in upper case)" plus a suffix for the variant. Values
// without a known suffix add nothing. An empty suitable extension gives "()", and types without an
// entry give "".
TEST(FileTypeStrTest, NameExtensionAndVariantSuffix) {
  const FileTypeStrCase cases[] = {
      {"BmpVer3", 5, [](TIOParams& p) { p.BMP_Version = 1; }, "Windows Bitmap (BMP) ver.3"},
      {"BmpVer1", 5, [](TIOParams& p) { p.BMP_Version = 0; }, "Windows Bitmap (BMP) ver.1"},
      {"BmpOs2v2", 5, [](TIOParams& p) { p.BMP_Version = 3; }, "Windows Bitmap (BMP) OS/2 v.2"},
      {"BmpV5", 5, [](TIOParams& p) { p.BMP_Version = 5; }, "Windows Bitmap (BMP)"},
      {"TiffNone", 1, [](TIOParams& p) { p.TIFF_Compression = 0; }, "TIFF Image (TIFF) Uncompressed"},
      {"TiffG4", 1, [](TIOParams& p) { p.TIFF_Compression = 4; }, "TIFF Image (TIFF) Group 4 Fax"},
      {"TiffDeflate", 1, [](TIOParams& p) { p.TIFF_Compression = 10; }, "TIFF Image (TIFF) Deflate"},
      {"TiffUnknown", 1, [](TIOParams& p) { p.TIFF_Compression = 11; }, "TIFF Image (TIFF)"},
      {"TiffNegative", 1, [](TIOParams& p) { p.TIFF_Compression = -1; }, "TIFF Image (TIFF)"},
      {"GifInterlaced", 2, [](TIOParams& p) { p.GIF_Interlaced = true; }, "GIF Image (GIF) Interlaced"},
      {"GifPlain", 2, [](TIOParams& p) { p.GIF_Interlaced = false; }, "GIF Image (GIF)"},
      {"JpegYCbCr", 3, [](TIOParams& p) { p.JPEG_ColorSpace = 2; }, "JPEG Image (JPEG) YCbCr"},
      {"JpegYCbCrK", 3, [](TIOParams& p) { p.JPEG_ColorSpace = 4; }, "JPEG Image (JPEG) YCbCrK"},
      {"JpegUnknown", 3, [](TIOParams& p) { p.JPEG_ColorSpace = 0; }, "JPEG Image (JPEG)"},
      {"PcxRaw", 4, [](TIOParams& p) { p.PCX_Compression = 0; }, "PaintBrush (PCX) Uncompressed"},
      {"PcxRle", 4, [](TIOParams& p) { p.PCX_Compression = 1; }, "PaintBrush (PCX)"},
      {"PngInterlaced", 8, [](TIOParams& p) { p.PNG_Interlaced = true; }, "Portable Network Graphics (PNG) Interlaced"},
      {"TgaRle", 11, [](TIOParams& p) { p.TGA_Compressed = true; }, "Targa Image (TARGA) Compressed"},
      {"TgaRaw", 11, [](TIOParams& p) { p.TGA_Compressed = false; }, "Targa Image (TARGA) Uncompressed"},
      {"Jp2Grey", 13, [](TIOParams& p) { p.J2000_ColorSpace = 0; }, "JPEG2000 (JP2) Gray level"},
      {"J2kRgb", 14, [](TIOParams& p) { p.J2000_ColorSpace = 1; }, "JPEG2000 Code Stream (J2K) RGB"},
      {"RawCamera", 20, [](TIOParams& p) { p.RAW_Camera = "Nikon D70"; }, "Camera Raw Image (RAW) (Nikon D70)"},
      {"RawNoCamera", 20, [](TIOParams& p) { p.RAW_Camera.clear(); }, "Camera Raw Image (RAW)"},
      {"Pxm", 12, [](TIOParams&) {}, "Portable Pixmap, Graymap, Bitmap (PXM)"},
      {"RawBitmap", 21, [](TIOParams&) {}, "Raw Bitmap ()"},
      {"None", 0, [](TIOParams&) {}, ""},
      {"Avi", 15, [](TIOParams&) {}, ""},
      {"HdPhoto", 29, [](TIOParams&) {}, ""},
  };
  for (const FileTypeStrCase& c : cases) {
    // A fresh `TIOParams` for each case, so settings from one case never reach the next.
    TIOParams p;
    p.FileType = c.type;
    c.set(p);
    EXPECT_EQ(p.FileTypeStr(), c.expected) << c.name;
  }
}

}  // namespace
