#include <gtest/gtest.h>

#include <cmath>

#include "display/observation_screen.h"
#include "ephemeris/saturn_ephemeris.h"
#include "platform/surface.h"
#include "shell/moment.h"
#include "program_harness.h"
#include "shell/config_file.h"
#include "shell_test_support.h"

namespace talven {
namespace {

using test::CellColours;
using test::ProgramTest;
using test::ScreenRow;

int Pixel(const platform::Screen& screen, float x, float y) {
  const auto px = platform::RoundCoordinate(x);
  const auto py = platform::RoundCoordinate(y);
  return screen.Pixels().At(static_cast<int>(*px), static_cast<int>(*py));
}

// Row of moon k in the satellite list, where its name blinks from column 5.
int ListRow(int k) { return 17 + 4 + k; }

using MainLoopTest = ProgramTest;

TEST_F(MainLoopTest, StartsWithOneClearingDrawingAndRheaBlinking) {
  Restart(program);
  EXPECT_EQ(program.draws.cleared, 1);
  EXPECT_EQ(program.draws.overdrawn, 0);
  EXPECT_EQ(state.loop.lastMinute, 5);

  EXPECT_TRUE(RunPass(program));  // second 30 is new: time lines and the first blink
  EXPECT_EQ(ScreenRow(screen, 17).substr(0, 24), "LT: 21: 5:30   3/15/2026");
  EXPECT_EQ(state.view.blinkColour, 7);
  EXPECT_EQ(CellColours(screen, ListRow(5), 5), std::set<int>{7});  // "R" of Rhea in grey
  const ScreenPoint onTheSky = state.placements.earth[5].at;
  const ScreenPoint fromAbove = state.placements.polar[5].at;
  ASSERT_LT(onTheSky.y, 239.5f);
  // Radius 1: the pixel right of the centre belongs to the circle.
  EXPECT_EQ(Pixel(screen, onTheSky.x + 1, onTheSky.y), 7);
  EXPECT_EQ(Pixel(screen, fromAbove.x + 1, fromAbove.y), 7);

  EXPECT_FALSE(RunPass(program));  // the same second: nothing to do
  NextSecond();
  EXPECT_EQ(state.view.blinkColour, 15);
  EXPECT_EQ(CellColours(screen, ListRow(5), 5), std::set<int>{15});
  EXPECT_EQ(ScreenRow(screen, 18).substr(0, 24), "UT: 21: 5:31   3/15/2026");
  EXPECT_EQ(program.draws.cleared, 1);
  EXPECT_EQ(program.draws.overdrawn, 0);
}

TEST_F(MainLoopTest, MoonKeyRedrawsWithoutClearingAndMovesTheBlink) {
  Restart(program);
  RunPass(program);  // Rhea's name now grey
  Press("3");
  EXPECT_EQ(state.view.identifiedSatellite, 3);
  EXPECT_EQ(program.draws.overdrawn, 1);
  EXPECT_EQ(program.draws.cleared, 1);
  // The redraw wrote the list again, so Rhea is back in white.
  EXPECT_EQ(CellColours(screen, ListRow(5), 5), std::set<int>{15});
  NextSecond();  // white phase
  NextSecond();  // grey phase, now on Tethys
  EXPECT_EQ(state.view.blinkColour, 7);
  EXPECT_EQ(CellColours(screen, ListRow(3), 5), std::set<int>{7});
  EXPECT_EQ(CellColours(screen, ListRow(5), 5), std::set<int>{15});
}

TEST_F(MainLoopTest, BlinkSkipsMarkersOutsideTheirViewsButNotTheName) {
  Restart(program);
  RunPass(program);
  NextSecond();  // blink colour back at 15

  // Rhea beyond the polar view's zoom: its polar marker is left alone,
  // wherever its place was last.
  Press("Z");
  ASSERT_EQ(state.view.zoomLevel, 4);
  MoonPlacement& fromAbove = state.placements.polar[5];
  EXPECT_FALSE(fromAbove.blinks);
  fromAbove.at = {320, 250};  // a black spot inside the polar view's first ring gap
  ASSERT_EQ(Pixel(screen, 321, 250), 0);
  // Where the Earth view's placement says no blink (in the lower half, as
  // display/earth_view_test.cpp shows), the Earth-view marker is not drawn
  // either.
  MoonPlacement& onTheSky = state.placements.earth[5];
  onTheSky.at = {100, 239.5f};
  onTheSky.blinks = false;
  ASSERT_EQ(Pixel(screen, 101, 239.5f), 0);

  NextSecond();
  EXPECT_EQ(state.view.blinkColour, 7);
  EXPECT_EQ(Pixel(screen, 321, 250), 0);
  EXPECT_EQ(Pixel(screen, 101, 239.5f), 0);
  EXPECT_EQ(CellColours(screen, ListRow(5), 5), std::set<int>{7});
}

// The model key there and back at a moment when the precise model has
// Titan and its shadow on the globe: nothing of the precise sky stays, in
// the records or on the screen.
TEST_F(MainLoopTest, ModelKeyThereAndBackLeavesNothingOfThePreciseSky) {
  program.configPath = test::FreshDirectory("ModelKeyThereAndBack") / ConfigFileName();
  ASSERT_TRUE(host.clock.Set("04-13-2025 16:17:10"));
  Restart(program);
  const SatelliteCatalogue catalogue = state.catalogue;
  const SaturnEphemeris ephemeris = state.ephemeris;
  const platform::Surface shown = screen.Pixels();

  Press("m");
  ASSERT_EQ(state.skyModel, SkyModel::Precise);
  ASSERT_EQ(state.catalogue[6].transiting, 1);
  ASSERT_EQ(state.catalogue[6].shadowOnGlobe, 1);
  Press("m");
  EXPECT_EQ(state.choices.model, SkyModel::Classic);
  EXPECT_EQ(state.skyModel, SkyModel::Classic);
  for (int i = 1; i <= satelliteCount; ++i) EXPECT_EQ(state.catalogue[i], catalogue[i]) << catalogue[i].name;
  EXPECT_EQ(state.ephemeris, ephemeris);
  EXPECT_EQ(state.trueOrbits, TrueOrbits{});
  int differences = 0;
  for (int y = 0; y < platform::kSurfaceHeight; ++y) {
    for (int x = 0; x < platform::kSurfaceWidth; ++x) differences += screen.Pixels().At(x, y) != shown.At(x, y);
  }
  EXPECT_EQ(differences, 0);
}

TEST_F(MainLoopTest, ZoomKeysRedrawWithClearingExceptAtTheLimits) {
  Restart(program);
  RunPass(program);
  struct Step {
    const char* key;
    float level;
    int cleared;
  };
  const Step steps[] = {
      {"Z", 4, 2}, {"Z", 3, 3}, {"Z", 2, 4}, {"Z", 1, 5}, {"Z", 1, 5},  // at 1: nothing drawn
      {"z", 2, 6}, {"z", 3, 7}, {"z", 4, 8}, {"z", 5, 9}, {"z", 6, 10},
      {"z", 7, 11}, {"z", 8, 12}, {"z", 8, 12},                          // at 8: nothing drawn
  };
  for (const Step& step : steps) {
    Press(step.key);
    EXPECT_EQ(state.view.zoomLevel, step.level) << step.key;
    EXPECT_EQ(program.draws.cleared, step.cleared) << step.key << " to " << step.level;
    EXPECT_EQ(state.view.zoomChanged, 0);
  }
  EXPECT_EQ(program.draws.overdrawn, 0);
}

TEST_F(MainLoopTest, NewTenMinutesRedrawsTwiceANewMinuteOnce) {
  struct Case {
    const char* before;
    int cleared;
    int overdrawn;
    const char* timeLine;
  };
  const Case cases[] = {
      {"03-15-2026 10:59:59", 1, 1, "LT: 11: 0: 0"},
      {"03-15-2026 11:00:59", 0, 1, "LT: 11: 1: 0"},
      {"03-15-2026 11:01:58", 0, 0, "LT: 11: 1:59"},
  };
  for (const Case& c : cases) {
    Program fresh(screen, host, out, err);
    StartProgram(fresh);
    ASSERT_TRUE(host.clock.Set(c.before));
    Restart(fresh);
    RunPass(fresh);
    const DrawCounts before = fresh.draws;
    host.clock.Advance(1);
    EXPECT_TRUE(RunPass(fresh));
    EXPECT_EQ(ScreenRow(screen, 17).substr(0, 12), c.timeLine);
    EXPECT_EQ(fresh.draws.cleared - before.cleared, c.cleared) << c.before;
    EXPECT_EQ(fresh.draws.overdrawn - before.overdrawn, c.overdrawn) << c.before;
    // With both, the drawing without clearing comes last, over the cleared one.
    if (c.cleared + c.overdrawn > 0) {
      EXPECT_EQ(fresh.draws.last, Clear::No) << c.before;
    }
  }
}

// Each new minute computes the moment again before it draws.
TEST_F(MainLoopTest, NewMinuteDrawsTheNewMoment) {
  ASSERT_TRUE(host.clock.Set("03-15-2026 21:05:59"));
  Restart(program);
  RunPass(program);
  const double before = state.ephemeris.julianDate;
  NextSecond();
  EXPECT_EQ(program.draws.overdrawn, 1);
  EXPECT_NEAR(state.ephemeris.julianDate - before, 1.0 / 1440, 1e-9);
}

TEST_F(MainLoopTest, UserTimeStopsFollowingTheClockUntilC) {
  state.clock.hoursToUniversal = 5;
  Restart(program);
  RunPass(program);
  Type("d1\r1\r2003\r0\r30\r");
  RunPass(program);
  EXPECT_EQ(state.loop.userTimeActive, 1);
  EXPECT_EQ(program.draws.cleared, 2);
  const std::string ltLine = ScreenRow(screen, 17).substr(0, 24);
  EXPECT_EQ(ltLine, "LT: 19:30: 0  12/31/2002");
  EXPECT_EQ(ScreenRow(screen, 18).substr(0, 24), "UT:  0:30: 0   1/ 1/2003");
  // The screen was drawn for the moment entered: its ephemeris, and the same
  // pixels as a drawing of that moment made from scratch.
  const platform::Surface entered = screen.Pixels();
  {
    ProgramState reference;
    FillProgramState(reference);
    reference.clock.hoursToUniversal = 5;
    SetUniversalMoment(reference.clock, {2003, 1, 1, 0, 30});
    ComputeEphemeris(reference);
    EXPECT_EQ(state.ephemeris.julianDate, reference.ephemeris.julianDate);
    EXPECT_EQ(state.ephemeris.centralMeridianDeg, reference.ephemeris.centralMeridianDeg);
    platform::Screen fresh;
    fresh.SetGraphicsMode();
    DrawViews(reference, fresh, Clear::First);
    // The time lines and the blinking name aside, which the pass wrote since.
    for (int y = 0; y < platform::kSurfaceHeight; ++y) {
      for (int x = 0; x < platform::kSurfaceWidth; ++x) {
        const bool timeLines = y >= 256 && y < 288 && x < 192;
        const bool blinkingName = y >= (ListRow(5) - 1) * 16 && y < ListRow(5) * 16 && x >= 32 && x < 80;
        if (timeLines || blinkingName) continue;
        ASSERT_EQ(entered.At(x, y), fresh.Pixels().At(x, y)) << x << "," << y;
      }
    }
  }

  // A minute and more later: no time lines, no minute redraw, but the blink.
  const float colour = state.view.blinkColour;
  for (int i = 0; i < 61; ++i) NextSecond();
  EXPECT_EQ(ScreenRow(screen, 17).substr(0, 24), ltLine);
  EXPECT_EQ(program.draws.cleared, 2);
  EXPECT_EQ(program.draws.overdrawn, 0);
  EXPECT_NE(state.view.blinkColour, colour);  // 61 swaps
  EXPECT_EQ(state.clock.utYear, 2003);

  Press("c");
  EXPECT_EQ(state.loop.userTimeActive, 0);
  EXPECT_EQ(program.draws.cleared, 3);
  EXPECT_EQ(state.clock.localYear, 2026);
  EXPECT_EQ(state.clock.minute, 6);  // 21:06:31 by now
  NextSecond();
  EXPECT_EQ(ScreenRow(screen, 17).substr(0, 24), "LT: 21: 6:32   3/15/2026");
}

TEST_F(MainLoopTest, OrbitsKeyTogglesAndRedrawsWithClearing) {
  Restart(program);
  Press("o");
  EXPECT_EQ(state.view.orbitsShown, 1);
  EXPECT_EQ(state.view.orbitsShownAlt, 0);
  Press("O");
  EXPECT_EQ(state.view.orbitsShown, 0);
  EXPECT_EQ(state.view.orbitsShownAlt, 1);
  EXPECT_EQ(program.draws.cleared, 3);
}

// Upper case does what lower case does, for every key but zoom.
TEST_F(MainLoopTest, LetterKeysWorkInBothCases) {
  for (const char* key : {"o", "O"}) {
    Restart(program);
    const float before = state.view.orbitsShown;
    Press(key);
    EXPECT_NE(state.view.orbitsShown, before) << key;
  }
  for (const char* key : {"d", "D"}) {
    Restart(program);
    Type(std::string(key) + "1\r1\r2003\r0\r0\r");
    RunPass(program);
    EXPECT_EQ(state.loop.userTimeActive, 1) << key;
    for (const char* back : {"c", "C"}) {
      if (state.loop.userTimeActive == 0) {
        Type(std::string(key) + "1\r1\r2003\r0\r0\r");
        RunPass(program);
      }
      Press(back);
      EXPECT_EQ(state.loop.userTimeActive, 0) << key << " then " << back;
    }
  }
  // The data page takes one key to end, the help two.
  for (const char* keys : {"t ", "T ", "h  ", "H  "}) {
    Restart(program);
    const int cleared = program.draws.cleared;
    Type(keys);
    RunPass(program);
    EXPECT_EQ(program.draws.cleared, cleared + 1) << keys;
    EXPECT_TRUE(host.keys.Empty()) << keys;
  }
  for (const char* key : {"x", "X"}) {
    Program leaving(screen, host, out, err);
    StartProgram(leaving);
    Restart(leaving);
    host.keys.Push(key);
    RunPass(leaving);
    EXPECT_TRUE(leaving.ended) << key;
  }
}

TEST_F(MainLoopTest, KeysOutsideTheTableDoNothing) {
  Restart(program);
  RunPass(program);
  const ViewSettings view = state.view;
  const std::string keys[] = {"q", "0", "9", "\x1b", "\r", std::string("\0H", 2), "xx", "dd"};
  for (const std::string& key : keys) {
    Press(key);
  }
  EXPECT_FALSE(program.ended);
  EXPECT_EQ(state.loop.userTimeActive, 0);
  EXPECT_EQ(program.draws.cleared, 1);
  EXPECT_EQ(program.draws.overdrawn, 0);
  EXPECT_EQ(state.view.zoomLevel, view.zoomLevel);
  EXPECT_EQ(state.view.identifiedSatellite, view.identifiedSatellite);
}

TEST_F(MainLoopTest, HelpAndTableConsumeTheirKeys) {
  Restart(program);
  Press("3");
  Press("o");
  Type("hxx");  // one "x" for each help page
  RunPass(program);
  EXPECT_FALSE(program.ended);
  Type("tx");
  RunPass(program);
  EXPECT_FALSE(program.ended);
  EXPECT_TRUE(host.keys.Empty());
  EXPECT_EQ(program.draws.cleared, 4);  // start, "o", after help, after the table
  EXPECT_EQ(state.view.identifiedSatellite, 3);
  EXPECT_EQ(state.view.orbitsShown, 1);
  EXPECT_EQ(screen.Mode(), platform::ScreenMode::Graphics);
  EXPECT_NE(ScreenRow(screen, 21).find("No. SATELLITE"), std::string::npos);

  Press("x");
  EXPECT_TRUE(program.ended);
  EXPECT_EQ(screen.Mode(), platform::ScreenMode::Text);
}

TEST_F(MainLoopTest, RunMainLoopEndsWhenTheHostStops) {
  host.stopWhenOutOfKeys = true;
  Type("3z");
  RunMainLoop(program);
  EXPECT_FALSE(program.ended);
  EXPECT_TRUE(host.StopRequested());
  EXPECT_EQ(state.view.identifiedSatellite, 3);
  EXPECT_EQ(state.view.zoomLevel, 6);
}

}  // namespace
}  // namespace talven
