#include "platform/screen.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/cp437.h"

namespace talven::platform {

namespace {

constexpr std::uint8_t kBlank = 32;

// For each row of glyph bits, the eight pixels it sets as bytes of 0xFF, in
// the order they lie in memory, so a cell row is drawn with one mask.
constexpr std::array<std::uint64_t, 256> MakeRowMasks() {
  std::array<std::uint64_t, 256> masks{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    std::uint64_t mask = 0;
    for (unsigned dx = 0; dx < 8; ++dx) {
      const unsigned byteShift = std::endian::native == std::endian::little ? 8 * dx : 56 - 8 * dx;
      if ((bits & (0x80u >> dx)) != 0) mask |= std::uint64_t{0xFF} << byteShift;
    }
    masks[bits] = mask;
  }
  return masks;
}

constexpr std::array<std::uint64_t, 256> kRowMasks = MakeRowMasks();

// A cursor position as a whole cell index: rounded halves to even, clamped to
// the grid; nullopt when the value is NaN or infinite.
std::optional<int> CellIndex(float value, int last) {
  const auto rounded = RoundCoordinate(static_cast<double>(value));
  if (!rounded) return std::nullopt;
  return static_cast<int>(std::clamp(*rounded, 1LL, static_cast<long long>(last)));
}

}  // namespace

Screen::Screen() {
  for (auto& row : cells_) row.fill(kBlank);
}

void Screen::SetGraphicsMode() {
  mode_ = ScreenMode::Graphics;
  ClearScreen();
  textColour_ = 15;
}

void Screen::SetTextMode() {
  mode_ = ScreenMode::Text;
  ClearScreen();
  textColour_ = 15;
}

void Screen::ClearScreen() {
  surface_.Fill(0);
  for (auto& row : cells_) row.fill(kBlank);
  cursorRow_ = 1;
  cursorColumn_ = 1;
}

void Screen::MoveCursor(float row, float column) {
  const auto r = CellIndex(row, Rows());
  const auto c = CellIndex(column, kTextColumns);
  if (!r || !c) return;
  cursorRow_ = *r;
  cursorColumn_ = *c;
}

void Screen::SetTextColour(float colour) {
  if (const auto index = ColourIndex(static_cast<double>(colour))) textColour_ = *index;
}

// Moves the text and its pixels up one row and blanks the last row: only bad
// input gets here, the program's own screens never reach the last row's end.
void Screen::Scroll() {
  const int rows = Rows();
  for (int r = 0; r + 1 < rows; ++r) cells_[static_cast<std::size_t>(r)] = cells_[static_cast<std::size_t>(r) + 1];
  cells_[static_cast<std::size_t>(rows) - 1].fill(kBlank);
  std::uint8_t* pixels = surface_.MutableData();
  const std::size_t rowBytes = static_cast<std::size_t>(kSurfaceWidth) * kCellHeight;
  std::memmove(pixels, pixels + rowBytes, rowBytes * static_cast<std::size_t>(rows - 1));
  std::memset(pixels + rowBytes * static_cast<std::size_t>(rows - 1), 0, rowBytes);
}

void Screen::EndLine() {
  cursorColumn_ = 1;
  if (cursorRow_ >= Rows()) {
    Scroll();
    cursorRow_ = Rows();
  } else {
    ++cursorRow_;
  }
}

void Screen::PutCell(std::uint8_t character) {
  if (cursorColumn_ > kTextColumns) EndLine();
  cells_[static_cast<std::size_t>(cursorRow_) - 1][static_cast<std::size_t>(cursorColumn_) - 1] = character;
  const auto& glyph = kCp437Glyphs[character];
  std::uint8_t* pixels = surface_.MutableData();
  const int x0 = (cursorColumn_ - 1) * kCellWidth;
  const int y0 = (cursorRow_ - 1) * kCellHeight;
  static_assert(kCellWidth == 8);
  const std::uint64_t ink = 0x0101010101010101ULL * static_cast<std::uint8_t>(textColour_);
  for (int dy = 0; dy < kCellHeight; ++dy) {
    std::uint8_t* row = pixels + static_cast<std::size_t>(y0 + dy) * kSurfaceWidth + x0;
    const std::uint64_t cellRow = kRowMasks[glyph[static_cast<std::size_t>(dy)]] & ink;
    std::memcpy(row, &cellRow, sizeof cellRow);
  }
  ++cursorColumn_;
}

void Screen::PrintText(std::string_view text, LineEnd end) {
  for (char c : text) PutCell(static_cast<std::uint8_t>(c));
  if (end == LineEnd::End) EndLine();
}

void Screen::TabTo(float column) {
  const auto target = CellIndex(column, kTextColumns);
  if (!target) return;
  if (cursorColumn_ > *target) EndLine();
  while (cursorColumn_ < *target) PutCell(kBlank);
}

void Screen::PrintUsing(std::string_view picture, std::initializer_list<PictureItem> items,
                        LineEnd end) {
  PrintText(FormatPicture(picture, std::span<const PictureItem>(items.begin(), items.size())), end);
}

bool Screen::CellShowsGlyph(int row, int column, std::uint8_t character) const {
  const auto& glyph = kCp437Glyphs[character];
  const std::uint8_t* pixels = surface_.Data();
  const int x0 = (column - 1) * kCellWidth;
  const int y0 = (row - 1) * kCellHeight;
  int ink = -1;
  for (int dy = 0; dy < kCellHeight; ++dy) {
    const std::uint8_t* line = pixels + static_cast<std::size_t>(y0 + dy) * kSurfaceWidth + x0;
    const std::uint8_t bits = glyph[static_cast<std::size_t>(dy)];
    for (int dx = 0; dx < kCellWidth; ++dx) {
      if ((bits & (0x80 >> dx)) == 0) {
        if (line[dx] != 0) return false;
      } else if (ink < 0) {
        ink = line[dx];
      } else if (line[dx] != ink) {
        return false;
      }
    }
  }
  // Ink of colour 0 on the black ground is a cell painted black: nothing of
  // the character is left to see.
  return ink != 0;
}

std::uint8_t Screen::CharAt(int row, int column) const {
  if (row < 1 || row > Rows() || column < 1 || column > kTextColumns) return kBlank;
  const std::uint8_t character = cells_[static_cast<std::size_t>(row) - 1][static_cast<std::size_t>(column) - 1];
  // A drawing that has since painted over the cell (the date dialog's fills,
  // a frame line) has taken the character away from the screen.
  return CellShowsGlyph(row, column, character) ? character : kBlank;
}

std::string Screen::TextAsUtf8() const {
  std::string out;
  std::string row;
  for (int r = 1; r <= Rows(); ++r) {
    row.clear();
    for (int c = 1; c <= kTextColumns; ++c) row += static_cast<char>(CharAt(r, c));
    while (!row.empty() && static_cast<std::uint8_t>(row.back()) == kBlank) row.pop_back();
    out += Cp437ToUtf8(row);
    out += '\n';
  }
  return out;
}

}  // namespace talven::platform
