#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/program_harness.h"
#include "shell/script_host.h"
#include "shell/shell_test_support.h"

namespace talven {
namespace {

TEST(ScriptTest, KeyTextEscapes) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"ab", "ab"},
      {"5\\r", "5\r"},
      {"\\b\\e\\t\\\\", "\b\x1b\t\\"},
      {"\\x41\\xfF", "A\xff"},
      {" #", " #"},
      {"\\", std::nullopt},
      {"\\q", std::nullopt},
      {"\\x4", std::nullopt},
      {"\\xg1", std::nullopt},
  };
  for (const auto& [text, keys] : cases) EXPECT_EQ(ParseKeyText(text), keys) << text;
}

TEST(ScriptTest, ParsesCommandsAndSkipsBlanksAndComments) {
  std::string error;
  const auto commands = ParseScript(
      "# a session\r\n\n  keys t x\r\nwait 1.25\nclock 12-31-1999 23:59:59\n"
      "screenshot out.png\n\t# indented comment\ntext OUT.TXT\nkeys  \n",
      error);
  ASSERT_TRUE(commands) << error;
  ASSERT_EQ(commands->size(), 6u);
  using Kind = ScriptCommand::Kind;
  EXPECT_EQ((*commands)[0].kind, Kind::Keys);
  EXPECT_EQ((*commands)[0].keys, "t x");
  EXPECT_EQ((*commands)[0].line, 3);
  EXPECT_EQ((*commands)[1].waitMs, 1250);
  EXPECT_EQ((*commands)[2].argument, "12-31-1999 23:59:59");
  EXPECT_EQ((*commands)[3].kind, Kind::Screenshot);
  EXPECT_EQ((*commands)[4].kind, Kind::Text);
  EXPECT_EQ((*commands)[4].argument, "OUT.TXT");  // either case
  EXPECT_EQ((*commands)[5].keys, " ");  // a blank is a key
}

TEST(ScriptTest, MalformedLineIsNamedByNumber) {
  const std::pair<std::string, std::string> cases[] = {
      {"keys 1\nfly away\n", "line 2: unknown command \"fly\""},
      {"keys\n", "line 1: keys needs text"},
      {"keys \\q\n", "line 1: keys needs text"},
      {"\nwait\n", "line 2: wait needs a number"},
      {"wait -1\n", "line 1: wait"},
      {"wait 1e3\n", "line 1: wait"},
      {"wait 86401\n", "line 1: wait"},
      {"wait 2 s\n", "line 1: wait"},
      {"clock 02-30-2026 10:00:00\n", "line 1: clock needs a moment"},
      {"clock 2026-01-01 10:00\n", "line 1: clock"},
      {"#\n#\nscreenshot\n", "line 3: screenshot needs the name"},
      {"text   \n", "line 1: text needs the name"},
      {"Keys x\n", "line 1: unknown command"},
      // Each output under a name of its own kind only: never over the
      // configuration file, nor a picture under a text's name.
      {"keys \\r\nscreenshot TALVEN1.CFG\n", "line 2: screenshot \"TALVEN1.CFG\" does not end in .png"},
      {"text screen.png\n", "line 1: text \"screen.png\" does not end in .txt"},
      {"screenshot out.png.prf\n", "line 1: screenshot \"out.png.prf\" does not end in .png"},
  };
  for (const auto& [script, message] : cases) {
    std::string error;
    EXPECT_FALSE(ParseScript(script, error)) << script;
    EXPECT_EQ(error.substr(0, message.size()), message) << script << " -> " << error;
  }
}

// Runs a script on a program in a directory of its own.
struct Session {
  explicit Session(std::string_view name, std::string_view script) : dir(test::FreshDirectory(name)) {
    test::WriteFile(dir / "TALVEN1.CFG", "label\r\n 0 \r\n");
    std::string error;
    auto commands = ParseScript(script, error);
    EXPECT_TRUE(commands) << error;
    platform::VirtualClock clock;
    EXPECT_TRUE(clock.Set("03-15-2026 21:05:30"));
    host.emplace(std::move(*commands), clock, screen, err);
  }
  void Run() {
    Program program(screen, *host, out, err);
    program.configPath = dir / "TALVEN1.CFG";
    StartProgram(program);
    ASSERT_TRUE(ConfigureTimeOffset(program)) << err.str();
    RunMainLoop(program);
    ended = program.ended;
    state = program.state;
  }
  std::filesystem::path dir;
  platform::Screen screen;
  std::ostringstream out, err;
  std::optional<ScriptHost> host;
  bool ended = false;
  ProgramState state;
};

