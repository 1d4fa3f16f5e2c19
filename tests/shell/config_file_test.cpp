#include "shell/config_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "shell_test_support.h"

namespace talven {
namespace {

TEST(ConfigFile, ParsesLabelAndHours) {
  struct Case {
    std::string text;
    std::string label;
    float hours;
  };
  const Case cases[] = {
      {"Observer notes for talven\r\n 0 \r\n", "Observer notes for talven", 0.0f},
      {"label\r\n-7 \r\n", "label", -7.0f},
      {"label\n 5.5 \n", "label", 5.5f},          // LF alone, a fraction
      {"a, b ; c\r\n12", "a, b ; c", 12.0f},      // a comma stays in the label; no final line end
      {"  blanks kept \r\n\t+3\t\r\n", "  blanks kept ", 3.0f},
      {"\r\n-3.5 \r\n", "", -3.5f},               // an empty label is still a line
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<ConfigFile> config = ParseConfigText(c.text, error);
    ASSERT_TRUE(config) << c.text << ": " << error;
    EXPECT_EQ(config->label, c.label);
    EXPECT_EQ(config->hoursToUniversal, c.hours) << c.text;
  }
}

TEST(ConfigFile, RefusesShortOrMalformedText) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "past the end"},
      {"only a label\r\n", "past the end"},
      {"only a label", "past the end"},
      {"label\r\nfive\r\n", "not a number"},
      {"label\r\n1e3\r\n", "not a number"},
      {"label\r\n\r\n", "not a number"},
      {"label\r\n" + std::string(60, '9') + "\r\n", "not a number"},  // beyond single precision
      {"label\r\n24\r\n", "above -24 and below 24"},
      {"label\r\n-24.0\r\n", "above -24 and below 24"},
      {"label\r\n99999999999999999\r\n", "above -24 and below 24"},
  };
  for (const auto& [text, fault] : cases) {
    std::string error;
    EXPECT_FALSE(ParseConfigText(text, error)) << text;
    EXPECT_NE(error.find(fault), std::string::npos) << text << " -> " << error;
  }
}

TEST(ConfigFile, KeepsTheLinesAfterTheSecond) {
  std::string error;
  const std::optional<ConfigFile> config = ParseConfigText("label\n-23.75\r\nnotes\r\n\r\nmore", error);
  ASSERT_TRUE(config) << error;
  EXPECT_EQ(config->hoursToUniversal, -23.75f);
  EXPECT_EQ(config->rest, "notes\r\n\r\nmore");
  const std::filesystem::path file = test::FreshDirectory("config_rest") / ConfigFileName();
  ASSERT_TRUE(WriteConfigFile(file, ConfigFile{"label", 2, config->rest}, error)) << error;
  EXPECT_EQ(test::ReadFile(file), "label\r\n 2 \r\nnotes\r\n\r\nmore");
  // A new offset alone, as the page sets the device's: the file is read
  // again and only line 2 changes.
  test::WriteFile(file, "label\n 2 \r\nnotes added since\n");
  ASSERT_TRUE(WriteConfigOffset(file, -5.5f, error)) << error;
  EXPECT_EQ(test::ReadFile(file), "label\r\n-5.5 \r\nnotes added since\n");
  test::WriteFile(file, "label only\r\n");
  EXPECT_FALSE(WriteConfigOffset(file, 1, error));
  EXPECT_EQ(test::ReadFile(file), "label only\r\n");
}

