// Driving the real window from outside, as a user and the display server see
// it: an Xvfb server, the talven process, key presses through the XTEST
// extension and the window's pixels as the server holds them.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Xlib stays out of this header: its macros (None, Bool, Status) clash with
// the test framework's names.
struct _XDisplay;

namespace talven::window_test {

using WindowId = unsigned long;
using KeySymbol = unsigned long;

// A child process; killed and reaped when still running at destruction.
class Process {
 public:
  struct Options {
    std::filesystem::path workingDirectory;
    std::vector<std::string> setEnvironment;    // "NAME=value"
    std::vector<std::string> unsetEnvironment;  // names
    std::filesystem::path stdoutFile;           // empty: /dev/null
    std::filesystem::path stderrFile;           // empty: /dev/null
    std::vector<int> keepDescriptors;           // inherited besides 0, 1, 2
  };

  // nullopt with the cause in error when the program cannot be started.
  static std::optional<Process> Start(const std::vector<std::string>& argv, const Options& options,
                                      std::string& error);
  Process(Process&& other) noexcept : pid_(other.pid_), status_(other.status_) { other.pid_ = -1; }
  Process& operator=(Process&&) = delete;
  Process(const Process&) = delete;
  ~Process();

  int Pid() const { return pid_; }
  void Signal(int signal) const;
  // The exit code once the process has ended within the timeout; -1 - signal
  // number when a signal ended it; nullopt while it still runs.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

 private:
  explicit Process(int pid) : pid_(pid) {}
  int pid_ = -1;
  std::optional<int> status_;
};

// An Xvfb server on a free display number.
class XvfbServer {
 public:
  // nullopt with the cause in error when Xvfb is missing or does not start.
  static std::optional<XvfbServer> Start(int width, int height, std::string& error);
  const std::string& Display() const { return display_; }

 private:
  XvfbServer(Process process, std::string display) : process_(std::move(process)), display_(std::move(display)) {}
  Process process_;
  std::string display_;
};

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, rows from the top
};

// Writes the image as a PNG; false with the cause in error.
bool WritePngImage(const RgbImage& image, const std::filesystem::path& path, std::string& error);

class XSession {
 public:
  static std::optional<XSession> Open(const std::string& display, std::string& error);
  XSession(XSession&& other) noexcept : display_(other.display_) { other.display_ = nullptr; }
  XSession& operator=(XSession&&) = delete;
  XSession(const XSession&) = delete;
  ~XSession();

  // The window of the process (by _NET_WM_PID), at the top level or inside
  // a window manager's frame, waiting for it to appear; 0 when none appeared
  // within the timeout.
  WindowId FindWindow(int pid, std::chrono::milliseconds timeout);
  void Focus(WindowId window);
  // The windows that carry a process id, with their map state, for a
  // failure message.
  std::string DescribeWindows();
  // Waits until a window manager puts newly mapped windows into its frames;
  // false when none did within the timeout.
  bool WaitForWindowManager(std::chrono::milliseconds timeout);
  // Presses and releases the key that types the character (with Shift when
  // the layout needs it), or the key of the keysym.
  bool TypeCharacter(char c);
  bool PressKeysym(KeySymbol keysym, bool shift = false, bool alt = false);
  // As a window manager resizes the window when the user drags its frame.
  void Resize(WindowId window, int width, int height);
  // What a window manager sends when the user closes the window.
  void RequestClose(WindowId window);
  std::optional<RgbImage> Capture(WindowId window, int x, int y, int width, int height);
  std::optional<RgbImage> Capture(WindowId window);

 private:
  explicit XSession(_XDisplay* display) : display_(display) {}
  _XDisplay* display_;
};

}  // namespace talven::window_test