TEST(ScriptHostTest, WaitLetsTheClockRunSecondBySecond) {
  const std::filesystem::path dir = test::FreshDirectory("wait_session");
  Session session("wait_session",
                  "keys \\r\nwait 95.5\ntext " + (dir / "after_wait.txt").string() + "\nkeys 3\nwait 0.4\n");
  session.Run();
  EXPECT_FALSE(session.ended);
  EXPECT_TRUE(session.host->StopRequested());
  EXPECT_FALSE(session.host->Failed());
  // 21:05:30 + 95.5 s: the time lines were rewritten on every second and the
  // minutes 06 and 07 came with their redraws.
  const std::string text = test::ReadFile(dir / "after_wait.txt");
  EXPECT_EQ(test::Row(text, 17).substr(0, 24), "LT: 21: 7: 5   3/15/2026") << text;
  EXPECT_EQ(session.state.clock.minute, 7);
  EXPECT_EQ(session.state.view.identifiedSatellite, 3);
  EXPECT_EQ(session.host->Clock().Read().time, "21:07:05");
}

TEST(ScriptHostTest, CommandsRunWhenTheProgramAsksForAKey) {
  const std::filesystem::path dir = test::FreshDirectory("table_session");
  // The screenshot and text come while the data page waits for its key,
  // which the blank then is; "x" ends the program.
  Session session("table_session", "keys \\rt\ntext " + (dir / "table.txt").string() + "\nscreenshot " +
                                       (dir / "table.png").string() + "\nkeys  x\n");
  session.Run();
  EXPECT_TRUE(session.ended) << session.err.str();
  EXPECT_TRUE(std::filesystem::exists(dir / "table.png"));
  const std::string text = test::ReadFile(dir / "table.txt");
  EXPECT_NE(text.find("Julian Date :"), std::string::npos) << text;
  EXPECT_EQ(text.find("No. SATELLITE"), std::string::npos) << text;  // not the observation screen
}

TEST(ScriptHostTest, FailedScreenshotStopsTheSession) {
  const std::filesystem::path dir = test::FreshDirectory("failed_shot");
  Session session("failed_shot", "keys \\r\nscreenshot " + (dir / "no" / "such" / "dir.png").string() +
                                     "\nkeys o\nwait 5\n");
  session.Run();
  EXPECT_TRUE(session.host->Failed());
  EXPECT_TRUE(session.host->StopRequested());
  EXPECT_EQ(session.state.view.orbitsShown, 0);  // nothing after the failure ran
  EXPECT_NE(session.err.str().find("script line 2"), std::string::npos) << session.err.str();
}

// The real binary in a directory of its own: exit code, stdout and stderr.
struct BinaryRun {
  int code = -1;
  std::string out;
  std::string err;
};

// A run that hangs (a script read without end) fails on the timeout.
BinaryRun RunTalven(const std::filesystem::path& dir, const std::string& arguments) {
  const std::string command = "cd '" + dir.string() + "' && timeout 120 '" + TALVEN_BINARY + "' " + arguments +
                              " >stdout.txt 2>stderr.txt";
  const int status = std::system(command.c_str());
  BinaryRun run;
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = test::ReadFile(dir / "stdout.txt");
  run.err = test::ReadFile(dir / "stderr.txt");
  return run;
}

