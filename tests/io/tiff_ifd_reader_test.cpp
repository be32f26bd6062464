/*
 * Tests `TOXTIFFIFDReader` on files made by `TiffBuilder` in all four layouts: either byte order,
 * classic or BigTIFF. A reader is prepared by setting `Stream`, `LittleEndian`, `SetBigTIFF` and
 * optionally `StreamBase`. `ReadIFD(index, firstOffset, count)` then loads one directory and
 * counts the whole chain. Lookups (`FindTAG`, `GetItem`) and typed reads (`ReadInteger`,
 * `ReadRational`, strings, raw data) work on the loaded entries and fetch out-of-line data from
 * the stream. The tests cover inline and out-of-line items of every type, chain loops, bad
 * offsets, truncation, unknown types and randomly damaged files.
 */
#include "io/tiff_ifd_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

#include "support/tiff_builder.h"

using ox::TOXMemoryStream;
using ox::TOXTIFFIFDReader;
using oxtest::TiffBuilder;

namespace {

struct Layout {
  bool littleEndian;
  bool bigTiff;
};

// Gives suite names such as "II_Classic" and "MM_BigTIFF".
std::string LayoutName(const testing::TestParamInfo<Layout>& info) {
  return std::string(info.param.littleEndian ? "II" : "MM") + (info.param.bigTiff ? "_BigTIFF" : "_Classic");
}

// Reads directory `index` of a built file with the layout of its header.
struct Opened {
  TOXMemoryStream stream;
  TOXTIFFIFDReader reader;
  int32_t count = -1;
  bool ok = false;
};

// Places `prefix` before the built file, so offsets inside the file must be taken relative to
// `StreamBase`.
void Open(Opened& o, TiffBuilder& b, int32_t index = 0, std::vector<uint8_t> prefix = {}) {
  std::vector<uint8_t> file = b.Build();
  prefix.insert(prefix.end(), file.begin(), file.end());
  o.stream = TOXMemoryStream(std::move(prefix));
  o.reader.Stream = &o.stream;
  o.reader.LittleEndian = b.LittleEndian();
  o.reader.SetBigTIFF(b.BigTiff());
  // Equals the length of the prefix: with 37 prefix bytes, `StreamBase` is 37.
  o.reader.StreamBase = int64_t(o.stream.Size() - int64_t(file.size()));
  o.ok = o.reader.ReadIFD(index, int64_t(b.FirstOffset()), o.count);
}

class IFDReaderLayoutTest : public testing::TestWithParam<Layout> {
 protected:
  TiffBuilder Builder() { return TiffBuilder(GetParam().littleEndian, GetParam().bigTiff); }
};

INSTANTIATE_TEST_SUITE_P(AllLayouts, IFDReaderLayoutTest,
                         testing::Values(Layout{true, false}, Layout{false, false}, Layout{true, true},
                                         Layout{false, true}),
                         LayoutName);

// One item of every type, stored inline, and a run of items of every type
// that does not fit inline: the values come back the same in every layout.
struct TypeCase {
  uint16_t type;
  uint64_t stored;   // the item as written
  int64_t expected;  // what GetItem answers
};

const TypeCase kTypeCases[] = {
    {1, 0xF0, 0xF0},                                   // BYTE: zero-extended
    {2, 'A', 'A'},                                     // ASCII
    {3, 0xFFFE, 0xFFFE},                               // SHORT: zero-extended
    {4, 0x80000001u, 0x80000001LL},                    // LONG: never negative
    {5, 300 | uint64_t(7) << 32, 300 | int64_t(7) << 32},  // RATIONAL halves
    {6, 0xFE, -2},                                     // SBYTE: sign-extended
    {7, 0x7F, 0x7F},                                   // UNDEFINED
    {8, 0xFFFE, -2},                                   // SSHORT
    {9, 0xFFFFFFFEu, -2},                              // SLONG
    {10, uint64_t(uint32_t(-3)) | uint64_t(4) << 32, int64_t(uint64_t(uint32_t(-3)) | uint64_t(4) << 32)},
    {11, 0x3FC00000u, 0x3FC00000LL},                   // FLOAT bits (1.5f)
    {12, 0x3FF8000000000000ull, 0x3FF8000000000000LL}, // DOUBLE bits (1.5)
    {13, 0x12345678u, 0x12345678},                     // IFD
    {14, 0x81, 0x81},
    {15, 0x82, 0x82},
    {16, 0x8000000000000001ull, int64_t(0x8000000000000001ull)},  // LONG8
    {17, uint64_t(-5), -5},                            // SLONG8
    {18, 0x0102030405060708ull, 0x0102030405060708LL}, // IFD8
};

// Tag 1000+type holds one item and 2000+type holds five, after two ordinary tags. That gives 2 +
// 2·18 = 38 entries.
TEST_P(IFDReaderLayoutTest, EveryItemTypeInlineAndAtAnOffset) {
  TiffBuilder b = Builder();
  b.NewDirectory().Add(256, 3, {10}).Add(257, 3, {20});
  for (const TypeCase& c : kTypeCases) {
    b.Add(uint16_t(1000 + c.type), c.type, {c.stored});
    b.Add(uint16_t(2000 + c.type), c.type, std::vector<uint64_t>(5, c.stored));
  }
  Opened o;
  Open(o, b);
  ASSERT_TRUE(o.ok);
  EXPECT_EQ(o.count, 1);
  EXPECT_EQ(o.reader.NumTags, 2 + 2 * int32_t(std::size(kTypeCases)));
  // The value field of an entry holds 4 bytes in classic files and 8 in BigTIFF.
  const int64_t inlineSize = GetParam().bigTiff ? 8 : 4;
  for (const TypeCase& c : kTypeCases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    const int32_t one = o.reader.FindTAG(1000 + c.type);
    const int32_t five = o.reader.FindTAG(2000 + c.type);
    ASSERT_GE(one, 0);
    ASSERT_GE(five, 0);
    EXPECT_EQ(o.reader.GetDataType(one), c.type);
    EXPECT_EQ(o.reader.GetDataNum(five), 5);
    EXPECT_EQ(o.reader.GetDataLengthInBytes(five), 5 * oxtest::TiffItemSize(c.type));
    EXPECT_EQ(o.reader.GetItem(one, 0), c.expected);
    // Five items are out of line in every layout except BYTE-sized ones.
    const bool fiveInline = 5 * oxtest::TiffItemSize(c.type) <= inlineSize;
    if (!fiveInline) {
      EXPECT_GT(o.reader.GetDataPos(five), 0);
    }
    for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(o.reader.GetItem(five, k), c.expected) << "item " << k;
    // An item index outside 0..count-1 reads as 0.
    EXPECT_EQ(o.reader.GetItem(five, 5), 0) << "past the count";
    EXPECT_EQ(o.reader.GetItem(five, -1), 0);
  }
}

// `ReadRational` converts rationals, signed rationals, floats, doubles and integer types to
// double. `ReadInteger` on a rational truncates the quotient.
TEST_P(IFDReaderLayoutTest, TypedReadsOfRationalsFloatsAndTexts) {
  TiffBuilder b = Builder();
  b.NewDirectory()
      .Add(282, 5, {600 | uint64_t(4) << 32})                          // 150.0
      .Add(283, 5, {0xFFFFFFF0u | uint64_t(2) << 32})                  // unsigned numerator
      .Add(284, 10, {uint64_t(uint32_t(-7)) | uint64_t(2) << 32})      // -3.5
      .Add(285, 10, {9})                                               // denominator 0
      .Add(286, 11, {0x3FC00000u})                                     // 1.5f
      .Add(287, 12, {0xC004000000000000ull})                           // -2.5
      .Add(288, 3, {7, 8, 9})
      .AddAscii(270, std::string("abc\0def", 7))
      .Add(40092, 1, {'H', 0, 'i', 0, 0x3D, 0xD8, 0x00, 0xDE, 0, 0});  // "Hi" + U+1F600
  Opened o;
  Open(o, b);
  ASSERT_TRUE(o.ok);
  const TOXTIFFIFDReader& r = o.reader;
  EXPECT_DOUBLE_EQ(r.ReadRational(282, 0, -1), 150.0);
  EXPECT_EQ(r.ReadInteger(282, 0, -1), 150);
  EXPECT_DOUBLE_EQ(r.ReadRational(283, 0, -1), double(0xFFFFFFF0u) / 2);
  EXPECT_DOUBLE_EQ(r.ReadRational(284, 0, 0), -3.5);
  EXPECT_EQ(r.ReadInteger(284, 0, 0), -3);  // truncated toward zero
  // A zero denominator makes the value the numerator alone: 9/0 reads as 9.
  EXPECT_DOUBLE_EQ(r.ReadRational(285, 0, 0), 9.0);
  EXPECT_EQ(r.ReadInteger(285, 0, 0), 9);
  EXPECT_DOUBLE_EQ(r.ReadRational(286, 0, 0), 1.5);
  EXPECT_DOUBLE_EQ(r.ReadRational(287, 0, 0), -2.5);
  EXPECT_DOUBLE_EQ(r.ReadRational(288, 2, 0), 9.0);
  // An absent tag returns the default passed in.
  EXPECT_DOUBLE_EQ(r.ReadRational(999, 0, 42.5), 42.5);
  EXPECT_EQ(r.ReadInteger(999, 0, -77), -77);
  EXPECT_EQ(r.ReadInteger(288, 1, -1), 8);

  std::vector<int64_t> ar;
  EXPECT_EQ(r.ReadArrayIntegers(ar, 288), 3);
  EXPECT_EQ(ar, (std::vector<int64_t>{7, 8, 9}));
  EXPECT_EQ(r.ReadArrayIntegers(ar, 999), 0);
  EXPECT_TRUE(ar.empty());

  std::string text;
  r.ReadString(270, false, text);
  // `AddAscii` stored 8 bytes, the 7 given plus a terminating NUL. Without trimming both NULs
  // stay; with trimming the text ends at the first NUL.
  EXPECT_EQ(text, std::string("abc\0def\0", 8));
  r.ReadString(270, true, text);
  EXPECT_EQ(text, "abc");
  r.ReadString(999, false, text);
  EXPECT_EQ(text, "");
  r.ReadWideString(40092, text);
  // The BYTE items are decoded as little-endian UTF-16 in both file byte orders, the surrogate
  // pair included, and come back as UTF-8.
  EXPECT_EQ(text, "Hi\xF0\x9F\x98\x80");

  int64_t size = -1;
  // Three SHORTs give 6 bytes, returned in an owning buffer.
  auto raw = r.ReadRawData(288, size);
  ASSERT_TRUE(raw);
  ASSERT_EQ(size, 6);
  // Raw data stays in file byte order.
  const uint8_t expectLE[6] = {7, 0, 8, 0, 9, 0}, expectBE[6] = {0, 7, 0, 8, 0, 9};
  EXPECT_EQ(std::memcmp(raw.get(), GetParam().littleEndian ? expectLE : expectBE, 6), 0);
  // An absent tag gives a null buffer and sets `size` to 0.
  EXPECT_FALSE(r.ReadRawData(999, size));
  EXPECT_EQ(size, 0);
  std::vector<uint8_t> bytes;
  r.ReadRawDataAsArrayOfByte(270, bytes);
  EXPECT_EQ(bytes.size(), 8u);
  r.ReadRawDataAsArrayOfByte(999, bytes);
  EXPECT_TRUE(bytes.empty());
}

// Each page index loads that page, yet `count` is always the length of the whole chain.
TEST_P(IFDReaderLayoutTest, WalksTheChainKeepsTheAskedPageAndCountsAll) {
  TiffBuilder b = Builder();
  for (uint64_t page = 0; page < 4; ++page) b.NewDirectory().Add(256, 3, {100 + page}).Add(297, 3, {page, 4});
  for (int32_t index = 0; index < 4; ++index) {
    Opened o;
    Open(o, b, index);
    ASSERT_TRUE(o.ok) << index;
    EXPECT_EQ(o.count, 4);
    EXPECT_EQ(o.reader.ReadInteger(256, 0, -1), 100 + index);
  }
  Opened past;
  Open(past, b, 4);
  EXPECT_FALSE(past.ok);
  EXPECT_EQ(past.count, 4) << "the count is complete even when the page does not exist";
  EXPECT_EQ(past.reader.NumTags, 0);
  Opened negative;
  Open(negative, b, -1);
  EXPECT_FALSE(negative.ok);
  EXPECT_EQ(negative.count, 4);
}

// The LONG array of page 0 is out of line in both classic and BigTIFF. Reading its fourth item
// shows that data offsets, not only directory offsets, are shifted by `StreamBase`.
TEST_P(IFDReaderLayoutTest, OffsetsAreRelativeToTheStreamBase) {
  TiffBuilder b = Builder();
  b.NewDirectory().Add(256, 4, {1, 2, 3, 4}).NewDirectory().Add(256, 3, {5});
  Opened o;
  Open(o, b, 1, std::vector<uint8_t>(37, 0xEE));
  ASSERT_TRUE(o.ok);
  EXPECT_EQ(o.count, 2);
  Opened first;
  Open(first, b, 0, std::vector<uint8_t>(37, 0xEE));
  ASSERT_TRUE(first.ok);
  EXPECT_EQ(first.reader.GetItem(first.reader.FindTAG(256), 3), 4);
}

// Chains that come back, point nowhere or point into the header end.
struct ChainCase {
  const char* name;
  int pages;
  int bentPage;         // page whose link is bent
  int linkTo;           // -1: use rawNext
  uint64_t rawNext;
  int32_t expectedCount;
};

// Each loop is cut at its first repeated page, and each bad next offset ends the chain, so the
// count is always the number of distinct pages built.
const ChainCase kChainCases[] = {
    {"LoopToItself", 1, 0, 0, 0, 1},
    {"LoopToFirstFromThird", 3, 2, 0, 0, 3},
    {"LoopToSecondFromFourth", 4, 3, 1, 0, 4},
    {"NextBeyondTheEnd", 2, 1, -1, 1u << 30, 2},
    {"NextInsideTheHeader", 2, 1, -1, 4, 2},
    {"NextAllOnes", 2, 1, -1, ~uint64_t(0), 2},
};

// The last page is requested each time, so every page on the chain must be reachable before the
// chain is cut.
TEST_P(IFDReaderLayoutTest, ChainsEndWhereTheyWouldLoopOrLeaveTheData) {
  for (const ChainCase& c : kChainCases) {
    SCOPED_TRACE(c.name);
    TiffBuilder b = Builder();
    for (int p = 0; p < c.pages; ++p) {
      b.NewDirectory().Add(256, 3, {uint64_t(p)});
      if (p == c.bentPage) {
        if (c.linkTo >= 0)
          b.LinkTo(c.linkTo);
        else
          b.SetNextOffset(c.rawNext);
      }
    }
    Opened o;
    Open(o, b, c.pages - 1);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.count, c.expectedCount);
    EXPECT_EQ(o.reader.ReadInteger(256, 0, -1), c.pages - 1);
  }
}

