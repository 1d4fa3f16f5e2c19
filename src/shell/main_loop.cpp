#include <cmath>
#include <optional>
#include <string>

#include "display/data_table.h"
#include "display/eyepiece_aids.h"
#include "display/observation_screen.h"
#include "ephemeris/observation_clock.h"
#include "ephemeris/sky_model.h"
#include "shell/program.h"

namespace talven {

namespace {

using platform::LineEnd;

void ReadClock(Program& program) {
  ReadSystemClock(program.state.clock, program.host.ReadClock());
}

// Step C: once a second, by the computer's clock even in user-time mode,
// the identified moon's markers and its name in the list are redrawn in the
// other blink colour. True when it blinked.
bool Blink(Program& program) {
  ProgramState& state = program.state;
  MainLoopState& loop = state.loop;
  ViewSettings& view = state.view;

  const std::string time = platform::SystemTime(program.host);
  // The two seconds digits of "HH:MM:SS", read as the clock reading is.
  const int tens = time.size() > 6 ? static_cast<unsigned char>(time[6]) - 48 : 0;
  const int units = time.size() > 7 ? static_cast<unsigned char>(time[7]) - 48 : 0;
  loop.currentSecond = static_cast<float>(tens * 10 + units);
  if (loop.currentSecond == loop.lastBlinkSecond) return false;

  std::swap(view.blinkColour, view.blinkAltColour);
  DrawBlinkPhase(state, program.screen);
  loop.lastBlinkSecond = loop.currentSecond;
  return true;
}

// Step B: the clock is read on every pass; the time lines, the minute
// redraws and the blink only on a new second. True on a new second.
bool ClockPass(Program& program) {
  ProgramState& state = program.state;
  ObservationClock& clock = state.clock;
  MainLoopState& loop = state.loop;
  platform::Screen& screen = program.screen;

  ReadClock(program);
  if (clock.second == loop.lastClockSecond) return false;

  DrawTimeLines(clock, state.profile, screen);
  // A new ten minutes clears the screen; every new minute then paints over
  // it, so at such a change both drawings run, in this order.
  if (std::floor(loop.lastMinute / 10) != std::floor(clock.minute / 10)) {
    ComputeSky(state, state.choices.model);
    Redraw(program, Clear::First);
  }
  if (loop.lastMinute != clock.minute) {
    ComputeSky(state, state.choices.model);
    Redraw(program, Clear::No);
  }
  loop.lastMinute = clock.minute;
  loop.lastClockSecond = clock.second;
  Blink(program);
  return true;
}

bool Is(const std::string& key, char a, char b) {
  return key.size() == 1 && (key[0] == a || key[0] == b);
}

// Step D: one key a pass; the tests are made in this order and at most one
// key test matches. True when a key came.
bool KeyStep(Program& program) {
  ProgramState& state = program.state;
  ViewSettings& view = state.view;
  MainLoopState& loop = state.loop;

  loop.keyText = platform::PollKey(program.host);
  const std::string& key = loop.keyText;

  for (int n = 1; n <= satelliteCount; ++n) {
    if (key.size() == 1 && key[0] == static_cast<char>('0' + n)) {
      view.identifiedSatellite = static_cast<float>(n);
      Redraw(program, Clear::No);
    }
  }
  if (Is(key, 'D', 'd')) {
    if (!EnterObservationTime(program)) return true;  // the session ended inside the dialog
    loop.userTimeActive = 1;
    ComputeSky(state, state.choices.model);
    Redraw(program, Clear::First);
  }
  if (Is(key, 'X', 'x')) {
    ShowExitScreen(program);
    return true;
  }
  if (key == "Z") {
    view.zoomLevel = view.zoomLevel - 1;
    view.zoomChanged = 1;
  }
  if (key == "z") {
    view.zoomLevel = view.zoomLevel + 1;
    view.zoomChanged = 1;
  }
  // A zoom key at a limit is undone here, before the redraw test sees it.
  if (view.zoomLevel < 1) {
    view.zoomLevel = 1;
    view.zoomChanged = 0;
  }
  if (view.zoomLevel > satelliteCount) {
    view.zoomLevel = satelliteCount;
    view.zoomChanged = 0;
  }
  if (view.zoomChanged == 1) {
    view.zoomChanged = 0;
    Redraw(program, Clear::First);
  }
  if (Is(key, 'C', 'c')) {
    loop.userTimeActive = 0;
    Restart(program);
    return true;
  }
  if (Is(key, 'O', 'o')) {
    std::swap(view.orbitsShown, view.orbitsShownAlt);
    Redraw(program, Clear::First);
  }
  if (Is(key, 'h', 'H')) {
    ShowHelp(program);
    Redraw(program, Clear::First);
  }
  // The keys the help pages do not know, on a page of their own.
  if (key == "?") {
    ShowMoreCommands(program);
    Redraw(program, Clear::First);
  }
  if (Is(key, 'T', 't')) {
    ShowDataTable(state, program.screen, program.host);
    Redraw(program, Clear::First);
  }
  // The observing site, kept for the next start, and the night there.
  if (Is(key, 'S', 's')) {
    if (!EnterObservingSite(program)) return true;  // the session ended inside the dialog
    RememberSite(program);
    Redraw(program, Clear::First);
  }
  if (Is(key, 'P', 'p')) {
    ShowNightScreen(program);
    Redraw(program, Clear::First);
  }
  // The screen's indices stay as they are; only the colours shown change.
  if (Is(key, 'N', 'n')) TogglePalette(program);
  // The model and the orientation: each change is drawn afresh and
  // remembered for the next start.
  if (Is(key, 'M', 'm')) {
    DisplayChoices& choices = state.choices;
    choices.model = choices.model == SkyModel::Classic ? SkyModel::Precise : SkyModel::Classic;
    program.host.ShowTitle(WindowTitle(choices.model));
    ComputeSky(state, state.choices.model);
    Redraw(program, Clear::First);
    RememberDisplayChoices(program);
  }
  if (Is(key, 'V', 'v')) {
    DisplayChoices& choices = state.choices;
    choices.orientation = choices.orientation == Orientation::Inverted   ? Orientation::Mirrored
                          : choices.orientation == Orientation::Mirrored ? Orientation::Direct
                                                                         : Orientation::Inverted;
    Redraw(program, Clear::First);
    RememberDisplayChoices(program);
  }
  // The aids at the eyepiece, none of them the design's keys: the moons'
  // names beside them, and the eyepiece's field asked in the date dialog's
  // place.
  if (Is(key, 'L', 'l')) {
    DisplayChoices& choices = state.choices;
    choices.labels = choices.labels == Labels::On ? Labels::Off : Labels::On;
    Redraw(program, Clear::First);
    RememberDisplayChoices(program);
  }
  if (Is(key, 'F', 'f')) {
    if (!EnterEyepieceField(program)) return true;  // the session ended inside the dialog
    Redraw(program, Clear::First);
    RememberDisplayChoices(program);
  }
  // The same from the page's form.
  if (const std::optional<float> field = program.host.TakeWantedField()) {
    state.choices.fieldArcmin = *field;
    Redraw(program, Clear::First);
    RememberDisplayChoices(program);
    return true;
  }
  return !key.empty();
}

}  // namespace

void Redraw(Program& program, Clear clearFirst) {
  DrawViews(program.state, program.screen, clearFirst);
  program.host.ShowMoment(program.state.ephemeris.julianDate, program.state.clock.hoursToUniversal);
  program.host.ShowField(program.state.choices.fieldArcmin, OutsideFieldText(program.state));
  ++(clearFirst == Clear::First ? program.draws.cleared : program.draws.overdrawn);
  program.draws.last = clearFirst;
}

void Restart(Program& program) {
  ReadClock(program);
  program.state.loop.lastMinute = program.state.clock.minute;
  ComputeSky(program.state, program.state.choices.model);
  Redraw(program, Clear::First);
}

bool RunPass(Program& program) {
  const bool sawTime =
      program.state.loop.userTimeActive == 0 ? ClockPass(program) : Blink(program);
  const bool sawKey = KeyStep(program);
  return sawTime || sawKey;
}

void RunMainLoop(Program& program) {
  Restart(program);
  while (!program.ended && !program.host.StopRequested()) {
    if (!RunPass(program)) program.host.Idle(program.screen);
  }
}

}  // namespace talven
