#include "platform/quoted.h"

namespace talven {

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  for (const char c : text) quoted += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  quoted += '"';
  return quoted;
}

}  // namespace talven
