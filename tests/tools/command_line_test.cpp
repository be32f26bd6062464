// The command line: what is accepted, and that every mistake is a usage
// error with status 2 before any file is touched.
#include "despeck/command_line.h"

#include <gtest/gtest.h>

#include "despeck/cli.h"
#include "tool_test_support.h"

namespace {

using oxtool::DespeckCommand;
using oxtool::ParseCommandLine;
using oxtool::UsageError;

// The defaults are noise colour 0, 5 pixels, diagonal linking on, image index 0 and no partial
// output.
TEST(DespeckCommandLine, CleanDefaultsAreTheWindowsDefaults) {
  const auto o = ParseCommandLine({"clean", "in.pbm", "out.pbm"});
  EXPECT_EQ(o.Command, DespeckCommand::Clean);
  EXPECT_EQ(o.Input, "in.pbm");
  EXPECT_EQ(o.Output, "out.pbm");
  EXPECT_EQ(o.NoiseColor, 0);
  EXPECT_EQ(o.Pixels, 5);
  EXPECT_TRUE(o.Diagonal);
  EXPECT_EQ(o.ImageIndex, 0);
  EXPECT_FALSE(o.KeepPartial);
}

// Options appear before, between and after the names, in both the spaced and the "=" form, and the
// names are still taken as input and then output in order. White maps to noise colour 1.
TEST(DespeckCommandLine, OptionsAnywhereInBothSpellings) {
  const auto o = ParseCommandLine(
      {"clean", "--pixels", "12", "in.tif", "--no-diagonal", "--noise-color=white", "out.png", "--index=3",
       "--keep-partial", "--native"});
  EXPECT_EQ(o.Pixels, 12);
  EXPECT_FALSE(o.Diagonal);
  EXPECT_EQ(o.NoiseColor, 1);
  EXPECT_EQ(o.ImageIndex, 3);
  EXPECT_TRUE(o.KeepPartial);
  EXPECT_TRUE(o.Native);
  EXPECT_EQ(o.Input, "in.tif");
  EXPECT_EQ(o.Output, "out.png");
}

// After "--", every word is a name, even one that begins with dashes.
TEST(DespeckCommandLine, DoubleDashEndsTheOptions) {
  const auto o = ParseCommandLine({"info", "--", "--odd-name.pbm"});
  EXPECT_EQ(o.Input, "--odd-name.pbm");
}

// The sets include wrong name counts for each command, a missing value for --pixels, a negative
// value, trailing junk and a value too large for an int, and noise colour 2. They also cover a
// flag given a value, clean options on convert and info, an empty name, and --help followed by a
// command.
TEST(DespeckCommandLine, Mistakes) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"despeckle", "a.pbm"},
      {"info"},
      {"info", "a.pbm", "b.pbm"},
      {"convert", "a.pbm"},
      {"clean", "a.pbm", "b.pbm", "c.pbm"},
      {"clean", "a.pbm", "b.pbm", "--pixels"},
      {"clean", "a.pbm", "b.pbm", "--pixels", "-3"},
      {"clean", "a.pbm", "b.pbm", "--pixels", "5x"},
      {"clean", "a.pbm", "b.pbm", "--pixels", "99999999999"},
      {"clean", "a.pbm", "b.pbm", "--noise-color", "2"},
      {"clean", "a.pbm", "b.pbm", "--no-diagonal=1"},
      {"convert", "a.pbm", "b.pbm", "--pixels", "3"},
      {"info", "a.pbm", "--keep-partial"},
      {"info", "a.pbm", "--verbose"},
      {"info", ""},
      {"--help", "info"},
  };
  for (const auto& args : bad) {
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    EXPECT_THROW(ParseCommandLine(args), UsageError) << joined;
  }
}

// Each bad command line exits with status 2 and prints the usage text on stderr, leaving stdout
// empty.
TEST(DespeckCommandLine, UsageErrorsExitWithTwoAndTheUsageText) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {}, {"frobnicate"}, {"clean", "a.pbm"}, {"clean", "a.pbm", "b.pbm", "--pixels", "many"}}) {
    const oxtest::ToolRun r = oxtest::RunTool(args);
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Err.find("usage: despeck"), std::string::npos) << r.Err;
    EXPECT_TRUE(r.Out.empty());
  }
}

// The input path cannot exist, so a status of 2 instead of 1 shows that the output extension is
// checked before any load is tried.
TEST(DespeckCommandLine, UnknownOutputExtensionIsAUsageErrorBeforeLoading) {
  // The input does not exist: the extension is refused before it is looked at.
  // GIF is read, not written.
  const oxtest::ToolRun r = oxtest::RunTool({"convert", "/nonexistent/in.pbm", "out.gif"});
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Err.find("out.gif"), std::string::npos) << r.Err;
}

// Unlike a usage error, asking for help exits with 0 and prints to stdout, leaving stderr empty.
TEST(DespeckCommandLine, HelpGoesToStandardOutput) {
  const oxtest::ToolRun r = oxtest::RunTool({"--help"});
  EXPECT_EQ(r.Status, 0);
  EXPECT_NE(r.Out.find("usage: despeck"), std::string::npos);
  EXPECT_TRUE(r.Err.empty());
}

}  // namespace
