// Headless sessions: a script of commands that types keys, lets time pass on
// a virtual clock and saves the screen, run as the host of the program.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/screen.h"
#include "platform/virtual_host.h"

namespace talven {

struct ScriptCommand {
  enum class Kind { Keys, Wait, Clock, Screenshot, Text };
  Kind kind = Kind::Keys;
  int line = 0;                   // in the script, from 1
  std::string keys;               // Keys: one character a key
  std::int64_t waitMs = 0;        // Wait
  std::string argument;           // Clock: the moment; Screenshot, Text: the file
};

// The longest wait one command may ask for: a day of virtual time.
inline constexpr double kLongestWaitSeconds = 86400;

// A script is typed by hand or written by a program; one of these sizes is
// a stream that never ends (a device, a program gone wrong), which is
// refused before it fills the memory.
inline constexpr std::size_t kLongestScriptLineBytes = std::size_t{1} << 20;
inline constexpr std::size_t kLongestScriptBytes = std::size_t{64} << 20;

// One command a line; blank lines and lines whose first non-blank is "#" are
// skipped. nullopt with "line N: ..." for the first malformed line, for the
// first line longer than kLongestScriptLineBytes and for the line that
// carries the text past kLongestScriptBytes.
std::optional<std::vector<ScriptCommand>> ParseScript(std::string_view text, std::string& error);

// The characters of a keys command with \r \b \e \t \\ and \xNN resolved, one
// character a key; nullopt for an unknown or cut-off escape.
std::optional<std::string> ParseKeyText(std::string_view text);

// Takes the script's next commands whenever the program asks for a key and
// none is queued, or idles with nothing to do; a wait lets the program run
// while the virtual clock moves second by second. The session stops once the
// program asks for a key after the script is done and its keys are used up
// (so a reply ended by the script's last Enter still counts), or when a
// screen cannot be saved.
class ScriptHost : public platform::Host {
 public:
  ScriptHost(std::vector<ScriptCommand> commands, platform::VirtualClock clock,
             const platform::Screen& screen, std::ostream& err);

  std::string PollKey() override;
  platform::ClockReading ReadClock() override { return clock_.Read(); }
  void Idle(const platform::Screen& screen) override;
  bool StopRequested() const override;
  // Screenshots are saved in these colours.
  void UseColours(const std::array<platform::Rgb, 16>& colours) override { colours_ = colours; }

  // A command failed (its message is on err).
  bool Failed() const override { return failed_; }
  const platform::VirtualClock& Clock() const { return clock_; }

 private:
  void RunCommands();
  void Run(const ScriptCommand& command);
  void NoteIfDone();

  std::vector<ScriptCommand> commands_;
  std::size_t next_ = 0;
  platform::VirtualClock clock_;
  platform::KeyQueue keys_;
  const platform::Screen& screen_;
  std::ostream& err_;
  std::int64_t waitLeftMs_ = 0;
  std::array<platform::Rgb, 16> colours_ = platform::kPalette;
  bool failed_ = false;
  bool done_ = false;
};

}  // namespace talven
