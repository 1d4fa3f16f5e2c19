// The live program: start-up, configuration, the main loop and its screens.
#pragma once

#include <filesystem>
#include <array>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display/observation_screen.h"
#include "platform/host.h"
#include "platform/screen.h"
#include "shell/config_file.h"
#include "shell/preferences.h"
#include "model/program_state.h"

namespace talven {

// Display choices given on the command line for one session; they override
// the remembered ones without changing the preferences file.
struct SessionChoices {
  std::optional<SkyModel> model;
  std::optional<Orientation> orientation;
  std::optional<Palette> palette;
  std::optional<Labels> labels{};
  std::optional<float> fieldArcmin{};  // 0 for none
};

// Runs the whole program on the screen and host: start-up, the remembered
// display choices and those given, the configuration file and title screen,
// then the main loop until "x" or until the host asks to stop. Complaints go
// to err; the text screen left at the end goes to out. Returns the process's
// exit code.
// A site given overrides the kept one in the same way.
int RunProgram(platform::Screen& screen, platform::Host& host, std::ostream& out, std::ostream& err,
               const SessionChoices& given = {}, const std::optional<ObserverSite>& givenSite = std::nullopt);

// The colours the backends show the sixteen indices in.
const std::array<platform::Rgb, 16>& PaletteColours(Palette palette);

// How often the observation screen was drawn, by kind: what the main loop's
// minute and key rules decide, and what a test of them counts.
struct DrawCounts {
  int cleared = 0;          // DrawViews with Clear::First
  int overdrawn = 0;        // DrawViews with Clear::No
  Clear last = Clear::No;   // the kind of the latest drawing
};

// One run of the program: its records, where it draws and reads keys and
// time, where complaints go, and how it ended.
struct Program {
  Program(platform::Screen& screenIn, platform::Host& hostIn, std::ostream& outIn, std::ostream& errIn)
      : screen(screenIn), host(hostIn), out(outIn), err(errIn) {}

  ProgramState state;
  platform::Screen& screen;
  platform::Host& host;
  std::ostream& out;
  std::ostream& err;
  // The configuration file, opened by its bare name in the working directory.
  std::filesystem::path configPath = ConfigFileName();
  // The preferences file, beside the configuration file.
  std::filesystem::path PreferencesPath() const;
  bool preferencesUnwritable = false;  // said once on err, then kept quiet
  // The display choices as the session took them at its start or last saved
  // them: a save writes into the file only those that differ since.
  DisplayChoices savedChoices;
  bool ended = false;  // the exit screen was shown, or start-up failed
  int exitCode = 0;
  DrawCounts draws;
};

// Program start steps 1 to 3: the records at their start values and the
// graphics screen.
void StartProgram(Program& program);

// The key "n": day and night palette change places, the host shows the
// screen in the new one and the preferences file keeps it for the next
// start (a file that cannot be written is named on err; the session goes on).
void TogglePalette(Program& program);

// The configuration file, the title screen and the offset prompt. False when
// the file cannot be read or written: the message is on err, exitCode is 1
// and the program has ended.
bool ConfigureTimeOffset(Program& program);

// The main loop's step A: clock, ephemeris, drawing with clearing.
void Restart(Program& program);

// One pass of the main loop: the clock pass (B, with the blink C inside it)
// or, in user-time mode, the blink alone; then the keys (D). True when the
// pass did something (a new second, a blink or a key), false when it only
// looked.
bool RunPass(Program& program);

// Restart, then passes until "x" or the host stops; the host idles between
// passes that found nothing to do.
void RunMainLoop(Program& program);

// The observation screen drawn from the state, counted by kind.
void Redraw(Program& program, Clear clearFirst);

// The remembered display choices from the preferences file (a fault in it is
// said on err, and the defaults stand in), then those given for the session;
// the host shows the chosen palette and the window's title for the model.
bool TakeDisplayChoices(Program& program, const SessionChoices& given);

// The display choices written to the preferences file, for the next start:
// the file is read again and only the choices changed since the session
// took or last saved them are written into it (UpdatePreferencesFile). A
// file that cannot be written is said once on err; the session goes on.
void RememberDisplayChoices(Program& program);

// The site written to the preferences file, as the display choices are.
void RememberSite(Program& program);

// The window's title: the program's name, and the model when it is not the
// classic one.
std::string WindowTitle(SkyModel model);

// The meridian and command block blanked for a dialog: a black rectangle
// in a white outline.
void BlankDialogArea(Program& program);

// The observing site's dialog over the same block, in the date dialog's
// manner: latitude (Enter alone for no site), longitude and height. False
// when the host stopped before the last reply; the site is then as it was.
bool EnterObservingSite(Program& program);

// The night at the kept site for the observation moment, as `talven
// tonight` writes it, a page at a time, each waiting for any key.
void ShowNightScreen(Program& program);
// Its pages' lines (rows 2 to 27; at least one page), and one page drawn
// on a cleared screen with "Press Enter." on row 28.
std::vector<std::vector<std::string>> NightPages(const ProgramState& state);
void DrawNightPage(const std::vector<std::vector<std::string>>& pages, std::size_t page, platform::Screen& screen);

// The date and time dialog over the meridian and command block. False when
// the host stopped before the fifth reply; the clock is then left as it was.
bool EnterObservationTime(Program& program);

// The meridian and command block blanked for a dialog: black inside a
// white outline, the date dialog's way.
void BlankDialogArea(Program& program);

// The eyepiece's field dialog over the same block: the telescope's and the
// eyepiece's focal lengths and the eyepiece's apparent field (0 for 52
// degrees), or with a telescope of 0 the true field in arcminutes (0 for
// none). A reply out of range is asked again on its row. False when the
// host stopped first; the field is then left as it was.
bool EnterEyepieceField(Program& program);

// The two help pages, each waiting for any key.
void ShowHelp(Program& program);

// The page of the keys beyond those the help pages explain, drawn as their
// commands page is and waiting for any key in the same way.
void ShowMoreCommands(Program& program);

// The 80 x 25 text screen with the four credit lines; the program has ended.
void ShowExitScreen(Program& program);

// The four credit lines, each centred on the 80 columns of the text screen.
std::span<const std::string_view> CreditLines();

}  // namespace talven