TEST(ConfigFile, FileOverSixtyFourKilobytesIsRefusedUnread) {
  const std::filesystem::path file = test::FreshDirectory("config_large") / ConfigFileName();
  const std::string head = "label\r\n 3 \r\n";
  // Sizes in bytes: the limit itself is still a file, one more is not; a
  // file of a gigabyte (sparse, so that the test writes nothing) is refused
  // before any of it is read.
  const std::pair<std::uintmax_t, bool> cases[] = {{64 * 1024, true}, {64 * 1024 + 1, false}, {std::uintmax_t{1} << 30, false}};
  for (const auto& [size, taken] : cases) {
    test::WriteFile(file, head);
    std::filesystem::resize_file(file, size);
    std::string error;
    const std::optional<ConfigFile> config = ReadConfigFile(file, error);
    EXPECT_EQ(config.has_value(), taken) << size;
    if (taken) {
      EXPECT_EQ(config->rest.size(), size - head.size());
    } else {
      EXPECT_EQ(error, file.string() + ": is larger than 64 KB, which no configuration file is (a label and an offset)");
    }
  }
}

TEST(ConfigFile, JunkOnLineTwoIsNamedInOneShortLine) {
  // Binary junk: the terminal is sent no control character, and the
  // message stays short however long the line.
  std::string junk = "\x1b[2J\r\x0b\x0c\x7f\xff";
  junk += std::string(5000, 'q');
  std::string error;
  ASSERT_FALSE(ParseConfigText("label\n" + junk + "\n", error));
  EXPECT_NE(error.find("line 2 is \"\\x1B[2J\\x0D\\x0B\\x0C\\x7F\\xFFqq"), std::string::npos) << error;
  for (const char c : error) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << error;
  EXPECT_LT(error.size(), 300u) << error;
  EXPECT_NE(error.find("...\""), std::string::npos) << error;
}