TEST_P(IFDReaderLayoutTest, ItemsOutsideTheStreamReadAsAbsentNotAsMemory) {
  TiffBuilder b = Builder();
  b.NewDirectory().Add(256, 3, {1});
  std::vector<uint8_t> farAway(GetParam().bigTiff ? 8 : 4, 0);
  // Putting 0x7F at index 2 in little-endian and at size-3 in big-endian gives the same value,
  // 0x7F0000, in every layout.
  farAway[GetParam().littleEndian ? 2 : farAway.size() - 3] = 0x7F;  // an offset far beyond the data
  // Counts that claim far more items than the file holds, at an offset.
  b.AddRaw(273, 4, 0x3FFFFFFF, farAway);
  b.AddRaw(270, 2, 0x7FFFFFFF, farAway);
  b.AddRaw(700, 1, 0xFFFFFFFF, farAway);
  Opened o;
  Open(o, b);
  ASSERT_TRUE(o.ok);
  const TOXTIFFIFDReader& r = o.reader;
  EXPECT_EQ(r.GetItem(r.FindTAG(273), 0), 0);
  EXPECT_EQ(r.GetItem(r.FindTAG(273), 1000), 0);
  std::vector<int64_t> ar;
  EXPECT_EQ(r.ReadArrayIntegers(ar, 273), 0);
  std::string text = "x";
  r.ReadString(270, false, text);
  EXPECT_EQ(text, "");
  r.ReadWideString(700, text);
  EXPECT_EQ(text, "");
  int64_t size = -1;
  EXPECT_FALSE(r.ReadRawData(700, size));
  EXPECT_EQ(size, 0);
  // The length is count × item size without any check against the data: 0xFFFFFFFF × 1.
  EXPECT_EQ(r.GetDataLengthInBytes(r.FindTAG(700)), 0xFFFFFFFFll);
}

