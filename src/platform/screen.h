// The screen as the program sees it: the surface with the 30 x 80 text grid
// over it in graphics mode, or the 80 x 25 text screen, with a cursor and a
// text colour.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/picture.h"
#include "platform/surface.h"

namespace talven::platform {

class Host;

enum class ScreenMode { Graphics, Text };
enum class LineEnd { Stay, End };

inline constexpr int kTextColumns = 80;
inline constexpr int kGraphicsRows = 30;
inline constexpr int kTextModeRows = 25;
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;

class Screen {
 public:
  Screen();

  // 640 x 480, 16 colours, 30 x 80 text grid; cleared, text colour 15.
  void SetGraphicsMode();
  // The plain 80 x 25 text screen; cleared, text colour 15.
  void SetTextMode();
  // Paints the whole surface colour 0, blanks the text grid, cursor to (1, 1).
  void ClearScreen();
  void MoveCursor(float row, float column);
  void SetTextColour(float colour);
  // Writes code page 437 text at the cursor, each cell opaque (glyph in the
  // text colour on colour 0).
  void PrintText(std::string_view text, LineEnd end = LineEnd::Stay);
  // Moves right to the column writing blanks; ends the line first when the
  // cursor already stands beyond it.
  void TabTo(float column);
  void PrintUsing(std::string_view picture, std::initializer_list<PictureItem> items,
                  LineEnd end = LineEnd::Stay);
  // Cursor to column 1 of the next row.
  void EndLine();

  ScreenMode Mode() const { return mode_; }
  int Rows() const { return mode_ == ScreenMode::Graphics ? kGraphicsRows : kTextModeRows; }
  int CursorRow() const { return cursorRow_; }
  int CursorColumn() const { return cursorColumn_; }
  int TextColour() const { return textColour_; }

  Surface& Pixels() { return surface_; }
  const Surface& Pixels() const { return surface_; }

  // The character last written into a cell (1-based) while the cell's pixels
  // still show its glyph in one colour on black; 32 for a blank cell or one
  // that a drawing has painted over since.
  std::uint8_t CharAt(int row, int column) const;
  // The text grid as UTF-8, one line per row, trailing blanks trimmed.
  std::string TextAsUtf8() const;

 private:
  void PutCell(std::uint8_t character);
  void Scroll();
  bool CellShowsGlyph(int row, int column, std::uint8_t character) const;

  Surface surface_;
  std::array<std::array<std::uint8_t, kTextColumns>, kGraphicsRows> cells_{};
  ScreenMode mode_ = ScreenMode::Graphics;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  int textColour_ = 15;
};

// Drawing on the screen's surface, with the program's names.
inline void DrawEllipse(Screen& s, float cx, float cy, float radius, float colour,
                        const EllipseShape& shape = {}) {
  DrawEllipse(s.Pixels(), cx, cy, radius, colour, shape);
}
inline void DrawLine(Screen& s, float x1, float y1, float x2, float y2, float colour) {
  DrawLine(s.Pixels(), x1, y1, x2, y2, colour);
}
inline void DrawBox(Screen& s, float x1, float y1, float x2, float y2, float colour) {
  DrawBox(s.Pixels(), x1, y1, x2, y2, colour);
}
inline void FloodFill(Screen& s, float x, float y, float paintColour, float borderColour) {
  FloodFill(s.Pixels(), x, y, paintColour, borderColour);
}

// Waits for any key: polls (idling between polls) until a key comes, and
// returns it; "" when the host asks the session to stop first.
std::string WaitForKey(Screen& screen, Host& host);

// Writes the prompt, reads a line typed and echoed after it (Backspace edits,
// Enter ends), moves to the next row and returns the text. When the host
// stops the session first, what was typed so far (the caller checks
// StopRequested before using it).
std::string InputLine(Screen& screen, Host& host, std::string_view prompt);

// The numeric form: a reply that is not a decimal number (optional sign,
// fraction and exponent, within the single-precision range) gets
// "Korrigieren Sie die Eingabe" on a row of its own and the prompt again.
// nullopt only when the host stops the session.
std::optional<float> InputNumber(Screen& screen, Host& host, std::string_view prompt);

}  // namespace talven::platform
