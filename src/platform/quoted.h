// What the user gave, in quotes, for a one-line message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talven {

// At most this many characters of what the user gave are shown: a value of a
// hundred thousand characters still gets a complaint of one short line.
inline constexpr std::size_t kQuotedCharacters = 200;

// The text in quotes for a complaint. Control bytes (below 32, and 127) and
// bytes that are no part of a well-formed UTF-8 character are shown as \xNN,
// so that nothing the terminal would act on reaches it and the complaint
// stays one line; UTF-8 characters are kept. A text of more than
// kQuotedCharacters characters is cut there and ends in "...".
std::string Quoted(std::string_view text);

// The same without the quotes, for a file name given by the user that a
// message names as it stands ("cannot write out.png: ...").
std::string Printable(std::string_view text);

}  // namespace talven