// The reader is set up by hand because the file is cut after it is built. Without the last 8
// bytes, only four of the six LONGs remain.
TEST_P(IFDReaderLayoutTest, AnArrayCutByTheEndOfTheFileKeepsTheItemsThatAreThere) {
  TiffBuilder b = Builder();
  b.NewDirectory().Add(256, 3, {1}).Add(273, 4, {11, 12, 13, 14, 15, 16});
  std::vector<uint8_t> file = b.Build();
  file.resize(file.size() - 8);  // the last two LONGs are gone
  TOXMemoryStream stream(file);
  TOXTIFFIFDReader r;
  r.Stream = &stream;
  r.LittleEndian = GetParam().littleEndian;
  r.SetBigTIFF(GetParam().bigTiff);
  int32_t count = 0;
  ASSERT_TRUE(r.ReadIFD(0, int64_t(b.FirstOffset()), count));
  std::vector<int64_t> ar;
  EXPECT_EQ(r.ReadArrayIntegers(ar, 273), 4);
  EXPECT_EQ(ar, (std::vector<int64_t>{11, 12, 13, 14}));
  EXPECT_EQ(r.GetItem(r.FindTAG(273), 3), 14);
  EXPECT_EQ(r.GetItem(r.FindTAG(273), 4), 0);
  int64_t size = 0;
  EXPECT_FALSE(r.ReadRawData(273, size)) << "raw data is all there or not at all";
}

