// The program in a real window on an Xvfb server, driven by real key events,
// against the headless render of the same session.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "platform/headless.h"
#include "window/x11_session.h"

namespace talven::window_test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The clock stands still, so the window and the headless run see the same
// moment however long each takes.
constexpr char kStillClock[] = "03-15-2026 21:30:30";
constexpr char kConfigText[] = "Saturn at the telescope\r\n 0 \r\n";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A fresh directory with a configuration file, as the program is run from.
fs::path MakeSessionDirectory(const std::string& name) {
  const fs::path directory = fs::path(TALVEN_TEST_OUTPUT_DIR) / "window" / name;
  fs::remove_all(directory);
  fs::create_directories(directory);
  WriteFile(directory / "TALVEN1.CFG", kConfigText);
  return directory;
}

std::optional<RgbImage> ReadPng(const fs::path& path, std::string& error) {
  std::vector<platform::Rgb> pixels;
  RgbImage image;
  if (!platform::ReadPngRgb(path.string(), pixels, image.width, image.height, error)) return std::nullopt;
  for (const platform::Rgb& p : pixels) image.rgb.insert(image.rgb.end(), {p.r, p.g, p.b});
  return image;
}

// "" when equal, else how they differ.
std::string Difference(const RgbImage& actual, const RgbImage& expected) {
  if (actual.width != expected.width || actual.height != expected.height) {
    return "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) + ", expected " +
           std::to_string(expected.width) + "x" + std::to_string(expected.height);
  }
  std::size_t count = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < actual.rgb.size(); i += 3) {
    if (actual.rgb[i] != expected.rgb[i] || actual.rgb[i + 1] != expected.rgb[i + 1] ||
        actual.rgb[i + 2] != expected.rgb[i + 2]) {
      if (count++ == 0) first = i / 3;
    }
  }
  if (count == 0) return "";
  const auto x = static_cast<int>(first % static_cast<std::size_t>(actual.width));
  const auto y = static_cast<int>(first / static_cast<std::size_t>(actual.width));
  return std::to_string(count) + " pixels differ, the first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// The program's own suppressions, as `make test-asan` and a user of the
// sanitized build run with: a window session must end with code 0 under
// them, so they must cover what the window's system libraries keep.
fs::path LeakSuppressions() { return TALVEN_LSAN_SUPPRESSIONS; }

// The picture scaled by whole pixels and placed at (left, top) in a black
// window of the given size.
RgbImage Framed(const RgbImage& picture, int scale, int left, int top, int width, int height) {
  RgbImage framed{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height) * 3, 0)};
  for (int y = 0; y < picture.height * scale; ++y) {
    for (int x = 0; x < picture.width * scale; ++x) {
      const auto from = static_cast<std::size_t>((y / scale) * picture.width + x / scale) * 3;
      const auto to = static_cast<std::size_t>((top + y) * width + left + x) * 3;
      for (int c = 0; c < 3; ++c) framed.rgb[to + c] = picture.rgb[from + c];
    }
  }
  return framed;
}

class RealWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    auto server = XvfbServer::Start(1600, 1200, error);
    if (server) {
      server_.emplace(std::move(*server));
    } else {
      serverError_ = error;
    }
  }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(server_) << serverError_;
    std::string error;
    auto session = XSession::Open(server_->Display(), error);
    ASSERT_TRUE(session) << error;
    x_.emplace(std::move(*session));
  }

  // talven in its window at scale 1 on the still clock, with the window
  // found and holding the keyboard focus.
  std::optional<Process> StartWindow(const fs::path& directory, WindowId& window,
                                     const std::vector<std::string>& scale = {"--scale", "1"}) {
    Process::Options options;
    options.workingDirectory = directory;
    options.setEnvironment = {"DISPLAY=" + server_->Display(),
                              "LSAN_OPTIONS=suppressions=" + LeakSuppressions().string()};
    options.unsetEnvironment = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    options.stdoutFile = directory / "window-stdout.txt";
    options.stderrFile = directory / "window-stderr.txt";
    std::string error;
    std::vector<std::string> argv = {TALVEN_BINARY, "--clock", kStillClock};
    argv.insert(argv.end(), scale.begin(), scale.end());
    auto process = Process::Start(argv, options, error);
    EXPECT_TRUE(process) << error;
    if (!process) return std::nullopt;
    window = x_->FindWindow(process->Pid(), 30s);
    EXPECT_NE(window, 0u) << "no window of process " << process->Pid() << " appeared; windows:"
                          << x_->DescribeWindows() << "; stderr: " << ReadFile(directory / "window-stderr.txt");
    if (window == 0) return std::nullopt;
    x_->Focus(window);
    return process;
  }

  // Waits until the window shows the expected picture; on a timeout writes
  // what it showed beside the expected image and says how they differ.
  void ExpectWindowShows(WindowId window, const fs::path& expectedPng, const std::string& step) {
    std::string error;
    const auto expected = ReadPng(expectedPng, error);
    ASSERT_TRUE(expected) << error;
    ExpectWindowShows(window, *expected, expectedPng, step);
  }

  void ExpectWindowShows(WindowId window, const RgbImage& expected, const fs::path& expectedPng,
                         const std::string& step) {
    std::string error;
    std::optional<RgbImage> actual;
    std::string difference = "no capture";
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
      actual = x_->Capture(window);
      if (actual) {
        difference = Difference(*actual, expected);
        if (difference.empty()) return;
      }
      std::this_thread::sleep_for(20ms);
    }
    fs::path actualPng = expectedPng;
    actualPng.replace_filename(expectedPng.stem().string() + "-actual.png");
    if (actual && !WritePngImage(*actual, actualPng, error)) ADD_FAILURE() << error;
    ADD_FAILURE() << "after " << step << ": the window differs from " << expectedPng << ": " << difference
                  << "; it showed " << actualPng;
  }

  static inline std::optional<XvfbServer> server_;
  static inline std::string serverError_;
  std::optional<XSession> x_;
};

// Each step types its keys; the window must then show what the headless
// session shows after the same keys. "Z" needs Shift, so case is kept; a
// burst of keys sent at once must be taken in order; "x" on the data page
// only leaves the page; the help pages are the text screen.
TEST_F(RealWindow, SessionMatchesTheHeadlessRenderPixelForPixel) {
  struct Step {
    std::string keys;
    std::string name;
  };
  const std::vector<Step> steps = {
      {"", "prompt"},   {"\r", "observation"}, {"z", "zoomed-out"}, {"o", "orbits"}, {"3", "tethys"},
      {"Z", "zoomed-in"}, {"t", "data-page"},  {"x", "back"},       {"h", "help-1"}, {" ", "help-2"},
      {"x", "after-help"}, {"zzo", "burst"},
  };
  const fs::path directory = MakeSessionDirectory("session");
  std::string script;
  for (const Step& step : steps) {
    if (!step.keys.empty()) script += "keys " + (step.keys == "\r" ? std::string("\\r") : step.keys) + "\n";
    script += "screenshot " + (directory / ("expected-" + step.name + ".png")).string() + "\n";
  }
  script += "keys x\n";
  WriteFile(directory / "session.script", script);

  Process::Options headlessOptions;
  headlessOptions.workingDirectory = directory;
  headlessOptions.stdoutFile = directory / "headless-stdout.txt";
  headlessOptions.stderrFile = directory / "headless-stderr.txt";
  std::string error;
  auto headless = Process::Start({TALVEN_BINARY, "--headless", "--clock", kStillClock, "--script",
                                  (directory / "session.script").string()},
                                 headlessOptions, error);
  ASSERT_TRUE(headless) << error;
  ASSERT_EQ(headless->WaitForExit(30s), 0) << ReadFile(directory / "headless-stderr.txt");

  WindowId window = 0;
  auto talven = StartWindow(directory, window);
  ASSERT_TRUE(talven);
  for (const Step& step : steps) {
    for (const char c : step.keys) {
      ASSERT_TRUE(c == '\r' ? x_->PressKeysym(0xff0d /* Return */) : x_->TypeCharacter(c));
    }
    ExpectWindowShows(window, directory / ("expected-" + step.name + ".png"), "\"" + step.name + "\"");
  }

  // Resized, the picture keeps a whole-number scale, centred on black.
  std::string pngError;
  const auto last = ReadPng(directory / "expected-burst.png", pngError);
  ASSERT_TRUE(last) << pngError;
  x_->Resize(window, 1400, 1000);
  ExpectWindowShows(window, Framed(*last, 2, 60, 20, 1400, 1000), directory / "expected-1400x1000.png",
                    "resizing to 1400 x 1000");
  x_->Resize(window, 1000, 700);
  ExpectWindowShows(window, Framed(*last, 1, 180, 110, 1000, 700), directory / "expected-1000x700.png",
                    "resizing to 1000 x 700");

  ASSERT_TRUE(x_->TypeCharacter('x'));
  EXPECT_EQ(talven->WaitForExit(10s), 0) << ReadFile(directory / "window-stderr.txt");
  const std::string exitText = ReadFile(directory / "window-stdout.txt");
  EXPECT_NE(exitText.find("talven"), std::string::npos) << exitText;
  EXPECT_EQ(exitText, ReadFile(directory / "headless-stdout.txt"));
  EXPECT_EQ(ReadFile(directory / "TALVEN1.CFG"), kConfigText);
}

