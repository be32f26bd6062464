// convert and clean over many files: the command line, the plan that keeps
// results off the inputs, the JSON report, and whole runs through the
// library's readers and writers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "despeck/batch_plan.h"
#include "despeck/command_line.h"
#include "despeck/json_report.h"
#include "despeck/output_choice.h"
#include "formats/library/library_startup.h"
#include "io/file_format_registry.h"
#include "io/format_detection.h"
#include "io/orvex_io.h"
#include "io/params/tiff_params.h"
#include "support/pnm_builder.h"
#include "support/temp_dir_guard.h"
#include "tool_test_support.h"

namespace {

using oxtool::DespeckOptions;
using oxtool::ParseCommandLine;
using oxtool::UsageError;
using oxtest::RunTool;
using oxtest::ToolRun;

// --- The command line ---

TEST(DespeckBatchCommandLine, ManyInputsWithAnOutputFolder) {
  // The options sit after both names in any order: --format uses its "=" spelling, while
  // --out-dir, -j and --report each take the next word as their value.
  const DespeckOptions o = ParseCommandLine(
      {"clean", "a.tif", "b.tif", "--out-dir", "done", "--format=tiff-g4", "-j", "3", "--report", "r.jsonl"});
  EXPECT_EQ(o.Inputs, (std::vector<std::string>{"a.tif", "b.tif"}));
  EXPECT_EQ(o.OutDir, "done");
  EXPECT_EQ(o.Format, "tiff-g4");
  EXPECT_EQ(o.Jobs, 3);
  EXPECT_EQ(o.Report, "r.jsonl");
  // With --out-dir, Output stays empty because each input's output is named later by the plan, and
  // IndexGiven stays false because no --index was given.
  EXPECT_TRUE(o.Output.empty());
  EXPECT_FALSE(o.IndexGiven);
}

TEST(DespeckBatchCommandLine, OneInputWithDashO) {
  const DespeckOptions o = ParseCommandLine({"convert", "in.tif", "-o", "out.png", "--index", "2"});
  EXPECT_EQ(o.Input, "in.tif");
  EXPECT_EQ(o.Output, "out.png");
  // A single input also lands in Inputs, so batch code can handle one input and many in the same
  // way; IndexGiven tells an explicit --index apart from the default 0.
  EXPECT_EQ(o.Inputs, (std::vector<std::string>{"in.tif"}));
  EXPECT_TRUE(o.IndexGiven);
  EXPECT_EQ(o.ImageIndex, 2);
}

// With two bare names, the second is read as the output and not as a second input, and neither
// folder mode nor in-place mode is switched on.
TEST(DespeckBatchCommandLine, TwoNameFormStaysAsItWas) {
  const DespeckOptions o = ParseCommandLine({"clean", "in.tif", "out.tif"});
  EXPECT_EQ(o.Input, "in.tif");
  EXPECT_EQ(o.Output, "out.tif");
  EXPECT_EQ(o.Inputs, (std::vector<std::string>{"in.tif"}));
  EXPECT_TRUE(o.OutDir.empty());
  EXPECT_FALSE(o.InPlace);
}

TEST(DespeckBatchCommandLine, ListAndInPlace) {
  // "-" names standard input as the list, and Inputs stays empty because the listed names are only
  // read when PlanBatch runs (see ListFromStandardInput below).
  const DespeckOptions o = ParseCommandLine({"clean", "--files-from", "-", "--in-place"});
  EXPECT_TRUE(o.Inputs.empty());
  EXPECT_EQ(o.FilesFrom, "-");
  EXPECT_TRUE(o.InPlace);
}

// Every set must throw UsageError. Besides the commented cases, -j refuses both 0 and a
// non-number, and an empty value is refused whether it comes after "=" (--out-dir=) or as a
// separate word (-o "").
TEST(DespeckBatchCommandLine, Mistakes) {
  const std::vector<std::vector<std::string>> bad = {
      {"clean", "a.tif", "b.tif", "-o", "c.tif"},             // -o takes one input
      {"clean", "a.tif", "-o", "c.tif", "--out-dir", "d"},     // two ways of naming outputs
      {"clean", "a.tif", "--out-dir", "d", "--in-place"},
      {"clean", "a.tif", "b.tif", "c.tif"},                    // many inputs, no output
      {"clean", "--files-from", "list"},                       // a list needs a folder or in-place
      {"clean", "--files-from", "list", "-o", "x.tif"},
      {"clean", "--out-dir", "d"},                             // no input at all
      {"clean", "a.tif", "--out-dir", "d", "--format", "gif"},  // not a format we write
      {"clean", "a.tif", "--out-dir", "d", "-j", "0"},
      {"clean", "a.tif", "--out-dir", "d", "-j", "many"},
      {"clean", "a.tif", "--out-dir="},
      {"clean", "a.tif", "-o", ""},
      {"info", "a.tif", "--out-dir", "d"},                      // info writes nothing
      {"info", "a.tif", "--in-place"},
  };
  // The words are joined into the failure message, so a set that parses without throwing names
  // itself in the output.
  for (const auto& args : bad) {
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    EXPECT_THROW(ParseCommandLine(args), UsageError) << joined;
  }
}

// --- Output names and formats ---

TEST(DespeckBatchOutputs, NameInFolderTakesTheChosenOrAWritableExtension) {
  // The library is started first because whether an extension counts as writable depends on the
  // writers it registers.
  ox::OXInitializeLibrary();
  struct Case {
    const char* folder;
    const char* input;
    const char* format;
    const char* want;
  };
  // Traced cases: "a.gif" is not written, so it gets .tif; "out/" does not produce a doubled
  // slash; with tiff-g4, "a.b.pgm" has only its last extension replaced, giving a.b.tif; ".hidden"
  // keeps its dot and has .tif appended.
  for (const Case& c : std::vector<Case>{
           {"out", "scans/a.tif", "", "out/a.tif"},
           {"out/", "a.pbm", "", "out/a.pbm"},
           {"out", "a.gif", "", "out/a.tif"},         // not written by us: TIFF holds it
           {"out", "page", "", "out/page.tif"},       // no extension
           {"out", "scans/a.tif", "png", "out/a.png"},
           {"out", "a.b.pgm", "tiff-g4", "out/a.b.tif"},
           {"out", ".hidden", "", "out/.hidden.tif"},  // a leading dot is part of the name
       })
    EXPECT_EQ(oxtool::OutputNameInFolder(c.folder, c.input, c.format), c.want) << c.input;
}

// The second argument is a requested compression, and -1 lets the pages decide. All-bilevel pages
// get G4 fax and any grey page gives LZW. A requested fax scheme is kept only for bilevel pages,
// deflate is kept for grey, and JPEG on this 8-bit grey page falls back to LZW.
TEST(DespeckBatchOutputs, TiffCompressionFollowsThePagesAndTheInput) {
  ox::TOXBitmap bilevel, grey;
  bilevel.Allocate(8, 8, ox::ox1g);
  grey.Allocate(8, 8, ox::ox8g);
  using oxtool::TIFFCompressionFor;
  EXPECT_EQ(TIFFCompressionFor({&bilevel}, -1), ox::ioTIFF_G4FAX);
  EXPECT_EQ(TIFFCompressionFor({&grey}, -1), ox::ioTIFF_LZW);
  // A single grey page among bilevel ones moves the whole file off fax.
  EXPECT_EQ(TIFFCompressionFor({&bilevel, &grey}, -1), ox::ioTIFF_LZW);
  EXPECT_EQ(TIFFCompressionFor({&bilevel}, ox::ioTIFF_G3FAX2D), ox::ioTIFF_G3FAX2D);
  EXPECT_EQ(TIFFCompressionFor({&grey}, ox::ioTIFF_G4FAX), ox::ioTIFF_LZW) << "fax holds only bilevel pages";
  EXPECT_EQ(TIFFCompressionFor({&grey}, ox::ioTIFF_DEFLATE), ox::ioTIFF_DEFLATE);
  EXPECT_EQ(TIFFCompressionFor({&grey}, ox::ioTIFF_JPEG), ox::ioTIFF_LZW);
}

// --- The plan ---

class DespeckBatchPlan : public ::testing::Test {
 protected:
  // work_ is a subfolder of the guarded temporary folder, and TearDown removes all of it so that
  // the guarded folder is left as it was found.
  void SetUp() override {
    ox::OXInitializeLibrary();  // output names depend on the registered writers
    work_ = dir_.Path() + "work/";
    std::filesystem::create_directories(work_);
  }
  void TearDown() override { std::filesystem::remove_all(work_); }
  // Parent folders are made first, so nested names such as "one/page.pbm" work; the file holds one
  // placeholder byte, and its full path is returned.
  std::string Touch(const std::string& name) {
    const std::string path = work_ + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "x";
    return path;
  }

