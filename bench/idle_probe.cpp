// Measures how the window behaves between keys, as the display server sees
// it: the CPU the idle program takes, how soon the time lines follow the
// clock's second, and how soon a key is answered. Built and run by idle.sh.
#include <X11/keysym.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/screen.h"
#include "window/x11_session.h"

namespace {

using namespace std::chrono_literals;
using talven::window_test::Process;
using talven::window_test::RgbImage;
using talven::window_test::WindowId;
using talven::window_test::XSession;
using talven::window_test::XvfbServer;
namespace fs = std::filesystem;

constexpr int kCpuSeconds = 10;
constexpr int kTimeLineSeconds = 10;
constexpr int kKeyCount = 20;

// Time on a CPU of all the process's threads, in nanoseconds from the
// scheduler (the tick counts of /proc/PID/stat are too coarse for a figure
// below one per cent).
double CpuSeconds(int pid) {
  double ns = 0;
  std::error_code fault;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", fault)) {
    std::ifstream in(task.path() / "schedstat");
    double onCpuNs = 0;
    if (in >> onCpuNs) ns += onCpuNs;
  }
  return ns / 1e9;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

double Max(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// The seconds the two cells of a capture show, white on black at the given
// scale, read against the program's own glyphs; nullopt when they match no
// value from 0 to 59.
std::optional<int> ShownSeconds(const RgbImage& cells, int scale) {
  for (int value = 0; value < 60; ++value) {
    talven::platform::Screen reference;
    reference.SetGraphicsMode();
    reference.MoveCursor(1, 1);
    reference.PrintUsing("##", {static_cast<float>(value)});
    bool same = true;
    for (int y = 0; y < 16 * scale && same; ++y) {
      for (int x = 0; x < 16 * scale && same; ++x) {
        const bool lit = reference.Pixels().At(x / scale, y / scale) != 0;
        const std::uint8_t red = cells.rgb[static_cast<std::size_t>((y * cells.width + x) * 3)];
        same = lit == (red > 0x80);
      }
    }
    if (same) return value;
  }
  return std::nullopt;
}

struct Session {
  std::optional<Process> process;
  WindowId window = 0;
  int scale = 1;
};

// talven in its window on the observation screen, Enter given at the prompt.
bool StartOnObservationScreen(const std::string& talven, const std::vector<std::string>& options,
                              const XvfbServer& server, XSession& x, const fs::path& directory, Session& session) {
  Process::Options processOptions;
  processOptions.workingDirectory = directory;
  processOptions.setEnvironment = {"DISPLAY=" + server.Display()};
  processOptions.unsetEnvironment = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  processOptions.stderrFile = directory / "stderr.txt";
  std::vector<std::string> argv = {talven};
  argv.insert(argv.end(), options.begin(), options.end());
  std::string error;
  auto process = Process::Start(argv, processOptions, error);
  if (!process) {
    std::fprintf(stderr, "idle: %s\n", error.c_str());
    return false;
  }
  session.process.emplace(std::move(*process));
  session.window = x.FindWindow(session.process->Pid(), 10s);
  if (session.window == 0) {
    std::fprintf(stderr, "idle: no window appeared\n");
    return false;
  }
  x.Focus(session.window);
  const auto whole = x.Capture(session.window);
  if (!whole) return false;
  session.scale = std::max(1, whole->width / 640);
  x.PressKeysym(XK_Return);
  std::this_thread::sleep_for(2s);  // the first drawing, and the settling of start-up
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: idle_probe TALVEN_BINARY SCRATCH_DIRECTORY\n");
    return 2;
  }
  const std::string talven = argv[1];
  const fs::path directory = argv[2];
  std::ofstream(directory / "TALVEN1.CFG", std::ios::binary) << "Idle measurement\r\n 0 \r\n";
  std::string error;
  auto server = XvfbServer::Start(1280, 1024, error);
  if (!server) {
    std::fprintf(stderr, "idle: %s\n", error.c_str());
    return 1;
  }
  auto x = XSession::Open(server->Display(), error);
  if (!x) {
    std::fprintf(stderr, "idle: %s\n", error.c_str());
    return 1;
  }

  // On the computer's clock: the time lines change every second and the
  // identified moon blinks.
  Session live;
  if (!StartOnObservationScreen(talven, {}, *server, *x, directory, live)) return 1;
  const double cpuBefore = CpuSeconds(live.process->Pid());
  const auto cpuStart = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(kCpuSeconds));
  const double cpuUsed = CpuSeconds(live.process->Pid()) - cpuBefore;
  const double cpuElapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - cpuStart).count();
  const double cpuPercent = 100.0 * cpuUsed / cpuElapsed;

  // The seconds of the local time line: text row 17, columns 11 and 12. Each
  // change is read back as the second it shows, and its delay counted from
  // the start of that second by the computer's clock: a line that shows the
  // right second late, or the last second just after the next began, both
  // count in full.
  const int s = live.scale;
  std::vector<double> lineDelaysMs;
  int wrongSeconds = 0;
  std::optional<RgbImage> previous = x->Capture(live.window, 80 * s, 256 * s, 16 * s, 16 * s);
  const auto lineEnd = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeLineSeconds);
  while (previous && std::chrono::steady_clock::now() < lineEnd) {
    auto current = x->Capture(live.window, 80 * s, 256 * s, 16 * s, 16 * s);
    // The moment this capture had been made: the change was on screen by then.
    const auto seen = std::chrono::system_clock::now();
    if (!current) break;
    if (current->rgb != previous->rgb) {
      const std::optional<int> shown = ShownSeconds(*current, s);
      const auto sinceEpoch = std::chrono::duration_cast<std::chrono::microseconds>(seen.time_since_epoch()).count();
      const std::time_t now = std::chrono::system_clock::to_time_t(seen);
      std::tm local{};
      localtime_r(&now, &local);
      if (!shown) {
        ++wrongSeconds;
      } else {
        // How many whole seconds the line is behind the clock, then the
        // time since the shown second began.
        const int behind = (local.tm_sec - *shown + 60) % 60;
        lineDelaysMs.push_back(behind * 1000.0 + static_cast<double>(sinceEpoch % 1'000'000) / 1000.0);
      }
    }
    previous = std::move(current);
  }
  live.process->Signal(SIGTERM);
  live.process->WaitForExit(5s);

  // On a clock that stands still nothing changes by itself, so every change
  // of the Earth view after a key is the key's answer: "o" draws or removes
  // the orbits, which cross the view's middle rows.
  Session still;
  if (!StartOnObservationScreen(talven, {"--clock", "03-15-2026 21:30:30"}, *server, *x, directory, still)) {
    return 1;
  }
  const int t = still.scale;
  std::vector<double> keyDelaysMs;
  for (int k = 0; k < kKeyCount; ++k) {
    const auto before = x->Capture(still.window, 0, 96 * t, 640 * t, 48 * t);
    if (!before) break;
    const auto sent = std::chrono::steady_clock::now();
    x->TypeCharacter('o');
    while (std::chrono::steady_clock::now() - sent < 1s) {
      const auto after = x->Capture(still.window, 0, 96 * t, 640 * t, 48 * t);
      if (after && after->rgb != before->rgb) {
        keyDelaysMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
        break;
      }
    }
    std::this_thread::sleep_for(150ms);
  }
  still.process->Signal(SIGTERM);
  still.process->WaitForExit(5s);

  const auto verdict = [](bool met) { return met ? "" : "  TARGET MISSED"; };
  std::printf("idle: the window under Xvfb 1280x1024, scale %d\n", s);
  std::printf("idle: CPU on the observation screen: %.2f %% of one core over %.1f s (target < 1 %%)%s\n",
              cpuPercent, cpuElapsed, verdict(cpuPercent < 1.0));
  std::printf("idle: time lines shown after the clock's second: median %.1f ms, max %.1f ms over %zu seconds "
              "(target 50 ms)%s\n",
              Median(lineDelaysMs), Max(lineDelaysMs), lineDelaysMs.size(),
              verdict(!lineDelaysMs.empty() && wrongSeconds == 0 && Max(lineDelaysMs) <= 50.0));
  if (wrongSeconds > 0) std::printf("idle: %d changes of the time line showed no seconds that could be read\n", wrongSeconds);
  std::printf("idle: key answered on screen: median %.1f ms, max %.1f ms over %zu of %d keys (target 20 ms)%s\n",
              Median(keyDelaysMs), Max(keyDelaysMs), keyDelaysMs.size(), kKeyCount,
              verdict(keyDelaysMs.size() == kKeyCount && Max(keyDelaysMs) <= 20.0));
  const bool met = cpuPercent < 1.0 && !lineDelaysMs.empty() && wrongSeconds == 0 && Max(lineDelaysMs) <= 50.0 &&
                   keyDelaysMs.size() == kKeyCount && Max(keyDelaysMs) <= 20.0;
  return met ? 0 : 1;
}