TEST(ConfigFile, ParsesTypedOffsetsAsDecimalNumbers) {
  // The digit-by-digit reading would make "1.5" 85 and "5-" 50.
  const std::pair<std::string, std::optional<float>> cases[] = {
      {"7", 7.0f},       {"12", 12.0f},         {"-5", -5.0f},         {"-10", -10.0f},
      {"1.5", 1.5f},     {" 5.5 ", 5.5f},       {"+2", 2.0f},          {"-.5", -0.5f},
      {"3.", 3.0f},      {"-0", 0.0f},          {"5-", std::nullopt},  {"--5", std::nullopt},
      {"-", std::nullopt}, {".", std::nullopt}, {"1.2.3", std::nullopt}, {"abc", std::nullopt},
      {"1e2", std::nullopt}, {"", std::nullopt}, {"   ", std::nullopt}, {"5 5", std::nullopt},
      // Just above the midpoint between 1 and the next single: the nearest
      // single is the upper one, which rounding through double misses.
      {"1.0000000596046448", 1.00000012f}, {"-1.0000000596046448", -1.00000012f},
      // Too small for single precision: zero hours; too large: no number.
      {"0." + std::string(50, '0') + "1", 0.0f}, {std::string(39, '9'), std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(ParseOffsetText(text), expected) << '"' << text << '"';
  }
}

TEST(ConfigFile, FormatsTheNumericTextForm) {
  const std::pair<float, std::string> cases[] = {
      {5.0f, " 5 "}, {-7.0f, "-7 "}, {0.0f, " 0 "}, {-0.0f, " 0 "},
      {12.0f, " 12 "}, {5.5f, " 5.5 "}, {-3.5f, "-3.5 "}, {0.25f, " 0.25 "},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatNumericText(value), text) << value;
}

// Singles of every scale, subnormals and those beyond any clock's offset
// included, read back from the text they are written as: the writing never
// takes a form the reading refuses, such as an exponent.
TEST(ConfigFile, NumericTextReadsBackToTheSameHours) {
  std::mt19937_64 random(5);
  for (int i = 0; i < 100000; ++i) {
    const auto bits = static_cast<std::uint32_t>(random());
    float hours = 0;
    std::memcpy(&hours, &bits, sizeof hours);
    if (!std::isfinite(hours)) continue;
    const std::string text = FormatNumericText(hours);
    ASSERT_EQ(ParseOffsetText(text), hours) << '"' << text << '"';
  }
}

TEST(ConfigFile, WritesCrLfAndReadsBackTheSameLabelAndValue) {
  const std::filesystem::path dir = test::FreshDirectory("config_round_trip");
  const std::filesystem::path file = dir / ConfigFileName();
  std::string error;
  ASSERT_TRUE(WriteConfigFile(file, ConfigFile{"My \xE9 label, kept", -3.5f, ""}, error)) << error;
  EXPECT_EQ(test::ReadFile(file), "My \xE9 label, kept\r\n-3.5 \r\n");

  const std::optional<ConfigFile> back = ReadConfigFile(file, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->label, "My \xE9 label, kept");
  EXPECT_EQ(back->hoursToUniversal, -3.5f);
  // Nothing but the file itself is left in the directory.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST(ConfigFile, MissingFileOrDirectoryIsNamedWithItsFault) {
  const std::filesystem::path dir = test::FreshDirectory("config_missing");
  std::string error;
  EXPECT_FALSE(ReadConfigFile(dir / ConfigFileName(), error));
  EXPECT_NE(error.find("TALVEN1.CFG: file not found"), std::string::npos) << error;
  std::filesystem::create_directory(dir / ConfigFileName());
  EXPECT_FALSE(ReadConfigFile(dir / ConfigFileName(), error));
  EXPECT_NE(error.find("TALVEN1.CFG: is a directory"), std::string::npos) << error;
}

TEST(ConfigFile, PipeOrDeviceIsRefusedWithoutWaiting) {
  // A pipe with no writer would block the open; an endless device would be
  // read for ever. Neither is a configuration file.
  const std::filesystem::path dir = test::FreshDirectory("config_not_a_file");
  const std::filesystem::path pipe = dir / "pipe" / ConfigFileName();
  std::filesystem::create_directories(pipe.parent_path());
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::filesystem::path device = dir / "device" / ConfigFileName();
  std::filesystem::create_directories(device.parent_path());
  std::filesystem::create_symlink("/dev/zero", device);
  for (const std::filesystem::path& path : {pipe, device}) {
    std::string error;
    EXPECT_FALSE(ReadConfigFile(path, error)) << path;
    EXPECT_NE(error.find("TALVEN1.CFG: is not a regular file"), std::string::npos) << error;
  }
}

TEST(ConfigFile, FailedWriteLeavesTheOldFileWhole) {
  const std::filesystem::path dir = test::FreshDirectory("config_write_fails");
  const std::filesystem::path file = dir / ConfigFileName();
  test::WriteFile(file, "old label\r\n 4 \r\n");
  // A directory where the temporary file would go makes the write fail even
  // for a user whom permissions do not stop.
  std::filesystem::path blocker = file;
  blocker += ".new-" + std::to_string(::getpid());
  std::filesystem::create_directory(blocker);
  std::string error;
  EXPECT_FALSE(WriteConfigFile(file, ConfigFile{"old label", 9.0f, ""}, error));
  EXPECT_NE(error.find("TALVEN1.CFG"), std::string::npos) << error;
  EXPECT_EQ(test::ReadFile(file), "old label\r\n 4 \r\n");
}

// The temporary name already taken, by a file of a killed run or by a link
// to another file: the write goes through and the other file is untouched.
TEST(ConfigFile, LeftoverTemporaryNameIsReplacedNotFollowed) {
  const std::filesystem::path dir = test::FreshDirectory("config_leftover_temp");
  const std::filesystem::path file = dir / ConfigFileName();
  const std::filesystem::path other = dir / "other";
  std::filesystem::path temp = file;
  temp += ".new-" + std::to_string(::getpid());
  for (const bool link : {false, true}) {
    test::WriteFile(file, "label\r\n 4 \r\n");
    test::WriteFile(other, "someone else's\n");
    if (link) {
      std::filesystem::create_symlink(other, temp);
    } else {
      test::WriteFile(temp, "half a file");
    }
    std::string error;
    EXPECT_TRUE(WriteConfigFile(file, ConfigFile{"label", 9.0f, ""}, error)) << error;
    EXPECT_EQ(test::ReadFile(file), "label\r\n 9 \r\n");
    EXPECT_EQ(test::ReadFile(other), "someone else's\n");
    EXPECT_FALSE(std::filesystem::is_symlink(file));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temp)));
  }
}