// Type 99 and type 0 have no item size, so their entries have zero length and no items, whatever
// their count.
TEST_P(IFDReaderLayoutTest, UnknownTypesHaveNoItems) {
  TiffBuilder b = Builder();
  b.NewDirectory().AddRaw(256, 99, 0xFFFFFFFF, {1, 2, 3, 4}).AddRaw(257, 0, 3, {5, 6});
  Opened o;
  Open(o, b);
  ASSERT_TRUE(o.ok);
  EXPECT_EQ(o.reader.GetDataLengthInBytes(0), 0);
  EXPECT_EQ(o.reader.GetItem(0, 0), 0);
  EXPECT_EQ(o.reader.ReadInteger(257, 0, -1), 0);
  std::vector<int64_t> ar;
  EXPECT_EQ(o.reader.ReadArrayIntegers(ar, 256), 0);
}

// Directories whose entry count claims more than the data holds.
TEST(IFDReaderTest, EntryCountBeyondTheDataIsNoDirectory) {
  struct Case {
    const char* name;
    bool big;
    std::vector<uint8_t> bytes;
  };
  // The cases are: a classic count of 65535 with 3 bytes behind it; BigTIFF counts of 0x10<<56 and
  // of all ones; a count with only one of its two bytes; and a first offset of 200 in an 8-byte
  // file.
  const Case cases[] = {
      {"ClassicCount65535", false, {'I', 'I', 42, 0, 8, 0, 0, 0, 0xFF, 0xFF, 1, 2, 3}},
      {"BigCountHuge", true, {'I', 'I', 43, 0, 8, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0,
                              0, 0, 0, 0, 0, 0, 0, 0x10, 9, 9, 9, 9}},
      {"BigCountAllOnes", true, {'I', 'I', 43, 0, 8, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0,
                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"CountCutShort", false, {'I', 'I', 42, 0, 8, 0, 0, 0, 1}},
      {"OffsetPastTheEnd", false, {'I', 'I', 42, 0, 200, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TOXMemoryStream stream(c.bytes);
    TOXTIFFIFDReader r;
    r.Stream = &stream;
    r.SetBigTIFF(c.big);
    int32_t count = -1;
    // BigTIFF headers here give 16 as the first offset. The classic offsets all fit in byte 4.
    const int64_t first = c.big ? 16 : c.bytes[4];
    EXPECT_FALSE(r.ReadIFD(0, first, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(r.NumTags, 0);
    EXPECT_TRUE(r.IFD.empty() && r.BigIFD.empty());
  }
}

// Removing the last 4 bytes drops the classic next-offset. The directory still loads and reads,
// but `count` stays 0.
TEST(IFDReaderTest, ADirectoryWithoutRoomForItsNextOffsetIsKeptButNotCounted) {
  TiffBuilder b(true, false);
  b.NewDirectory().Add(256, 3, {77});
  std::vector<uint8_t> file = b.Build();
  file.resize(file.size() - 4);
  TOXMemoryStream stream(file);
  TOXTIFFIFDReader r;
  r.Stream = &stream;
  int32_t count = -1;
  EXPECT_TRUE(r.ReadIFD(0, 8, count));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(r.ReadInteger(256, 0, -1), 77);
}

// First checks the defaults and that a reader with no stream fails with count 0. It then checks
// that `Assign` keeps the loaded entries independent of the source, since clearing the source
// leaves the copy's tag readable.
TEST(IFDReaderTest, CreateClearAndAssign) {
  TOXTIFFIFDReader fresh;
  EXPECT_TRUE(fresh.LittleEndian);
  EXPECT_EQ(fresh.DataPosSize, 4);
  EXPECT_FALSE(fresh.IsBigTIFF);
  EXPECT_EQ(fresh.Stream, nullptr);
  EXPECT_EQ(fresh.NumTags, 0);
  EXPECT_EQ(fresh.StreamBase, 0);
  EXPECT_EQ(fresh.FindTAG(256), -1);
  int32_t count = -1;
  EXPECT_FALSE(fresh.ReadIFD(0, 8, count)) << "no stream";
  EXPECT_EQ(count, 0);

  TiffBuilder b(false, true);
  b.NewDirectory().Add(256, 4, {123456, 7, 8});
  std::vector<uint8_t> file = b.Build();
  TOXMemoryStream stream(file);
  TOXTIFFIFDReader r;
  r.Stream = &stream;
  r.LittleEndian = false;
  r.SetBigTIFF(true);
  ASSERT_TRUE(r.ReadIFD(0, int64_t(b.FirstOffset()), count));
  TOXTIFFIFDReader copy;
  copy.Assign(r);
  r.Clear();
  EXPECT_EQ(r.NumTags, 0);
  EXPECT_EQ(r.FindTAG(256), -1);
  EXPECT_EQ(copy.NumTags, 1);
  EXPECT_EQ(copy.DataPosSize, 8);
  EXPECT_EQ(copy.ReadInteger(256, 0, 0), 123456);
  EXPECT_EQ(copy.GetItem(-1, 0), 0);
  EXPECT_EQ(copy.GetItem(1, 0), 0);
  EXPECT_EQ(copy.GetDataNum(5), 0);
}

// Damaged copies of a valid file: every operation stays inside the data.
TEST(IFDReaderTest, MutatedDirectoriesNeverReadOutsideTheData) {
  std::mt19937 rng(1234);
  for (const Layout layout : {Layout{true, false}, Layout{false, false}, Layout{true, true}, Layout{false, true}}) {
    TiffBuilder b(layout.littleEndian, layout.bigTiff);
    for (int p = 0; p < 3; ++p)
      b.NewDirectory().Add(256, 3, {64}).Add(273, 4, {8, 16, 24}).AddAscii(270, "page").Add(282, 5, {72 | 1ull << 32});
    const std::vector<uint8_t> good = b.Build();
    for (int round = 0; round < 400; ++round) {
      std::vector<uint8_t> bad = good;
      const int flips = 1 + int(rng() % 8);
      for (int f = 0; f < flips; ++f) bad[rng() % bad.size()] = uint8_t(rng());
      if (round % 5 == 0) bad.resize(rng() % bad.size());
      TOXMemoryStream stream(bad);
      TOXTIFFIFDReader r;
      r.Stream = &stream;
      r.LittleEndian = layout.littleEndian;
      r.SetBigTIFF(layout.bigTiff);
      int32_t count = -1;
      // The result is ignored; only the bounds checked below matter.
      r.ReadIFD(int32_t(rng() % 3), int64_t(b.FirstOffset()), count);
      ASSERT_GE(count, 0);
      // The count may exceed the three pages built, because damaged offsets can form new chains,
      // but it must stay within this bound.
      ASSERT_LE(count, 3 + int32_t(bad.size()));
      const int64_t entryBytes = layout.bigTiff ? 20 : 12;
      ASSERT_LE(int64_t(r.NumTags) * entryBytes, int64_t(bad.size()));
      for (int32_t i = 0; i < r.NumTags; ++i) {
        // Only one of `IFD` and `BigIFD` is filled, depending on the layout.
        const int32_t tag = int32_t(r.IFD.empty() ? r.BigIFD[size_t(i)].IdTag : r.IFD[size_t(i)].IdTag);
        std::vector<int64_t> ar;
        std::string s;
        int64_t size = 0;
        ASSERT_LE(int64_t(r.ReadArrayIntegers(ar, tag)), int64_t(bad.size()));
        r.ReadString(tag, true, s);
        r.ReadWideString(tag, s);
        // The buffer is not inspected; the reported size must still fit inside the file.
        auto raw = r.ReadRawData(tag, size);
        ASSERT_LE(size, int64_t(bad.size()));
        r.ReadRational(tag, 0, 0);
        r.ReadInteger(tag, 1, 0);
      }
    }
  }
}

}  // namespace