TEST(HeadlessBinaryTest, RunsAWholeSessionFromAScript) {
  const std::filesystem::path dir = test::FreshDirectory("binary_session");
  test::WriteFile(dir / "TALVEN1.CFG", "Observer notes\r\n 0 \r\n");
  test::WriteFile(dir / "session.txt",
                  "# offset, data page, a date, zoom, a moon, help, exit\n"
                  "keys 1.5\\r\n"
                  "wait 2\n"
                  "keys t\n"
                  "screenshot table.png\n"
                  "keys \\r\n"
                  "keys d1\\r1\\r2003\\r0\\r30\\r\n"
                  "keys Zz6\n"
                  "wait 1.5\n"
                  "text observation.txt\n"
                  "keys h\\r\\r\n"
                  "screenshot observation.png\n"
                  "keys x\n"
                  "keys this is never typed\n");
  const BinaryRun run = RunTalven(dir, "--headless --clock '03-15-2026 21:05:30' --script session.txt");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(test::ReadFile(dir / "TALVEN1.CFG"), "Observer notes\r\n 1.5 \r\n");
  EXPECT_TRUE(std::filesystem::exists(dir / "table.png"));
  EXPECT_TRUE(std::filesystem::exists(dir / "observation.png"));
  const std::string observation = test::ReadFile(dir / "observation.txt");
  // UT 0:30 on 1 January 2003 is 22:30 local on the day before with the offset 1.5.
  EXPECT_NE(test::Row(observation, 17).find("12/31/2002"), std::string::npos) << observation;
  EXPECT_EQ(test::Row(observation, 18).substr(0, 24), "UT:  0:30: 0   1/ 1/2003") << observation;
  // The exit screen is left in the terminal with the credit lines at their rows.
  EXPECT_NE(test::Row(run.out, 14).find("December 2026"), std::string::npos) << run.out;
  EXPECT_NE(test::Row(run.out, 11).find("the talven developers"), std::string::npos) << run.out;
}

TEST(HeadlessBinaryTest, RefusesBadArgumentsScriptsAndFiles) {
  struct Case {
    const char* arguments;
    const char* script;  // written to script.txt when not null
    bool configFile;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {"--headless --script script.txt", "keys \\r\nwait 1\nwiat 2\n", true, 2, "line 3"},
      {"--headless --clock '13-01-2026 10:00:00' --script script.txt", "keys x\n", true, 2, "--clock"},
      {"--headless --frobnicate", nullptr, true, 2, "unknown option"},
      {"--headless --palette dusk --script script.txt", "keys x\n", true, 2, "--palette \"dusk\" is none of day, night"},
      {"--headless --script", nullptr, true, 2, "needs a value"},
      {"--headless --clock '01-01-2026 00:00:00' --clock '01-01-2026 00:00:00'", nullptr, true, 2, "given twice"},
      // A control character in a script cannot reach the terminal.
      {"--headless --script script.txt", "bo\x1b[31mgus\n", true, 2, "line 1: unknown command \"bo\\x1B[31mgus\""},
      {"--headless --script absent.txt", nullptr, true, 1, "absent.txt"},
      {"--headless --script .", nullptr, true, 1, "script .: is a directory"},
      // Streams that never end: a device is refused by name, and a stream
      // on standard input at its first line that passes 1 MB.
      {"--headless --script /dev/zero", nullptr, true, 1, "script /dev/zero: is not a regular file"},
      {"--headless --script fifo", nullptr, true, 1, "script fifo: is not a regular file"},
      {"--headless </dev/zero", nullptr, true, 2, "script on standard input, line 1: longer than 1 MB"},
      {"--headless --script script.txt", "keys \\r\n# one line too long\n", true, 2, "line 3: longer than 1 MB"},
      {"--help x", nullptr, true, 2, "--help takes nothing after it, not \"x\""},
      {"--version --help", nullptr, true, 2, "--version takes nothing after it"},
      {"--headless --script script.txt", "keys x\n", false, 1, "TALVEN1.CFG: file not found"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path dir = test::FreshDirectory("binary_refusals");
    if (c.configFile) test::WriteFile(dir / "TALVEN1.CFG", "label\r\n 0 \r\n");
    if (c.script != nullptr) {
      std::string script = c.script;
      if (script.find("too long") != std::string::npos) script += "keys " + std::string(std::size_t{1} << 20, 'a') + "\n";
      test::WriteFile(dir / "script.txt", script);
    }
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);  // no writer: opening it to read would block
    const BinaryRun run = RunTalven(dir, c.arguments);
    EXPECT_EQ(run.code, c.code) << c.arguments;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << ": " << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.arguments << ": one line, " << run.err;
    EXPECT_EQ(run.out, "") << c.arguments;  // nothing ran
    if (c.configFile) {
      EXPECT_EQ(test::ReadFile(dir / "TALVEN1.CFG"), "label\r\n 0 \r\n");
    }
  }
}

