// Build-time tool: takes the 8x16 glyphs of the PC character set (code page
// 437) from a PSF console font, by way of iconv's code page 437 table and the
// font's own Unicode table, and writes them as C++ data.
//
//   make_cp437_font OUTPUT.cpp FONT.psf.gz [FALLBACK.hex ...]
//
// A character missing from the first font is taken from the next one that
// has it (the Unifont console font lacks some Greek letters of the set; the
// Unifont hex file has every one).

#include <iconv.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> ReadGzip(const char* path) {
  std::vector<std::uint8_t> data;
  gzFile file = gzopen(path, "rb");
  if (file == nullptr) return data;
  std::array<std::uint8_t, 65536> buffer{};
  int n = 0;
  while ((n = gzread(file, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
    data.insert(data.end(), buffer.begin(), buffer.begin() + n);
  }
  gzclose(file);
  return data;
}

struct Font {
  int glyphCount = 0;
  int height = 0;
  int bytesPerGlyph = 0;
  std::size_t glyphOffset = 0;
  std::map<char32_t, int> glyphOfCodePoint;
};

using Glyph = std::array<std::uint8_t, 16>;
using GlyphMap = std::map<char32_t, Glyph>;

std::uint32_t Le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

// Reads a PSF 1 or PSF 2 header and its Unicode table; false if it is neither
// or has no Unicode table.
bool ParsePsf(const std::vector<std::uint8_t>& d, Font& font, std::string& error) {
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    const std::uint8_t mode = d[2];
    font.height = d[3];
    font.bytesPerGlyph = d[3];
    font.glyphCount = (mode & 1) ? 512 : 256;
    font.glyphOffset = 4;
    if ((mode & 2) == 0) {
      error = "PSF 1 font has no Unicode table";
      return false;
    }
    std::size_t at = font.glyphOffset + static_cast<std::size_t>(font.glyphCount) * font.bytesPerGlyph;
    for (int glyph = 0; glyph < font.glyphCount && at + 1 < d.size(); ++glyph) {
      bool inSequence = false;
      while (at + 1 < d.size()) {
        const unsigned value = d[at] | (d[at + 1] << 8);
        at += 2;
        if (value == 0xFFFF) break;
        if (value == 0xFFFE) inSequence = true;
        if (!inSequence) font.glyphOfCodePoint.emplace(value, glyph);
      }
    }
    return true;
  }
  if (d.size() >= 32 && Le32(d, 0) == 0x864AB572u) {
    const std::uint32_t headerSize = Le32(d, 8);
    const std::uint32_t flags = Le32(d, 12);
    font.glyphCount = static_cast<int>(Le32(d, 16));
    font.bytesPerGlyph = static_cast<int>(Le32(d, 20));
    font.height = static_cast<int>(Le32(d, 24));
    const std::uint32_t width = Le32(d, 28);
    font.glyphOffset = headerSize;
    if (width != 8 || (flags & 1) == 0) {
      error = "PSF 2 font is not 8 pixels wide or has no Unicode table";
      return false;
    }
    std::size_t at = font.glyphOffset + static_cast<std::size_t>(font.glyphCount) * font.bytesPerGlyph;
    for (int glyph = 0; glyph < font.glyphCount && at < d.size(); ++glyph) {
      bool inSequence = false;
      while (at < d.size()) {
        const std::uint8_t lead = d[at];
        if (lead == 0xFF) { ++at; break; }
        if (lead == 0xFE) { inSequence = true; ++at; continue; }
        int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t cp = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        for (int k = 1; k < length && at + k < d.size(); ++k) cp = (cp << 6) | (d[at + k] & 0x3F);
        at += length;
        if (!inSequence) font.glyphOfCodePoint.emplace(cp, glyph);
      }
    }
    return true;
  }
  error = "not a PSF font";
  return false;
}

// Glyphs of a PSF font by code point.
bool LoadPsf(const char* path, GlyphMap& glyphs, std::string& error) {
  const std::vector<std::uint8_t> data = ReadGzip(path);
  if (data.empty()) {
    error = "cannot read the file";
    return false;
  }
  Font font;
  if (!ParsePsf(data, font, error)) return false;
  if (font.height != 16) {
    error = "glyphs are not 16 rows high";
    return false;
  }
  for (const auto& [cp, index] : font.glyphOfCodePoint) {
    Glyph glyph{};
    for (int row = 0; row < 16; ++row) {
      glyph[row] = data[font.glyphOffset + static_cast<std::size_t>(index) * font.bytesPerGlyph + row];
    }
    glyphs.emplace(cp, glyph);
  }
  return true;
}

