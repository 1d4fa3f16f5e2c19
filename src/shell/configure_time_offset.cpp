#include <optional>
#include <ostream>
#include <string>

#include "shell/config_file.h"
#include "shell/program.h"

namespace talven {

namespace {

using platform::LineEnd;

constexpr float kPromptRow = 17;
constexpr float kPromptColumn = 17;
// The reply and the refusal are blanked to the end of their rows before the
// prompt is asked again (a reply may reach column 80); the cursor is placed
// afresh afterwards.
constexpr int kLastBlankColumn = 80;

void Fail(Program& program, const std::string& message) {
  program.err << "talven: " << message << '\n';
  program.exitCode = 1;
  program.ended = true;
}

// Writes the text at the cursor and blanks the rest of the row, so that a
// longer text written there before leaves nothing behind.
void PrintPadded(platform::Screen& screen, std::string_view text) {
  screen.PrintText(text);
  const int left = kLastBlankColumn - screen.CursorColumn() + 1;
  if (left > 0) screen.PrintText(std::string(static_cast<std::size_t>(left), ' '));
}

std::string PromptText(float hours) {
  return " time to get Universal Time (Default -> " + FormatNumericText(hours) + ") : ";
}

// Where the reply is typed: right after the prompt, on the row where the
// prompt ends (a default with many digits carries it onto the next row).
struct ReplyPlace {
  float row;
  float column;
};

ReplyPlace Here(const platform::Screen& screen) {
  return {static_cast<float>(screen.CursorRow()), static_cast<float>(screen.CursorColumn())};
}

void PrintPromptAgain(platform::Screen& screen, float hours, ReplyPlace reply) {
  screen.MoveCursor(kPromptRow, 1);
  screen.TabTo(kPromptColumn);
  PrintPadded(screen, PromptText(hours));
  screen.MoveCursor(reply.row, reply.column);
}

}  // namespace

bool ConfigureTimeOffset(Program& program) {
  platform::Screen& screen = program.screen;
  ObservationClock& clock = program.state.clock;

  std::string error;
  const std::optional<ConfigFile> config = ReadConfigFile(program.configPath, error);
  if (!config) {
    Fail(program, error + MissingConfigFileHelp(program.configPath));
    return false;
  }
  clock.hoursToUniversal = config->hoursToUniversal;

  screen.MoveCursor(10, 23);
  screen.PrintText("             TALVEN ", LineEnd::End);
  screen.MoveCursor(11, 23);
  screen.PrintText("      Satellites of Saturn ", LineEnd::End);
  screen.MoveCursor(12, 23);
  screen.PrintText("           Version 1.0", LineEnd::End);
  screen.EndLine();
  screen.EndLine();
  screen.EndLine();
  screen.TabTo(kPromptColumn);
  screen.PrintText(" Enter the number of hours to add to your local", LineEnd::End);
  screen.TabTo(kPromptColumn);
  screen.PrintText(PromptText(clock.hoursToUniversal));
  const ReplyPlace replyPlace = Here(screen);

  // The reply is read as a decimal number. Read digit by digit from the
  // right, as it once was, "1.5" gave 85 and "5-" gave 50, and that value
  // was saved and shifted every later run; so text that is no number is
  // refused and asked for again, and nothing is written until one comes.
  std::optional<float> hours;
  while (!hours) {
    const std::string reply = platform::InputLine(screen, program.host, "");
    // Enter alone, or a session that ends at the prompt before Enter: the
    // file's value stays and the file is not touched.
    if (reply.empty() || program.host.StopRequested()) return true;
    hours = ParseOffsetText(reply);
    // A day or more is no offset: refused as text that is no number is.
    if (hours && !OffsetInRange(*hours)) hours.reset();
    if (!hours) {
      screen.MoveCursor(replyPlace.row + 1, 1);
      screen.TabTo(kPromptColumn);
      PrintPadded(screen, " That is not a number of hours (such as 5, -7 or 5.5).");
      PrintPromptAgain(screen, clock.hoursToUniversal, replyPlace);
    }
  }

  clock.hoursToUniversal = *hours;
  if (!WriteConfigFile(program.configPath, ConfigFile{config->label, *hours, config->rest}, error)) {
    Fail(program, error);
    return false;
  }
  return true;
}

}  // namespace talven
