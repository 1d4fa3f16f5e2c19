// The page of the keys added beside the classic ones, behind "?": laid out
// as the second help page is, so that it reads as its continuation.
#include <array>
#include <string_view>

#include "shell/program.h"

namespace talven {

namespace {

using platform::LineEnd;

// Rows 1 to 27 from column 1, in the commands page's columns: the key ends
// on column 6, its text starts on column 10. "" only moves the cursor down.
constexpr std::array<std::string_view, 27> kMoreCommandsPage = {
    "",
    "             M O R E   C O M M A N D S",
    "",
    "     ? - shows this page; h shows the help screens",
    "",
    "     m - switches between the compact and the precise model of the sky",
    "",
    "     v - turns the Earth view: inverted, mirrored, direct, inverted again",
    "",
    "     n - night vision: the colours as shades of red (toggles on/off)",
    "",
    "     l - writes the moons' names in the Earth view (toggles on/off)",
    "",
    "     f - changes the eyepiece's field: the telescope's and the eyepiece's",
    "         focal lengths, or the field in arcminutes (0 for none)",
    "",
    "     s - changes the observing site: latitude, longitude and height",
    "         (Enter alone at the latitude for no site)",
    "",
    "     p - shows the night at the site: the twilights, Saturn's rise and",
    "         set and the moons' events; any key turns the page",
    "",
    "   F11 - toggles fullscreen in the window; Alt+Enter does the same",
    "",
    "         M, V, N, L, F, S and P do the same as their lower case",
    "",
    "                           Press Enter.",
};

}  // namespace

void ShowMoreCommands(Program& program) {
  platform::Screen& screen = program.screen;
  screen.ClearScreen();
  screen.SetGraphicsMode();
  screen.MoveCursor(1, 1);
  for (std::string_view line : kMoreCommandsPage) screen.PrintText(line, LineEnd::End);
  // Any key will do, as on the help pages, and is consumed.
  platform::WaitForKey(screen, program.host);
  screen.SetGraphicsMode();
}

}  // namespace talven
