// Reading keys and typed lines through the host.
#include <cmath>
#include <cstdlib>

#include "platform/host.h"
#include "platform/screen.h"

namespace talven::platform {

namespace {

bool IsBackspace(const std::string& key) { return key == "\b" || key == "\x7f"; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The whole text must be a decimal number: optional sign, digits with an
// optional point and fraction (at least one digit), optional exponent.
bool IsDecimalNumber(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && IsDigit(text[i])) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < n && IsDigit(text[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == n;
}

std::optional<float> ParseReply(std::string_view reply) {
  const std::size_t first = reply.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t last = reply.find_last_not_of(' ');
  const std::string text(reply.substr(first, last - first + 1));
  if (!IsDecimalNumber(text)) return std::nullopt;
  // The grammar above admits only what strtof reads in full. An overflow
  // comes back infinite and is refused; an underflow to zero or a subnormal
  // is a number like any other.
  char* end = nullptr;
  const float value = std::strtof(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::string WaitForKey(Screen& screen, Host& host) {
  for (;;) {
    std::string key = host.PollKey();
    if (!key.empty()) return key;
    if (host.StopRequested()) return {};
    host.Idle(screen);
  }
}

std::string InputLine(Screen& screen, Host& host, std::string_view prompt) {
  screen.PrintText(prompt);
  // The reply stays on its row: no more characters than there are cells left.
  const std::size_t room =
      static_cast<std::size_t>(std::max(0, kTextColumns + 1 - screen.CursorColumn()));
  std::string text;
  for (;;) {
    const std::string key = host.PollKey();
    if (key.empty()) {
      if (host.StopRequested()) return text;
      host.Idle(screen);
      continue;
    }
    if (key == "\r") {
      screen.EndLine();
      return text;
    }
    if (IsBackspace(key)) {
      if (text.empty()) continue;
      text.pop_back();
      const auto column = static_cast<float>(screen.CursorColumn() - 1);
      const auto row = static_cast<float>(screen.CursorRow());
      screen.MoveCursor(row, column);
      screen.PrintText(" ");
      screen.MoveCursor(row, column);
      continue;
    }
    const auto code = static_cast<unsigned char>(key[0]);
    if (key.size() != 1 || code < 32 || code == 127) continue;
    if (text.size() >= room) continue;
    screen.PrintText(key);
    text += key;
  }
}

std::optional<float> InputNumber(Screen& screen, Host& host, std::string_view prompt) {
  for (;;) {
    const std::string reply = InputLine(screen, host, prompt);
    if (host.StopRequested()) return std::nullopt;
    if (const auto value = ParseReply(reply)) return value;
    screen.PrintText("Korrigieren Sie die Eingabe", LineEnd::End);
  }
}

}  // namespace talven::platform
