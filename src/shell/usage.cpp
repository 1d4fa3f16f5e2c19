/*
 * Builds the help text of the executable as one string, joined by the compiler from adjacent
 * literals, with the version set into its first line. The limits, option names and exit codes are
 * plain words here, not taken from the constants that enforce them, so a change to one of them in
 * the code needs the same change in this text. ParseWait, for example, accepts 0 to 86400 seconds,
 * as the wait line says.
 */
#include <string>

#include "shell/commands.h"

namespace talven {

// Returns a fresh string at each call and leaves the printing to the caller. The text ends with a
// line feed, so it can be written out as it is.
std::string UsageText() {
  // TALVEN_VERSION has to be a macro that expands to a string literal, since adjacent literals are
  // what joins this way. The blank before it matters: without it C++ would read the name as a
  // suffix of the literal. Further down, a doubled backslash prints as one, so the escapes appear
  // as a script writes them.
  return "talven " TALVEN_VERSION
         ": Saturn, its rings and its eight classical moons, as a telescope shows them.\n"
         "\n"
         "Usage:\n"
         "  talven [--clock \"MM-DD-YYYY HH:MM:SS\"] [--scale N]\n"
         "                         open the program in a window, at the largest whole\n"
         "                         scale that fits the desktop or at N (1-16); --clock\n"
         "                         stands the clock still at that local moment\n"
         "  talven --headless [--clock \"MM-DD-YYYY HH:MM:SS\"] [--script FILE|-]\n"
         "                         run the whole program on a virtual screen, clock and\n"
         "                         keyboard, driven by a script of one command a line\n"
         "                         (blank lines and # comments skipped):\n"
         "                           keys TEXT  (escapes \\r \\b \\e \\t \\\\ \\xNN)\n"
         "                           wait SECONDS  (0 to 86400, fractions allowed)\n"
         "                           clock MM-DD-YYYY HH:MM:SS\n"
         "                           screenshot FILE.png    text FILE.txt\n"
         "                         Without --script the script is read from standard\n"
         "                         input; without --clock the virtual clock starts at\n"
         "                         the computer's time. The session ends at the\n"
         "                         script's end or at \"x\".\n"
         "  talven ephemeris [--ut \"YYYY-MM-DD HH:MM\"] [--to \"YYYY-MM-DD HH:MM\" --step MINUTES]\n"
         "                   [--offset HOURS] [--format csv|json]\n"
         "                         print the ephemeris for one moment or a range of moments\n"
         "  talven snapshot [--ut \"YYYY-MM-DD HH:MM\"] [--offset HOURS] [--zoom 1-8] [--orbits]\n"
         "                  [--identify 1-8] [--screen observation|table] -o FILE.png\n"
         "                  [--text FILE.txt]\n"
         "                         draw a screen without a window and save it\n"
         "  talven table [--ut \"YYYY-MM-DD HH:MM\"] [--offset HOURS]\n"
         "                         print the data page as text\n"
         "  talven --help          this text\n"
         "  talven --version       the version\n"
         "\n"
         "Dates are Universal Time; \"T\" may stand for the blank. Without --ut the\n"
         "computer's clock is used. The offset (hours added to local time to get\n"
         "Universal Time) comes from --offset, more than -24 and less than 24, else\n"
         "from TALVEN1.CFG in the working directory when it holds a number, else 0.\n"
         "A range of the ephemeris holds at most 1,000,000 moments.\n"
         "\n"
         "Exit codes: 0 done, 1 a file could not be read or written, 2 a bad argument\n"
         "or a malformed script line.\n"
         "\n"
         "Keys: 1-8 identify a moon, d set date, c current time, o orbits, Z/z zoom\n"
         "in/out, t data table, h help, x exit; D, C, O, T, H and X do the same as\n"
         "their lower case. In the window F11 or Alt+Enter toggle fullscreen;\n"
         "closing the window, Ctrl+C or SIGTERM end the session (exit 0).\n";
}

}  // namespace talven