// Night vision in the window: started with --palette night, then "n" back to
// day and again to night, each as the headless session shows it; the last
// choice is what the preferences file keeps.
TEST_F(RealWindow, NightPaletteFromTheOptionAndTheKeyAsTheHeadlessSessionShowsIt) {
  const std::vector<std::pair<std::string, std::string>> steps = {
      {"", "night-prompt"}, {"\r", "night-observation"}, {"n", "day"}, {"n", "night-again"}};
  const fs::path directory = MakeSessionDirectory("night");
  std::string script;
  for (const auto& [keys, name] : steps) {
    if (!keys.empty()) script += "keys " + (keys == "\r" ? std::string("\\r") : keys) + "\n";
    script += "screenshot " + (directory / ("expected-" + name + ".png")).string() + "\n";
  }
  WriteFile(directory / "session.script", script);
  Process::Options headlessOptions;
  headlessOptions.workingDirectory = directory / "headless";
  fs::create_directories(directory / "headless");
  WriteFile(directory / "headless" / "TALVEN1.CFG", kConfigText);
  headlessOptions.stderrFile = directory / "headless-stderr.txt";
  std::string error;
  auto headless = Process::Start({TALVEN_BINARY, "--headless", "--clock", kStillClock, "--palette", "night",
                                  "--script", (directory / "session.script").string()},
                                 headlessOptions, error);
  ASSERT_TRUE(headless) << error;
  ASSERT_EQ(headless->WaitForExit(30s), 0) << ReadFile(directory / "headless-stderr.txt");

  WindowId window = 0;
  auto talven = StartWindow(directory, window, {"--scale", "1", "--palette", "night"});
  ASSERT_TRUE(talven);
  for (const auto& [keys, name] : steps) {
    for (const char c : keys) ASSERT_TRUE(c == '\r' ? x_->PressKeysym(0xff0d /* Return */) : x_->TypeCharacter(c));
    ExpectWindowShows(window, directory / ("expected-" + name + ".png"), "\"" + name + "\"");
  }
  ASSERT_TRUE(x_->TypeCharacter('x'));
  EXPECT_EQ(talven->WaitForExit(10s), 0) << ReadFile(directory / "window-stderr.txt");
  EXPECT_NE(ReadFile(directory / "TALVEN1.PRF").find("palette=night"), std::string::npos);
}

// The observing site in the window: set with "s" in its dialog, the night
// screen "p" as the headless session shows it after the same keys, and after
// a restart the same site, kept in the preferences file, its night in the
// night palette.
TEST_F(RealWindow, SiteFromTheDialogKeptAcrossARestartAndItsNightScreen) {
  struct Step {
    std::string keys;
    std::string name;
  };
  const std::vector<std::vector<Step>> sessions = {
      {{"\r", "site-observation"}, {"s48.2\r16.4\r180\r", "site-set"}, {"p", "site-night"},
       {"\r", "site-night-2"}, {"\r", "site-back"}},
      {{"\r", "kept-observation"}, {"n", "kept-red"}, {"p", "kept-night-red"}, {"\r\r", "kept-back"}},
  };
  const fs::path directory = MakeSessionDirectory("site");
  fs::create_directories(directory / "headless");
  WriteFile(directory / "headless" / "TALVEN1.CFG", kConfigText);
  const auto scriptKeys = [](const std::string& keys) {
    std::string escaped;
    for (const char c : keys) escaped += c == '\r' ? std::string("\\r") : std::string(1, c);
    return escaped;
  };
  for (std::size_t n = 0; n < sessions.size(); ++n) {
    std::string script;
    for (const Step& step : sessions[n]) {
      script += "keys " + scriptKeys(step.keys) + "\n";
      script += "screenshot " + (directory / ("expected-" + step.name + ".png")).string() + "\n";
    }
    script += "keys x\n";
    const fs::path scriptPath = directory / ("session-" + std::to_string(n) + ".script");
    WriteFile(scriptPath, script);
    Process::Options headlessOptions;
    headlessOptions.workingDirectory = directory / "headless";
    headlessOptions.stderrFile = directory / "headless-stderr.txt";
    std::string error;
    auto headless =
        Process::Start({TALVEN_BINARY, "--headless", "--clock", kStillClock, "--script", scriptPath.string()},
                       headlessOptions, error);
    ASSERT_TRUE(headless) << error;
    ASSERT_EQ(headless->WaitForExit(30s), 0) << ReadFile(directory / "headless-stderr.txt");
  }

  for (std::size_t n = 0; n < sessions.size(); ++n) {
    WindowId window = 0;
    auto talven = StartWindow(directory, window);
    ASSERT_TRUE(talven);
    for (const Step& step : sessions[n]) {
      for (const char c : step.keys) {
        ASSERT_TRUE(c == '\r' ? x_->PressKeysym(0xff0d /* Return */) : x_->TypeCharacter(c));
      }
      ExpectWindowShows(window, directory / ("expected-" + step.name + ".png"), "\"" + step.name + "\"");
    }
    ASSERT_TRUE(x_->TypeCharacter('x'));
    EXPECT_EQ(talven->WaitForExit(10s), 0) << ReadFile(directory / "window-stderr.txt");
    EXPECT_NE(ReadFile(directory / "TALVEN1.PRF").find("site=48.2,16.4,180"), std::string::npos);
  }
  EXPECT_EQ(ReadFile(directory / "TALVEN1.PRF"), ReadFile(directory / "headless" / "TALVEN1.PRF"));
}

