// The filter text of the open dialog, built from the registry, and the
// choice of the preselected entry.
#include "ui/open_dialog/filter_str.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/settings.h"
#include "io/file_format_registry.h"

namespace {

using namespace ox;

// Stands in for the GIF decoder library start-up installs: GIF is offered
// only while one is there.
void FakeGIFDecoder(TOXStream&, int32_t, int32_t, bool, uint8_t*) {}

class WithGIFDecoder : public ::testing::Environment {
 public:
  void SetUp() override { OXGlobalSettings().SetDefGIF_LZWDECOMPFUNC(&FakeGIFDecoder); }
};
const auto* const kGIFDecoder = ::testing::AddGlobalTestEnvironment(new WithGIFDecoder);

// The full pattern list of the camera raw entry; its description shows the shorter text in that
// entry's shown field instead.
const std::string kRawPatterns =
    "*.crw;*.cr2;*.dng;*.nef;*.raw;*.raf;*.x3f;*.orf;*.srf;*.mrw;*.dcr;*.bay;*.pef;*.sr2;*.arw;*.kdc;*.mef;"
    "*.3fr;*.k25;*.erf;*.cam;*.cs1;*.dc2;*.dcs;*.fff;*.mdc;*.mos;*.nrw;*.ptx;*.pxn;*.rdc;*.rw2;*.rwl;*.iiq;*.srw";

// Every readable format with extensions, in registry order.
struct Fmt {
  // name is the description, patterns the filter part, and shown, when not empty, replaces
  // patterns inside the description's parentheses.
  std::string name, patterns, shown;
};
const std::vector<Fmt> kReadable = {
    {"TIFF Image", "*.tif;*.tiff;*.fax;*.g3n;*.g3f;*.xif", ""},
    {"GIF Image", "*.gif", ""},
    {"JPEG Image", "*.jpg;*.jpeg;*.jpe;*.jif", ""},
    {"PaintBrush", "*.pcx", ""},
    {"Windows Bitmap", "*.bmp;*.dib;*.rle", ""},
    {"Windows Icon", "*.ico", ""},
    {"Windows Cursor", "*.cur", ""},
    {"Portable Network Graphics", "*.png", ""},
    {"DICOM Medical Image", "*.dcm;*.dic;*.dicom;*.v2", ""},
    {"Windows Metafile", "*.wmf", ""},
    {"Enhanced Windows Metafile", "*.emf", ""},
    {"Targa Image", "*.tga;*.targa;*.vda;*.icb;*.vst;*.pix", ""},
    {"Portable Pixmap, Graymap, Bitmap", "*.pxm;*.ppm;*.pgm;*.pbm", ""},
    {"Wireless Bitmap", "*.wbmp", ""},
    {"JPEG2000", "*.jp2", ""},
    {"JPEG2000 Code Stream", "*.j2k;*.jpc;*.j2c", ""},
    {"Multipage PCX", "*.dcx", ""},
    {"Camera Raw Image", kRawPatterns, "*.cr2;*.crw;*.dng;*.nef;*.raw;*.orf;*.nrw..."},
    {"Photoshop PSD", "*.psd;*.psb", ""},
    {"Vectorial Objects", "*.oxv", ""},
    {"Orvex Layers", "*.oxn;*.orvex;*.lyr", ""},
    {"Layers and Objects", "*.all", ""},
};

// Each entry starts with its own "|" separator, e.g. {"GIF Image", "*.gif", ""} gives "|GIF Image
// (*.gif)|*.gif", so entries can be appended straight after kAllFiles.
std::string Entry(const Fmt& f) { return "|" + f.name + " (" + (f.shown.empty() ? f.patterns : f.shown) + ")|" + f.patterns; }

// Every format's patterns are followed by ";", so the result ends with ";", which Head drops.
std::string ImagePatterns() {
  std::string all;
  for (const Fmt& f : kReadable) all += f.patterns + ";";
  return all;
}

// The JPEG entry is moved to the front; the other entries keep registry order.
std::string ImageEntries() {
  std::string jpeg, rest;
  for (const Fmt& f : kReadable) (f.name == "JPEG Image" ? jpeg : rest) += Entry(f);
  return jpeg + rest;
}

// Ends with ";" like ImagePatterns, so the two can be joined before Head drops the final one.
const std::string kVideoPatterns = "*.avi;*.mpeg;*.mpg;*.wmv;";
const std::string kVideoEntries =
    "|Video for Windows (*.avi)|*.avi|MPEG Video (*.mpeg;*.mpg)|*.mpeg;*.mpg|Windows Media Video (*.wmv)|*.wmv";
const std::string kAllFiles = "All Files (*.*)|*.*";

// Expects a non-empty pattern list ending in ";", e.g. Head("*.a;*.b;") gives "All Common Graphic
// Files|*.a;*.b|".
std::string Head(std::string patterns) {
  patterns.pop_back();  // the final ";"
  return "All Common Graphic Files|" + patterns + "|";
}

// With no limit and both kinds shown, the layout is: head with every pattern, All Files, the image
// entries with JPEG first, then the video entries.
TEST(BuildFilterStr, MainWindowCallListsEverythingWithJpegFirst) {
  const std::string expected = Head(ImagePatterns() + kVideoPatterns) + kAllFiles + ImageEntries() + kVideoEntries;
  EXPECT_EQ(BuildFilterStr(-1, false, oxsfImagesAndVideos, ""), expected);
}

// Relies on WithGIFDecoder having installed a decoder, and puts it back at the end so later tests
// still see GIF offered.
TEST(BuildFilterStr, GifIsOfferedOnlyWhileADecoderIsInstalled) {
  const TGIFLZWDecompFunc installed = OXGlobalSettings().DefGIF_LZWDECOMPFUNC();
  ASSERT_NE(installed, nullptr);
  EXPECT_NE(BuildFilterStr(0, false, oxsfImagesOnly, "").find("*.gif"), std::string::npos);
  OXGlobalSettings().SetDefGIF_LZWDECOMPFUNC(nullptr);
  EXPECT_EQ(BuildFilterStr(0, false, oxsfImagesOnly, "").find("*.gif"), std::string::npos);
  OXGlobalSettings().SetDefGIF_LZWDECOMPFUNC(installed);
  EXPECT_NE(BuildFilterStr(0, false, oxsfImagesOnly, "").find("*.gif"), std::string::npos);
}

TEST(BuildFilterStr, JpegEntryDirectlyAfterAllFilesBeforeTiff) {
  const std::string f = BuildFilterStr(-1, false, oxsfImagesAndVideos, "");
  const std::string after = "All Files (*.*)|*.*|JPEG Image (*.jpg;*.jpeg;*.jpe;*.jif)|*.jpg;*.jpeg;*.jpe;*.jif|"
                            "TIFF Image (";
  EXPECT_NE(f.find(after), std::string::npos);
  // The head ends with the video patterns.
  EXPECT_NE(f.find(";*.srw;*.psd;*.psb;*.oxv;*.oxn;*.orvex;*.lyr;*.all;*.avi;*.mpeg;*.mpg;*.wmv|All Files"),
            std::string::npos);
}

// limit is the file type to restrict to (-1 for none); extended holds the caller's own
// description|pattern pairs.
struct FilterCase {
  const char* name;
  int32_t limit;
  TOXShowFormats show;
  std::string extended;
  std::string expected;
};

// When limit names a shown readable type, that entry comes first and only the head and All Files
// follow it; limits 17 and a video type with images only fall back to the unrestricted list.
// Extended patterns join the head and their pairs are appended, and a trailing description without
// a pattern ("B") is dropped.
std::vector<FilterCase> Cases() {
  const std::string jpegEntry = "JPEG Image (*.jpg;*.jpeg;*.jpe;*.jif)|*.jpg;*.jpeg;*.jpe;*.jif";
  const std::string allHead = Head(ImagePatterns() + kVideoPatterns);
  return {
      {"ImagesOnly", -1, oxsfImagesOnly, "", Head(ImagePatterns()) + kAllFiles + ImageEntries()},
      {"VideosOnly", -1, oxsfVideosOnly, "", Head(kVideoPatterns) + kAllFiles + kVideoEntries},
      {"AllOnly", -1, oxsfAllOnly, "", kAllFiles + ImageEntries() + kVideoEntries},
      {"LimitJpeg", 3, oxsfImagesAndVideos, "", jpegEntry + "|" + allHead + kAllFiles},
      {"LimitBmp", 5, oxsfImagesAndVideos, "",
       "Windows Bitmap (*.bmp;*.dib;*.rle)|*.bmp;*.dib;*.rle|" + allHead + kAllFiles},
      {"LimitAvi", 15, oxsfImagesAndVideos, "", "Video for Windows (*.avi)|*.avi|" + allHead + kAllFiles},
      {"LimitMpeg", 23, oxsfImagesAndVideos, "", "MPEG Video (*.mpeg;*.mpg)|*.mpeg;*.mpg|" + allHead + kAllFiles},
      {"LimitWmv", 22, oxsfImagesAndVideos, "", "Windows Media Video (*.wmv)|*.wmv|" + allHead + kAllFiles},
      {"LimitUnreadable", 17, oxsfImagesAndVideos, "", allHead + kAllFiles + ImageEntries() + kVideoEntries},
      {"LimitVideoWithImagesOnly", 15, oxsfImagesOnly, "", Head(ImagePatterns()) + kAllFiles + ImageEntries()},
      {"Extended", -1, oxsfImagesAndVideos, "Mine (*.my;*.me)|*.my;*.me",
       Head(ImagePatterns() + kVideoPatterns + "*.my;*.me;") + kAllFiles + ImageEntries() + kVideoEntries +
           "|Mine (*.my;*.me)|*.my;*.me"},
      {"ExtendedTwoPairs", -1, oxsfImagesOnly, "A|*.a|B|*.b",
       Head(ImagePatterns() + "*.a;*.b;") + kAllFiles + ImageEntries() + "|A|*.a|B|*.b"},
      {"ExtendedDanglingDescription", -1, oxsfImagesOnly, "A|*.a|B",
       Head(ImagePatterns() + "*.a;") + kAllFiles + ImageEntries() + "|A|*.a"},
  };
}

class BuildFilterStrTable : public ::testing::TestWithParam<FilterCase> {};

// Both values of the second argument must give the same text.
TEST_P(BuildFilterStrTable, Matches) {
  const FilterCase& c = GetParam();
  EXPECT_EQ(BuildFilterStr(c.limit, false, c.show, c.extended), c.expected);
  // The save dialog's argument changes nothing here.
  EXPECT_EQ(BuildFilterStr(c.limit, true, c.show, c.extended), c.expected);
}

// Each case's name becomes the test name suffix, so names must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Options, BuildFilterStrTable, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FilterCase>& i) { return std::string(i.param.name); });

// Pairs are read in order as description then patterns; FilterPatterns trims spaces, lowercases
// and drops the empty item after a trailing ";".
TEST(ParseFilter, PairsInOrder) {
  const auto e = ParseFilter("A (*.a)|*.a;*.b|All Files (*.*)|*.*");
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0], (TOXFilterEntry{"A (*.a)", "*.a;*.b"}));
  EXPECT_EQ(e[1], (TOXFilterEntry{"All Files (*.*)", "*.*"}));
  EXPECT_TRUE(ParseFilter("").empty());
  EXPECT_EQ(FilterPatterns({"x", " *.A ; *.b;"}), (std::vector<std::string>{"*.a", "*.b"}));
}

