// Arbitrary key streams to the whole program: configuration prompt, main
// loop, dialog, help, table and exit, on the virtual screen and clock. Two
// byte values let time pass instead of typing, so that the minute and
// ten-minute redraws and the blink run among the keys; when the stream is
// used up the session stops.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "platform/screen.h"
#include "platform/virtual_host.h"
#include "shell/config_file.h"
#include "shell/program.h"

namespace {

// A second later, or 59 seconds later (past a minute boundary, often).
constexpr std::uint8_t kOneSecond = 0xFF;
constexpr std::uint8_t kMinute = 0xFE;
// Followed by one byte: an extended key of two characters.
constexpr std::uint8_t kExtended = 0x00;

struct Event {
  std::string key;  // empty: let time pass
  double seconds = 0;
};

class FuzzHost : public talven::platform::Host {
 public:
  std::deque<Event> events;
  talven::platform::VirtualClock clock;

  std::string PollKey() override {
    if (events.empty() || events.front().key.empty()) return {};
    std::string key = std::move(events.front().key);
    events.pop_front();
    return key;
  }
  talven::platform::ClockReading ReadClock() override { return clock.Read(); }
  void Idle(const talven::platform::Screen&) override {
    if (events.empty()) {
      stopped_ = true;
      return;
    }
    if (events.front().key.empty()) {
      clock.Advance(events.front().seconds);
      events.pop_front();
    }
  }
  bool StopRequested() const override { return stopped_; }

 private:
  bool stopped_ = false;
};

// The configuration file lives in a directory of this run's own, removed
// when the run ends normally.
struct RunDirectory {
  RunDirectory() : dir(std::filesystem::temp_directory_path() / ("talven-fuzz-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir);
  }
  ~RunDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  std::filesystem::path dir;
};

std::filesystem::path ConfigPath() {
  static const RunDirectory run;
  return run.dir / "TALVEN1.CFG";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Every input starts from the same file, whatever the last one saved.
  {
    std::ofstream file(ConfigPath(), std::ios::binary | std::ios::trunc);
    file << "Observer notes\r\n 0 \r\n";
  }

  FuzzHost host;
  if (!host.clock.Set("12-31-2026 23:59:50")) return 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == kOneSecond) {
      host.events.push_back({"", 1});
    } else if (data[i] == kMinute) {
      host.events.push_back({"", 59});
    } else if (data[i] == kExtended && i + 1 < size) {
      host.events.push_back({std::string{'\0', static_cast<char>(data[i + 1])}, 0});
      ++i;
    } else {
      host.events.push_back({std::string(1, static_cast<char>(data[i])), 0});
    }
  }

  auto screen = std::make_unique<talven::platform::Screen>();
  std::ostringstream out;
  std::ostringstream err;
  talven::Program program(*screen, host, out, err);
  program.configPath = ConfigPath();
  // The keys m and v write the preferences file: beside the configuration
  // file in the run's directory, never in the working directory.
  program.preferencesPath = ConfigPath().parent_path() / talven::PreferencesFileName();
  talven::StartProgram(program);
  if (talven::ConfigureTimeOffset(program) && !host.StopRequested()) talven::RunMainLoop(program);
  if (!program.ended) talven::ShowExitScreen(program);
  out << screen->TextAsUtf8();

  // Whatever was typed: the view settings stay within their ranges and the
  // configuration file can still be read, with its label as it was.
  const talven::ViewSettings& view = program.state.view;
  const bool inRange = view.zoomLevel >= 1 && view.zoomLevel <= talven::satelliteCount &&
                       view.identifiedSatellite >= 1 && view.identifiedSatellite <= talven::satelliteCount &&
                       view.orbitsShown + view.orbitsShownAlt == 1;
  std::string error;
  const std::optional<talven::ConfigFile> config = talven::ReadConfigFile(ConfigPath(), error);
  if (!inRange || !config || config->label != "Observer notes") {
    std::fprintf(stderr, "broken invariant: zoom %g, moon %g, orbits %g/%g, configuration %s\n",
                 static_cast<double>(view.zoomLevel), static_cast<double>(view.identifiedSatellite),
                 static_cast<double>(view.orbitsShown), static_cast<double>(view.orbitsShownAlt),
                 config ? config->label.c_str() : error.c_str());
    std::abort();
  }
  return 0;
}
