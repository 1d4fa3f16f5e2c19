#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless.h"
#include "platform/screen.h"
#include "platform/virtual_host.h"
#include "cli/choice_options.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "shell/program.h"
#include "shell/script_host.h"

namespace talven {

namespace {

int BadArguments(std::ostream& err, const std::string& message) {
  err << "talven --headless: " << message << "\n";
  return 2;
}

std::string ScriptPlace(const std::string& name) {
  return name == "-" ? std::string("on standard input") : Printable(name);
}

// The script's text; false with the message on err when it cannot be read.
// Only a regular file (or a link to one) or standard input is read: a pipe
// named on the command line would block, a device could be read without
// end. Reading stops once a line passes the longest script line or the text
// passes the longest script, so that whatever arrives on standard input the
// memory stays bounded; ParseScript then names that line.
bool ReadScript(const std::string& name, std::string& script, std::ostream& err) {
  int fd = STDIN_FILENO;
  if (name != "-") {
    struct stat status {};
    if (::stat(name.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
      err << "talven: script " << Printable(name) << ": "
          << (S_ISDIR(status.st_mode) ? "is a directory" : "is not a regular file") << '\n';
      return false;
    }
    // Without blocking, should a pipe be put in its place since.
    fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
      err << "talven: script " << Printable(name) << ": "
          << (fd < 0 ? "cannot be opened: " + std::string(std::strerror(errno)) : "is not a regular file") << '\n';
      if (fd >= 0) ::close(fd);
      return false;
    }
  }
  std::string text;
  std::size_t lineStart = 0;
  bool overlong = false;
  std::vector<char> chunk(std::size_t{1} << 16);
  int fault = 0;
  while (!overlong) {
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fault = errno;
    if (n <= 0) break;
    const std::size_t before = text.size();
    text.append(chunk.data(), static_cast<std::size_t>(n));
    const std::size_t lf = text.rfind('\n');
    if (lf != std::string::npos && lf >= before) lineStart = lf + 1;
    overlong = text.size() > kLongestScriptBytes || text.size() - lineStart > kLongestScriptLineBytes + 1;
  }
  if (fd != STDIN_FILENO) ::close(fd);
  if (fault != 0) {
    err << "talven: script " << ScriptPlace(name) << ": cannot be read: " << std::strerror(fault) << '\n';
    return false;
  }
  script = std::move(text);
  return true;
}

// A script's session that also stops on SIGINT and SIGTERM, as the window
// does.
class SignalledScriptHost final : public ScriptHost {
 public:
  SignalledScriptHost(std::vector<ScriptCommand> commands, platform::VirtualClock clock,
                      const platform::Screen& screen, std::ostream& err, const platform::StopSignals& signals)
      : ScriptHost(std::move(commands), clock, screen, err), signals_(signals) {}

  bool StopRequested() const override { return ScriptHost::StopRequested() || signals_.Arrived(); }

 private:
  const platform::StopSignals& signals_;
};

struct HeadlessRequest {
  SessionChoices choices;
  std::optional<std::string> clockText;
  std::string scriptName;
};

std::optional<HeadlessRequest> ParseHeadlessArguments(Arguments args, std::string& complaint) {
  HeadlessRequest request;
  std::optional<std::string> scriptOption;
  GivenChoices given;
  const CommandOption own[] = {{"--clock", &request.clockText}, {"--script", &scriptOption}};
  complaint = SortArguments(args, WithChoiceOptions(own, ChoiceSet::All, given));
  if (complaint.empty()) complaint = CheckChoices(given, ChoiceSet::All, request.choices);
  platform::VirtualClock clock;
  if (complaint.empty() && request.clockText) SetClockOption(*request.clockText, clock, complaint);
  if (!complaint.empty()) return std::nullopt;
  request.scriptName = scriptOption.value_or("-");
  return request;
}

}  // namespace

std::string CheckHeadlessArguments(Arguments args) {
  std::string complaint;
  ParseHeadlessArguments(args, complaint);
  return complaint;
}

int RunHeadlessCommand(Arguments args, std::ostream& out, std::ostream& err) {
  std::string complaint;
  const std::optional<HeadlessRequest> request = ParseHeadlessArguments(args, complaint);
  if (!request) return BadArguments(err, complaint);
  const SessionChoices& choices = request->choices;
  const std::string& scriptName = request->scriptName;

  platform::VirtualClock clock;
  if (request->clockText) {
    clock.Set(*request->clockText);  // checked with the arguments
  } else {
    const platform::ClockReading now = platform::ReadLocalClock();
    if (!clock.Set(now.date + " " + now.time)) {
      err << "talven: the computer's clock reads \"" << now.date << ' ' << now.time
          << "\", which is no calendar moment; give one with --clock\n";
      return 1;
    }
  }

  // The whole script is read and checked before anything runs.
  std::string script;
  if (!ReadScript(scriptName, script, err)) return 1;
  std::string error;
  std::optional<std::vector<ScriptCommand>> commands = ParseScript(script, error);
  if (!commands) {
    err << "talven: script " << ScriptPlace(scriptName) << ", " << error << '\n';
    return 2;
  }

  // From here on a signal to stop ends the session through the exit screen
  // and never halfway through a file's replacement; until here (a script
  // still being read from a terminal) it ends the process at once, as
  // nothing has been written.
  const platform::StopSignals signals;
  platform::Screen screen;
  SignalledScriptHost host(std::move(*commands), clock, screen, err, signals);
  const int code = RunProgram(screen, host, out, err, choices);
  return host.Failed() && code == 0 ? 1 : code;
}

}  // namespace talven
