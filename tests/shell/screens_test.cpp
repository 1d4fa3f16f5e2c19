#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

#include "ephemeris/saturn_ephemeris.h"
#include "program_harness.h"

namespace talven {
namespace {

using test::ProgramTest;
using test::Row;
using test::ScreenRow;

// Column (1-based) of the first and last non-blank character of a row.
std::pair<int, int> VisibleSpan(const std::string& row) {
  // Positions are byte offsets plus one, so they equal columns only for rows of single-byte
  // characters. A blank row has no span; callers should pass rows with text.
  const std::size_t first = row.find_first_not_of(' ');
  const std::size_t last = row.find_last_not_of(' ');
  return {static_cast<int>(first) + 1, static_cast<int>(last) + 1};
}

using DateDialogTest = ProgramTest;

TEST_F(DateDialogTest, StoresTheUniversalMomentAndDerivesLocalTime) {
  struct Moment {
    float year, month, day, hour, minute;
  };
  struct Case {
    float hoursToUniversal;
    const char* replies;
    Moment local;
    Moment universal;
  };
  // Replies are typed as month, day, year, hour, minute, while Moment begins with the year. In the
  // last case minute 70 becomes 10 and raises hour -3 to -2, which becomes 22 and lowers day 40 to
  // 39. Month 13 turns into January of year 0, and day 39 passes its 31 days to give 8 February.
  const Case cases[] = {
      {5, "1\r1\r2003\r0\r30\r", {2002, 12, 31, 19, 30}, {2003, 1, 1, 0, 30}},
      {-2, "2\r28\r2003\r23\r10\r", {2003, 3, 1, 1, 10}, {2003, 2, 28, 23, 10}},
      {5.5f, "1\r1\r2003\r0\r30\r", {2002, 12, 31, 18.5f, 30}, {2003, 1, 1, 0, 30}},
      // Blanks around a reply, a fractional hour.
      {0, " 6 \r15\r2026\r12.5\r7\r", {2026, 6, 15, 12.5f, 7}, {2026, 6, 15, 12.5f, 7}},
      // No range checks: each field is carried by one unit at most.
      {0, "13\r40\r-1\r-3\r70\r", {0, 2, 8, 22, 10}, {0, 2, 8, 22, 10}},
  };
  for (const Case& c : cases) {
    // A fresh clock for each case, so that no carried field is left over from the one before.
    state.clock = ObservationClock{};
    state.clock.hoursToUniversal = c.hoursToUniversal;
    state.clock.second = 42;
    Type(c.replies);
    // False would mean that the session stopped during the dialog and the clock was not filled in,
    // so the comparisons below would be pointless.
    ASSERT_TRUE(EnterObservationTime(program)) << c.replies;
    const ObservationClock& got = state.clock;
    const Moment local{got.localYear, got.localMonth, got.localDay, got.localHour, got.minute};
    const Moment universal{got.utYear, got.utMonth, got.utDay, got.utHour, got.minute};
    // Exact comparison works here because the fractions used are halves, which a float holds
    // without rounding.
    const auto same = [](const Moment& a, const Moment& b) {
      return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
             a.minute == b.minute;
    };
    EXPECT_TRUE(same(local, c.local)) << c.replies << " local " << local.year << '-' << local.month << '-'
                                      << local.day << ' ' << local.hour << ':' << local.minute;
    EXPECT_TRUE(same(universal, c.universal))
        << c.replies << " UT " << universal.year << '-' << universal.month << '-' << universal.day << ' '
        << universal.hour << ':' << universal.minute;
    EXPECT_EQ(got.second, 0) << c.replies;
  }
}

TEST_F(DateDialogTest, DrawsOverTheCommandBlockAndAsksAgainForNoNumber) {
  Restart(program);
  // The x answers the month prompt and is refused, so the first 1 is the month asked again and the
  // second one the day.
  Type("x\r1\r1\r2003\r0\r30\r");
  ASSERT_TRUE(EnterObservationTime(program));
  // A black rectangle with a white outline from (439, 240) to (638, 478).
  const platform::Surface& pixels = screen.Pixels();
  for (int y = 240; y <= 478; ++y) {
    EXPECT_EQ(pixels.At(439, y), 15) << y;
    EXPECT_EQ(pixels.At(638, y), 15) << y;
  }
  EXPECT_EQ(pixels.At(445, 245), 0);   // inside, above the first text row
  EXPECT_EQ(pixels.At(630, 470), 0);   // inside, right of the replies
  // The offsets count from 0, so 57 is column 58.
  EXPECT_EQ(ScreenRow(screen, 17).substr(57, 20), "Enter Universal Date");
  EXPECT_EQ(ScreenRow(screen, 19).substr(59), "Month (MM) : x");
  // The refusal on a row of its own and the prompt again below it, at the
  // cursor; the next prompt stands at its own place again.
  EXPECT_EQ(ScreenRow(screen, 20).substr(0, 27), "Korrigieren Sie die Eingabe");
  // Row 20 holds two things: the refusal at the left edge and, from column 60, the day prompt that
  // was drawn later at its usual place.
  EXPECT_EQ(ScreenRow(screen, 20).substr(59), "Day (DD) : 1");
  EXPECT_EQ(ScreenRow(screen, 21).substr(0, 14), "Month (MM) : 1");
  EXPECT_EQ(ScreenRow(screen, 26).substr(59, 11), "Minute : 30");
  EXPECT_EQ(state.clock.utMonth, 1);
}

TEST_F(DateDialogTest, ExtremeRepliesReachTheEphemerisAndTheDrawing) {
  // 1e38 is close to the largest float, about 3.4e38, and 1e-38 lies below the smallest normal
  // one. The other rows use zeros, large negative times and a year of eight digits.
  const char* replies[] = {
      "1e38\r1e38\r1e38\r1e38\r1e38\r",
      "-1e38\r-1e38\r-1e38\r-1e38\r-1e38\r",
      "1e-38\r0\r0\r0\r0\r",
      "0\r0\r0\r-100000\r-100000\r",
      "99\r99\r99999999\r99\r99\r",
  };
  Restart(program);
  for (const char* reply : replies) {
    const int cleared = program.draws.cleared;
    // The key comes first and the replies queue behind it, so a single pass opens the dialog and
    // finds its answers.
    host.keys.Push("d");
    Type(reply);
    RunPass(program);
    EXPECT_EQ(state.loop.userTimeActive, 1) << reply;
    EXPECT_EQ(program.draws.cleared, cleared + 1) << reply;
    // What was typed reached the ephemeris as stored, whatever it gives.
    ProgramState direct = state;
    // Computing again on a copy of the state shows that the pass used the stored fields unchanged.
    // The expected values need not be known, only equal.
    ComputeEphemeris(direct);
    // NaN is unequal to itself, so two NaN results have to be accepted explicitly.
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    EXPECT_TRUE(same(state.ephemeris.julianDate, direct.ephemeris.julianDate)) << reply;
    EXPECT_TRUE(same(state.ephemeris.ringTiltEarthDeg, direct.ephemeris.ringTiltEarthDeg)) << reply;
    EXPECT_TRUE(same(state.catalogue[5].orbitLongitudeDeg, direct.catalogue[5].orbitLongitudeDeg)) << reply;
    // Nothing is expected of these keys beyond getting through them: each pass has to cope with
    // positions that may be huge or not numbers.
    for (const char* key : {"1", "8", "o", "Z", "z", "o"}) Press(key);
    host.clock.Advance(1);
    RunPass(program);
  }
  // A reply beyond single precision is no number: the dialog asks again.
  host.keys.Push("d");
  // 1e39 exceeds the float range, so the month is asked again and takes the 1 that follows. The
  // remaining replies then fall into place, up to year 2003.
  Type("1e39\r1\r1\r2003\r0\r30\r");
  RunPass(program);
  EXPECT_EQ(state.clock.utMonth, 1);
  EXPECT_EQ(state.clock.utYear, 2003);
}

TEST_F(DateDialogTest, GivesUpWhenTheSessionStops) {
  // The fixture turns this off; here running out of keys must end the session, which happens at
  // the year prompt after two replies.
  host.stopWhenOutOfKeys = true;
  const ObservationClock before = state.clock;
  Type("1\r1\r");
  EXPECT_FALSE(EnterObservationTime(program));
  // The month and day already typed must not have reached the clock: an abandoned dialog stores
  // nothing of them.
  EXPECT_EQ(state.clock.utMonth, before.utMonth);
  EXPECT_EQ(state.clock.utDay, before.utDay);
}

using HelpTest = ProgramTest;

TEST_F(HelpTest, ShowsTheMapThenTheCommandsEachWaitingForAnyKey) {
  // One key per page. The first idle records the map and releases x, which leads to the commands;
  // the second records those and releases q, which ends the help. Exactly two records therefore
  // mean one wait on each page.
  host.later = {"x", "q"};
  ShowHelp(program);
  ASSERT_EQ(host.seenAtIdle.size(), 2u);
  const std::string& map = host.seenAtIdle[0];
  EXPECT_EQ(Row(map, 4), "                             E A R T H   V I E W");
  EXPECT_EQ(Row(map, 11), "   requires at least a 10-inch.  Hyperion requires an even larger telescope.");
  EXPECT_EQ(Row(map, 17), "  Local time (LT) and");
  // The polar view lines keep their trailing blanks; the right block starts
  // at column 58 with its own leading blank.
  EXPECT_EQ(Row(map, 18), "  Universal time (UT)         P O L A R   V I E W         The System I Longitude");
  EXPECT_EQ(Row(map, 20), "                           A view from above Saturn's    and a list of commands");
  EXPECT_EQ(Row(map, 23), " Satellites are listed    angle used to mark the");
  EXPECT_EQ(Row(map, 26), "        radii.            down in this view.                   Press Enter.");
  const std::string& commands = host.seenAtIdle[1];
  EXPECT_EQ(Row(commands, 2), "             C O M M A N D S");
  EXPECT_EQ(Row(commands, 23),
            "   1-8 - press any number between 1 and 8 and the corresponding satellite");
  EXPECT_EQ(Row(commands, 27), "                           Press Enter.");
  // Each page took its own key and left none for the main loop.
  EXPECT_TRUE(host.keys.Empty());
  EXPECT_EQ(screen.Mode(), platform::ScreenMode::Graphics);
}

TEST_F(HelpTest, FramesOnTheMapStayWhole) {
  // The frames of the first page, checked while it waits for its key.
  struct FrameCheck : test::SteppingHost {
    bool whole = true;
    int checked = 0;
    void Idle(const platform::Screen& screen) override {
      // Only the first idle is examined, since later ones may show the second page, which has
      // other content.
      if (checked++ == 0) {
        const platform::Surface& p = screen.Pixels();
        // Walks the four sides of both frames, (3, 6) to (635, 232) and (200, 240) to (439, 478).
        // One pixel that isn't colour 15, say where text ran over a line, makes the flag false for
        // good.
        for (int x = 3; x <= 635; ++x) whole = whole && p.At(x, 6) == 15 && p.At(x, 232) == 15;
        for (int y = 6; y <= 232; ++y) whole = whole && p.At(3, y) == 15 && p.At(635, y) == 15;
        for (int x = 200; x <= 439; ++x) whole = whole && p.At(x, 240) == 15 && p.At(x, 478) == 15;
        for (int y = 240; y <= 478; ++y) whole = whole && p.At(200, y) == 15 && p.At(439, y) == 15;
      }
      // Must be passed on: the base class releases the next key here, and without it the page
      // would go on waiting.
      SteppingHost::Idle(screen);
    }
  } frames;
  frames.stopWhenOutOfKeys = false;
  frames.later = {"a", "b"};
  // The fixture's program is bound to its own host, so a second one is needed to bring in the
  // checking host. It draws on the same screen.
  Program help(screen, frames, out, err);
  StartProgram(help);
  ShowHelp(help);
  // The flag starts out true, so without this an unexamined page would pass.
  EXPECT_GE(frames.checked, 1);
  EXPECT_TRUE(frames.whole);
}

// Records the pixels of every screen that waits for a key, beside its text.
struct PixelsAtIdle : test::SteppingHost {
  std::vector<platform::Surface> pixels;
  void Idle(const platform::Screen& screen) override {
    pixels.push_back(screen.Pixels());
    SteppingHost::Idle(screen);
  }
};

TEST_F(HelpTest, QuestionMarkShowsTheNewerKeysAndAnyKeyReturns) {
  struct Case {
    Palette palette;
    const char* leavingKey;
  };
  const Case cases[] = {{Palette::Day, "\r"}, {Palette::Night, "\r"}, {Palette::Day, "x"}};
  for (const Case& c : cases) {
    const std::string what = std::string(c.palette == Palette::Day ? "day" : "night") + " palette, key " +
                             (c.leavingKey[0] == '\r' ? "Enter" : c.leavingKey);
    PixelsAtIdle pages;
    pages.stopWhenOutOfKeys = false;
    ASSERT_TRUE(pages.clock.Set("03-15-2026 21:05:30"));
    Program session(screen, pages, out, err);
    StartProgram(session);
    session.state.choices.palette = c.palette;
    pages.UseColours(PaletteColours(c.palette));
    Restart(session);
    for (const char* key : {"3", "o"}) {
      pages.keys.Push(key);
      RunPass(session);
    }
    const DrawCounts before = session.draws;

    pages.keys.Push("?");
    pages.later = {c.leavingKey};
    RunPass(session);
    ASSERT_EQ(pages.seenAtIdle.size(), 1u) << what;
    const std::string& page = pages.seenAtIdle[0];
    EXPECT_EQ(Row(page, 2), "             M O R E   C O M M A N D S") << what;
    EXPECT_EQ(Row(page, 27), "                           Press Enter.") << what;
    // Each key added beside the classic ones at the head of its entry, in
    // the commands page's column, the page's own key among them.
    for (const char* key : {"?", "m", "v", "n", "l", "f", "s", "p", "F11"}) {
      const std::string entry = std::string(6 - std::strlen(key), ' ') + key + " - ";
      int rows = 0;
      for (int row = 1; row <= 30; ++row) rows += Row(page, row).starts_with(entry);
      EXPECT_EQ(rows, 1) << what << ": " << key;
    }
    EXPECT_NE(page.find("Alt+Enter"), std::string::npos) << what;
    EXPECT_NE(page.find("M, V, N, L, F, S and P do the same as their lower case"), std::string::npos) << what;
    // Drawn as the text of the commands page: white on black, nothing else.
    const platform::Surface& drawn = pages.pixels[0];
    std::set<int> colours;
    for (int y = 0; y < platform::kSurfaceHeight; ++y) {
      for (int x = 0; x < platform::kSurfaceWidth; ++x) colours.insert(drawn.At(x, y));
    }
    EXPECT_EQ(colours, (std::set<int>{0, 15})) << what;

    // The key that left the page was used up; the observation screen is
    // back, drawn afresh with the settings as they were, in the same colours.
    EXPECT_FALSE(session.ended) << what;
    EXPECT_TRUE(pages.keys.Empty()) << what;
    EXPECT_EQ(session.draws.cleared, before.cleared + 1) << what;
    EXPECT_EQ(session.draws.last, Clear::First) << what;
    EXPECT_EQ(screen.Mode(), platform::ScreenMode::Graphics) << what;
    EXPECT_NE(ScreenRow(screen, 21).find("No. SATELLITE"), std::string::npos) << what;
    EXPECT_EQ(session.state.view.identifiedSatellite, 3) << what;
    EXPECT_EQ(session.state.view.orbitsShown, 1) << what;
    EXPECT_EQ(session.state.choices.palette, c.palette) << what;
    EXPECT_EQ(pages.colours, PaletteColours(c.palette)) << what;
  }
}

TEST_F(HelpTest, HelpPagesStayTheClassicOnesBesideTheNewPage) {
  // "h" still shows the two pages and no more: the page behind "?" is not a
  // third one, and its "Press Enter." stands where the commands page has it.
  PixelsAtIdle pages;
  pages.stopWhenOutOfKeys = false;
  Program session(screen, pages, out, err);
  StartProgram(session);
  Restart(session);
  pages.keys.Push("h");
  pages.later = {"\r", "\r"};
  RunPass(session);
  pages.keys.Push("?");
  pages.later = {"\r"};
  RunPass(session);
  ASSERT_EQ(pages.seenAtIdle.size(), 3u);
  const std::string& commands = pages.seenAtIdle[1];
  EXPECT_EQ(Row(commands, 2), "             C O M M A N D S");
  EXPECT_EQ(commands.find('?'), std::string::npos);
  EXPECT_EQ(commands.find("M O R E"), std::string::npos);
  const int top = 26 * platform::kCellHeight;
  for (int y = top; y < top + platform::kCellHeight; ++y) {
    for (int x = 0; x < platform::kSurfaceWidth; ++x) {
      ASSERT_EQ(pages.pixels[2].At(x, y), pages.pixels[1].At(x, y)) << x << ", " << y;
    }
  }
}

TEST(ExitScreenTest, CentresFourCreditLinesOnTheTextScreen) {
  platform::Screen screen;
  platform::VirtualHost host;
  std::ostringstream out, err;
  Program program(screen, host, out, err);
  StartProgram(program);
  ShowExitScreen(program);
  EXPECT_TRUE(program.ended);
  EXPECT_EQ(screen.Mode(), platform::ScreenMode::Text);
  EXPECT_EQ(screen.CursorRow(), 23);
  EXPECT_EQ(screen.CursorColumn(), 1);
  const std::string text = screen.TextAsUtf8();
  for (int row = 1; row <= 25; ++row) {
    const std::string line = Row(text, row);
    // The credits fill rows 11 to 14; every other row of the 25 must be blank.
    if (row < 11 || row > 14) {
      EXPECT_EQ(line.find_first_not_of(' '), std::string::npos) << row;
      continue;
    }
    const char* credits[] = {"Satellites of Saturn, by the talven developers", "The talven project",
                             "Home: README.md, in the talven sources", "Released December 2026"};
    EXPECT_EQ(line.substr(line.find_first_not_of(' ')), credits[row - 11]);
    const auto [first, last] = VisibleSpan(line);
    // For a centred line the first and last columns add up to 83. The 18 characters of "The talven
    // project" take columns 33 to 50.
    EXPECT_EQ(first + last, 41 + 42) << line;  // the middle falls between columns 41 and 42
  }
  EXPECT_NE(text.find("the talven developers"), std::string::npos);
  EXPECT_NE(text.find("README"), std::string::npos);
  EXPECT_NE(text.find("December 2026"), std::string::npos);
}

}  // namespace
}  // namespace talven