  oxtest::TempDirGuard dir_;
  std::string work_;
};

// The output is the input spelled with "./", and it is still caught as the same file. The
// complaint is stored in that job's Problem, not in the plan's Error, and it points the user at
// --in-place.
TEST_F(DespeckBatchPlan, AnOutputThatIsAnInputIsRefusedWhateverItsName) {
  const std::string a = Touch("a.pbm");
  DespeckOptions o = ParseCommandLine({"convert", a, "-o", work_ + "./a.pbm"});
  oxtool::BatchPlan plan = oxtool::PlanBatch(o);
  ASSERT_EQ(plan.Jobs.size(), 1u);
  EXPECT_NE(plan.Jobs[0].Problem.find("--in-place"), std::string::npos) << plan.Jobs[0].Problem;

  // A hard link is the same file under another name.
  ASSERT_EQ(link(a.c_str(), (work_ + "link.pbm").c_str()), 0);
  o = ParseCommandLine({"convert", a, work_ + "link.pbm"});
  plan = oxtool::PlanBatch(o);
  EXPECT_FALSE(plan.Jobs[0].Problem.empty());

  // An output folder holding the inputs: their results would replace them.
  o = ParseCommandLine({"clean", a, "--out-dir", work_});
  plan = oxtool::PlanBatch(o);
  EXPECT_FALSE(plan.Jobs[0].Problem.empty());

  // In-place mode is the one accepted way to write over an input: the output equals the input and
  // no Problem is recorded.
  o = ParseCommandLine({"clean", a, "--in-place"});
  plan = oxtool::PlanBatch(o);
  EXPECT_EQ(plan.Jobs[0].Output, a);
  EXPECT_TRUE(plan.Jobs[0].Problem.empty()) << plan.Jobs[0].Problem;
}

// Both inputs map to out/page.pbm. The first keeps that output, and the second gets a Problem that
// names the first input's path. The test also checks that planning creates the out folder.
TEST_F(DespeckBatchPlan, TwoInputsOfTheSameNameDoNotShareAnOutput) {
  const std::string a = Touch("one/page.pbm"), b = Touch("two/page.pbm");
  const DespeckOptions o = ParseCommandLine({"clean", a, b, "--out-dir", work_ + "out"});
  const oxtool::BatchPlan plan = oxtool::PlanBatch(o);
  ASSERT_TRUE(plan.Error.empty()) << plan.Error;
  ASSERT_EQ(plan.Jobs.size(), 2u);
  EXPECT_EQ(plan.Jobs[0].Output, work_ + "out/page.pbm");
  EXPECT_TRUE(plan.Jobs[0].Problem.empty());
  EXPECT_NE(plan.Jobs[1].Problem.find(a), std::string::npos) << plan.Jobs[1].Problem;
  EXPECT_TRUE(std::filesystem::is_directory(work_ + "out")) << "the output folder is made";
}

// The list has a CRLF ending, a blank line, a name with a space and a last line with no newline.
// fmemopen turns it into a FILE* that PlanBatch reads because the list is "-", and the expected
// order puts the command-line input before the listed names.
TEST_F(DespeckBatchPlan, ListFromStandardInputSkipsBlankLinesAndDosEnds) {
  std::string list = "first.tif\r\n\nsecond name.tif\nthird.tif";
  std::FILE* in = fmemopen(list.data(), list.size(), "r");
  ASSERT_NE(in, nullptr);
  const DespeckOptions o = ParseCommandLine({"clean", "zero.tif", "--files-from", "-", "--out-dir", work_ + "o"});
  const oxtool::BatchPlan plan = oxtool::PlanBatch(o, in);
  std::fclose(in);
  ASSERT_TRUE(plan.Error.empty()) << plan.Error;
  std::vector<std::string> inputs;
  for (const auto& j : plan.Jobs) inputs.push_back(j.Input);
  EXPECT_EQ(inputs, (std::vector<std::string>{"zero.tif", "first.tif", "second name.tif", "third.tif"}));
}

// Problems with the whole run go into plan.Error instead of a job's Problem: a missing list file
// is named in the message, and an --out-dir that is an existing regular file gives "not a folder".
TEST_F(DespeckBatchPlan, AMissingListOrAnOutputFolderThatIsAFileStopsTheRun) {
  DespeckOptions o = ParseCommandLine({"clean", "--files-from", work_ + "absent.txt", "--out-dir", work_ + "o"});
  EXPECT_NE(oxtool::PlanBatch(o).Error.find("absent.txt"), std::string::npos);
  const std::string file = Touch("plain");
  o = ParseCommandLine({"clean", "a.tif", "--out-dir", file});
  EXPECT_NE(oxtool::PlanBatch(o).Error.find("not a folder"), std::string::npos);
}

// --- The report ---

TEST(DespeckBatchReport, LinesAreJsonWithEveryNameEscaped) {
  oxtool::JobOutcome o;
  o.File = "dir/\"odd\"\\name\t\x01\xC3\xA9\xFF.tif";
  o.Output = "out/x.tif";
  o.Ok = false;
  o.Pages = 3;
  o.Specks = 1234567890123;
  o.Milliseconds = 42;
  o.Error = "line\nbreak";
  EXPECT_EQ(oxtool::JsonReportLine(o),
            "{\"file\":\"dir/\\\"odd\\\"\\\\name\\t\\u0001\xC3\xA9\xEF\xBF\xBD.tif\",\"output\":\"out/x.tif\","
            "\"status\":\"error\",\"pages\":3,\"specks\":1234567890123,\"ms\":42,\"error\":\"line\\nbreak\"}");
  // Overlong forms and surrogates are not passed through.
  std::string fiveReplacements;
  // C0 AF is an overlong two-byte form and ED A0 80 is an encoded surrogate. Five input bytes give
  // five replacement characters, so each byte is replaced on its own.
  for (int i = 0; i < 5; ++i) fiveReplacements += "\xEF\xBF\xBD";
  EXPECT_EQ(oxtool::JsonEscape("\xC0\xAF\xED\xA0\x80"), fiveReplacements);
}

}  // namespace