// Rewriting replaces the contents of the file the name leads to, as opening
// it for writing would: its permissions stay, a link to it stays a link.
TEST(ConfigFile, RewriteKeepsPermissionsAndWritesThroughALink) {
  namespace fs = std::filesystem;
  const fs::path dir = test::FreshDirectory("config_rewrite_in_place");
  const fs::path file = dir / ConfigFileName();
  test::WriteFile(file, "private\r\n 1 \r\n");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  std::string error;
  ASSERT_TRUE(WriteConfigFile(file, ConfigFile{"private", 2.0f, ""}, error)) << error;
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(test::ReadFile(file), "private\r\n 2 \r\n");
  if (::geteuid() == 0) {
    // Rewritten by the superuser, another user's file stays that user's.
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    ASSERT_TRUE(WriteConfigFile(file, ConfigFile{"private", 3.0f, ""}, error)) << error;
    struct stat owner {};
    ASSERT_EQ(::stat(file.c_str(), &owner), 0);
    EXPECT_EQ(owner.st_uid, 65534u);
    EXPECT_EQ(owner.st_gid, 65534u);
  }

  const fs::path kept = dir / "kept" / "observer.cfg";
  fs::create_directories(kept.parent_path());
  test::WriteFile(kept, "linked\r\n 3 \r\n");
  const fs::path link = dir / "linked" / ConfigFileName();
  fs::create_directories(link.parent_path());
  fs::create_symlink(fs::path("..") / "kept" / "observer.cfg", link);
  ASSERT_TRUE(WriteConfigFile(link, ConfigFile{"linked", -4.0f, ""}, error)) << error;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(test::ReadFile(kept), "linked\r\n-4 \r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(kept.parent_path()), {}), 1);
}

// A file its owner may only read is left as it is. The superuser, whom
// permissions do not stop, runs the write as the unprivileged user nobody.
TEST(ConfigFile, ReadOnlyFileIsNotReplaced) {
  namespace fs = std::filesystem;
  const fs::path dir = test::FreshDirectory("config_read_only");
  const fs::path file = dir / ConfigFileName();
  test::WriteFile(file, "guarded\r\n 5 \r\n");
  fs::permissions(file, fs::perms::owner_read);
  // Refused, with the old file whole; "" when so.
  const auto attempt = [&file]() -> std::string {
    std::string error;
    if (WriteConfigFile(file, ConfigFile{"guarded", 6.0f, ""}, error)) return "the write went through";
    if (error.find("TALVEN1.CFG: cannot be written") == std::string::npos) return "message: " + error;
    if (test::ReadFile(file) != "guarded\r\n 5 \r\n") return "the file changed";
    if (fs::status(file).permissions() != fs::perms::owner_read) return "the permissions changed";
    return "";
  };
  if (::geteuid() != 0) {
    EXPECT_EQ(attempt(), "");
  } else {
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chown(dir.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeEnds[0]);
      std::string result = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 ? attempt() : "cannot become nobody";
      if (result.empty()) result = "ok";
      [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], result.data(), result.size());
      ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string result;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(result, "ok");
    EXPECT_EQ(test::ReadFile(file), "guarded\r\n 5 \r\n");
  }
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

TEST(ConfigFile, WriteIntoMissingDirectoryFails) {
  const std::filesystem::path dir = test::FreshDirectory("config_no_dir");
  std::string error;
  EXPECT_FALSE(WriteConfigFile(dir / "absent" / ConfigFileName(), ConfigFile{"x", 1.0f, ""}, error));
  EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
}

}  // namespace
}  // namespace talven
