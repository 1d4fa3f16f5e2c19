// The night screen: the night at the kept site for the observation moment,
// as `talven tonight` writes it, on pages laid out as the data page is
// (row 1 empty, the lines below it, "Press Enter." on row 28).
#include <algorithm>
#include <string>
#include <vector>

#include "display/eyepiece_aids.h"
#include "night/night_report.h"
#include "shell/program.h"

namespace talven {

namespace {

// Rows 2 to 27 hold the lines.
constexpr std::size_t kLinesPerPage = 26;
constexpr std::string_view kPressEnter = "                              Press Enter.";

std::vector<std::string> NightLines(const ProgramState& state) {
  if (!state.site) {
    return {"No observing site is kept.", "",
            "Press s on the observation screen and give the latitude, longitude",
            "and height of the site: the night's times, the Moon, the window in",
            "which Saturn can be watched and the events in it are shown here."};
  }
  int year = 0, month = 0, day = 0;
  NightDateAt(*state.site, state.ephemeris.julianDate, year, month, day);
  const std::optional<NightReport> report = MakeNightReport(*state.site, year, month, day, NightLimits{});
  if (!report) return {"The observation moment is not a date of the calendar."};
  std::vector<std::string> lines = NightTextLines(*report, state.clock.hoursToUniversal, EventTimes::UniversalOnly);
  // With the eyepiece's field kept: which moons it leaves out at the
  // observation moment.
  if (const std::string outside = OutsideFieldText(state); !outside.empty()) {
    lines.insert(lines.begin() + 1, {"", outside.substr(0, platform::kTextColumns), ""});
  }
  return lines;
}

}  // namespace

std::vector<std::vector<std::string>> NightPages(const ProgramState& state) {
  const std::vector<std::string> lines = NightLines(state);
  // The pages' first lines: the events' table starts a page of its own
  // when the times do not leave it the room to be read whole.
  std::vector<std::size_t> starts = {0};
  const auto events = std::find_if(lines.begin(), lines.end(),
                                   [](const std::string& line) { return line.starts_with("Events in the window"); });
  const std::size_t eventsAt = static_cast<std::size_t>(events - lines.begin());
  if (events != lines.end() && lines.size() > kLinesPerPage && eventsAt <= kLinesPerPage) starts.push_back(eventsAt);
  while (lines.size() > starts.back() + kLinesPerPage) starts.push_back(starts.back() + kLinesPerPage);
  std::vector<std::vector<std::string>> pages;
  for (std::size_t page = 0; page < starts.size(); ++page) {
    const std::size_t end = page + 1 < starts.size() ? starts[page + 1] : lines.size();
    pages.emplace_back(lines.begin() + static_cast<std::ptrdiff_t>(starts[page]),
                       lines.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return pages;
}

void DrawNightPage(const std::vector<std::vector<std::string>>& pages, std::size_t page, platform::Screen& screen) {
  using platform::LineEnd;
  screen.ClearScreen();
  screen.PrintText("", LineEnd::End);
  for (const std::string& line : pages[page]) screen.PrintText(line.substr(0, platform::kTextColumns), LineEnd::End);
  screen.MoveCursor(28, 1);
  std::string footer(kPressEnter);
  if (pages.size() > 1) footer += "        page " + std::to_string(page + 1) + " of " + std::to_string(pages.size());
  screen.PrintText(footer, LineEnd::End);
}

void ShowNightScreen(Program& program) {
  const std::vector<std::vector<std::string>> pages = NightPages(program.state);
  for (std::size_t page = 0; page < pages.size(); ++page) {
    DrawNightPage(pages, page, program.screen);
    // Any key turns the page, and is consumed.
    platform::WaitForKey(program.screen, program.host);
    if (program.host.StopRequested()) return;
  }
}

}  // namespace talven
