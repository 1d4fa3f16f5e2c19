/*
 * Plays a script in place of a person at the keyboard, against a virtual clock. ParseScript checks
 * the whole text before anything runs and turns it into commands, which ScriptHost then works
 * through in order. The program drives it: PollKey and Idle both call RunCommands, which goes on
 * until keys are queued, a wait is pending, a command fails or the list ends. The key queue, the
 * remaining wait and the position in the list are the state they share. StopRequested turns true
 * after a failure or once these three are used up.
 */
#include "shell/script_host.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <system_error>

#include "platform/headless.h"
#include "platform/number_text.h"
#include "platform/quoted.h"
#include "platform/text_lines.h"

namespace talven {

namespace {

constexpr std::string_view kBlanks = " \t";

// A text of blanks alone gives an empty view, so past that test the search from the end must find
// a character.
std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Seconds as a plain decimal number, 0 up to the longest wait, in whole
// milliseconds.
std::optional<std::int64_t> ParseWait(std::string_view text) {
  double seconds = 0;
  if (platform::ReadNumber(text, seconds, platform::Exponent::Refused) != std::errc{}) return std::nullopt;
  // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
  if (!(seconds >= 0 && seconds <= kLongestWaitSeconds)) return std::nullopt;
  // Rounded to the nearest millisecond: 0.5 gives 500, and 0.0004 gives 0, a wait that holds
  // nothing up.
  return static_cast<std::int64_t>(std::llround(seconds * 1000));
}

}  // namespace

std::optional<std::string> ParseKeyText(std::string_view text) {
  std::string keys;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      keys += text[i];
      continue;
    }
    // A backslash as the last character has nothing to escape and refuses the whole text.
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case 'r': keys += '\r'; break;
      case 'b': keys += '\b'; break;
      case 'e': keys += '\x1b'; break;
      case 't': keys += '\t'; break;
      case '\\': keys += '\\'; break;
      case 'x': {
        // Exactly two digits are needed; one missing at the end of the text counts as -1, like a
        // wrong character. \x41 gives 4 * 16 + 1 = 65, the letter A.
        const int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) return std::nullopt;
        keys += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default: return std::nullopt;
    }
  }
  return keys;
}

std::optional<std::vector<ScriptCommand>> ParseScript(std::string_view text, std::string& error) {
  std::vector<ScriptCommand> commands;
  platform::TextLines lines(text);
  while (const std::optional<platform::TextLine> next = lines.Next()) {
    const int lineNumber = next->number;
    std::string_view line = next->text;
    // Both size limits come before the test for blanks and comments, so an overlong comment is
    // refused as well.
    if (line.size() > kLongestScriptLineBytes) {
      error = "line " + std::to_string(lineNumber) + ": longer than 1 MB, which no script line needs";
      return std::nullopt;
    }
    if (next->next > kLongestScriptBytes) {
      error = "line " + std::to_string(lineNumber) + ": the script goes on past 64 MB, more than any script needs";
      return std::nullopt;
    }

    const std::size_t start = line.find_first_not_of(kBlanks);
    if (start == std::string_view::npos || line[start] == '#') continue;
    line.remove_prefix(start);
    const std::size_t wordEnd = line.find_first_of(kBlanks);
    const std::string_view word = line.substr(0, wordEnd);
    // keys takes everything after its one separating blank as typed; the
    // others take their argument without surrounding blanks.
    const std::string_view rest = wordEnd == std::string_view::npos ? std::string_view{} : line.substr(wordEnd + 1);
    const std::string_view argument = Trim(rest);

    ScriptCommand command;
    command.line = lineNumber;
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    if (word == "keys") {
      command.kind = ScriptCommand::Kind::Keys;
      std::optional<std::string> keys = ParseKeyText(rest);
      // The blanks in rest count: "keys" followed by one blank has no text and is refused, while a
      // second blank is a space to type.
      if (!keys || keys->empty()) {
        error = where + "keys needs text to type, with the escapes \\r \\b \\e \\t \\\\ and \\xNN";
        return std::nullopt;
      }
      command.keys = std::move(*keys);
    } else if (word == "wait") {
      command.kind = ScriptCommand::Kind::Wait;
      const std::optional<std::int64_t> ms = ParseWait(argument);
      if (!ms) {
        error = where + "wait needs a number of seconds from 0 to 86400, such as 1 or 0.5";
        return std::nullopt;
      }
      command.waitMs = *ms;
    } else if (word == "clock") {
      command.kind = ScriptCommand::Kind::Clock;
      // A throwaway clock tries the moment, so that a bad one is reported with its line before the
      // script starts.
      platform::VirtualClock check;
      if (!check.Set(argument)) {
        error = where + "clock needs a moment \"MM-DD-YYYY HH:MM:SS\"";
        return std::nullopt;
      }
      command.argument = std::string(argument);
    } else if (word == "screenshot" || word == "text") {
      command.kind = word == "text" ? ScriptCommand::Kind::Text : ScriptCommand::Kind::Screenshot;
      if (argument.empty()) {
        error = where + std::string(word) + " needs the name of the file to write";
        return std::nullopt;
      }
      const std::string_view extension = word == "text" ? ".txt" : ".png";
      if (!platform::NamesKind(argument, extension)) {
        error = where + std::string(word) + " " + Quoted(argument) + " does not end in " + std::string(extension);
        return std::nullopt;
      }
      command.argument = std::string(argument);
    } else {
      error = where + "unknown command " + Quoted(word) + "; expected keys, wait, clock, screenshot or text";
      return std::nullopt;
    }
    commands.push_back(std::move(command));
  }
  return commands;
}

