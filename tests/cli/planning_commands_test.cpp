// talven events and talven chart from the command line: bad arguments get
// one line and exit 2 with nothing written; good ones their output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command_test_support.h"
#include "shell/shell_test_support.h"
#include "cli/commands.h"

namespace talven {
namespace {

using test::CommandRun;
using test::Invoke;

// Each case runs the command in-process through Invoke and meets the same six checks, so a new
// kind of refusal needs only a new row. The rows must not be empty, since every failure message
// prints args[0].
TEST(EventsCommand, BadArgumentsGetOneLineAndExitTwo) {
  // The --site rows walk through its parts: a lone latitude, values past 90 and 180 degrees, text
  // that is no finite number, a third part that is too large or empty, a fourth part, and trailing
  // letters. --visible is refused here because no --site stands beside it. An option given twice
  // is refused too, even where each value would do by itself.
  const std::vector<std::vector<std::string>> cases = {
      {"--from", "2027-13-01 00:00"},
      {"--from", "2100-02-29 00:00"},  // the program's own calendar has it, the sky's does not
      {"--from", "2027-01-02 00:00", "--to", "2027-01-01 00:00"},
      {"--from", "1000-01-01 00:00", "--to", "2001-01-01 00:00"},  // more than 1000 years
      {"--moons", "Mimas,Pluto"},
      {"--moons", "9"},
      {"--moons", ""},
      {"--moons", "Titan,"},
      {"--moons", "Titan,6"},  // the same moon twice is a slip for another
      {"--kinds", "transit"},
      {"--kinds", "opposition,opposition"},
      {"--site", "48.2"},
      {"--site", "91,16"},
      {"--site", "0,200"},
      {"--site", "0,-180.5"},
      {"--site", "abc"},
      {"--site", "nan,16"},
      {"--site", "48.2,16.4,3,4"},
      {"--site", "48.2,16.4,10000"},
      {"--site", "48.2,16.4,"},
      {"--site", "48.2,16.4x"},
      {"--visible"},
      {"--offset", "25"},
      {"--format", "xml"},
      {"--contacts", "edge"},
      {"--shadow", "dark"},
      {"--from", "2027-01-01 00:00", "--from", "2027-01-02 00:00"},
      {"--frobnicate"},
      // What is quoted is cut: a value of 131,071 characters gets a short line.
      {"--moons", std::string(131071, 'x')},
      {"--site", "\x1b]0;title\x07" + std::string(5000, '9')},
  };
  for (const auto& args : cases) {
    const CommandRun run = Invoke(RunEventsCommand, args);
    EXPECT_EQ(run.code, 2) << args[0];
    EXPECT_EQ(run.out, "") << args[0];
    // rfind with position 0 can match only at the start, so this is a prefix test. It also covers
    // the next check: for an empty message find gives npos and size() - 1 wraps round to the same
    // value, so only this line would fail.
    EXPECT_EQ(run.err.rfind("talven events: ", 0), 0u) << run.err;
    // The first newline must be the last character, which means exactly one line, and a finished
    // one.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    // The bound matters for the rows with 131,071 and 5,000 characters, which would break it if
    // the value were quoted whole.
    EXPECT_LT(run.err.size(), 1000u) << args[0];
    // The last --site row begins with a terminal escape sequence; its escape byte must not come
    // through in the quoted text.
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
  }
}

// Names are given in mixed case and in the opposite order to the numbers 1 and 6, and the whole
// outputs must agree. So neither letter case nor the order of the list may change the rows or
// their sequence.
TEST(EventsCommand, MoonsByNameOrNumberKindsAndLocalTime) {
  const std::vector<std::string> base = {"--from", "2027-01-01 00:00", "--to", "2027-01-03 00:00", "--format", "csv"};
  std::vector<std::string> byName = base, byNumber = base;
  byName.insert(byName.end(), {"--moons", "titan,MIMAS", "--kinds", "elongation-east,transit-start"});
  byNumber.insert(byNumber.end(), {"--moons", "1,6", "--kinds", "elongation-east,transit-start"});
  const CommandRun named = Invoke(RunEventsCommand, byName);
  ASSERT_EQ(named.code, 0) << named.err;
  EXPECT_EQ(named.out, Invoke(RunEventsCommand, byNumber).out);
  std::istringstream lines(named.out);
  std::string line;
  // The header is read off first, so that the loop below counts and checks event rows only.
  std::getline(lines, line);
  EXPECT_EQ(line, "ut,moon,kind,seen,magnitudeLoss,utSeconds,by,contact,type,share,magnitudeDrop");
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    // The commas on both sides make this match a whole cell. That works because moon and kind are
    // inner columns, never the first or last of a row.
    EXPECT_TRUE(line.find(",Mimas,") != std::string::npos || line.find(",Titan,") != std::string::npos) << line;
    EXPECT_TRUE(line.find(",elongation-east,") != std::string::npos ||
                line.find(",transit-start,") != std::string::npos)
        << line;
  }
  // Mimas turns east twice in two days at least.
  EXPECT_GE(count, 2);

