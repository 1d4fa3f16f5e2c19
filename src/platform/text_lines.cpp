/*
 * Hands out views into the caller's text, not copies, so that text must outlive every line taken
 * from it.
 */
#include "platform/text_lines.h"

namespace talven::platform {

std::optional<TextLine> TextLines::Next() {
  if (pos_ >= text_.size()) return std::nullopt;
  const std::size_t lf = text_.find('\n', pos_);
  const std::size_t stop = lf == std::string_view::npos ? text_.size() : lf;
  std::size_t textEnd = stop;
  // The length check keeps a text that starts with LF from reading before its beginning.
  if (textEnd > pos_ && text_[textEnd - 1] == '\r') --textEnd;
  const std::size_t next = lf == std::string_view::npos ? text_.size() : lf + 1;
  TextLine line{text_.substr(pos_, textEnd - pos_), text_.substr(textEnd, next - textEnd), ++number_, next};
  pos_ = next;
  return line;
}

}  // namespace talven::platform
