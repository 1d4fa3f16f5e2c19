#include <optional>

#include "ephemeris/observation_clock.h"
#include "shell/moment.h"
#include "shell/program.h"

namespace talven {

void BlankDialogArea(Program& program) {
  const DisplayProfile& profile = program.state.profile;
  platform::Screen& screen = program.screen;
  // The meridian and command block is blanked in four steps: a grey outline
  // and a grey fill, which only grey stops, so the white letters inside turn
  // grey too; then a white outline and a black fill of the same region.
  const float left = 11 * profile.xMax / 16;
  const float top = profile.yMax / 2;
  const float right = profile.xMax - 1;
  const float bottom = profile.yMax - 1;
  const float seedX = 11 * profile.xMax / 16 + 3;
  const float seedY = profile.yMax / 2 + 3;
  platform::DrawBox(screen, left, top, right, bottom, 8);
  platform::FloodFill(screen, seedX, seedY, 8, 8);
  platform::DrawBox(screen, left, top, right, bottom, 15);
  platform::FloodFill(screen, seedX, seedY, 0, 15);
}

bool EnterObservationTime(Program& program) {
  const DisplayProfile& profile = program.state.profile;
  ObservationClock& clock = program.state.clock;
  platform::Screen& screen = program.screen;
  platform::Host& host = program.host;

  BlankDialogArea(program);
  const float row = profile.statusRow;
  screen.MoveCursor(row, 58);
  screen.PrintText("Enter Universal Date", platform::LineEnd::End);
  screen.MoveCursor(row + 2, 60);
  const std::optional<float> month = platform::InputNumber(screen, host, "Month (MM) : ");
  if (!month) return false;
  screen.MoveCursor(row + 3, 60);
  const std::optional<float> day = platform::InputNumber(screen, host, "Day (DD) : ");
  if (!day) return false;
  screen.MoveCursor(row + 4, 60);
  const std::optional<float> year = platform::InputNumber(screen, host, "Year (YYYY) : ");
  if (!year) return false;
  screen.MoveCursor(row + 6, 58);
  screen.PrintText("Enter Universal Time", platform::LineEnd::End);
  screen.MoveCursor(row + 8, 60);
  const std::optional<float> hour = platform::InputNumber(screen, host, "Hour : ");
  if (!hour) return false;
  screen.MoveCursor(row + 9, 60);
  const std::optional<float> minute = platform::InputNumber(screen, host, "Minute : ");
  if (!minute) return false;

  // No range checks: what is typed is stored, and NormaliseCalendar is the
  // only normalisation it gets.
  SetUniversalMoment(clock, UniversalMoment{*year, *month, *day, *hour, *minute});
  return true;
}

}  // namespace talven
