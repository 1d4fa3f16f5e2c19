/*
 * Drives key polling, line and number entry and the clocks against a VirtualHost, so that no test
 * needs a real keyboard or waits for one. A test queues its keys first and then calls the input
 * routine, which takes them from the host and echoes them on a Screen; the test reads back the
 * reply, the screen rows and the cursor. With no key left, waiting goes through Idle, which either
 * moves the virtual clock on or asks for a stop, and the stop ends the wait. The last two tests
 * read the machine's own clock instead.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>

#include "platform/screen.h"
#include "platform/virtual_host.h"

namespace talven::platform {
namespace {

// Rows and columns count from 1. Trailing blanks are dropped, so a row never written compares
// equal to "", while leading blanks stay and show the column at which the text starts.
std::string RowText(const Screen& screen, int row) {
  std::string out;
  for (int c = 1; c <= kTextColumns; ++c) out += static_cast<char>(screen.CharAt(row, c));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// PushText queues one key for each character, whereas Push queues its whole string as one key. The
// explicit length 2 is needed because the extended key starts with a zero byte, at which a plain
// literal would end.
TEST(PollKeyTest, EmptyAtOnceAndKeysInOrder) {
  VirtualHost host;
  EXPECT_EQ(PollKey(host), "");
  EXPECT_EQ(host.idleCalls, 0);
  host.keys.PushText("aZ");
  host.keys.Push(std::string("\0H", 2));  // an extended key
  EXPECT_EQ(PollKey(host), "a");
  EXPECT_EQ(PollKey(host), "Z");
  EXPECT_EQ(PollKey(host), std::string("\0H", 2));
  EXPECT_EQ(PollKey(host), "");
}

// A key already queued is returned without idling. With the queue empty and stopWhenOutOfKeys set,
// the first Idle asks for the stop, and the wait ends with an empty string after that one call.
TEST(WaitForKeyTest, IdlesUntilAKeyOrTheStop) {
  Screen screen;
  VirtualHost host;
  host.stopWhenOutOfKeys = false;
  host.keys.Push("q");
  EXPECT_EQ(WaitForKey(screen, host), "q");
  EXPECT_EQ(host.idleCalls, 0);
  host.stopWhenOutOfKeys = true;
  EXPECT_EQ(WaitForKey(screen, host), "");
  EXPECT_TRUE(host.StopRequested());
  EXPECT_EQ(host.idleCalls, 1);
}

TEST(InputLineTest, EchoesEditsAndEndsTheLine) {
  Screen screen;
  VirtualHost host;
  // The seven characters of the prompt take columns 60 to 66, so the reply starts at 67. "12a"
  // fills 67 to 69 and the backspace clears 69; "b" goes there and is erased by the first 0x7f,
  // the second erases the 2 at 68, and 7 takes its place, giving "17".
  screen.MoveCursor(17, 60);
  host.keys.PushText("12a");
  host.keys.Push("\b");
  host.keys.Push(std::string("\0K", 2));  // extended keys and controls are ignored
  host.keys.Push("\t");
  host.keys.PushText("b");
  host.keys.Push("\x7f");
  host.keys.Push("\x7f");
  host.keys.PushText("7\r");
  EXPECT_EQ(InputLine(screen, host, "Hour : "), "17");
  EXPECT_EQ(RowText(screen, 17), std::string(59, ' ') + "Hour : 17");
  EXPECT_EQ(screen.CursorRow(), 18);
  EXPECT_EQ(screen.CursorColumn(), 1);
  // The erased cell is blank in pixels too.
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 16; ++y) ASSERT_EQ(screen.Pixels().At((69 - 1) * 8 + x, 16 * 16 + y), 0);
}

// A backspace with nothing typed has nothing to erase and must not end the line; Enter alone then
// gives an empty reply and still moves the cursor to the next row.
TEST(InputLineTest, EmptyPromptEnterAloneAndBackspaceAtTheStart) {
  Screen screen;
  VirtualHost host;
  screen.MoveCursor(17, 50);
  host.keys.Push("\b");
  host.keys.Push("\r");
  EXPECT_EQ(InputLine(screen, host, ""), "");
  EXPECT_EQ(RowText(screen, 17), "");
  EXPECT_EQ(screen.CursorRow(), 18);
}

TEST(InputLineTest, ReplyStaysOnItsRow) {
  Screen screen;
  VirtualHost host;
  // The prompt takes columns 75 and 76, which leaves 77 to 80 for the reply. The 5 and 6 find no
  // room: they are neither echoed on the next row nor returned, so the reply matches what the
  // screen shows.
  screen.MoveCursor(5, 75);
  host.keys.PushText("123456\r");
  EXPECT_EQ(InputLine(screen, host, "ab"), "1234");
  EXPECT_EQ(RowText(screen, 5), std::string(74, ' ') + "ab1234");
  EXPECT_EQ(RowText(screen, 6), "");
  EXPECT_EQ(screen.CursorRow(), 6);
}

// No Enter is queued: after the 2 the host runs out of keys and stops. An unfinished reply
// therefore comes back like a finished one, and only StopRequested tells them apart.
TEST(InputLineTest, ReturnsWhatWasTypedWhenTheSessionStops) {
  Screen screen;
  VirtualHost host;
  host.keys.PushText("42");
  EXPECT_EQ(InputLine(screen, host, "? "), "42");
  EXPECT_TRUE(host.StopRequested());
}

// A value too small for a single is accepted as 0, as "1e-60" shows, but one too large, such as
// "3.5e38", is asked for again.
TEST(InputNumberTest, AcceptsDecimalNumbersOnly) {
  const struct {
    const char* reply;
    std::optional<float> value;  // nullopt: asked again
  } cases[] = {
      {"5", 5.0F},        {"-5", -5.0F},     {"+5", 5.0F},      {"5.", 5.0F},
      {".5", 0.5F},       {"-.25", -0.25F},  {"1e3", 1000.0F},  {"2.5E-3", 0.0025F},
      {"  7  ", 7.0F},    {"3.4e38", 3.4e38F}, {"1e-45", 1e-45F}, {"1e-60", 0.0F},
      {"0012", 12.0F},
      {"", std::nullopt}, {"   ", std::nullopt}, {".", std::nullopt},   {"e5", std::nullopt},
      {"1e", std::nullopt}, {"1e+", std::nullopt}, {"--1", std::nullopt}, {"1.2.3", std::nullopt},
      {"0x10", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt}, {"3.5e38", std::nullopt},
      {"1e999", std::nullopt}, {"1,5", std::nullopt}, {"5 5", std::nullopt}, {"+", std::nullopt},
      {"12a", std::nullopt},
  };
  for (const auto& c : cases) {
    Screen screen;
    VirtualHost host;
    screen.MoveCursor(20, 1);
    // The 9 answers a second prompt. If the reply is accepted it stays unread in the queue; if it
    // is refused, the complaint goes on row 21, the prompt is repeated on row 22 and the result is
    // 9.
    host.keys.PushText(std::string(c.reply) + "\r9\r");
    const auto value = InputNumber(screen, host, "N: ");
    ASSERT_TRUE(value.has_value()) << c.reply;
    if (c.value) {
      EXPECT_EQ(*value, *c.value) << c.reply;
      EXPECT_EQ(RowText(screen, 21), "") << c.reply;
    } else {
      EXPECT_EQ(*value, 9.0F) << c.reply;
      EXPECT_EQ(RowText(screen, 21), "Korrigieren Sie die Eingabe") << c.reply;
      EXPECT_EQ(RowText(screen, 22), "N: 9") << c.reply;
      EXPECT_EQ(screen.CursorRow(), 23);
    }
  }
}

TEST(InputNumberTest, NulloptOnlyWhenTheSessionStops) {
  Screen screen;
  VirtualHost host;
  // The refused "x" leads to a second prompt that no key answers, so the stop is what ends the
  // asking.
  host.keys.PushText("x\r");
  EXPECT_EQ(InputNumber(screen, host, "Month (MM) : "), std::nullopt);
  EXPECT_TRUE(host.StopRequested());
  EXPECT_EQ(RowText(screen, 2), "Korrigieren Sie die Eingabe");
}

TEST(VirtualClockTest, SetAcceptsRealMomentsOnly) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"07-04-2003 09:05:03", true},  {"02-29-2004 23:59:59", true},  {"01-01-0000 00:00:00", true},
      {"12-31-9999 23:59:59", true},  {"02-29-2003 00:00:00", false}, {"02-29-1900 00:00:00", false},
      {"13-01-2000 00:00:00", false}, {"00-10-2000 00:00:00", false}, {"04-31-2000 00:00:00", false},
      {"01-01-2000 24:00:00", false}, {"01-01-2000 00:60:00", false}, {"01-01-2000 00:00:60", false},
      {"1-01-2000 00:00:00", false},  {"01/01/2000 00:00:00", false}, {"01-01-2000T00:00:00", false},
      {"01-01-2000 00:00:00 ", false}, {"01-01-20x0 00:00:00", false}, {"", false},
  };
  for (const auto& c : cases) {
    VirtualClock clock;
    // A known moment is set first, so that a refused text can be shown to leave the clock
    // untouched.
    ASSERT_TRUE(clock.Set("06-15-1990 12:00:00"));
    const auto before = clock.Milliseconds();
    EXPECT_EQ(clock.Set(c.text), c.ok) << c.text;
    if (c.ok) {
      const ClockReading r = clock.Read();
      EXPECT_EQ(r.date + " " + r.time, c.text);
    } else {
      EXPECT_EQ(clock.Milliseconds(), before) << c.text;
    }
  }
}

TEST(VirtualClockTest, AdvanceCarriesAndReadClampsTheYear) {
  VirtualClock clock;
  ASSERT_TRUE(clock.Set("12-31-1999 23:59:59"));
  // Fractions of a second are kept though Read shows whole seconds: 23:59:59.250 still reads
  // 23:59:59, with 750 ms to go. On an exact second the wait is a full 1000 ms, not 0, so idling
  // always moves on.
  clock.Advance(0.25);
  EXPECT_EQ(clock.Read().time, "23:59:59");
  EXPECT_EQ(clock.MillisecondsToNextSecond(), 750);
  clock.Advance(0.75);
  EXPECT_EQ(clock.Read().date, "01-01-2000");
  EXPECT_EQ(clock.Read().time, "00:00:00");
  EXPECT_EQ(clock.MillisecondsToNextSecond(), 1000);
  // 1999 has 365 days, so going back 366 from 01-01-2000 passes 01-01-1999 and lands on
  // 12-31-1998. The NaN step after it changes nothing.
  clock.Advance(-86400.0 * 366);
  EXPECT_EQ(clock.Read().date, "12-31-1998");
  clock.Advance(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(clock.Read().date, "12-31-1998");
  ASSERT_TRUE(clock.Set("02-28-2100 00:00:00"));
  clock.Advance(86400);
  EXPECT_EQ(clock.Read().date, "03-01-2100");  // 2100 is no leap year

  // Extreme counts must neither overflow nor give a year that does not fit four digits; Read holds
  // them at the last or first moment it can write.
  clock.SetMilliseconds(std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(clock.Read().date, "12-31-9999");
  EXPECT_EQ(clock.Read().time, "23:59:59");
  clock.Advance(1e300);
  EXPECT_EQ(clock.Read().date, "12-31-9999");
  // One millisecond before 1970 belongs to the second 23:59:59, so negative counts round down, not
  // towards zero, and 1 ms remains to the next second.
  clock.SetMilliseconds(-1);
  EXPECT_EQ(clock.Read().date, "12-31-1969");
  EXPECT_EQ(clock.Read().time, "23:59:59");
  EXPECT_EQ(clock.MillisecondsToNextSecond(), 1);
  clock.SetMilliseconds(std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(clock.Read().date, "01-01-0000");
  EXPECT_EQ(clock.Read().time, "00:00:00");
}

TEST(VirtualHostTest, IdleAdvancesToTheNextSecondOrStops) {
  Screen screen;
  VirtualHost host;
  ASSERT_TRUE(host.clock.Set("07-04-2003 09:05:03"));
  host.clock.Advance(0.4);
  // A waiting key keeps Idle from stopping, so 09:05:03.400 moves to 09:05:04 exactly. Once the
  // key is popped, only the cleared flag lets the clock go on; with the flag set again, Idle stops
  // and leaves the time at 09:05:05.
  host.keys.Push("k");
  host.Idle(screen);
  EXPECT_EQ(host.idleCalls, 1);
  EXPECT_FALSE(host.StopRequested());
  EXPECT_EQ(SystemTime(host), "09:05:04");
  EXPECT_EQ(host.clock.MillisecondsToNextSecond(), 1000);
  EXPECT_EQ(SystemDate(host), "07-04-2003");
  host.keys.Pop();
  host.stopWhenOutOfKeys = false;
  host.Idle(screen);
  EXPECT_EQ(SystemTime(host), "09:05:05");
  host.stopWhenOutOfKeys = true;
  host.Idle(screen);
  EXPECT_TRUE(host.StopRequested());
  EXPECT_EQ(SystemTime(host), "09:05:05");
  EXPECT_EQ(host.idleCalls, 3);
}

TEST(LocalClockTest, ReadsTheDateAndTimeFormats) {
  const ClockReading r = ReadLocalClock();
  ASSERT_EQ(r.date.size(), 10U);
  ASSERT_EQ(r.time.size(), 8U);
  EXPECT_TRUE(r.date[2] == '-' && r.date[5] == '-') << r.date;
  EXPECT_TRUE(r.time[2] == ':' && r.time[5] == ':') << r.time;
  VirtualClock check;
  // Set refuses impossible dates and times, so its acceptance checks the ranges as well as the
  // separators.
  EXPECT_TRUE(check.Set(r.date + " " + r.time)) << r.date << " " << r.time;
}

// The window waits for the next second by the system clock and then reads
// the time lines' clock: a reading just after the second turns must show the
// new second, not the one before.
TEST(LocalClockTest, ShowsTheNewSecondAsSoonAsItBegins) {
  // Each attempt sleeps until 300 microseconds into a second, where a clock lagging by even a
  // millisecond would still show the old one.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const auto now = std::chrono::system_clock::now();
    const auto next = std::chrono::ceil<std::chrono::seconds>(now) + std::chrono::microseconds(300);
    std::this_thread::sleep_until(next);
    // Taken before the reading, so the expected second is one that had already begun when
    // ReadLocalClock was called.
    const auto before = std::chrono::system_clock::now();
    const ClockReading r = ReadLocalClock();
    const std::time_t expected = std::chrono::system_clock::to_time_t(before);
    std::tm local{};
    localtime_r(&expected, &local);
    char time[16];
    std::strftime(time, sizeof time, "%H:%M:%S", &local);
    EXPECT_EQ(r.time, time) << "read " << std::chrono::duration_cast<std::chrono::microseconds>(
                                             before.time_since_epoch() % std::chrono::seconds(1)).count()
                            << " us into the second";
  }
}

}  // namespace
}  // namespace talven::platform