// Fullscreen is a request that a window manager carries out, so this suite
// has a server of its own with one running on it.
class FullscreenWindow : public RealWindow {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    auto server = XvfbServer::Start(1280, 1024, error);
    if (!server) {
      serverError_ = error;
      return;
    }
    server_.emplace(std::move(*server));
    Process::Options options;
    options.setEnvironment = {"DISPLAY=" + server_->Display()};
    auto manager = Process::Start({"openbox"}, options, error);
    if (manager) {
      manager_.emplace(std::move(*manager));
    } else {
      serverError_ = error + " (openbox comes with the Debian package openbox)";
      server_.reset();
    }
  }
  static void TearDownTestSuite() {
    manager_.reset();
    server_.reset();
  }

  void SetUp() override {
    RealWindow::SetUp();
    // A window mapped before the manager is ready stays unmanaged, and the
    // manager's first start on a new machine can be slow (it builds the
    // font caches it finds missing).
    ASSERT_TRUE(x_ && x_->WaitForWindowManager(60s)) << "openbox did not take over the screen";
  }

  static inline std::optional<Process> manager_;
};

// F11 and Alt+Enter each turn fullscreen on and off; fullscreen, the picture
// stands at the largest whole scale that fits the screen, centred on black.
TEST_F(FullscreenWindow, F11AndAltEnterToggleFullscreenAtAWholeScale) {
  const fs::path directory = MakeSessionDirectory("fullscreen");
  const fs::path expectedPng = directory / "expected-observation.png";
  WriteFile(directory / "session.script", "keys \\r\nscreenshot " + expectedPng.string() + "\nkeys x\n");
  Process::Options headlessOptions;
  headlessOptions.workingDirectory = directory;
  headlessOptions.stderrFile = directory / "headless-stderr.txt";
  std::string error;
  auto headless = Process::Start({TALVEN_BINARY, "--headless", "--clock", kStillClock, "--script",
                                  (directory / "session.script").string()},
                                 headlessOptions, error);
  ASSERT_TRUE(headless) << error;
  ASSERT_EQ(headless->WaitForExit(30s), 0) << ReadFile(directory / "headless-stderr.txt");
  const auto observation = ReadPng(expectedPng, error);
  ASSERT_TRUE(observation) << error;
  // 1280 x 1024 takes scale 2: 1280 x 960, 32 rows of black above and below.
  const RgbImage fullscreen = Framed(*observation, 2, 0, 32, 1280, 1024);

  WindowId window = 0;
  auto talven = StartWindow(directory, window);
  ASSERT_TRUE(talven);
  ASSERT_TRUE(x_->PressKeysym(0xff0d /* Return */));
  ExpectWindowShows(window, *observation, expectedPng, "Enter");
  ASSERT_TRUE(x_->PressKeysym(0xffc8 /* F11 */));
  ExpectWindowShows(window, fullscreen, directory / "expected-fullscreen.png", "F11");
  ASSERT_TRUE(x_->PressKeysym(0xffc8 /* F11 */));
  ExpectWindowShows(window, *observation, expectedPng, "F11 again");
  ASSERT_TRUE(x_->PressKeysym(0xff0d /* Return */, false, true));
  ExpectWindowShows(window, fullscreen, directory / "expected-fullscreen.png", "Alt+Enter");
  ASSERT_TRUE(x_->PressKeysym(0xff0d /* Return */, false, true));
  ExpectWindowShows(window, *observation, expectedPng, "Alt+Enter again");

  ASSERT_TRUE(x_->TypeCharacter('x'));
  EXPECT_EQ(talven->WaitForExit(10s), 0) << ReadFile(directory / "window-stderr.txt");
}

