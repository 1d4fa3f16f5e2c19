/*
 * Tests ConfigureTimeOffset, which reads the time offset from the configuration file, shows the
 * title and a prompt with that value as the default, and saves a new reply. StartUpTest puts a
 * file of known bytes in an empty directory; each test then lays out its keys before the call,
 * because the call runs the whole dialogue. Results are read from the screen, the clock's offset,
 * the error stream and the file's bytes. A false return goes together with exit code 1 and
 * program.ended.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "program_harness.h"
#include "shell/config_file.h"
#include "shell_test_support.h"

namespace talven {
namespace {

using test::ProgramTest;
using test::ScreenRow;

class StartUpTest : public ProgramTest {
 protected:
  // Has to run before ConfigureTimeOffset, which is to find the file through program.configPath.
  // It empties the directory, so it can be called again for each case in a loop.
  void UseFile(std::string_view name, std::string_view contents) {
    dir = test::FreshDirectory(name);
    program.configPath = dir / ConfigFileName();
    test::WriteFile(program.configPath, contents);
  }
  std::string File() const { return test::ReadFile(program.configPath); }

  std::filesystem::path dir;
};

TEST_F(StartUpTest, ShowsTheTitleAndThePromptWithTheFilesValue) {
  UseFile("title", "label\r\n 5 \r\n");
  host.later = {"\r"};
  ASSERT_TRUE(ConfigureTimeOffset(program));
  ASSERT_EQ(host.seenAtIdle.size(), 1u);
  const std::string& title = host.seenAtIdle[0];
  EXPECT_EQ(test::Row(title, 10), std::string(22, ' ') + "             TALVEN");
  EXPECT_EQ(test::Row(title, 11), std::string(22, ' ') + "      Satellites of Saturn");
  EXPECT_EQ(test::Row(title, 12), std::string(22, ' ') + "           Version 1.0");
  EXPECT_EQ(test::Row(title, 16), std::string(16, ' ') + " Enter the number of hours to add to your local");
  // The value brings its own blanks, " 5 ", so two blanks follow the arrow; a negative one, "-7 ",
  // has its sign in place of the second.
  EXPECT_EQ(test::Row(title, 17), std::string(16, ' ') + " time to get Universal Time (Default ->  5 ) :");
  EXPECT_EQ(screen.CursorRow(), 18);  // after Enter
  EXPECT_EQ(state.clock.hoursToUniversal, 5);
}

// A saved number has a blank or a minus sign before it and a blank after it. Where a case holds
// several replies, the refused ones must leave no trace and the last one counts.
TEST_F(StartUpTest, ReplyIsReadAsADecimalNumberAndSaved) {
  struct Case {
    const char* typed;
    float hours;
    const char* line2;
  };
  const Case cases[] = {
      {"7\r", 7, " 7 "},        {"12\r", 12, " 12 "},     {"-5\r", -5, "-5 "},
      {"-10\r", -10, "-10 "},   {"1.5\r", 1.5f, " 1.5 "}, {" 5.5 \r", 5.5f, " 5.5 "},
      {"-3.5\r", -3.5f, "-3.5 "},
      // Not numbers, refused and asked again: what the digit-by-digit
      // reading made 50, 5, 0 and 85 of.
      {"5-\r--5\r-\r1..5\r8\r", 8, " 8 "},
      {"abc\r\b\b\b9\r", 9, " 9 "},  // Backspace on an empty reply does nothing
      // A day or more is no offset (--offset refuses it too): asked again.
      {"24\r-24\r100\r99999999999999999\r-30.5\r23.5\r", 23.5f, " 23.5 "},
  };
  for (const Case& c : cases) {
    // The label ends in a byte that is not valid UTF-8 here, so it survives only if the line is
    // copied byte for byte.
    UseFile("reply", "Label, with a comma \xE9\r\n 0 \r\n");
    state.clock.hoursToUniversal = 0;
    Type(c.typed);
    ASSERT_TRUE(ConfigureTimeOffset(program)) << c.typed << err.str();
    // Exact comparison works because these values, halves included, have exact binary forms.
    EXPECT_EQ(state.clock.hoursToUniversal, c.hours) << c.typed;
    EXPECT_EQ(File(), std::string("Label, with a comma \xE9\r\n") + c.line2 + "\r\n") << c.typed;
  }
}

TEST_F(StartUpTest, RefusalStandsUnderThePromptWhichIsAskedAgain) {
  UseFile("refusal", "label\r\n-7 \r\n");
  host.later = {"\r"};
  Type("1.5x\r");
  ASSERT_TRUE(ConfigureTimeOffset(program));
  ASSERT_EQ(host.seenAtIdle.size(), 1u);
  const std::string& asked = host.seenAtIdle[0];
  // The row is compared in full, so the refused "1.5x" must be gone from behind the colon.
  EXPECT_EQ(test::Row(asked, 17), std::string(16, ' ') + " time to get Universal Time (Default -> -7 ) :");
  EXPECT_EQ(test::Row(asked, 18), std::string(16, ' ') + " That is not a number of hours (such as 5, -7 or 5.5).");
  // Enter alone then keeps the file as it was.
  EXPECT_EQ(File(), "label\r\n-7 \r\n");
  EXPECT_EQ(state.clock.hoursToUniversal, -7);
}

TEST_F(StartUpTest, LongRefusedReplyLeavesNothingBehind) {
  UseFile("long_refusal", "label\r\n 1 \r\n");
  host.later = {"\r"};
  // The prompt ends at column 62 of 80, so 40 letters do not fit on the rest of its row.
  Type(std::string(40, 'q') + "\r");
  ASSERT_TRUE(ConfigureTimeOffset(program));
  ASSERT_EQ(host.seenAtIdle.size(), 1u);
  EXPECT_EQ(test::Row(host.seenAtIdle[0], 17), std::string(16, ' ') + " time to get Universal Time (Default ->  1 ) :");
}

TEST_F(StartUpTest, PromptLongerThanItsRowIsAskedAgainWhereItEnds) {
  // A hand-written value with many digits carries the prompt onto row 18.
  UseFile("long_default", "label\r\n 0.000000000000000000000000000001 \r\n");
  host.stopWhenOutOfKeys = true;
  host.later = {"-", "5", "\r"};
  Type("q\r");
  ASSERT_TRUE(ConfigureTimeOffset(program));
  // The reply comes in three pieces, so more than one screen may be recorded; the first is the one
  // that shows the refusal.
  ASSERT_GE(host.seenAtIdle.size(), 1u);
  const std::string& asked = host.seenAtIdle[0];
  // The value starts after 56 columns. Its blank, "0." and 21 decimals fill row 17 to column 80,
  // and the other 9 decimals go on to row 18, which moves the refusal to row 19.
  EXPECT_EQ(test::Row(asked, 18), "000000001 ) :");
  EXPECT_EQ(test::Row(asked, 19), std::string(16, ' ') + " That is not a number of hours (such as 5, -7 or 5.5).");
  EXPECT_EQ(state.clock.hoursToUniversal, -5);
  EXPECT_EQ(File(), "label\r\n-5 \r\n");
  EXPECT_EQ(ScreenRow(screen, 18), "000000001 ) : -5");
}

TEST_F(StartUpTest, EmptyReplyLeavesTheFileUntouched) {
  // LF-only lines and a fraction: a rewrite would show as CR LF.
  UseFile("empty_reply", "  my label\n 5.5 \n");
  const auto written = std::filesystem::last_write_time(program.configPath);
  Type("\r");
  ASSERT_TRUE(ConfigureTimeOffset(program));
  EXPECT_EQ(state.clock.hoursToUniversal, 5.5f);
  EXPECT_EQ(File(), "  my label\n 5.5 \n");
  EXPECT_EQ(std::filesystem::last_write_time(program.configPath), written);
  EXPECT_NE(ScreenRow(screen, 17).find("(Default ->  5.5 ) :"), std::string::npos);
}

// A reply without Enter does not count: the 9 is dropped and the file's 2 stays in force. The call
// still returns true, since nothing failed.
TEST_F(StartUpTest, SessionEndingBeforeEnterWritesNothing) {
  UseFile("stop_before_enter", "label\r\n 2 \r\n");
  host.stopWhenOutOfKeys = true;
  Type("9");
  ASSERT_TRUE(ConfigureTimeOffset(program));
  EXPECT_EQ(File(), "label\r\n 2 \r\n");
  EXPECT_EQ(state.clock.hoursToUniversal, 2);
}

TEST_F(StartUpTest, FailedWriteEndsTheProgramWithTheOldFileWhole) {
  UseFile("write_fails", "label\r\n 3 \r\n");
  // A directory where the temporary file would go: the write fails even for
  // a user whom permissions do not stop.
  std::filesystem::path blocker = program.configPath;
  // The process id is part of the temporary name, and the code under test runs in this same
  // process, so getpid gives the matching one.
  blocker += ".new-" + std::to_string(::getpid());
  std::filesystem::create_directory(blocker);
  Type("4\r");
  EXPECT_FALSE(ConfigureTimeOffset(program));
  EXPECT_EQ(program.exitCode, 1);
  EXPECT_TRUE(program.ended);
  EXPECT_NE(err.str().find("TALVEN1.CFG: cannot be written"), std::string::npos) << err.str();
  EXPECT_EQ(File(), "label\r\n 3 \r\n");
}

// The later lines must come back unchanged, with their LF endings and without a newline added at
// the end.
TEST_F(StartUpTest, SavedOffsetKeepsTheLinesAfterTheSecond) {
  UseFile("notes", "label\r\n 0 \r\nmy notes: the 8-inch on the roof\nlast line without an end");
  Type("-3.5\r");
  ASSERT_TRUE(ConfigureTimeOffset(program)) << err.str();
  EXPECT_EQ(File(), "label\r\n-3.5 \r\nmy notes: the 8-inch on the roof\nlast line without an end");
}

TEST_F(StartUpTest, MissingOrShortFileEndsBeforeTheTitle) {
  // A null pointer stands for no file at all, an empty string for a file without lines. The limits
  // themselves are refused, as -24 shows.
  const std::pair<const char*, const char*> cases[] = {
      {nullptr, "not found"},
      {"", "past the end"},
      {"label only\r\n", "past the end"},
      {"label\r\nfive\r\n", "not a number"},
      // Out of range is as unreadable as no number: the time lines would
      // show an hour of 88 or the records another moment.
      {"label\r\n100000000\r\n", "above -24 and below 24"},
      {"label\r\n-24\r\n", "above -24 and below 24"},
  };
  for (const auto& [contents, fault] : cases) {
    dir = test::FreshDirectory("bad_file");
    program.configPath = dir / ConfigFileName();
    if (contents != nullptr) test::WriteFile(program.configPath, contents);
    // The fixture is shared by the cases, so the message, the flags and the screen are reset;
    // otherwise an earlier case's failure could satisfy the checks.
    err.str("");
    program.ended = false;
    program.exitCode = 0;
    screen.ClearScreen();
    EXPECT_FALSE(ConfigureTimeOffset(program));
    EXPECT_EQ(program.exitCode, 1);
    EXPECT_TRUE(program.ended);
    const std::string message = err.str();
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_NE(message.find("TALVEN1.CFG"), std::string::npos) << message;
    EXPECT_NE(message.find(fault), std::string::npos) << message;
    EXPECT_EQ(screen.TextAsUtf8().find("TALVEN"), std::string::npos) << "title shown for " << fault;
    if (contents == nullptr) {
      EXPECT_FALSE(std::filesystem::exists(program.configPath));
    } else {
      // A file that is refused must not be repaired or rewritten.
      EXPECT_EQ(File(), contents);
    }
  }
}

}  // namespace
}  // namespace talven