// The key v remembered in TALVEN1.PRF, read by the next session, and the
// option overriding it for one session only.
TEST(HeadlessBinaryTest, TheViewChosenByKeyIsReadAtTheNextStartUnlessAnOptionOverridesIt) {
  const std::filesystem::path dir = test::FreshDirectory("binary_choices");
  test::WriteFile(dir / "TALVEN1.CFG", "label\r\n 0 \r\n");
  test::WriteFile(dir / "turn.txt", "keys \\r\nwait 1\nkeys vv\ntext turned.txt\n");
  test::WriteFile(dir / "look.txt", "keys \\r\nwait 1\ntext looked.txt\n");
  const std::string clock = "--clock '03-15-2026 21:05:30' ";
  const BinaryRun turn = RunTalven(dir, "--headless " + clock + "--script turn.txt");
  ASSERT_EQ(turn.code, 0) << turn.err;
  EXPECT_EQ(test::ReadFile(dir / "TALVEN1.PRF"), "model=classic\r\norientation=direct\r\npalette=day\r\n");
  // The eye's view: north up, east on the left.
  const std::string turned = test::ReadFile(dir / "turned.txt");
  EXPECT_EQ(test::Row(turned, 1).substr(37, 5), "NORTH") << turned;
  EXPECT_EQ(test::Row(turned, 6).substr(0, 1), "E") << turned;

  const BinaryRun look = RunTalven(dir, "--headless " + clock + "--script look.txt");
  ASSERT_EQ(look.code, 0) << look.err;
  EXPECT_EQ(test::ReadFile(dir / "looked.txt"), turned);

  const BinaryRun given =
      RunTalven(dir, "--headless " + clock + "--orientation inverted --model=precise --script look.txt");
  ASSERT_EQ(given.code, 0) << given.err;
  const std::string looked = test::ReadFile(dir / "looked.txt");
  EXPECT_EQ(test::Row(looked, 1).substr(37, 5), "SOUTH") << looked;
  EXPECT_EQ(test::ReadFile(dir / "TALVEN1.PRF"), "model=classic\r\norientation=direct\r\npalette=day\r\n");

  for (const char* bad : {"--model exact", "--orientation sideways", "--model"}) {
    const BinaryRun run = RunTalven(dir, std::string("--headless ") + bad + " --script look.txt");
    EXPECT_EQ(run.code, 2) << bad;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << bad << ": one line, " << run.err;
  }
}

