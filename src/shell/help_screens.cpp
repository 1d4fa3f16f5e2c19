/*
 * Draws two pages of help in graphics mode: a map of the observation screen, with each explanation
 * standing in the region it describes, then a list of key commands. The text sits in fixed tables
 * printed in order by one function, which takes the frame sizes and the row of the lower blocks
 * from the display profile. The program state is only read, so the caller can redraw the
 * observation from the same records.
 */
#include <array>
#include <string_view>

#include "shell/program.h"

namespace talven {

namespace {

using platform::LineEnd;

// First page, rows 1 to 26 from column 1; "" only moves the cursor down.
// The polar view lines carry the trailing blanks they are written with.
constexpr std::array<std::string_view, 26> kMapUpperPart = {
    "",
    "",
    "",
    "                             E A R T H   V I E W",
    "",
    "        Saturn and its moons are shown here as they appear though Earth",
    "   based telescopes.  The orientation of the display is the same as the",
    "   view seen in astronomical (inverting) telescopes.  Titan is the easiest",
    "   moon to see, followed by wide-ranging Iapetus.  A 4-inch telescope",
    "   often shows Rhea and Dione and sometimes Tethys, but Enceladus usually",
    "   requires at least a 10-inch.  Hyperion requires an even larger telescope.",
    "",
    "",
    "",
    "",
    "",
    "",
    "                              P O L A R   V I E W       ",
    "",
    "                           A view from above Saturn's  ",
    "                          South pole is shown here     ",
    "                          with the Sun-Saturn-Earth    ",
    "                          angle used to mark the       ",
    "                          shadows on the planet and    ",
    "                          rings.  Earth is straight    ",
    "                          down in this view.",
};

// From row statusRow, column 1.
constexpr std::array<std::string_view, 10> kMapLeftBlock = {
    "  Local time (LT) and",
    "  Universal time (UT) ",
    "    are given here.",
    "",
    "",
    "",
    " Satellites are listed",
    "   here in order of",
    "  increasing orbital",
    "        radii.",
};

// The row is an offset added to statusRow: with a statusRow of 17, an offset of 9 prints on row
// 26. That is also the row of the last of the ten kMapLeftBlock lines, so the two blocks end
// level.
struct PlacedText {
  float rowsBelowStatus;
  std::string_view text;
};

// Column 58, each at its own row, none ending its line.
constexpr std::array<PlacedText, 5> kMapRightBlock = {{
    {1, " The System I Longitude"},
    {2, "of the Central Meridian"},
    {3, "and a list of commands"},
    {4, "    are given here."},
    {9, "      Press Enter.   "},
}};

// The text names eight zoom settings and the keys 1 to 8, while KeyStep takes both limits from
// satelliteCount, so a change of that constant needs these lines changed too.
constexpr std::array<std::string_view, 27> kCommandsPage = {
    "",
    "             C O M M A N D S",
    "",
    "     h - shows the help screens",
    "",
    "     x - exits the program  ",
    "",
    "     o - draws the orbits for the moons",
    "         for the Earth view (toggles on/off)",
    "",
    "     d - changes the date and time of observation",
    "         (does not change the computer clock date and time)",
    "",
    "     c - displays current view of the Saturn and its moons",
    "         (use this after changing the date and time)",
    "",
    "     t - displays data table with Saturn's coordinates, ring",
    "         inclination and other information",
    "",
    "   Z/z - changes the zoom setting; includes 8 settings which allow",
    "         the orbits of each moon to fit in the polar view box",
    "",
    "   1-8 - press any number between 1 and 8 and the corresponding satellite",
    "         will blink if it is visible; use the zoom command if the moon is",
    "         not in the field of view",
    "",
    "                           Press Enter.",
};

}  // namespace

void ShowHelp(Program& program) {
  platform::Screen& screen = program.screen;
  const DisplayProfile& profile = program.state.profile;

  screen.ClearScreen();
  screen.SetGraphicsMode();
  screen.MoveCursor(1, 1);
  for (std::string_view line : kMapUpperPart) screen.PrintText(line, LineEnd::End);

  // The frames of the observation screen, drawn after the text and over it.
  platform::DrawBox(screen, 3, 6, profile.xMax - 4, profile.yMax / 2 - 8, 15);
  // The right edge, 11/16 of xMax, is also the left edge of the block that EnterObservationTime
  // blanks; an xMax of 640 puts this frame from 200 to 440.
  platform::DrawBox(screen, 5 * profile.xMax / 16, profile.yMax / 2, 11 * profile.xMax / 16,
                    profile.yMax - 1, 15);

  // The empty lines of the left block only move the cursor, so the polar
  // view lines on those rows stay.
  screen.MoveCursor(profile.statusRow, 1);
  for (std::string_view line : kMapLeftBlock) screen.PrintText(line, LineEnd::End);
  for (const PlacedText& item : kMapRightBlock) {
    // Both blocks share rows, so each entry is placed by itself instead of following a line end.
    // The longest texts have 23 characters and reach from column 58 to column 80.
    screen.MoveCursor(profile.statusRow + item.rowsBelowStatus, 58);
    screen.PrintText(item.text);
  }
  // KeyStep calls this function within a main loop pass, so no clock pass or blink runs until both
  // waits are over.
  platform::WaitForKey(screen, program.host);

  // Takes away the frames and the map text. No MoveCursor follows, so the commands page starts
  // wherever this call leaves the cursor.
  screen.ClearScreen();
  for (std::string_view line : kCommandsPage) screen.PrintText(line, LineEnd::End);
  platform::WaitForKey(screen, program.host);

  screen.SetGraphicsMode();
}

}  // namespace talven
