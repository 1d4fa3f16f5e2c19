#include <optional>
#include <string>
#include <string_view>

#include "planning/site_sky.h"
#include "platform/number_text.h"
#include "shell/program.h"

namespace talven {

namespace {

// What a reply holds: blanks around it are not part of it.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

enum class Reply { Number, Empty, Stopped };

// One reply at its row, asked again until it is a number from low to high
// (or empty, when that is allowed), with a line below the prompts saying
// what is wanted.
Reply AskNumber(Program& program, float row, std::string_view prompt, double low, double high, bool emptyAllowed,
                std::string_view wanted, double& value) {
  platform::Screen& screen = program.screen;
  const float messageRow = program.state.profile.statusRow + 10;
  for (;;) {
    screen.MoveCursor(row, 60);
    const std::string reply = platform::InputLine(screen, program.host, prompt);
    if (program.host.StopRequested()) return Reply::Stopped;
    const std::string_view text = Trimmed(reply);
    if (text.empty() && emptyAllowed) return Reply::Empty;
    double parsed = 0;
    if (platform::ReadNumber(text, parsed, platform::Exponent::Refused) == std::errc{} && parsed >= low &&
        parsed <= high) {
      value = parsed;
      screen.MoveCursor(messageRow, 58);
      screen.PrintText(std::string(21, ' '));
      return Reply::Number;
    }
    // The reply is wiped from its row and the prompt asked again there.
    screen.MoveCursor(row, 60);
    screen.PrintText(std::string(20, ' '));
    screen.MoveCursor(messageRow, 58);
    screen.PrintText(std::string(wanted) + std::string(21 - wanted.size(), ' '));
  }
}

}  // namespace

bool EnterObservingSite(Program& program) {
  platform::Screen& screen = program.screen;
  BlankDialogArea(program);

  const float row = program.state.profile.statusRow;
  screen.MoveCursor(row, 58);
  screen.PrintText("Enter Observing Site", platform::LineEnd::End);
  screen.MoveCursor(row + 6, 58);
  screen.PrintText("North and east are +");
  screen.MoveCursor(row + 7, 58);
  screen.PrintText("Enter alone: no site");

  ObserverSite site;
  switch (AskNumber(program, row + 2, "Latitude : ", -90, 90, true, "Latitude -90 to 90", site.latitudeDeg)) {
    case Reply::Stopped: return false;
    case Reply::Empty: program.state.site.reset(); return true;
    case Reply::Number: break;
  }
  if (AskNumber(program, row + 3, "Longitude : ", -180, 180, false, "Longitude -180 to 180", site.longitudeDeg) ==
      Reply::Stopped) {
    return false;
  }
  // The height may be left out: the sea's level.
  if (AskNumber(program, row + 4, "Height (m) : ", minimumSiteHeightM, maximumSiteHeightM, true,
                "Height -500 to 9000", site.heightM) == Reply::Stopped) {
    return false;
  }
  program.state.site = site;
  return true;
}

}  // namespace talven
