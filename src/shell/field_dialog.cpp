// The eyepiece's field, asked in the date dialog's place and manner.
#include <optional>
#include <string_view>

#include "model/eyepiece_field.h"
#include "shell/program.h"

namespace talven {

namespace {

// The column the replies' rows are blanked to, the last of the block.
constexpr int kLastDialogColumn = 79;

// A number from `low` to `high`, asked on its row until one in range is
// typed; nullopt when the host stops.
std::optional<double> AskOnRow(Program& program, float row, std::string_view prompt, double low, double high) {
  platform::Screen& screen = program.screen;
  for (;;) {
    screen.MoveCursor(row, 60);
    screen.PrintText(std::string(static_cast<std::size_t>(kLastDialogColumn - 60 + 1), ' '));
    screen.MoveCursor(row, 60);
    const std::optional<float> reply = platform::InputNumber(screen, program.host, prompt);
    if (!reply) return std::nullopt;
    if (*reply >= low && *reply <= high) return *reply;
  }
}

}  // namespace

bool EnterEyepieceField(Program& program) {
  platform::Screen& screen = program.screen;
  BlankDialogArea(program);
  const float row = program.state.profile.statusRow;
  screen.MoveCursor(row, 58);
  screen.PrintText("Enter Eyepiece Field", platform::LineEnd::End);
  const std::optional<double> telescopeMm = AskOnRow(program, row + 2, "Telescope mm : ", 0, kLongestTelescopeFocalMm);
  if (!telescopeMm) return false;
  double fieldArcmin = 0;
  if (*telescopeMm > 0) {
    const std::optional<double> eyepieceMm = AskOnRow(program, row + 3, "Eyepiece mm : ", 0, kLongestEyepieceFocalMm);
    if (!eyepieceMm) return false;
    const std::optional<double> apparentDeg = AskOnRow(program, row + 4, "Apparent deg : ", 0, kWidestApparentFieldDeg);
    if (!apparentDeg) return false;
    const double apparent = *apparentDeg > 0 ? *apparentDeg : kDefaultApparentFieldDeg;
    fieldArcmin = TrueFieldArcmin(*telescopeMm, *eyepieceMm, apparent);
  } else {
    screen.MoveCursor(row + 6, 58);
    screen.PrintText("or the True Field", platform::LineEnd::End);
    const std::optional<double> arcmin = AskOnRow(program, row + 8, "Arcmin : ", 0, kLargestFieldArcmin);
    if (!arcmin) return false;
    fieldArcmin = *arcmin;
  }
  // A field wider than any drawn (a short telescope with a long eyepiece)
  // is none.
  program.state.choices.fieldArcmin = IsDrawnField(fieldArcmin) ? static_cast<float>(fieldArcmin) : 0;
  return true;
}

}  // namespace talven
