// A program on the virtual screen, clock and keyboard whose main loop a test
// runs one pass at a time.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "platform/virtual_host.h"
#include "shell/program.h"

namespace talven::test {

// Hands out each key of `later` only after the program has idled once, so
// that a screen which waits for a key can be looked at first: every idle
// records the text on the screen.
class SteppingHost : public platform::VirtualHost {
 public:
  std::deque<std::string> later;
  std::vector<std::string> seenAtIdle;

  void Idle(const platform::Screen& screen) override {
    seenAtIdle.push_back(screen.TextAsUtf8());
    if (!later.empty()) {
      keys.Push(later.front());
      later.pop_front();
    }
    platform::VirtualHost::Idle(screen);
  }
};

// Row r (1-based) of a text dump.
inline std::string Row(const std::string& text, int row) {
  std::istringstream lines(text);
  std::string line;
  for (int r = 1; r <= row; ++r) {
    if (!std::getline(lines, line)) return {};
  }
  return line;
}

inline std::string ScreenRow(const platform::Screen& screen, int row) { return Row(screen.TextAsUtf8(), row); }

// The colours other than the black background in text cell (row, column).
inline std::set<int> CellColours(const platform::Screen& screen, int row, int column) {
  std::set<int> colours;
  for (int y = (row - 1) * platform::kCellHeight; y < row * platform::kCellHeight; ++y) {
    for (int x = (column - 1) * platform::kCellWidth; x < column * platform::kCellWidth; ++x) {
      if (screen.Pixels().At(x, y) != 0) colours.insert(screen.Pixels().At(x, y));
    }
  }
  return colours;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.stopWhenOutOfKeys = false;
    ASSERT_TRUE(host.clock.Set("03-15-2026 21:05:30"));
    StartProgram(program);
  }

  // Keys typed now; the next pass takes the first of them.
  void Type(std::string_view text) { host.keys.PushText(text); }
  void Press(const std::string& key) {
    host.keys.Push(key);
    RunPass(program);
  }
  // One second later on the clock, then one pass.
  void NextSecond() {
    host.clock.Advance(1);
    RunPass(program);
  }

  platform::Screen screen;
  SteppingHost host;
  std::ostringstream out;
  std::ostringstream err;
  Program program{screen, host, out, err};
  ProgramState& state = program.state;
};

}  // namespace talven::test