// Glyphs of a Unifont hex file ("XXXX:" and 32 hex digits for an 8 x 16
// glyph; wider glyphs are skipped).
bool LoadHex(const char* path, GlyphMap& glyphs, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the file";
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos || line.size() - colon - 1 != 32) continue;
    const auto cp = static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
    Glyph glyph{};
    for (int row = 0; row < 16; ++row) {
      glyph[row] = static_cast<std::uint8_t>(std::stoul(line.substr(colon + 1 + 2 * row, 2), nullptr, 16));
    }
    glyphs.emplace(cp, glyph);
  }
  return true;
}

// The code point of each code page 437 byte, from the C library's table.
bool Cp437Table(std::array<char32_t, 256>& table, std::string& error) {
  iconv_t cd = iconv_open("UTF-32LE", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    error = "iconv has no CP437 table";
    return false;
  }
  for (int byte = 0; byte < 256; ++byte) {
    char in = static_cast<char>(byte);
    std::array<char, 4> out{};
    char* inPtr = &in;
    char* outPtr = out.data();
    std::size_t inLeft = 1;
    std::size_t outLeft = out.size();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
      table[byte] = 0xFFFD;
      continue;
    }
    table[byte] = static_cast<char32_t>(static_cast<std::uint8_t>(out[0]) | (static_cast<std::uint8_t>(out[1]) << 8) |
                                        (static_cast<std::uint8_t>(out[2]) << 16) |
                                        (static_cast<std::uint32_t>(static_cast<std::uint8_t>(out[3])) << 24));
  }
  iconv_close(cd);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: make_cp437_font OUTPUT.cpp FONT.psf.gz [FALLBACK.hex ...]\n";
    return 2;
  }
  std::vector<GlyphMap> fonts;
  for (int i = 2; i < argc; ++i) {
    const std::string path = argv[i];
    const bool hex = path.size() > 4 && path.compare(path.size() - 4, 4, ".hex") == 0;
    GlyphMap glyphs;
    std::string error;
    if (!(hex ? LoadHex(argv[i], glyphs, error) : LoadPsf(argv[i], glyphs, error))) {
      std::cerr << "make_cp437_font: " << path << ": " << error << "\n";
      return 1;
    }
    fonts.push_back(std::move(glyphs));
  }
  std::array<char32_t, 256> unicode{};
  std::string error;
  if (!Cp437Table(unicode, error)) {
    std::cerr << "make_cp437_font: " << error << "\n";
    return 1;
  }

  std::ostringstream out;
  out << "// Generated by make_cp437_font; do not edit.\n"
      << "#include \"platform/cp437.h\"\n\nnamespace talven::platform {\n\n"
      << "const std::array<std::array<std::uint8_t, 16>, 256> kCp437Glyphs = {{\n";
  std::vector<int> missing;
  for (int byte = 0; byte < 256; ++byte) {
    // Control characters have no glyph of their own and stay blank.
    const bool printable = unicode[byte] >= 0x20 && unicode[byte] != 0x7F;
    Glyph glyph{};
    bool found = !printable;
    for (const GlyphMap& font : fonts) {
      if (!printable) break;
      const auto it = font.find(unicode[byte]);
      if (it != font.end()) {
        glyph = it->second;
        found = true;
        break;
      }
    }
    if (!found) missing.push_back(byte);
    out << "    {{";
    for (int row = 0; row < 16; ++row) {
      char hexText[8];
      std::snprintf(hexText, sizeof hexText, "0x%02X", glyph[row]);
      out << hexText << (row < 15 ? ", " : "");
    }
    out << "}},\n";
  }
  out << "}};\n\nconst std::array<char32_t, 256> kCp437ToUnicode = {{\n";
  for (int byte = 0; byte < 256; ++byte) {
    out << "    0x" << std::hex << static_cast<std::uint32_t>(unicode[byte]) << std::dec << ",\n";
  }
  out << "}};\n\n}  // namespace talven::platform\n";
  if (!missing.empty()) {
    std::cerr << "make_cp437_font: no glyph in any font for code page 437 characters";
    for (int byte : missing) std::cerr << " " << byte;
    std::cerr << "\n";
    return 1;
  }
  std::ofstream file(argv[1], std::ios::binary);
  file << out.str();
  if (!file) {
    std::cerr << "make_cp437_font: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
