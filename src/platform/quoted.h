// What the user gave, in quotes, for a one-line message.
#pragma once

#include <string>
#include <string_view>

namespace talven {

// The text in quotes for a complaint, with control characters shown as "?"
// so that the complaint stays one line.
std::string Quoted(std::string_view text);

}  // namespace talven
