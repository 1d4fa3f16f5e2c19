// A text taken line by line, as every reader of a file handed to the
// program takes it: a line ends at LF, a CR just before the LF (or at the
// very end of the text) belongs to the end, and the last line may have no
// end at all.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace talven::platform {

struct TextLine {
  std::string_view text;  // without its end
  std::string_view end;   // "\r\n" or "\n"; for the last line also "\r" or ""
  int number = 0;         // from 1
  std::size_t next = 0;   // where the text after this line's end starts
};

class TextLines {
 public:
  explicit TextLines(std::string_view text) : text_(text) {}

  // The next line; nullopt once no text is left (an empty text has no
  // line, and a text ending with LF has none after that LF).
  std::optional<TextLine> Next();

  // The text from the next line on.
  std::string_view Rest() const { return text_.substr(pos_); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int number_ = 0;
};

}  // namespace talven::platform
