/*
 * Holds the program's whole help as one text and cuts the help for a single command out of it.
 * UsageText builds the full string; CommandUsageText searches that string for the command's entry
 * and for two general paragraphs, then joins the pieces. There is no second table of commands, so
 * the layout and some phrases of the text are also what the search depends on. A change to the
 * wording, the indentation or the blank lines can therefore change what CommandUsageText returns.
 */
#include <string>
#include <string_view>

#include "cli/commands.h"

namespace talven {

// The layout is read back by CommandUsageText. An entry starts with two blanks, "talven" and a
// blank at the beginning of a line; its further lines are indented deeper, so that they are not
// taken for a new entry. The list of entries has no blank line inside it and one after it. The
// paragraphs that start with "Dates are Universal Time" and "Exit codes:" must keep those words,
// and each must be followed by a blank line.
std::string UsageText() {
  // The pieces are adjacent literals joined into one, so TALVEN_VERSION has to be a string literal
  // as well, and each line needs its own \n. A backslash meant for the reader is doubled: "\\xNN"
  // prints as \xNN. Limits are typed out by hand, such as the scale's 1-16, which
  // ParseWindowArguments takes from kMaxWindowScale; a changed limit has to be changed here too.
  return "talven " TALVEN_VERSION
         ": Saturn, its rings and its eight classical moons, as a telescope shows them.\n"
         "\n"
         "Usage:\n"
         "  talven [--clock \"MM-DD-YYYY HH:MM:SS\"] [--scale N] [--site LAT,LON[,HEIGHT]]\n"
         "         [VIEW OPTIONS]\n"
         "                         open the program in a window, at the largest whole\n"
         "                         scale that fits the desktop or at N (1-16); --clock\n"
         "                         stands the clock still at that local moment; --site\n"
         "                         observes from there for the session (key s keeps one)\n"
         "  talven --headless [--clock \"MM-DD-YYYY HH:MM:SS\"] [--script FILE|-]\n"
         "                    [--site LAT,LON[,HEIGHT]] [VIEW OPTIONS]\n"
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
         "                   [--model classic|precise] [--site LAT,LON[,HEIGHT]]\n"
         "                         print the ephemeris for one moment or a range of moments\n"
         "                         from the compact model (classic, the default) or the\n"
         "                         sky as it is (precise: Saturn from VSOP87, the Earth\n"
         "                         from ERFA, the moons from TASS 1.7, with light time).\n"
         "                         Precise offsets (eastRadii, northRadii, in Saturn radii\n"
         "                         of 60,268 km, and arcseconds) and poleAngleDeg are on\n"
         "                         the axes of the J2000 equator; rightAscensionDeg and\n"
         "                         declinationDeg are the apparent place of date. Its\n"
         "                         dates are Gregorian; outside 1900-2100 it says once\n"
         "                         that its accuracy is not known there. --site (precise\n"
         "                         only) adds saturnAltitudeDeg and sunAltitudeDeg.\n"
         "  talven snapshot [--ut \"YYYY-MM-DD HH:MM\"] [--offset HOURS] [--zoom 1-8] [--orbits]\n"
         "                  [--identify 1-8] [--screen observation|table|night]\n"
         "                  -o FILE.png [--text FILE.txt] [--site LAT,LON[,HEIGHT]]\n"
         "                  [VIEW OPTIONS]\n"
         "                         draw a screen without a window and save it; night is\n"
         "                         the first page of the night at --site\n"
         "  talven table [--ut \"YYYY-MM-DD HH:MM\"] [--offset HOURS] [--screen table|night]\n"
         "               [--site LAT,LON[,HEIGHT]] [VIEW OPTIONS]\n"
         "                         print the data page (or the night's pages) as text\n"
         "  talven events [--from \"YYYY-MM-DD HH:MM\"] [--to ...] [--moons LIST]\n"
         "                [--kinds LIST] [--site LAT,LON[,HEIGHT]] [--visible]\n"
         "                [--offset HOURS]\n"
         "                [--format text|csv|json|ics] [--contacts centre|disc|all]\n"
         "                [--shadow umbra|penumbra]\n"
         "                         list the moons' events from the precise model, to the\n"
         "                         minute: transit-, shadow-, occultation- and eclipse-\n"
         "                         start and -end, elongation-east and -west,\n"
         "                         conjunction-inferior and -superior, mutual-\n"
         "                         occultation and mutual-eclipse (one moon hiding or\n"
         "                         darkening another: first, maximum, last); Saturn's\n"
         "                         opposition, solar-conjunction, earth-ring-crossing and\n"
         "                         sun-ring-crossing. Default: now for 30 days; at most\n"
         "                         1000 years. LIST: comma separated, moons by name or\n"
         "                         1-8, kinds by the names above, each at most once.\n"
         "                         --site (degrees: latitude -90 to 90, longitude -180\n"
         "                         to 180, east positive) adds Saturn's and the Sun's\n"
         "                         altitude; --visible keeps Saturn >= 10 deg up, the\n"
         "                         Sun <= -12 deg and the moon not hidden (seen).\n"
         "                         --contacts: the centre crossing the edge (the\n"
         "                         default), the disc's first touch, wholly on, start\n"
         "                         of leaving and last touch (disc), or all five; disc\n"
         "                         and all add a contact column, list the events whose\n"
         "                         centre misses the edge as partial, with the share of\n"
         "                         the diameter that crosses, and give an eclipse's\n"
         "                         sunlit fraction (json). --shadow: Saturn's and the\n"
         "                         moons' shadows with the sharp edge of a point Sun\n"
         "                         (umbra, the default) or the penumbra's outer edge.\n"
         "  talven tonight [--site LAT,LON[,HEIGHT]] [--date YYYY-MM-DD] [--offset HOURS]\n"
         "                 [--format text|json] [--min-altitude DEG] [--sun-below DEG]\n"
         "                         the night that starts on the evening of that local\n"
         "                         date (default: the night now) at the site (default:\n"
         "                         the one TALVEN1.PRF keeps): sunset and sunrise, the\n"
         "                         civil, nautical and astronomical twilights, Saturn's\n"
         "                         rise, transit and set, the Moon, the window with\n"
         "                         Saturn at least --min-altitude (10) up and the Sun at\n"
         "                         least --sun-below (12) down, and its events. Times\n"
         "                         UTC to the second, with local times for --offset.\n"
         "  talven chart [--month YYYY-MM | --from ... --to ...] [--moons LIST]\n"
         "               [--orientation inverted|mirrored|direct] -o FILE.png|.svg|.pdf\n"
         "                         draw the moons' offsets along the rings, time down an\n"
         "                         A4 page; default this month, at most 62 days; east on\n"
         "                         the right except for direct\n"
         "  talven --help          this text\n"
         "  talven --version       the version\n"
         "\n"
         "Dates are Universal Time; \"T\" may stand for the blank. Without --ut the\n"
         "computer's clock is used. The offset (hours added to local time to get\n"
         "Universal Time) comes from --offset, more than -24 and less than 24, else\n"
         "from TALVEN1.CFG in the working directory when it holds a number, else\n"
         "from the computer's time zone at the moment shown.\n"
         "A range of the ephemeris holds at most 1,000,000 moments.\n"
         "\n"
         "View options: --model classic|precise  the compact model (the default) or\n"
         "the precise one, moons hidden behind the globe, dark grey in its shadow,\n"
         "their shadows on it; --orientation inverted|mirrored|direct  south up and\n"
         "east right as an inverting telescope shows it (the default), north up and\n"
         "east right as through a star diagonal, or north up and east left as the eye\n"
         "sees it; --palette day|night  the day colours (the default) or the sixteen\n"
         "colours as shades of pure red for the eyepiece (not for table). The window\n"
         "and --headless remember the last choice made with the keys m, v and n in\n"
         "TALVEN1.PRF beside TALVEN1.CFG, and the site set with s; the options\n"
         "override them for the session.\n"
         "snapshot and table read no such file.\n"
         "\n"
         "View options at the eyepiece (not for table): --labels  each moon's name\n"
         "beside it in the Earth view (its first two letters where the name has no\n"
         "room; none for a moon the globe hides or shadows); --field ARCMIN|off, or\n"
         "--telescope FOCAL_MM --eyepiece FOCAL_MM[,APPARENT_DEG]  the eyepiece's\n"
         "true field, a circle about Saturn (apparent x eyepiece / telescope; 52 deg\n"
         "when not given). Either brings a scale in arcseconds. The window and\n"
         "--headless remember them as set with the keys l and f.\n"
         "\n"
         "Exit codes: 0 done, 1 a file could not be read or written, 2 a bad argument\n"
         "or a malformed script line.\n"
         "\n"
         "Keys: 1-8 identify a moon, d set date, c current time, o orbits, Z/z zoom\n"
         "in/out, t data table, m classic/precise model, v turn the view (inverted,\n"
         "mirrored, direct), n night vision on/off, l the moons' names on/off, f the\n"
         "eyepiece's field, s observing site, p the night at the site, h help, ? a page\n"
         "of the keys h does not list, x exit; D, C, O, T, M, V, N, L, F, S, P, H and X\n"
         "do the same as their lower case. In the window F11 or Alt+Enter toggle\n"
         "fullscreen; closing the window, Ctrl+C or SIGTERM end the session (exit 0).\n";
}

// Returns an empty string for an empty command or one without an entry, so a caller can tell that
// there is nothing to show. The text is built anew on each call and the result is a string of its
// own, with no view into the local copy. The view options and the keys are left out, even where
// the entry mentions [VIEW OPTIONS].
std::string CommandUsageText(std::string_view command) {
  // The command's entry runs from its "  talven COMMAND" line to the next
  // entry or the blank line after the list; the notes are the paragraphs
  // on dates and exit codes.
  const std::string usage = UsageText();
  // The blank at the end makes the whole word count: "tab" searches for "  talven tab ", which
  // does not occur, and so does not find the entry of table. The two blanks in front keep the
  // title line, which starts with "talven" at once, from matching.
  const std::string opening = "  talven " + std::string(command) + " ";
  const std::size_t start = usage.find(opening);
  // An empty command is refused by name and not left to the search, which would look for "talven"
  // followed by two blanks and so depend on the spacing of the text. After this line start is a
  // real position, as the substr below needs.
  if (command.empty() || start == std::string::npos) return {};
  std::size_t end = start;
  // The body runs before the test because the entry's own first line also starts with "  talven "
  // and would end the search at once. For table it steps over three lines and stops at the line of
  // events; for --help it stops after one, at --version. The 9 is the length of "  talven " with
  // its blanks.
  do {
    // One past the line break is the start of the next line, so end stands at a line start
    // whenever the condition is tested. The blank line after the last entry stops the loop while
    // there are still line breaks to find. Without one, npos + 1 would wrap to 0 and the search
    // would begin again at the top of the text.
    end = usage.find('\n', end) + 1;
  } while (end < usage.size() && usage.compare(end, 9, "  talven ") != 0 && usage[end] != '\n');
  // Neither search result is tested. If this phrase or "Exit codes:" were reworded in UsageText,
  // find would give npos and substr would throw std::out_of_range for each command that has an
  // entry.
  const std::size_t dates = usage.find("Dates are Universal Time");
  // A single line break does not end a paragraph, so the sentence on the 1,000,000 moments, which
  // follows on a line of its own, still belongs to the paragraph on dates.
  const std::size_t datesEnd = usage.find("\n\n", dates);
  const std::size_t exits = usage.find("Exit codes:");
  const std::size_t exitsEnd = usage.find("\n\n", exits);
  // The entry already ends with its line break, so one more makes the blank line after it. The two
  // paragraphs were cut before their final breaks: the first gets two back, for a blank line, and
  // the last gets one, to end the text.
  return "Usage:\n" + usage.substr(start, end - start) + "\n" + usage.substr(dates, datesEnd - dates) + "\n\n" +
         usage.substr(exits, exitsEnd - exits) + "\n";
}

}  // namespace talven