  // With --offset a column "local" appears straight after "ut", and the rest keep their order.
  std::vector<std::string> local = base;
  local.insert(local.end(), {"--offset", "-1.5", "--moons", "1", "--kinds", "elongation-east"});
  const CommandRun withLocal = Invoke(RunEventsCommand, local);
  std::istringstream localLines(withLocal.out);
  std::getline(localLines, line);
  EXPECT_EQ(line, "ut,local,moon,kind,seen,magnitudeLoss,utSeconds,by,contact,type,share,magnitudeDrop");
  std::getline(localLines, line);
  // Local time is universal time less the offset.
  const std::string ut = line.substr(0, 16);
  // A moment is written as 16 characters, "YYYY-MM-DD HH:MM", at 0 to 15; the comma is at 16, so
  // the local one starts at 17.
  const std::string there = line.substr(17, 16);
  // Less an offset of -1.5 hours is 90 minutes more. The remainder by 1440 carries the sum over
  // midnight: 23:10 is 1390, plus 90 is 1480, which leaves 40, or 00:40. Only the time of day is
  // compared.
  EXPECT_EQ(std::stoi(there.substr(11, 2)) * 60 + std::stoi(there.substr(14, 2)),
            ((std::stoi(ut.substr(11, 2)) * 60 + std::stoi(ut.substr(14, 2)) + 90) % 1440))
      << line;
}

// The window covers seven nights at one site. Each row that --visible lets through is checked
// against the limits on the altitudes printed in that same row.
TEST(EventsCommand, VisibleKeepsTheNightsWithSaturnUp) {
  const CommandRun run = Invoke(RunEventsCommand, {"--from", "2027-01-01 00:00", "--to", "2027-01-08 00:00", "--site",
                                                "48.2,16.4", "--visible", "--format", "csv"});
  ASSERT_EQ(run.code, 0) << run.err;
  std::istringstream lines(run.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line,
            "ut,moon,kind,seen,saturnAltitudeDeg,sunAltitudeDeg,magnitudeLoss,utSeconds,by,contact,type,share,"
            "magnitudeDrop");
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    // The altitudes stand after the seen flag, the moment to the second
    // after an eclipse's loss.
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
    // getline yields no cell after a final comma, so a row whose last column is empty splits into
    // fewer cells than the header has. Eight are enough for the highest index used below, 7.
    ASSERT_GE(fields.size(), 8u) << line;
    EXPECT_EQ(fields[7].size(), std::string("YYYY-MM-DD HH:MM:SS").size()) << line;
    // Saturn must stand at least 10 degrees above the horizon, and the Sun at least 12 degrees
    // below it.
    EXPECT_GE(std::stod(fields[4]), 10) << line;
    EXPECT_LE(std::stod(fields[5]), -12) << line;
    EXPECT_NE(line.find(",1,"), std::string::npos) << line;  // seen
  }
  // Saturn stands in the evening sky in January 2027: some events each night.
  EXPECT_GT(count, 10);
}

