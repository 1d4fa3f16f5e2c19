/*
 * Checks that a screen's character grid and its pixels stay in step while text is printed,
 * scrolled, cleared and drawn over. Rows and columns count from 1 and pixels from 0, so the 8 by
 * 16 cell at row r, column c starts at x = (c - 1) * 8, y = (r - 1) * 16. RowText reads the grid
 * and ExpectCell the pixels, and some tests use both on the same cells. The screen tests build
 * their own Screen, so no cursor, colour or mode carries over between them.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/cp437.h"

namespace talven::platform {
namespace {

// The row's text from column `from` on, as written in cells.
std::string RowText(const Screen& screen, int row, int from = 1, int to = kTextColumns) {
  std::string out;
  for (int c = from; c <= to; ++c) out += static_cast<char>(screen.CharAt(row, c));
  return out;
}

// Each pixel of the cell is the glyph's bit in `ink`, else colour 0.
void ExpectCell(const Screen& screen, int row, int column, std::uint8_t character, int ink) {
  const auto& glyph = kCp437Glyphs[character];
  for (int dy = 0; dy < kCellHeight; ++dy) {
    for (int dx = 0; dx < kCellWidth; ++dx) {
      // Bit 7 of a glyph byte is the leftmost pixel, hence the mask shifted right by dx.
      const bool bit = (glyph[static_cast<std::size_t>(dy)] & (0x80 >> dx)) != 0;
      // A fatal assertion leaves only this helper, so a wrong cell reports its first bad pixel and
      // the calling test goes on.
      ASSERT_EQ(screen.Pixels().At((column - 1) * 8 + dx, (row - 1) * 16 + dy), bit ? ink : 0)
          << "cell " << row << "," << column << " pixel " << dx << "," << dy;
    }
  }
}

TEST(ScreenTest, CellsAreOpaqueAndTouchNothingElse) {
  Screen screen;
  // A background of 7 tells pixels painted 0 by a cell apart from pixels never written.
  screen.Pixels().Fill(7);
  screen.MoveCursor(2, 3);
  screen.SetTextColour(14);
  screen.PrintText("A ");
  ExpectCell(screen, 2, 3, 'A', 14);
  ExpectCell(screen, 2, 4, ' ', 14);
  // The two cells cover x 16 to 31 and y 16 to 31; each probe lies one pixel outside.
  EXPECT_EQ(screen.Pixels().At(15, 20), 7);  // left of the cell
  EXPECT_EQ(screen.Pixels().At(32, 20), 7);  // right of the written cells
  EXPECT_EQ(screen.Pixels().At(20, 15), 7);  // above
  EXPECT_EQ(screen.Pixels().At(20, 32), 7);  // below
  EXPECT_EQ(screen.CursorRow(), 2);
  EXPECT_EQ(screen.CursorColumn(), 5);
}

TEST(ScreenTest, ShorterValueRewrittenInPlaceLeavesNoTrace) {
  Screen screen;
  screen.MoveCursor(17, 1);
  screen.PrintUsing("LT: ##:##:##", {23.0F, 59.0F, 59.0F});
  screen.MoveCursor(17, 1);
  screen.PrintUsing("LT: ##:##:##", {0.0F, 0.0F, 5.0F});
  EXPECT_EQ(RowText(screen, 17, 1, 12), "LT:  0: 0: 5");
  // Columns 5 and 11 held the "2" of 23 and the "5" of 59; the blank padding must erase their
  // pixels too.
  ExpectCell(screen, 17, 5, ' ', 15);
  ExpectCell(screen, 17, 11, ' ', 15);
}

TEST(ScreenTest, CursorWrapsAndLinesEnd) {
  Screen screen;
  screen.MoveCursor(1, 79);
  screen.PrintText("abc");
  EXPECT_EQ(RowText(screen, 1, 79), "ab");
  EXPECT_EQ(screen.CharAt(2, 1), 'c');
  EXPECT_EQ(screen.CursorRow(), 2);
  EXPECT_EQ(screen.CursorColumn(), 2);

  // Filling a row to column 80 and then ending the line goes down one row only.
  screen.MoveCursor(5, 78);
  // "z" lands in column 80. The wrap has to wait for a further character, or the line end would
  // move on from row 6 to row 7.
  screen.PrintText("xyz", LineEnd::End);
  EXPECT_EQ(screen.CursorRow(), 6);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CharAt(6, 1), ' ');

  // The empty text with a line end only ends the line.
  screen.MoveCursor(8, 1);
  screen.PrintText("keep");
  screen.MoveCursor(8, 1);
  screen.PrintText("", LineEnd::End);
  EXPECT_EQ(RowText(screen, 8, 1, 4), "keep");
  EXPECT_EQ(screen.CursorRow(), 9);
  screen.EndLine();
  EXPECT_EQ(screen.CursorRow(), 10);
}

TEST(ScreenTest, MoveCursorRoundsClampsAndIgnoresNaN) {
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4. A NaN or infinity in either
  // coordinate leaves both as they were, while a finite 1e9 is clamped to 80.
  const struct {
    float row, column;
    int expectedRow, expectedColumn;
  } cases[] = {{17, 57, 17, 57}, {2.5F, 3.5F, 2, 4}, {0, -5, 1, 1}, {99, 1e9F, 30, 80},
               {std::numeric_limits<float>::quiet_NaN(), 3, 4, 4},
               {3, std::numeric_limits<float>::infinity(), 4, 4}};
  for (const auto& c : cases) {
    Screen screen;
    screen.MoveCursor(4, 4);
    screen.MoveCursor(c.row, c.column);
    EXPECT_EQ(screen.CursorRow(), c.expectedRow) << c.row;
    EXPECT_EQ(screen.CursorColumn(), c.expectedColumn) << c.column;
  }
}

TEST(ScreenTest, TabToWritesBlanksOrEndsTheLineFirst) {
  Screen screen;
  screen.MoveCursor(3, 1);
  screen.PrintText("0123456789ABCDEFGHIJ");
  screen.MoveCursor(3, 5);
  // Going from column 5 to 9 blanks columns 5 to 8, "4567"; the "8" in the target column stays.
  screen.TabTo(9);
  EXPECT_EQ(RowText(screen, 3, 1, 10), "0123    89");
  EXPECT_EQ(screen.CursorColumn(), 9);
  screen.TabTo(9);  // already there: nothing
  EXPECT_EQ(screen.CursorRow(), 3);
  EXPECT_EQ(screen.CursorColumn(), 9);
  screen.TabTo(4);  // beyond it: next row first
  EXPECT_EQ(screen.CursorRow(), 4);
  EXPECT_EQ(screen.CursorColumn(), 4);
  screen.TabTo(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(screen.CursorColumn(), 4);
}

TEST(ScreenTest, TextColourRoundsToAPaletteIndex) {
  Screen screen;
  const struct {
    float colour;
    int expected;
  } cases[] = {{8, 8}, {7.5F, 8}, {0.5F, 0}, {17, 1}, {-1, 15},
               {std::numeric_limits<float>::quiet_NaN(), 15}};
  for (const auto& c : cases) {
    // Set before each case, so the NaN case shows that the earlier colour is kept.
    screen.SetTextColour(15);
    screen.SetTextColour(c.colour);
    EXPECT_EQ(screen.TextColour(), c.expected) << c.colour;
  }
}

TEST(ScreenTest, ModesClearTheScreenAndTheGrid) {
  Screen screen;
  screen.SetTextColour(3);
  // Row 28 exists only in the 30-row graphics mode, so the checks below also cover cells beneath
  // the 25 text rows.
  screen.MoveCursor(28, 10);
  screen.PrintText("x");
  screen.SetTextMode();
  EXPECT_EQ(screen.Mode(), ScreenMode::Text);
  EXPECT_EQ(screen.Rows(), 25);
  EXPECT_EQ(screen.TextColour(), 15);
  EXPECT_EQ(screen.CharAt(28, 10), ' ');
  // Column 10 of row 28 spans x 72 to 79 and y 432 to 447, so this pixel lies inside the cell that
  // held "x".
  EXPECT_EQ(screen.Pixels().At(75, 440), 0);
  screen.MoveCursor(30, 1);
  EXPECT_EQ(screen.CursorRow(), 25);
  screen.PrintText("t");
  screen.SetGraphicsMode();
  EXPECT_EQ(screen.Rows(), 30);
  EXPECT_EQ(screen.CharAt(25, 1), ' ');
  EXPECT_EQ(screen.CursorRow(), 1);
  screen.PrintText("q");
  screen.ClearScreen();
  EXPECT_EQ(screen.CharAt(1, 1), ' ');
  EXPECT_EQ(screen.CursorColumn(), 1);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(screen.Pixels().At(x, 8), 0);
}

TEST(ScreenTest, EndingTheLastRowScrollsTextAndPixels) {
  for (ScreenMode mode : {ScreenMode::Graphics, ScreenMode::Text}) {
    Screen screen;
    if (mode == ScreenMode::Text) screen.SetTextMode();
    const int last = screen.Rows();
    screen.MoveCursor(1, 1);
    screen.PrintText("gone");
    screen.MoveCursor(static_cast<float>(last), 1);
    screen.PrintText("bottom", LineEnd::End);
    EXPECT_EQ(RowText(screen, last - 1, 1, 6), "bottom");
    EXPECT_EQ(RowText(screen, last, 1, 6), "      ");
    EXPECT_EQ(RowText(screen, 1, 1, 4), "    ");
    EXPECT_EQ(screen.CursorRow(), last);
    EXPECT_EQ(screen.CursorColumn(), 1);
    ExpectCell(screen, last - 1, 1, 'b', 15);
    ExpectCell(screen, last, 1, ' ', 15);
    // Writing past the end of the last row scrolls too, and never leaves the grid.
    screen.MoveCursor(static_cast<float>(last), 80);
    // "y" fills the last cell; "z" then forces the scroll, which lifts "y" one row before "z" is
    // written in column 1.
    screen.PrintText("yz");
    EXPECT_EQ(screen.CharAt(last - 1, 80), 'y');
    EXPECT_EQ(screen.CharAt(last, 1), 'z');
  }
}

TEST(ScreenTest, TextAsUtf8TrimsRowsAndMapsTheDegreeSign) {
  Screen screen;
  screen.MoveCursor(2, 57);
  screen.PrintUsing("Central Meridian = ###!", {123.4, std::string(1, kDegreeSign)});
  screen.MoveCursor(3, 1);
  screen.PrintText("  ");
  const std::string text = screen.TextAsUtf8();
  // The 56 blanks before column 57 are kept, while the two blanks printed on row 3 are trimmed
  // away. Each of the 30 rows ends in a newline, even when empty.
  std::string expected = "\n" + std::string(56, ' ') + "Central Meridian = 123\xC2\xB0\n";
  for (int r = 3; r <= 30; ++r) expected += "\n";
  EXPECT_EQ(text, expected);
  screen.SetTextMode();
  EXPECT_EQ(screen.TextAsUtf8(), std::string(25, '\n'));
}

TEST(ScreenTest, TextDrawnOverByGraphicsLeavesTheGrid) {
  Screen screen;
  screen.SetGraphicsMode();
  screen.MoveCursor(18, 58);
  screen.PrintText("System I");
  screen.MoveCursor(19, 58);
  screen.SetTextColour(7);
  screen.PrintText("Rhea");
  // The date dialog's blanking: a box and two fills over row 18 only.
  DrawBox(screen, 455, 272, 639, 287, 8);
  // This fill turns the letters to 8 first. They were printed in 15, the border colour of the
  // second fill, and would otherwise stop it.
  FloodFill(screen, 458, 275, 8, 8);
  DrawBox(screen, 455, 272, 639, 287, 15);
  FloodFill(screen, 458, 275, 0, 15);
  EXPECT_EQ(RowText(screen, 18, 58, 65), "        ");
  // Text in another colour that nothing has drawn over is still text.
  EXPECT_EQ(RowText(screen, 19, 58, 61), "Rhea");
  // A single line through a cell takes its character away.
  DrawLine(screen, 456, 296, 470, 296, 15);
  EXPECT_EQ(RowText(screen, 19, 58, 59), "  ");
  EXPECT_EQ(screen.TextAsUtf8().substr(0, 1), "\n");
  // A cell painted wholly black shows nothing either.
  screen.MoveCursor(21, 58);
  screen.PrintText("Titan");
  // The border runs just outside row 21, which spans y 320 to 335, so only the fill touches the
  // letters. They are in colour 7, not the border's 15, and one fill is enough.
  DrawBox(screen, 455, 319, 639, 336, 15);
  FloodFill(screen, 458, 322, 0, 15);
  EXPECT_EQ(RowText(screen, 21, 58, 62), "     ");
}

TEST(Cp437Test, MapsTheCharacterSetToUtf8) {
  EXPECT_EQ(Cp437ToUtf8("Az 09"), "Az 09");
  EXPECT_EQ(Cp437ToUtf8(std::string(1, kDegreeSign)), "\xC2\xB0");
  EXPECT_EQ(Cp437ToUtf8("\xE1\xDB\x82"), "\xC3\x9F\xE2\x96\x88\xC3\xA9");  // sharp s, full block, e acute
}

}  // namespace
}  // namespace talven::platform
