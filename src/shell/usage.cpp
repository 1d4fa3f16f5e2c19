#include <string>

#include "shell/commands.h"

namespace talven {

std::string UsageText() {
  return "talven " TALVEN_VERSION
         ": Saturn, its rings and its eight classical moons, as a telescope shows them.\n"
         "\n"
         "Usage:\n"
         "  talven                 open the program in a window\n"
         "  talven --headless [--clock \"MM-DD-YYYY HH:MM:SS\"] [--script FILE|-]\n"
         "                         run the whole program on a virtual screen, clock and\n"
         "                         keyboard, driven by a script of commands:\n"
         "                           keys TEXT  (escapes \\r \\b \\e \\t \\\\ \\xNN), wait SECONDS,\n"
         "                           clock MM-DD-YYYY HH:MM:SS, screenshot FILE.png, text FILE.txt\n"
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
         "Universal Time) comes from --offset, else from TALVEN1.CFG in the working\n"
         "directory, else 0.\n"
         "\n"
         "Keys: 1-8 identify a moon, d set date, c current time, o orbits, Z/z zoom\n"
         "in/out, t data table, h help, x exit.\n";
}

}  // namespace talven