// A preferences file that was not read as one is never replaced: what the
// name leads to keeps its contents and its kind, and the view chosen holds
// for the session, said once.
TEST(HeadlessBinaryTest, WhatWasNotReadAsPreferencesIsNeverReplaced) {
  const std::filesystem::path dir = test::FreshDirectory("binary_foreign_preferences");
  test::WriteFile(dir / "TALVEN1.CFG", "label\r\n 0 \r\n");
  test::WriteFile(dir / "script.txt", "keys \\r\nkeys mvn\ntext screen.txt\nkeys x\n");
  test::WriteFile(dir / "passwd", "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1:daemon:/usr/sbin:/bin/sh\n");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  // A private node of the null device where the test may make one (as root).
  const bool device = ::mknod((dir / "null").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
  for (const char* target : {"passwd", "fifo", "null"}) {
    if (std::string(target) == "null" && !device) continue;
    SCOPED_TRACE(target);
    std::filesystem::remove(dir / "TALVEN1.PRF");
    std::filesystem::create_symlink(target, dir / "TALVEN1.PRF");
    const BinaryRun run = RunTalven(dir, "--headless --clock '03-15-2026 21:05:30' --script script.txt");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;  // what was read, what was not done
    EXPECT_NE(run.err.find("TALVEN1.PRF: not replaced, as it was not read as a preferences file; the view is kept "
                           "for this session only"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "TALVEN1.PRF"));
    // The session still shows the choices: the precise model's title, the eye's view.
    EXPECT_EQ(test::Row(test::ReadFile(dir / "screen.txt"), 1).substr(37, 5), "NORTH");
  }
  EXPECT_EQ(test::ReadFile(dir / "passwd"), "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1:daemon:/usr/sbin:/bin/sh\n");
  struct stat status {};
  ASSERT_EQ(::lstat((dir / "fifo").c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  if (device) {
    ASSERT_EQ(::lstat((dir / "null").c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
  }
}

// The user's own lines of both files survive a save of the offset and of
// the view.
TEST(HeadlessBinaryTest, SavesKeepTheUsersOwnLines) {
  const std::filesystem::path dir = test::FreshDirectory("binary_kept_lines");
  test::WriteFile(dir / "TALVEN1.CFG", "label\r\n 0 \r\nthe 8-inch on the roof\r\n");
  test::WriteFile(dir / "TALVEN1.PRF", "# set by hand\r\nmodel=classic\r\nlater=yes\r\n");
  test::WriteFile(dir / "script.txt", "keys 5.5\\r\nkeys v\nkeys x\n");
  const BinaryRun run = RunTalven(dir, "--headless --clock '03-15-2026 21:05:30' --script script.txt");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(test::ReadFile(dir / "TALVEN1.CFG"), "label\r\n 5.5 \r\nthe 8-inch on the roof\r\n");
  EXPECT_EQ(test::ReadFile(dir / "TALVEN1.PRF"),
            "# set by hand\r\nmodel=classic\r\nlater=yes\r\norientation=mirrored\r\npalette=day\r\n");
}

// The program started in a folder with its outputs in stdout.txt and
// stderr.txt, the signals at their defaults whatever the test runs under.
pid_t StartTalven(const std::filesystem::path& dir, const std::vector<std::string>& arguments) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGTERM, SIG_DFL);
  if (::chdir(dir.c_str()) != 0) ::_exit(126);
  const int out = ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
  std::vector<char*> argv{const_cast<char*>(TALVEN_BINARY)};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(TALVEN_BINARY, argv.data());
  ::_exit(127);
}

// Waits up to ten seconds for the file to appear.
bool Appears(const std::filesystem::path& file) {
  for (int tries = 0; tries < 1000; ++tries) {
    if (std::filesystem::exists(file)) return true;
    ::usleep(10000);
  }
  return false;
}

std::vector<std::string> Temporaries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".new-") != std::string::npos) names.push_back(name);
  }
  return names;
}

// SIGINT and SIGTERM end a session as they end the window's, through the
// exit screen and never halfway through a save; what SIGKILL leaves is
// removed by the next start.
TEST(HeadlessBinaryTest, SignalsEndTheSessionAsTheWindowDoesAndLeaveNoTemporaries) {
  const std::filesystem::path dir = test::FreshDirectory("binary_signals");
  test::WriteFile(dir / "TALVEN1.CFG", "label\r\n 0 \r\n");
  // Days of saves of the view and of waits: far longer than the test waits.
  std::string script = "keys \\r\n";
  for (int i = 0; i < 200; ++i) script += "keys v\nwait 86400\n";
  test::WriteFile(dir / "script.txt", script);
  const std::vector<std::string> session = {"--headless", "--clock", "03-15-2026 21:05:30", "--script", "script.txt"};
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    std::filesystem::remove(dir / "TALVEN1.PRF");
    const pid_t talven = StartTalven(dir, session);
    // The first save is made once the session runs.
    ASSERT_TRUE(Appears(dir / "TALVEN1.PRF"));
    ::usleep(100000);
    ASSERT_EQ(::kill(talven, signal), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(talven, &status, 0), talven);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << test::ReadFile(dir / "stderr.txt");
    EXPECT_NE(test::ReadFile(dir / "stdout.txt").find(CreditLines().front()), std::string::npos);
    EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
  }

  const pid_t killed = StartTalven(dir, session);
  ::usleep(100000);
  ::kill(killed, SIGKILL);
  ::waitpid(killed, nullptr, 0);
  // As a save cut off there would leave it, and one of a live process.
  const std::string left = "TALVEN1.PRF.new-" + std::to_string(killed);
  const std::string live = "TALVEN1.CFG.new-" + std::to_string(::getpid());
  test::WriteFile(dir / left, "model=");
  test::WriteFile(dir / live, "label");
  test::WriteFile(dir / "look.txt", "keys \\r\n");
  const BinaryRun next = RunTalven(dir, "--headless --clock '03-15-2026 21:05:30' --script look.txt");
  EXPECT_EQ(next.code, 0) << next.err;
  EXPECT_EQ(Temporaries(dir), std::vector<std::string>{live});
}

