/*
 * Checks how display choices travel between memory and a small name=value text: parsing with a
 * default for each bad value, formatting over text that already exists, and the file layer on top.
 * The text tests need no disk and pair an input with the exact result, since a rewrite must keep
 * foreign lines and their line ends. The file tests each begin by asking for a fresh directory of
 * their own and cover a missing, oversized or blocked file. Parsing and reading report trouble
 * through a warning string, writing through a false result and an error string.
 */
#include "shell/preferences.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "shell/config_file.h"
#include "shell_test_support.h"

namespace talven {
namespace {

// Argument-dependent lookup does not search an unnamed namespace, so gtest's own templates would
// not find this operator. That is why the tests write EXPECT_TRUE(a == b) instead of EXPECT_EQ.
bool operator==(const DisplayChoices& a, const DisplayChoices& b) {
  return a.model == b.model && a.orientation == b.orientation && a.palette == b.palette;
}

TEST(Preferences, ReadsWhatItWrites) {
  const DisplayChoices all[] = {
      {},
      {SkyModel::Precise, Orientation::Mirrored, Palette::Night},
      {SkyModel::Classic, Orientation::Direct, Palette::Day},
  };
  for (const DisplayChoices& choices : all) {
    std::string warning;
    EXPECT_TRUE(ParsePreferencesText(FormatPreferencesText(choices), warning) == choices);
    EXPECT_EQ(warning, "");
  }
  // The round trip alone would still pass if reader and writer changed together; the literal text
  // pins the names, their order and the CRLF ends.
  EXPECT_EQ(FormatPreferencesText({SkyModel::Precise, Orientation::Direct, Palette::Night}),
            "model=precise\r\norientation=direct\r\npalette=night\r\n");
}

TEST(Preferences, BadValuesFallBackOneByOne) {
  struct Case {
    // A std::string with an explicit length, because the PNG case holds NUL bytes that would end a
    // C string early.
    std::string text;
    DisplayChoices expected;
    std::string warned;  // "" when nothing is to be said
  };
  // A bad value costs only its own choice: "model=exact" falls back to Classic while the
  // palette=night after it still counts. An expected {} stands for Classic, Inverted and Day.
  const Case cases[] = {
      {"", {}, ""},
      {"orientation=mirrored\n", {SkyModel::Classic, Orientation::Mirrored, Palette::Day}, ""},
      // LF alone, a comment, a blank line and a name from a later version.
      {"# mine\n\nzoom=3\nmodel=precise\npalette=night", {SkyModel::Precise, Orientation::Inverted, Palette::Night}, ""},
      {"model=exact\r\npalette=night\r\n", {SkyModel::Classic, Orientation::Inverted, Palette::Night}, "model \"exact\""},
      {"orientation=Mirrored\r\n", {}, "orientation \"Mirrored\""},  // names are lower case
      {"model= precise\r\n", {}, "model \" precise\""},
      {"palette=\x1b[31m\r\n", {}, "palette \"\\x1B[31m\""},  // a control character cannot split the line
      // A file saved with a UTF-8 byte order mark still gives its first choice.
      {"\xEF\xBB\xBFmodel=precise\r\n", {SkyModel::Precise, Orientation::Inverted, Palette::Day}, ""},
      // A line that is no name=value is named, the first only and its start
      // only; the lines around it still count.
      {std::string(200, 'x') + "\r\nmodel precise\r\norientation=direct\r\n",
       {SkyModel::Classic, Orientation::Direct, Palette::Day},
       "line 1 \"" + std::string(40, 'x') + "\"... is not name=value"},
      {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), {}, "line 1 \"\\x89PNG\" is not name=value"},
  };
  for (const Case& c : cases) {
    std::string warning;
    EXPECT_TRUE(ParsePreferencesText(c.text, warning) == c.expected) << c.text;
    // The empty case needs its own check, since find("") succeeds at position 0 in whatever
    // warning was given.
    if (c.warned.empty()) {
      EXPECT_EQ(warning, "") << c.text;
    } else {
      EXPECT_NE(warning.find(c.warned), std::string::npos) << c.text << " -> " << warning;
    }
  }
  // The substring search above would not notice extra text, so a second malformed line is checked
  // here for staying unmentioned.
  std::string warning;
  ParsePreferencesText("model precise\r\npalette night\r\n", warning);
  EXPECT_EQ(warning.find("line 2"), std::string::npos) << warning;
}

TEST(Preferences, WritingKeepsTheLinesTheProgramDoesNotOwn) {
  const DisplayChoices night{SkyModel::Precise, Orientation::Direct, Palette::Night};
  // In the zoom case palette keeps its place and its bare LF, while model, last and without a line
  // end, gains CRLF before orientation is appended.
  const std::pair<std::string, std::string> cases[] = {
      {"", "model=precise\r\norientation=direct\r\npalette=night\r\n"},
      // Comments, blank lines, a later version's names and their ends stay
      // where they were; the choices are rewritten in place, the missing
      // ones added at the end.
      {"# my scope\n\nzoom=3\r\npalette=day\nmodel=classic", 
       "# my scope\n\nzoom=3\r\npalette=night\nmodel=precise\r\norientation=direct\r\n"},
      {"\xEF\xBB\xBF#x\r\n", "\xEF\xBB\xBF#x\r\nmodel=precise\r\norientation=direct\r\npalette=night\r\n"},
      {"#model=classic\n", "#model=classic\nmodel=precise\r\norientation=direct\r\npalette=night\r\n"},
  };
  for (const auto& [kept, written] : cases) {
    EXPECT_EQ(FormatPreferencesText(night, kept), written) << kept;
    std::string warning;
    EXPECT_TRUE(ParsePreferencesText(written, warning) == night) << written;
  }
}

// A choice is rewritten when it differs between before and after; a name absent from the text is
// added with its value from after.
TEST(Preferences, ASaveWritesOnlyTheChoicesThatChanged) {
  const DisplayChoices before{SkyModel::Classic, Orientation::Inverted, Palette::Day};
  struct Case {
    std::string text;
    DisplayChoices after;
    std::string written;
  };
  // In the first case only the orientation differs from before, so model=precise and palette=night
  // survive although after says Classic and Day. In the last nothing differs, so even the unknown
  // value "bright" stays.
  const Case cases[] = {
      // Another session's model and palette stay; the orientation is this one's.
      {"model=precise\r\npalette=night\n# mine\n", {SkyModel::Classic, Orientation::Mirrored, Palette::Day},
       "model=precise\r\npalette=night\n# mine\norientation=mirrored\r\n"},
      {"palette=night\r\norientation=direct\r\nmodel=classic\r\n", {SkyModel::Precise, Orientation::Inverted, Palette::Day},
       "palette=night\r\norientation=direct\r\nmodel=precise\r\n"},
      {"", {SkyModel::Classic, Orientation::Inverted, Palette::Night},
       "model=classic\r\norientation=inverted\r\npalette=night\r\n"},
      {"palette=bright\r\n", before, "palette=bright\r\nmodel=classic\r\norientation=inverted\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatChangedPreferences(before, c.after, c.text), c.written) << c.text;
}

// The shape of the lines decides, not their values: an unknown value or name still passes, but one
// line that is neither blank, comment nor name=value rejects the whole text.
TEST(Preferences, OnlyAPreferencesTextIsTheProgramsToReplace) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"# notes\r\n\r\nmodel=exact\nlater=1", true},
      {"root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/:/bin/sh\n", false},
      {"model=precise\r\njunk\r\n", false},
      {std::string("\x89PNG\r\n\x1a\n\0\0", 10), false},
  };
  for (const auto& [text, ours] : cases) EXPECT_EQ(IsPreferencesText(text), ours) << text;
}

