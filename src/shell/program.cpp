#include "shell/program.h"

#include <ostream>
#include <string>
#include <utility>

#include "ephemeris/sky_model.h"
#include "model/display_choices.h"
#include "platform/file_replacement.h"
#include "platform/quoted.h"
#include "shell/config_file.h"
#include "shell/preferences.h"

namespace talven {

void StartProgram(Program& program) {
  FillProgramState(program.state);
  program.screen.SetGraphicsMode();
}

// A configPath that is a bare name has an empty parent, so the result is then a bare name too, in
// the working directory.
std::filesystem::path Program::PreferencesPath() const {
  return configPath.parent_path() / PreferencesFileName();
}

const std::array<platform::Rgb, 16>& PaletteColours(Palette palette) {
  return palette == Palette::Night ? platform::kNightPalette : platform::kPalette;
}

std::string WindowTitle(SkyModel model) {
  return model == SkyModel::Classic ? std::string("talven") : "talven (" + std::string(ChoiceName(model)) + ")";
}

bool TakeDisplayChoices(Program& program, const SessionChoices& given) {
  std::string warning;
  DisplayChoices& choices = program.state.choices;
  const PreferencesFile file = ReadPreferences(program.PreferencesPath(), warning);
  choices = file.choices;
  if (!warning.empty()) program.err << "talven: " << warning << '\n';
  if (file.refused) {
    program.exitCode = 1;
    return false;
  }
  if (given.model) choices.model = *given.model;
  if (given.orientation) choices.orientation = *given.orientation;
  if (given.palette) choices.palette = *given.palette;
  if (given.labels) choices.labels = *given.labels;
  if (given.fieldArcmin) choices.fieldArcmin = *given.fieldArcmin;
  if (!PreciseModelAvailable()) choices.model = SkyModel::Classic;
  program.savedChoices = choices;
  program.host.ShowTitle(WindowTitle(choices.model));
  program.host.UseColours(PaletteColours(choices.palette));
  return true;
}

void RememberDisplayChoices(Program& program) {
  // The file as it is now, another session's saves and the user's own lines
  // included, with only what this session changed since written into it.
  std::string error;
  if (UpdatePreferencesFile(program.PreferencesPath(), program.savedChoices, program.state.choices, error)) {
    program.savedChoices = program.state.choices;
    return;
  }
  if (!program.preferencesUnwritable) program.err << "talven: " << error << "; the view is kept for this session only\n";
  program.preferencesUnwritable = true;
}

void TogglePalette(Program& program) {
  DisplayChoices& choices = program.state.choices;
  choices.palette = choices.palette == Palette::Day ? Palette::Night : Palette::Day;
  program.host.UseColours(PaletteColours(choices.palette));
  RememberDisplayChoices(program);
}

int RunProgram(platform::Screen& screen, platform::Host& host, std::ostream& out, std::ostream& err,
               const SessionChoices& given) {
  Program program(screen, host, out, err);
  StartProgram(program);
  // What a session killed while saving left beside the two files.
  platform::RemoveLeftTemporaries(program.configPath);
  platform::RemoveLeftTemporaries(program.PreferencesPath());
  if (!TakeDisplayChoices(program, given) || !ConfigureTimeOffset(program)) return program.exitCode;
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
