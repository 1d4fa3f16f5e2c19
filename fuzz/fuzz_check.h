// What the parser fuzz targets check of every input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace talven::fuzz {

// Stops the run with the broken property named; libFuzzer keeps the input.
inline void Check(bool holds, const char* property, std::string_view detail = {}) {
  if (holds) return;
  std::fprintf(stderr, "broken property: %s: %.*s\n", property, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// A complaint for the terminal: one line, with nothing in it a terminal
// would act on, however hostile the input.
inline void CheckMessage(std::string_view message, std::size_t longest) {
  for (const char c : message) {
    const auto byte = static_cast<unsigned char>(c);
    Check(byte >= 0x20 && byte != 0x7F, "a message holds no control byte", message);
  }
  Check(message.size() <= longest, "a message stays short", message);
}

}  // namespace talven::fuzz
