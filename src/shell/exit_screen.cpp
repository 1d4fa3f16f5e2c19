#include <array>
#include <string>
#include <string_view>

#include "shell/program.h"

namespace talven {

namespace {

// Centred on the 80-column text screen: the middle of each line falls
// between columns 41 and 42, so each has an even length.
constexpr std::array<std::string_view, 4> kCreditLines = {
    "Satellites of Saturn, by the talven developers",
    "The talven project",
    "Home: README.md, in the talven sources",
    "Released December 2026",
};

constexpr int kCreditColumn = 17;
constexpr int kScreenMiddle = 42;  // the column right of the middle of the 80

constexpr bool Centrable(std::string_view line) {
  return line.size() % 2 == 0 && kScreenMiddle - static_cast<int>(line.size()) / 2 >= kCreditColumn;
}
static_assert(Centrable(kCreditLines[0]) && Centrable(kCreditLines[1]) && Centrable(kCreditLines[2]) &&
              Centrable(kCreditLines[3]));

}  // namespace

std::span<const std::string_view> CreditLines() { return kCreditLines; }

void ShowExitScreen(Program& program) {
  platform::Screen& screen = program.screen;
  screen.SetTextMode();
  screen.ClearScreen();
  screen.MoveCursor(11, 1);
  for (std::string_view line : kCreditLines) {
    const int firstColumn = kScreenMiddle - static_cast<int>(line.size()) / 2;
    screen.TabTo(kCreditColumn);
    screen.PrintText(std::string(static_cast<std::size_t>(firstColumn - kCreditColumn), ' ') +
                         std::string(line),
                     platform::LineEnd::End);
  }
  for (int i = 0; i < 8; ++i) screen.EndLine();
  program.ended = true;
}

}  // namespace talven
