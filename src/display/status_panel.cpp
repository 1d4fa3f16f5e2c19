// The status panel: the frames of both views and every text item of the
// observation screen, each at a fixed place and width so that a redraw
// without clearing replaces it in place.
#include <cmath>
#include <string>

#include "display/colours.h"
#include "display/observation_screen.h"
#include "ephemeris/observation_clock.h"
#include "platform/cp437.h"

namespace talven {

namespace {

// The magnitude column of a moon in Saturn's umbra.
constexpr const char* kEclipsedText = "ecl.";

struct PlacedText {
  float row;
  float column;
  const char* text;
  platform::LineEnd end;
};

void WritePlaced(platform::Screen& screen, const PlacedText& item) {
  screen.MoveCursor(item.row, item.column);
  screen.PrintText(item.text, item.end);
}

}  // namespace

void DrawTimeLines(const ObservationClock& clock, const DisplayProfile& profile, platform::Screen& screen) {
  const ShownTime local = ShownLocalTime(clock);
  const ShownTime universal = ShownUniversalTime(clock);
  screen.MoveCursor(profile.statusRow, 1);
  screen.PrintUsing("LT: ##:##:##  ##/##/####",
                    {local.hour, local.minute, local.second, local.month, local.day, local.year});
  screen.MoveCursor(profile.statusRow + 1, 1);
  screen.PrintUsing("UT: ##:##:##  ##/##/####",
                    {universal.hour, universal.minute, universal.second, universal.month, universal.day,
                     universal.year},
                    platform::LineEnd::End);
}

void DrawStatusPanel(const ProgramState& state, platform::Screen& screen) {
  using platform::LineEnd;
  const DisplayProfile& profile = state.profile;
  const float row = profile.statusRow;

  platform::DrawBox(screen, 3, 6, static_cast<float>(profile.xMax - 4.0), static_cast<float>(profile.yMax / 2.0 - 8.0),
                    kWhite);
  // The polar box again, after everything drawn inside it, so that its
  // outline is whole.
  platform::DrawBox(screen, static_cast<float>(5.0 * profile.xMax / 16.0), static_cast<float>(profile.yMax / 2.0),
                    static_cast<float>(11.0 * profile.xMax / 16.0), static_cast<float>(profile.yMax - 1.0), kWhite);

  DrawTimeLines(state.clock, profile, screen);

  screen.MoveCursor(row + 4, 1);
  screen.PrintText("No. SATELLITE  MAGNITUDE", LineEnd::End);
  for (int k = 1; k <= satelliteCount; ++k) {
    const SatelliteRecord& moon = state.catalogue[k];
    screen.MoveCursor(row + 4 + static_cast<float>(k), 1);
    // A moon in the umbra has no magnitude to show: the column says so in
    // its own four cells.
    if (std::isinf(moon.skyMagnitude)) {
      screen.PrintUsing(" #  \\         \\   \\  \\", {static_cast<float>(k), moon.name, std::string(kEclipsedText)});
    } else {
      screen.PrintUsing(" #  \\         \\   ##.#", {static_cast<float>(k), moon.name, moon.skyMagnitude});
    }
  }

  screen.MoveCursor(row, 58);
  screen.PrintText("System I Longitude of", LineEnd::End);
  screen.MoveCursor(row + 1, 57);
  screen.PrintUsing("Central Meridian = ###!",
                    {state.ephemeris.centralMeridianDeg, std::string(1, platform::kDegreeSign)}, LineEnd::End);
  screen.MoveCursor(row + 4, 59);
  screen.PrintText("C O M M A N D S", LineEnd::End);

  // The two keys of three characters start two columns further left, so
  // that every " - " stands in columns 62 to 64.
  const PlacedText commands[] = {
      {row + 5, 61, "h - help", LineEnd::Stay},           {row + 6, 61, "x - exit", LineEnd::Stay},
      {row + 7, 61, "o - draw orbits", LineEnd::Stay},    {row + 8, 61, "d - set date", LineEnd::Stay},
      {row + 9, 61, "c - current view", LineEnd::Stay},   {row + 10, 61, "t - show table", LineEnd::Stay},
      {row + 11, 59, "Z/z - zoom in/out", LineEnd::Stay}, {row + 12, 59, "1-8 - identify", LineEnd::Stay},
  };
  // The compass labels come after the frame: their opaque cells interrupt
  // its edges. An inverting telescope shows south up and west on the left,
  // a star diagonal north up and west on the left, the eye north up and
  // east on the left. The compass rows are fixed, not counted from the
  // status row; no label at column 80 ends its line, so nothing scrolls.
  const Orientation orientation = state.choices.orientation;
  const bool northUp = orientation != Orientation::Inverted;
  const bool eastLeft = orientation == Orientation::Direct;
  const char* top = northUp ? "NORTH" : "SOUTH";
  const char* bottom = northUp ? "SOUTH" : "NORTH";
  const char* left = eastLeft ? "EAST" : "WEST";
  const char* right = eastLeft ? "WEST" : "EAST";
  const std::string leftCells[] = {std::string(1, left[0]), std::string(1, left[1]), std::string(1, left[2]),
                                   std::string(1, left[3])};
  const std::string rightCells[] = {std::string(1, right[0]), std::string(1, right[1]),
                                    std::string(1, right[2]), std::string(1, right[3])};
  const PlacedText compass[] = {
      {1, 38, top, LineEnd::End},
      {6, 1, leftCells[0].c_str(), LineEnd::End},
      {7, 1, leftCells[1].c_str(), LineEnd::End},
      {8, 1, leftCells[2].c_str(), LineEnd::End},
      {9, 1, leftCells[3].c_str(), LineEnd::End},
      {6, 80, rightCells[0].c_str(), LineEnd::Stay},
      {7, 80, rightCells[1].c_str(), LineEnd::Stay},
      {8, 80, rightCells[2].c_str(), LineEnd::Stay},
      {9, 80, rightCells[3].c_str(), LineEnd::Stay},
      {15, 38, bottom, LineEnd::End},
  };
  for (const PlacedText& item : commands) WritePlaced(screen, item);
  for (const PlacedText& item : compass) WritePlaced(screen, item);
}

}  // namespace talven