TEST(Preferences, FileMissingUnreadableOrWritten) {
  namespace fs = std::filesystem;
  const fs::path dir = test::FreshDirectory("preferences_file");
  const fs::path file = dir / PreferencesFileName();
  EXPECT_EQ(PreferencesFileName(), "TALVEN1.PRF");

  std::string warning;
  EXPECT_TRUE(ReadPreferencesFile(file, warning) == DisplayChoices{});
  EXPECT_EQ(warning, "") << "a first start has no file and nothing to complain about";

  const DisplayChoices night{SkyModel::Precise, Orientation::Direct, Palette::Night};
  std::string error;
  // ASSERT, because the read that follows means nothing without a written file.
  ASSERT_TRUE(WritePreferencesFile(file, night, error)) << error;
  EXPECT_TRUE(ReadPreferencesFile(file, warning) == night);
  EXPECT_EQ(warning, "");

  fs::create_directory(dir / "folder");
  EXPECT_TRUE(ReadPreferencesFile(dir / "folder", warning) == DisplayChoices{});
  EXPECT_NE(warning.find("folder: is not a regular file"), std::string::npos) << warning;
}

TEST(Preferences, FileOverSixtyFourKilobytesIsRefusedUnreadAndKept) {
  const std::filesystem::path file = test::FreshDirectory("preferences_large") / PreferencesFileName();
  // The limit is inclusive: 65536 bytes are taken, 65537 refused.
  const std::pair<std::uintmax_t, bool> cases[] = {{64 * 1024, true}, {64 * 1024 + 1, false}, {std::uintmax_t{1} << 30, false}};
  for (const auto& [size, taken] : cases) {
    // Growing the file pads it with zero bytes, which fall into the comment opened by "#". The
    // valid first line makes Night the sign that the content was used and Day that it was refused.
    test::WriteFile(file, "palette=night\n#");
    std::filesystem::resize_file(file, size);
    std::string warning;
    const PreferencesFile read = ReadPreferences(file, warning);
    EXPECT_EQ(read.choices.palette, taken ? Palette::Night : Palette::Day) << size;
    EXPECT_EQ(read.replaceable, taken) << size;
    EXPECT_EQ(read.refused, !taken) << size;
    EXPECT_EQ(warning, taken ? "" : file.string() + ": is larger than 64 KB, which no preferences file is");
  }
}

TEST(Preferences, FailedWriteLeavesTheOldFileAndTheConfigurationFileAlone) {
  const std::filesystem::path dir = test::FreshDirectory("preferences_write_fails");
  const std::filesystem::path file = dir / PreferencesFileName();
  const std::filesystem::path config = dir / ConfigFileName();
  test::WriteFile(file, "model=precise\r\n");
  test::WriteFile(config, "label\r\n 4 \r\n");
  std::filesystem::path blocker = file;
  // The write is made to fail by a directory standing at the preferences name plus ".new-" and the
  // process id. The test depends on the writer needing exactly that name; change both together.
  blocker += ".new-" + std::to_string(::getpid());
  std::filesystem::create_directory(blocker);
  std::string error;
  EXPECT_FALSE(WritePreferencesFile(file, DisplayChoices{}, error));
  EXPECT_NE(error.find("TALVEN1.PRF"), std::string::npos) << error;
  // Default choices would have turned the model to classic, so finding precise shows the old
  // content survived.
  EXPECT_EQ(test::ReadFile(file), "model=precise\r\n");
  EXPECT_EQ(test::ReadFile(config), "label\r\n 4 \r\n");
}

}  // namespace
}  // namespace talven