// Every case but the last two names the same PNG, so one look after the loop shows whether a
// refused run wrote it.
TEST(ChartCommand, BadArgumentsGetOneLineAndWriteNothing) {
  const std::filesystem::path dir = std::filesystem::path(TALVEN_TEST_OUTPUT_DIR) / "chart-command";
  std::filesystem::create_directories(dir);
  const std::string png = (dir / "bad.png").string();
  // A file left by an earlier run would make the final check fail. Removing one that does not
  // exist is no error.
  std::filesystem::remove(png);
  // --month wants two digits and a real month, and excludes --from and --to, which in turn must
  // come together. January 1 to March 15 is 31 + 28 + 14 = 73 days, too long for a page. The last
  // two rows have an unknown extension and no output at all.
  const std::vector<std::vector<std::string>> cases = {
      {"--month", "2027-1", "-o", png},
      {"--month", "2027-13", "-o", png},
      {"--month", "2027-01", "--from", "2027-01-01 00:00", "--to", "2027-01-02 00:00", "-o", png},
      {"--from", "2027-01-01 00:00", "-o", png},
      {"--from", "2027-01-01 00:00", "--to", "2027-03-15 00:00", "-o", png},  // longer than a page shows
      {"--from", "2027-01-02 00:00", "--to", "2027-01-01 00:00", "-o", png},
      {"--orientation", "upside", "-o", png},
      {"--moons", "Phoebe", "-o", png},
      {"--month", "2027-01", "-o", (dir / "bad.gif").string()},
      {"--month", "2027-01"},
  };
  for (const auto& args : cases) {
    const CommandRun run = Invoke(RunChartCommand, args);
    // Each row has at least two elements, so args[1] can be read; keep that when adding one.
    EXPECT_EQ(run.code, 2) << args[0] << " " << args[1];
    EXPECT_EQ(run.err.rfind("talven chart: ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
  EXPECT_FALSE(std::filesystem::exists(png));
}

// Here the arguments are good and the writing fails, hence exit 1 rather than 2. There are two
// causes: the parent directory is missing, or a directory already has the output's name.
TEST(ChartCommand, AnOutputThatCannotBeWrittenIsExitOneAndLeavesNothing) {
  const std::filesystem::path dir = std::filesystem::path(TALVEN_TEST_OUTPUT_DIR) / "chart-unwritable";
  // The final listing must show this run's traces only, so whatever an earlier run left goes
  // first.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "a-directory.png");
  const std::filesystem::path outputs[] = {dir / "no-such-dir" / "a.svg", dir / "a-directory.png"};
  for (const std::filesystem::path& output : outputs) {
    const CommandRun run = Invoke(RunChartCommand, {"--month", "2027-01", "-o", output.string()});
    EXPECT_EQ(run.code, 1) << output;
    EXPECT_EQ(run.err.rfind("talven chart: cannot write " + output.string(), 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
  // Nothing but the directory that was there: no temporary file left behind.
  std::vector<std::filesystem::path> left;
  // The walk goes into subdirectories, so it would also find a "no-such-dir" that the command had
  // created for itself.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) left.push_back(entry.path());
  EXPECT_EQ(left, std::vector<std::filesystem::path>{dir / "a-directory.png"});
}

// The chart is written through a symbolic link to an existing file. Renaming a new file over the
// link would turn it into a plain file, and replacing the target carelessly would lose its mode.
TEST(ChartCommand, ALinkStaysALinkAndTheFileKeepsItsPermissions) {
  const std::filesystem::path dir = std::filesystem::path(TALVEN_TEST_OUTPUT_DIR) / "chart-link";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path real = dir / "real.svg";
  const std::filesystem::path link = dir / "link.svg";
  // The stream is a temporary that closes at the end of the statement, so the old content is on
  // disk before the command runs.
  std::ofstream(real) << "old";
  // Read and write for the owner alone is narrower than a new file usually gets, so a target made
  // afresh with default permissions would show.
  std::filesystem::permissions(real, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // The target is relative and is resolved from the link's own directory, not from the working
  // directory.
  std::filesystem::create_symlink("real.svg", link);
  const CommandRun run = Invoke(RunChartCommand, {"--from", "2027-01-01 00:00", "--to", "2027-01-02 00:00", "-o",
                                                  link.string()});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(std::filesystem::status(real).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // Reading the real file, not the link, proves that the new chart went to the target and replaced
  // "old".
  std::ifstream file(real);
  std::string start(5, '\0');
  file.read(start.data(), 5);
  EXPECT_EQ(start, "<?xml");
}

// A chart that succeeds says nothing, also in the sanitized build with the
// program's own suppressions: what cairo and fontconfig keep is freed, so
// no leak is reported and no suppression is used (whose use the leak
// checker would print).
TEST(ChartCommand, SuccessPrintsNothingOnStandardError) {
  const std::filesystem::path dir = test::FreshDirectory("chart-quiet");
  // The program runs as a process of its own because leaks are checked when a process exits. After
  // cd the relative names fall in the fresh directory, and if cd fails the program is not started
  // and the status is not 0. The single quotes keep paths with spaces whole, so no path may
  // contain a single quote.
  const std::string command = "cd '" + dir.string() + "' && LSAN_OPTIONS=suppressions='" +
                              TALVEN_LSAN_SUPPRESSIONS + "' '" + TALVEN_BINARY +
                              "' chart --month 2027-01 -o chart.png >stdout.txt 2>stderr.txt";
  const int status = std::system(command.c_str());
  // An end that is not a normal exit becomes -1, which can never pass for success.
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
  EXPECT_EQ(test::ReadFile(dir / "stderr.txt"), "");
  EXPECT_EQ(test::ReadFile(dir / "stdout.txt"), "");
  EXPECT_EQ(test::ReadFile(dir / "chart.png").substr(0, 4), "\x89PNG");
}

// The first bytes of each file tell its real format whatever its name. "a.SVG" shows that the case
// of the extension does not matter.
TEST(ChartCommand, TheExtensionChoosesTheFormat) {
  const std::filesystem::path dir = std::filesystem::path(TALVEN_TEST_OUTPUT_DIR) / "chart-command";
  std::filesystem::create_directories(dir);
  const std::pair<const char*, const char*> kinds[] = {{"a.png", "\x89PNG"}, {"a.SVG", "<?xml"}, {"a.pdf", "%PDF"}};
  for (const auto& [name, magic] : kinds) {
    const std::string path = (dir / name).string();
    const CommandRun run = Invoke(RunChartCommand, {"--from", "2027-01-01 00:00", "--to", "2027-01-03 00:00",
                                                 "--orientation", "direct", "--moons", "1,2,6", "-o", path});
    ASSERT_EQ(run.code, 0) << run.err;
    std::ifstream file(path, std::ios::binary);
    // The buffer is as long as the expected start, 4 or 5 bytes. A shorter file leaves zero bytes
    // in it and fails the comparison.
    std::string start(std::string(magic).size(), '\0');
    file.read(start.data(), static_cast<std::streamsize>(start.size()));
    EXPECT_EQ(start, magic) << name;
  }
}

}  // namespace
}  // namespace talven
