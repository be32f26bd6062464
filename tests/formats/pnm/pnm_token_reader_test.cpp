// Tokens of PNM headers and text rasters.
#include "formats/pnm/pnm_token_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/stream.h"

namespace {

// The memory stream is declared before the token reader so it is constructed first; the reader
// binds to it on construction.
struct TokenStream {
  explicit TokenStream(const std::string& text) : Stream(std::vector<uint8_t>(text.begin(), text.end())) {}
  ox::TOXMemoryStream Stream;
  ox::TPNMTokenReader Tokens{Stream};
};

// Stops at the first empty token, which marks the end of the stream.
std::vector<std::string> AllTokens(const std::string& text) {
  TokenStream t(text);
  std::vector<std::string> out;
  for (std::string tok = t.Tokens.Next(); !tok.empty(); tok = t.Tokens.Next()) out.push_back(tok);
  return out;
}

TEST(PnmTokenReader, SplitsHeaderIntoTokensAndComments) {
  // Comment tokens keep their '#' but lose the whitespace after it and before the line end.
  EXPECT_EQ(AllTokens("P6\n#  made by hand \t\n640 480\n255\n"),
            (std::vector<std::string>{"P6", "#made by hand", "640", "480", "255"}));
}

TEST(PnmTokenReader, SkipsEveryByteThatIsNoLetterDigitOrHash) {
  // Punctuation, signs and control or high bytes all act as separators: "12+ab" splits at the plus
  // sign.
  EXPECT_EQ(AllTokens(" \t,;-12+ab\x01\xff" "C3"), (std::vector<std::string>{"12", "ab", "C3"}));
}

TEST(PnmTokenReader, CommentRunsToCarriageReturnOrEndOfStream) {
  EXPECT_EQ(AllTokens("#one\r2 #last"), (std::vector<std::string>{"#one", "2", "#last"}));
}

TEST(PnmTokenReader, ConsumesExactlyOneByteAfterAToken) {
  TokenStream t("255\r\nX");
  EXPECT_EQ(t.Tokens.Next(), "255");
  uint8_t b = 0;
  ASSERT_TRUE(t.Tokens.ReadByte(b));
  // Exactly one byte after a token is consumed, so a line feed after a carriage return stays in
  // the stream; the PNM reader relies on this for its first raw sample.
  EXPECT_EQ(b, '\n');  // only the carriage return went with the token
}

TEST(PnmTokenReader, EndOfStreamGivesEmptyTokensForever) {
  TokenStream t("  ");
  EXPECT_EQ(t.Tokens.Next(), "");
  EXPECT_EQ(t.Tokens.Next(), "");
  EXPECT_TRUE(t.Tokens.AtEnd());
}

TEST(PnmTokenValue, ParsesOnlyDecimalNumbersThatFitIn32Bits) {
  const struct {
    const char* token;
    int64_t expected;
  } cases[] = {
      {"0", 0},      {"123", 123},  {"007", 7}, {"2147483647", 2147483647}, {"2147483648", -1},
      {"99999999999999999999", -1}, {"12a", -1}, {"P6", -1},                   {"#5", -1},
      {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ox::PNMTokenValue(c.token, -1), c.expected) << c.token;
}

}  // namespace