// Indices returned by InitialFilterIndex are 1-based, so 1 is e[0], the head.
TEST(InitialFilterIndex, MainWindowCallSelectsAllCommonGraphicFiles) {
  const auto e = ParseFilter(BuildFilterStr(-1, false, oxsfImagesAndVideos, ""));
  EXPECT_EQ(InitialFilterIndex(e, 0, -1, ""), 1);
  EXPECT_EQ(e[0].Description, "All Common Graphic Files");
}

// e is 0-based while the returned indices are 1-based: e[2] is entry 3 and e[6] entry 7. An index
// in range (4) is kept, and one out of range (99) falls back to 1.
TEST(InitialFilterIndex, ChoosesByNameTypeAndIndex) {
  const auto e = ParseFilter(BuildFilterStr(-1, false, oxsfImagesAndVideos, ""));
  // Entries: 1 all common, 2 all files, 3 JPEG, 4 TIFF, 5 GIF, 6 PCX, 7 BMP.
  EXPECT_EQ(e[2].Description.rfind("JPEG Image", 0), 0u);
  EXPECT_EQ(e[6].Description.rfind("Windows Bitmap", 0), 0u);
  EXPECT_EQ(InitialFilterIndex(e, 4, -1, ""), 4);
  EXPECT_EQ(InitialFilterIndex(e, 99, -1, ""), 1);
  // The type's own entry, not the head that lists every pattern.
  EXPECT_EQ(InitialFilterIndex(e, 0, ioBMP, ""), 7);
  EXPECT_EQ(InitialFilterIndex(e, 0, ioTIFF, ""), 4);
  EXPECT_EQ(InitialFilterIndex(e, 0, ioBMP, "/x/picture.bmp"), 7);
  // A name of another type keeps the entry its extension first appears in.
  EXPECT_EQ(InitialFilterIndex(e, 0, ioBMP, "/x/picture.png"), 1);
  EXPECT_EQ(InitialFilterIndex(e, 3, -1, "/x/notes.xyz"), 3);
  // ".TIFF" matches case-insensitively and is found first in the head; 0 means no entry lists the
  // extension.
  EXPECT_EQ(FilterIndexOfExtension(e, ".TIFF"), 1);
  EXPECT_EQ(FilterIndexOfExtension(e, "xyz"), 0);
}

}  // namespace
