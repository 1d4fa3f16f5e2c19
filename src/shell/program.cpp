#include "shell/program.h"

#include <ostream>
#include <string>

#include "shell/preferences.h"

namespace talven {

void StartProgram(Program& program) {
  FillProgramState(program.state);
  program.screen.SetGraphicsMode();
}

std::filesystem::path Program::PreferencesPath() const {
  return configPath.parent_path() / PreferencesFileName();
}

const std::array<platform::Rgb, 16>& PaletteColours(Palette palette) {
  return palette == Palette::Night ? platform::kNightPalette : platform::kPalette;
}

void LoadDisplayChoices(Program& program, const GivenChoices& given) {
  std::string warning;
  DisplayChoices& choices = program.state.choices;
  choices = ReadPreferencesFile(program.PreferencesPath(), warning);
  if (!warning.empty()) program.err << "talven: " << warning << "\n";
  if (given.palette) choices.palette = *given.palette;
  program.host.UseColours(PaletteColours(choices.palette));
}

void TogglePalette(Program& program) {
  DisplayChoices& choices = program.state.choices;
  choices.palette = choices.palette == Palette::Day ? Palette::Night : Palette::Day;
  program.host.UseColours(PaletteColours(choices.palette));
  std::string error;
  if (!WritePreferencesFile(program.PreferencesPath(), choices, error)) program.err << "talven: " << error << "\n";
}

int RunProgram(platform::Screen& screen, platform::Host& host, std::ostream& out, std::ostream& err,
               const GivenChoices& given) {
  Program program(screen, host, out, err);
  StartProgram(program);
  LoadDisplayChoices(program, given);
  if (!ConfigureTimeOffset(program)) return program.exitCode;
  if (!host.StopRequested()) RunMainLoop(program);
  // A session that stops without "x" (window closed, script at its end)
  // leaves through the same exit screen.
  if (!program.ended) ShowExitScreen(program);
  // The credit lines stay readable in the terminal, at their rows.
  out << screen.TextAsUtf8();
  out.flush();
  return program.exitCode;
}

}  // namespace talven