// Output that never arrives is a failure, whatever printed it.
TEST(HeadlessBinaryTest, StandardOutputThatCannotBeWrittenFails) {
  const std::filesystem::path dir = test::FreshDirectory("binary_full");
  test::WriteFile(dir / "TALVEN1.CFG", "label\r\n 0 \r\n");
  test::WriteFile(dir / "script.txt", "keys \\r\n");
  for (const char* arguments : {"--help", "--version", "--headless --clock '01-01-2026 00:00:00' --script script.txt"}) {
    const std::string command = "cd '" + dir.string() + "' && '" + TALVEN_BINARY + "' " + arguments +
                                " >/dev/full 2>stderr.txt";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << arguments;
    EXPECT_NE(test::ReadFile(dir / "stderr.txt").find("standard output could not be written"), std::string::npos)
        << arguments;
  }
}

// A stream of lines that never ends stops at 64 MB, with the line there.
TEST(HeadlessBinaryTest, ScriptPastSixtyFourMegabytesIsRefused) {
  const std::filesystem::path dir = test::FreshDirectory("binary_endless");
  test::WriteFile(dir / "TALVEN1.CFG", "label\r\n 0 \r\n");
  const std::string command = "cd '" + dir.string() + "' && yes 'keys a' | timeout 60 '" + TALVEN_BINARY +
                              "' --headless >stdout.txt 2>stderr.txt";
  const int status = std::system(command.c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2);
  // 64 MB of 7-byte lines: line 9586981 carries the text past the limit.
  EXPECT_EQ(test::ReadFile(dir / "stderr.txt"),
            "talven: script on standard input, line 9586981: the script goes on past 64 MB, more than any script "
            "needs\n");
  EXPECT_EQ(test::ReadFile(dir / "stdout.txt"), "");
}

TEST(HeadlessBinaryTest, ReadsTheScriptFromStandardInput) {
  const std::filesystem::path dir = test::FreshDirectory("binary_stdin");
  test::WriteFile(dir / "TALVEN1.CFG", "label\r\n 0 \r\n");
  test::WriteFile(dir / "script.txt", "keys -5\\r\ntext screen.txt\n");
  const BinaryRun run = RunTalven(dir, "--headless --clock '01-01-2026 00:00:00' < script.txt");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(test::ReadFile(dir / "TALVEN1.CFG"), "label\r\n-5 \r\n");
  // The script's end ends the session through the exit screen.
  EXPECT_NE(run.out.find("Released December 2026"), std::string::npos) << run.out;
  EXPECT_NE(test::ReadFile(dir / "screen.txt").find("UT: 19: 0: 0  12/31/2025"), std::string::npos);
}

// --help and -h after a command print that command's usage and exit 0,
// wherever among its arguments they stand.
TEST(HeadlessBinaryTest, EveryCommandPrintsItsOwnUsageForHelp) {
  const std::filesystem::path dir = test::FreshDirectory("binary_help");
  const char* commands[] = {"ephemeris", "snapshot", "table", "events", "chart", "--headless"};
  for (const char* command : commands) {
    for (const char* help : {"--help", "-h"}) {
      const BinaryRun run = RunTalven(dir, std::string(command) + " --moons titan " + help);
      EXPECT_EQ(run.code, 0) << command << " " << help << ": " << run.err;
      EXPECT_EQ(run.out.rfind(std::string("Usage:\n  talven ") + command + " ", 0), 0u) << run.out;
      for (const char* other : commands) {
        if (other == command) continue;
        EXPECT_EQ(run.out.find(std::string("  talven ") + other + " "), std::string::npos)
            << command << " prints " << other << "'s usage too";
      }
    }
  }
}

}  // namespace
}  // namespace talven
