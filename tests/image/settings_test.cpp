/*
 * Checks the process-wide settings object, the message table and the exception texts. The settings
 * object returned by OXGlobalSettings() is shared by every test in the process, so each test that
 * changes a value saves the old one first and writes it back at the end. The message tests also
 * show how the language stored in the settings is used when OXMessage gets no language argument.
 */
#include <gtest/gtest.h>

#include "image/exceptions.h"
#include "image/messages.h"
#include "image/settings.h"

namespace ox {
namespace {

// A freshly constructed object is checked here, not the global one, so values that other tests
// have changed cannot leak into these expectations.
TEST(Settings, DefaultsAreTheLibraryDefaults) {
  TOXOrvexGlobalSettings s;
  EXPECT_EQ(s.DefMinFileSize(), -1);
  EXPECT_TRUE(s.AutoLocateOnDisk());
  EXPECT_TRUE(s.AutoFragmentBitmap());
  EXPECT_EQ(s.DefTempPath(), "");
  // The three grey coefficients add up to 100 (21 + 71 + 8).
  EXPECT_EQ(s.RedToGrayCoef(), 21);
  EXPECT_EQ(s.GreenToGrayCoef(), 71);
  EXPECT_EQ(s.BlueToGrayCoef(), 8);
  EXPECT_TRUE(s.UseCMYKProfile());
  EXPECT_EQ(s.ColorReductionAlgorithm(), -1);
  EXPECT_EQ(s.ColorReductionQuality(), -1);
  EXPECT_EQ(s.DefaultDPIX(), 300);
  EXPECT_EQ(s.DefaultDPIY(), 300);
  EXPECT_EQ(s.BufferedReadStreamSize(), 1024);
  EXPECT_FALSE(s.UseRelativeStreams());
  EXPECT_FALSE(s.EnableCMS());
  EXPECT_EQ(s.MsgLanguage(), msSystem);
  EXPECT_EQ(s.ImageProcMaxThreads(), 4);
  EXPECT_EQ(s.ImageProcThreadsMinSize(), 65536);
}

// OXGlobalSettings() must hand back the same object on every call, and a change made through one
// reference must be seen through a later call.
TEST(Settings, GlobalObjectIsCreatedOnceAndKeepsChanges) {
  TOXOrvexGlobalSettings& a = OXGlobalSettings();
  TOXOrvexGlobalSettings& b = OXGlobalSettings();
  EXPECT_EQ(&a, &b);
  const int32_t old = a.DefaultDPIX();
  a.SetDefaultDPIX(600);
  EXPECT_EQ(OXGlobalSettings().DefaultDPIX(), 600);
  // The old value is written back because the object outlives this test and later tests read it.
  a.SetDefaultDPIX(old);
}

TEST(Settings, PhysicalMemoryIsReadable) { EXPECT_GT(TOXOrvexGlobalSettings::PhysicalMemorySize(), 0); }

// Out-of-range ids give an empty string rather than failing, and languages without a table of
// their own fall back to the English text.
TEST(Messages, LookupByNumberAndLanguage) {
  struct Case {
    int id;
    TMsgLanguages language;
    const char* text;
  } cases[] = {
      {MSG_DESPECK, msEnglish, "Despeck"},
      {MSG_DESPECK, msGerman, "Despeck"},  // no German table: English
      {MSG_DESPECK, msSystem, "Despeck"},
      {MSG_PREVIEW, msEnglish, "Preview"},
      {MSG_ALL_COMMON_GRAPHIC_FILES, msFrench, "All Common Graphic Files"},
      {MSG_VIDEO_FOR_WINDOWS, msEnglish, "Video for Windows"},
      {-1, msEnglish, ""},
      {kMessageCount, msEnglish, ""},
      {600, msEnglish, ""},  // inside the table's range but without a text
  };
  // The id is streamed into the failure message so that a failing row can be identified.
  for (const Case& c : cases) EXPECT_EQ(OXMessage(c.id, c.language), c.text) << c.id;
}

// Only English has a table: whichever language the settings name, every
// message with an English text comes out in English, never empty.
TEST(Messages, EveryLanguageOfTheSettingsFallsBackToEnglish) {
  // The language is saved because the loop below overwrites the global setting for each language
  // in turn.
  const TMsgLanguages old = OXGlobalSettings().MsgLanguage();
  int texts = 0;
  // Every enum value from msSystem to msChinese is taken in turn, which relies on the values being
  // contiguous.
  for (int language = msSystem; language <= msChinese; ++language) {
    OXGlobalSettings().SetMsgLanguage(TMsgLanguages(language));
    for (int id = 0; id < kMessageCount; ++id) {
      const std::string english = OXMessage(id, msEnglish);
      if (english.empty()) continue;
      // The one-argument OXMessage takes its language from the global settings set just above.
      EXPECT_EQ(OXMessage(id), english) << "language " << language << " message " << id;
      ++texts;
    }
  }
  OXGlobalSettings().SetMsgLanguage(old);
  // texts grows once per language for each English text, so the bound depends on both the number
  // of languages and the size of the English table.
  EXPECT_GE(texts, 12 * 12) << "the English table lost its texts";
}

// what() joins the quoted path and the system's text for the errno value, separated by ". ".
TEST(Exceptions, FileErrorsNameTheFileAndTheReason) {
  EOXFileError e = EOXFileError::CannotOpen("/x/y.tif", ENOENT);
  EXPECT_STREQ(e.what(), "Cannot open file \"/x/y.tif\". No such file or directory");
  EOXFileError c = EOXFileError::CannotCreate("/x/z", EACCES);
  EXPECT_STREQ(c.what(), "Cannot create file \"/x/z\". Permission denied");
  // EOXException can be caught as std::runtime_error, so it derives from it.
  EXPECT_THROW(throw EOXException("Active layer does not contain bitmap"), std::runtime_error);
}

}  // namespace
}  // namespace ox
