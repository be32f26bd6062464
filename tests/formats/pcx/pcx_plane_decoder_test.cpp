// The plane-line decoder against a plain byte-at-a-time reading of the same
// codes: random streams of literals and runs of every length (empty runs
// and runs across lines included), whole or handed over in pieces of any
// size, into lines of exactly their size (so the sanitizers see any write
// outside a line). Every case runs with the decoder's own loop alone and
// with each vector bulk decoder this processor has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "formats/pcx/pcx_builder.h"
#include "formats/pcx/pcx_bulk_decoder.h"
#include "formats/pcx/pcx_image_decoder.h"
#include "formats/pcx/pcx_plane_decoder.h"

namespace {

using Bytes = oxtest::PcxBytes;

// How often each kind of token comes, out of ten: a stretch of 1..40
// literals, a literal of 0xC0 and up (a run of one), a run of 0..63.
struct TokenMix {
  uint32_t literals, escaped, runs;
};
// Mixed (every kind of step of the bulk decoders), photo-like (literals
// and escaped ones, a few runs) and runs alone.
constexpr TokenMix kMixed{4, 1, 5}, kPhotoLike{6, 3, 1}, kRunsOnly{0, 0, 10};

// Random codes: long stretches of literals, literals of every value that
// needs no run (0..0xBF), single bytes coded as runs, and runs of 0..63.
Bytes RandomCodes(uint32_t seed, size_t tokens, TokenMix mix = kMixed) {
  std::mt19937 rng(seed);
  Bytes codes;
  for (size_t i = 0; i < tokens; ++i) {
    const uint32_t kind = rng() % 10;
    if (kind < mix.literals) {
      const size_t n = 1 + rng() % 40;
      for (size_t k = 0; k < n; ++k) codes.push_back(uint8_t(rng() % 0xC0));
    } else if (kind < mix.literals + mix.escaped) {
      codes.push_back(0xC1);
      codes.push_back(uint8_t(0xC0 + rng() % 0x40));
    } else {
      codes.push_back(uint8_t(0xC0 | (rng() % 64)));
      codes.push_back(uint8_t(rng()));
    }
  }
  return codes;
}

// The codes read one byte at a time as one flat stream of decoded bytes,
// at most Limit of them: what the lines of an image must hold one after
// the other, since runs go on across lines.
Bytes ReferenceDecode(const Bytes& codes, size_t limit) {
  Bytes out;
  for (size_t i = 0; i < codes.size() && out.size() < limit;) {
    const uint8_t b = codes[i++];
    if (b < 0xC0) {
      out.push_back(b);
    } else {
      if (i == codes.size()) break;
      out.insert(out.end(), size_t(b & 0x3F), codes[i++]);
    }
  }
  if (out.size() > limit) out.resize(limit);
  return out;
}

// Lines of LineBytes decoded one after the other, each into a buffer of
// its exact size; Piece > 0 hands the codes over Piece bytes at a time.
// What the lines were filled with, up to where the data ended.
Bytes DecodeLines(const Bytes& codes, int64_t lineBytes, int lines, size_t piece, bool& ranShort,
                  ox::TPCXBulkDecode bulk) {
  ox::TPCXPlaneDecoder decoder(piece > 0 ? nullptr : codes.data(), piece > 0 ? 0 : int64_t(codes.size()), true);
  decoder.SetBulkDecoder(bulk);
  Bytes window;
  size_t given = 0;
  auto feed = [&] {
    // As the reader does: what is left unread moves to the front.
    const size_t keep = size_t(decoder.Unread());
    Bytes next(window.end() - ptrdiff_t(keep), window.end());
    const size_t n = std::min(piece, codes.size() - given);
    next.insert(next.end(), codes.begin() + ptrdiff_t(given), codes.begin() + ptrdiff_t(given + n));
    given += n;
    window = std::move(next);
    decoder.Feed(window.data(), int64_t(window.size()), given == codes.size());
  };
  if (piece > 0) feed();
  Bytes out;
  for (int l = 0; l < lines; ++l) {
    Bytes line(size_t(lineBytes), 0xEE);
    int64_t filled = 0;
    while ((filled += decoder.DecodeLine(line.data() + filled, lineBytes - filled)) < lineBytes &&
           !decoder.RanShort()) {
      EXPECT_GT(piece, 0u) << "whole data never asks for more";
      if (piece == 0) break;
      feed();
    }
    out.insert(out.end(), line.begin(), line.begin() + filled);
    if (decoder.RanShort()) break;
  }
  ranShort = decoder.RanShort();
  return out;
}

// The decoder's own loop (index 0) and each bulk decoder.
class PcxPlaneDecoderBulk : public ::testing::TestWithParam<int> {
 protected:
  ox::TPCXBulkDecode Bulk() const { return GetParam() == 0 ? nullptr : ox::PCXBulkDecoderAt(GetParam() - 1); }
};

TEST_P(PcxPlaneDecoderBulk, MatchesAByteAtATimeReadingOfTheCodes) {
  struct Case {
    const char* name;
    TokenMix mix;
  };
  for (const Case& c : {Case{"mixed", kMixed}, Case{"photo-like", kPhotoLike}, Case{"runs only", kRunsOnly}})
    for (uint32_t seed = 1; seed <= 12; ++seed) {
      const Bytes codes = RandomCodes(seed, 3000, c.mix);
      const Bytes expected = ReferenceDecode(codes, SIZE_MAX);
      // Long lines (where whole words and vectors are written) and short ones.
      for (int64_t lineBytes : {1, 7, 65, 301, 6000}) {
        const int lines = int(std::min<int64_t>(int64_t(expected.size()) / lineBytes, 400));
        bool ranShort = true;
        const Bytes got = DecodeLines(codes, lineBytes, lines, 0, ranShort, Bulk());
        ASSERT_EQ(got, Bytes(expected.begin(), expected.begin() + int64_t(got.size())))
            << c.name << ", seed " << seed << ", lines of " << lineBytes;
        EXPECT_FALSE(ranShort);
      }
    }
}

TEST_P(PcxPlaneDecoderBulk, PiecesOfAnySizeGiveWhatTheWholeDataGives) {
  for (uint32_t seed = 20; seed <= 23; ++seed) {
    Bytes codes = RandomCodes(seed, 400);
    codes.push_back(0xC5);  // a run count at the very end, without its value
    for (int64_t lineBytes : {3, 80, 700}) {
      const int lines = int(ReferenceDecode(codes, SIZE_MAX).size() / size_t(lineBytes)) + 2;  // more than held
      bool wholeShort = false;
      const Bytes whole = DecodeLines(codes, lineBytes, lines, 0, wholeShort, Bulk());
      EXPECT_TRUE(wholeShort);
      for (size_t piece : {1, 2, 3, 8, 17, 64, 129, 1000}) {
        bool pieceShort = false;
        EXPECT_EQ(DecodeLines(codes, lineBytes, lines, piece, pieceShort, Bulk()), whole)
            << "seed " << seed << ", lines of " << lineBytes << ", pieces of " << piece;
        EXPECT_TRUE(pieceShort);
      }
    }
  }
}

std::string BulkName(const ::testing::TestParamInfo<int>& info) {
  return info.param == 0 ? "OwnLoop" : "Bulk" + std::to_string(info.param);
}

INSTANTIATE_TEST_SUITE_P(Decoders, PcxPlaneDecoderBulk, ::testing::Range(0, 1 + ox::PCXBulkDecoderCount()), BulkName);

// So that a run of the tests shows whether the vector decoders were tried.
TEST(PcxPlaneDecoder, SaysWhichBulkDecodersThisProcessorRuns) {
  const int n = ox::PCXBulkDecoderCount();
  if (n == 0) GTEST_SKIP() << "no vector bulk decoder runs here: only the decoder's own loop is tested";
  for (int i = 0; i < n; ++i) EXPECT_NE(ox::PCXBulkDecoderAt(i), nullptr);
  EXPECT_EQ(ox::PCXBulkDecoder(), ox::PCXBulkDecoderAt(0));
  EXPECT_EQ(ox::PCXBulkDecoderAt(n), nullptr);
}

TEST(PcxPlaneDecoder, RawLinesInPiecesAreCopiedAsTheyCome) {
  Bytes codes(250);
  for (size_t i = 0; i < codes.size(); ++i) codes[i] = uint8_t(i * 7);
  ox::TPCXPlaneDecoder decoder(nullptr, 0, false);
  decoder.Feed(codes.data(), 100, false);
  Bytes line(150, 0);
  EXPECT_EQ(decoder.DecodeLine(line.data(), 150), 100);
  EXPECT_EQ(decoder.Unread(), 0);
  decoder.Feed(codes.data() + 100, 150, true);
  EXPECT_EQ(decoder.DecodeLine(line.data() + 100, 50), 50);
  EXPECT_EQ(line, Bytes(codes.begin(), codes.begin() + 150));
  EXPECT_FALSE(decoder.RanShort());
  EXPECT_EQ(decoder.DecodeLine(line.data(), 150), 100);  // 100 bytes left: the line ends short
  EXPECT_TRUE(decoder.RanShort());
}

// Found by fuzzing: a raw image whose data is empty hands the decoder no
// buffer at all; the line stays as it was and the decoder says it ran short.
TEST(PcxPlaneDecoder, RawLineWithoutAnyDataCopiesNothing) {
  ox::TPCXPlaneDecoder decoder(nullptr, 0, false);
  decoder.Feed(nullptr, 0, true);
  Bytes line(8, 0x5A);
  EXPECT_EQ(decoder.DecodeLine(line.data(), 8), 0);
  EXPECT_TRUE(decoder.RanShort());
  EXPECT_EQ(line, Bytes(8, 0x5A));
}

class PcxImageDecoderCut : public ::testing::TestWithParam<int> {};

// Whole rows, also when the data ends early (then a line keeps the rest of
// what it held a row before, however the decoder got there).
TEST_P(PcxImageDecoderCut, AThreePlaneRowFedInPiecesEqualsTheWholeRow) {
  oxtest::PcxSpec s;
  s.width = 211, s.height = 9, s.planes = 3, s.bits = 8;
  const int64_t bpl = oxtest::PcxBytesPerLine(s);
  std::vector<Bytes> lines;
  std::mt19937 rng(5);
  for (int i = 0; i < s.height * 3; ++i) {
    Bytes l(static_cast<size_t>(bpl));
    for (auto& v : l) v = uint8_t(rng() % 3 == 0 ? 0xC7 : rng());
    lines.push_back(l);
  }
  const Bytes file = oxtest::PcxFile(s, lines);
  const ox::TPCXHeader h = ox::ParsePCXHeader(file.data());
  Bytes codes(file.begin() + 128, file.end());
  const bool cut = GetParam() > 0;
  if (cut) codes.resize(codes.size() - size_t(GetParam()));

  ox::TPCXImageDecoder whole(h, codes.data(), int64_t(codes.size()), nullptr);
  ox::TPCXImageDecoder pieces(h, nullptr, 0, nullptr);
  // Rows written around the caches are the same rows.
  pieces.SetStreamRows(true);
  size_t given = 0;
  Bytes window;
  auto feed = [&] {
    const size_t keep = size_t(pieces.Unread());
    Bytes next(window.end() - ptrdiff_t(keep), window.end());
    const size_t n = std::min<size_t>(37, codes.size() - given);
    next.insert(next.end(), codes.begin() + ptrdiff_t(given), codes.begin() + ptrdiff_t(given + n));
    given += n;
    window = std::move(next);
    pieces.Feed(window.data(), int64_t(window.size()), given == codes.size());
  };
  feed();
  for (int y = 0; y < s.height; ++y) {
    Bytes a(size_t(whole.RowBytes())), b(size_t(whole.RowBytes()), 0x55);
    ASSERT_TRUE(whole.DecodeRow(a.data()));
    while (!pieces.DecodeRow(b.data())) {
      EXPECT_EQ(b, Bytes(b.size(), 0x55)) << "an unfinished row is left alone";
      feed();
    }
    ASSERT_EQ(a, b) << "row " << y;
    // Blue, green, red from the third, second and first plane line.
    if (!cut) {
      EXPECT_EQ(a[0], lines[size_t(3 * y + 2)][0]);
      EXPECT_EQ(a[1], lines[size_t(3 * y + 1)][0]);
      EXPECT_EQ(a[2], lines[size_t(3 * y)][0]);
    }
  }
  EXPECT_EQ(whole.RanShort(), cut);
  EXPECT_EQ(pieces.RanShort(), cut);
}

INSTANTIATE_TEST_SUITE_P(WholeAndCut, PcxImageDecoderCut, ::testing::Values(0, 1, 2, 50, 333, 1000));

}  // namespace