// Without --scale the window takes the largest scale at which it fits the
// desktop with its frame: on 1280 x 1024, scale 2 is 1280 pixels wide before
// the frame's sides, so the window opens at scale 1.
TEST_F(FullscreenWindow, StartsAtTheLargestScaleWhoseFramedWindowFits) {
  const fs::path directory = MakeSessionDirectory("start-scale");
  WindowId window = 0;
  auto talven = StartWindow(directory, window, {});
  ASSERT_TRUE(talven);
  std::optional<RgbImage> shown;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  do {
    std::this_thread::sleep_for(100ms);
    shown = x_->Capture(window);
  } while ((!shown || shown->width != 640) && std::chrono::steady_clock::now() < deadline);
  // A window that reaches beyond the screen cannot be captured whole.
  ASSERT_TRUE(shown) << "the window is not wholly on the screen";
  EXPECT_EQ(shown->width, 640);
  EXPECT_EQ(shown->height, 480);
  ASSERT_TRUE(x_->PressKeysym(0xff0d /* Return */));
  ASSERT_TRUE(x_->TypeCharacter('x'));
  EXPECT_EQ(talven->WaitForExit(10s), 0) << ReadFile(directory / "window-stderr.txt");
}

// However the session is ended, it ends at once with code 0 and the
// configuration file is whole.
TEST_F(RealWindow, ClosingTheWindowAndSignalsEndTheSessionCleanly) {
  enum class Ending { CloseWindow, Terminate, Interrupt };
  const std::vector<std::pair<Ending, std::string>> endings = {
      {Ending::CloseWindow, "closing the window"}, {Ending::Terminate, "SIGTERM"}, {Ending::Interrupt, "SIGINT"}};
  for (const auto& [ending, name] : endings) {
    SCOPED_TRACE(name);
    const fs::path directory = MakeSessionDirectory("ending");
    WindowId window = 0;
    auto talven = StartWindow(directory, window);
    ASSERT_TRUE(talven);
    // A new offset typed at the prompt: the file is rewritten, then the
    // session ends on the observation screen and the new file stays whole.
    const std::string saved = "Saturn at the telescope\r\n-3 \r\n";
    ASSERT_TRUE(x_->TypeCharacter('-') && x_->TypeCharacter('3'));
    ASSERT_TRUE(x_->PressKeysym(0xff0d /* Return */));
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (ReadFile(directory / "TALVEN1.CFG") != saved && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(20ms);
    }
    std::this_thread::sleep_for(300ms);
    switch (ending) {
      case Ending::CloseWindow: x_->RequestClose(window); break;
      case Ending::Terminate: talven->Signal(SIGTERM); break;
      case Ending::Interrupt: talven->Signal(SIGINT); break;
    }
    EXPECT_EQ(talven->WaitForExit(5s), 0) << ReadFile(directory / "window-stderr.txt");
    EXPECT_EQ(ReadFile(directory / "TALVEN1.CFG"), saved);
  }
}

TEST(NoDisplay, OneLineNamesTheWaysWithoutAWindowAndExitsWithCode1) {
  const fs::path directory = MakeSessionDirectory("no-display");
  Process::Options options;
  options.workingDirectory = directory;
  options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  options.stderrFile = directory / "stderr.txt";
  std::string error;
  auto talven = Process::Start({TALVEN_BINARY}, options, error);
  ASSERT_TRUE(talven) << error;
  EXPECT_EQ(talven->WaitForExit(10s), 1);
  const std::string message = ReadFile(directory / "stderr.txt");
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  EXPECT_NE(message.find("talven --headless"), std::string::npos) << message;
  EXPECT_NE(message.find("talven snapshot"), std::string::npos) << message;
}

}  // namespace
}  // namespace talven::window_test