ScriptHost::ScriptHost(std::vector<ScriptCommand> commands, platform::VirtualClock clock,
                       const platform::Screen& screen, std::ostream& err)
    : commands_(std::move(commands)), clock_(clock), screen_(screen), err_(err) {}

// The done mark waits for a poll that yields no key, so the program can act on the last key before
// it is asked to stop.
std::string ScriptHost::PollKey() {
  if (keys_.Empty()) RunCommands();
  std::string key = keys_.Pop();
  if (key.empty()) NoteIfDone();
  return key;
}

void ScriptHost::NoteIfDone() {
  if (next_ == commands_.size() && keys_.Empty() && waitLeftMs_ == 0) done_ = true;
}

void ScriptHost::Idle(const platform::Screen&) {
  if (waitLeftMs_ > 0) {
    // Up to the next change of the clock's second, so that the program sees
    // every second of the wait.
    const std::int64_t step = std::min(clock_.MillisecondsToNextSecond(), waitLeftMs_);
    clock_.Advance(static_cast<double>(step) / 1000.0);
    // Whole milliseconds bring this to exactly 0, which the tests in RunCommands and NoteIfDone
    // rely on.
    waitLeftMs_ -= step;
    // Commands after the wait are left to the next call, so the program first gets a pass at the
    // final time.
    return;
  }
  RunCommands();
  NoteIfDone();
}

bool ScriptHost::StopRequested() const { return failed_ || done_; }

void ScriptHost::RunCommands() {
  // A screenshot or text after keys therefore runs only once the program has taken those keys.
  while (keys_.Empty() && waitLeftMs_ == 0 && !failed_ && next_ < commands_.size()) {
    Run(commands_[next_++]);
  }
}

void ScriptHost::Run(const ScriptCommand& command) {
  std::string error;
  switch (command.kind) {
    case ScriptCommand::Kind::Keys:
      keys_.PushText(command.keys);
      break;
    case ScriptCommand::Kind::Wait:
      waitLeftMs_ = command.waitMs;
      break;
    case ScriptCommand::Kind::Clock:
      // The result can be ignored because ParseScript has already tried the same text.
      clock_.Set(command.argument);
      break;
    case ScriptCommand::Kind::Screenshot:
      if (!platform::WritePng(screen_.Pixels(), command.argument, error, colours_)) failed_ = true;
      break;
    case ScriptCommand::Kind::Text:
      if (!platform::WriteTextFile(screen_.TextAsUtf8(), command.argument, error)) failed_ = true;
      break;
  }
  // RunCommands starts nothing more once failed_ is set, so a failing script gives one message.
  if (failed_) err_ << "talven: script line " << command.line << ": " << error << '\n';
}

}  // namespace talven
