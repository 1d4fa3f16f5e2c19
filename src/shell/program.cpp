#include "shell/program.h"

#include <ostream>
#include <string>
#include <utility>

#include "ephemeris/sky_model.h"
#include "model/display_choices.h"
#include "platform/quoted.h"
#include "shell/config_file.h"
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

std::string WindowTitle(SkyModel model) {
  return model == SkyModel::Classic ? std::string("talven") : "talven (" + std::string(ChoiceName(model)) + ")";
}

void TakeDisplayChoices(Program& program, const SessionChoices& given) {
  std::string warning;
  DisplayChoices& choices = program.state.choices;
  PreferencesFile file = ReadPreferences(program.PreferencesPath(), warning);
  choices = file.choices;
  program.state.site = file.site;
  program.preferencesText = std::move(file.text);
  program.preferencesReplaceable = file.replaceable;
  if (!warning.empty()) program.err << "talven: " << warning << '\n';
  if (given.model) choices.model = *given.model;
  if (given.orientation) choices.orientation = *given.orientation;
  if (given.palette) choices.palette = *given.palette;
  if (!PreciseModelAvailable()) choices.model = SkyModel::Classic;
  program.host.ShowTitle(WindowTitle(choices.model));
  program.host.UseColours(PaletteColours(choices.palette));
}

namespace {

// The display choices written, and the site with them when asked.
void RememberPreferences(Program& program, bool withSite) {
  if (program.preferencesUnwritable) return;
  std::string error;
  if (!program.preferencesReplaceable) {
    // What the name leads to was not read as preferences (a device, a copy
    // of another file): it is not the program's to replace.
    error = Printable(program.PreferencesPath().string()) + ": not replaced, as it was not read as a preferences file";
  } else {
    std::string text = FormatPreferencesText(program.state.choices, program.preferencesText);
    if (withSite) text = WithPreferencesSite(text, program.state.site);
    if (ReplaceFileContents(program.PreferencesPath(), text, error)) {
      program.preferencesText = text;
      return;
    }
  }
  program.err << "talven: " << error << "; the view is kept for this session only\n";
  program.preferencesUnwritable = true;
}

}  // namespace

void RememberDisplayChoices(Program& program) { RememberPreferences(program, false); }

void RememberSite(Program& program) { RememberPreferences(program, true); }

void TogglePalette(Program& program) {
  DisplayChoices& choices = program.state.choices;
  choices.palette = choices.palette == Palette::Day ? Palette::Night : Palette::Day;
  program.host.UseColours(PaletteColours(choices.palette));
  RememberDisplayChoices(program);
}

int RunProgram(platform::Screen& screen, platform::Host& host, std::ostream& out, std::ostream& err,
               const SessionChoices& given, const std::optional<ObserverSite>& givenSite) {
  Program program(screen, host, out, err);
  StartProgram(program);
  TakeDisplayChoices(program, given);
  if (givenSite) program.state.site = givenSite;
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
