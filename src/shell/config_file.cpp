#include "shell/config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "model/program_state.h"
#include "platform/file_replacement.h"
#include "platform/number_text.h"
#include "platform/quoted.h"

namespace talven {

namespace {

constexpr std::string_view kBlanks = " \t";

// The offset lies strictly between minus and plus this many hours.
constexpr float kOffsetLimitHours = 24;

// One line without its end (LF or CR LF); advances pos past the end. False
// when no text is left at all.
bool TakeLine(std::string_view text, std::size_t& pos, std::string_view& line) {
  if (pos >= text.size()) return false;
  const std::size_t lf = text.find('\n', pos);
  const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
  line = text.substr(pos, end - pos);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  pos = lf == std::string_view::npos ? text.size() : lf + 1;
  return true;
}

std::string SystemError(int code) { return std::generic_category().message(code); }

}  // namespace

std::string ConfigFileName() { return std::string(programName) + ".CFG"; }

std::optional<float> ParseOffsetText(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);

  // Sign, digits, an optional point and fraction; at least one digit, no
  // exponent, nothing after.
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0 || i != text.size()) return std::nullopt;

  // The number is read without its sign, which is applied afterwards.
  std::string_view body = text;
  bool negative = false;
  if (body.front() == '+' || body.front() == '-') {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  float hours = 0;
  const std::errc ec = platform::ReadNumber(body, hours, platform::Exponent::Refused);
  if (ec == std::errc::result_out_of_range) {
    // Below 1 it is too small for single precision, and that many hours are
    // none; from 1 up it is beyond the range, and no number of hours.
    if (body.find_first_not_of("0.") < body.find('.')) return std::nullopt;
    hours = 0;
  } else if (ec != std::errc{}) {
    return std::nullopt;
  }
  if (negative) hours = -hours;
  if (!std::isfinite(hours)) return std::nullopt;
  return hours == 0.0f ? 0.0f : hours;  // no "-0"
}

bool OffsetInRange(float hours) { return hours > -kOffsetLimitHours && hours < kOffsetLimitHours; }

std::optional<ConfigFile> ParseConfigText(std::string_view text, std::string& error) {
  std::size_t pos = 0;
  std::string_view label;
  std::string_view line2;
  if (!TakeLine(text, pos, label)) {
    error = "input past the end of the file: it is empty, and line 1 (a label) and line 2 "
            "(the hours to add to local time to get Universal Time) are missing";
    return std::nullopt;
  }
  if (!TakeLine(text, pos, line2)) {
    error = "input past the end of the file: line 2 (the hours to add to local time to get "
            "Universal Time) is missing";
    return std::nullopt;
  }
  const std::optional<float> hours = ParseOffsetText(line2);
  if (!hours) {
    error = "line 2 is " + Quoted(line2) + ", not a number of hours to add to local time to get Universal Time";
    return std::nullopt;
  }
  if (!OffsetInRange(*hours)) {
    error = "line 2 is " + Quoted(line2) +
            ", not a number of hours above -24 and below 24 to add to local time to get Universal Time";
    return std::nullopt;
  }
  return ConfigFile{std::string(label), *hours, std::string(text.substr(pos))};
}

std::optional<ConfigFile> ReadConfigFile(const std::filesystem::path& path, std::string& error) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) {
    error = path.string() + ": is a directory, not the configuration file";
    return std::nullopt;
  }
  // A pipe would block the open until someone writes to it, a device could
  // be read without end: only a regular file (or a link to one) is read.
  const std::filesystem::file_status status = std::filesystem::status(path, ignored);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    error = path.string() + ": is not a regular file, not the configuration file";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int code = errno;
    error = path.string() + ": " +
            (code == ENOENT ? std::string("file not found") : "cannot be opened: " + SystemError(code));
    return std::nullopt;
  }
  std::ostringstream contents;
  contents << in.rdbuf();
  if (in.bad()) {
    error = path.string() + ": cannot be read";
    return std::nullopt;
  }
  std::string fault;
  std::optional<ConfigFile> config = ParseConfigText(contents.str(), fault);
  if (!config) error = path.string() + ": " + fault;
  return config;
}

namespace {

// Where the package puts the sample file: beside the program's own prefix
// (PREFIX/bin/talven, PREFIX/share/talven/TALVEN1.CFG), else Debian's place.
std::filesystem::path SampleConfigPath() {
  std::error_code ec;
  const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path beside = binary.parent_path().parent_path() / "share/talven" / ConfigFileName();
    if (std::filesystem::is_regular_file(beside, ec)) return beside;
  }
  return std::filesystem::path("/usr/share/talven") / ConfigFileName();
}

}  // namespace

std::string MissingConfigFileHelp(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return "";
  return "; it is read from the working directory: copy the sample " + SampleConfigPath().string() +
         " there, or start talven from the desktop menu, whose entry sets one up in ~/.local/share/talven";
}

std::string FormatNumericText(float value) {
  if (value == 0.0f || std::isnan(value)) value = 0.0f;
  // The shortest fixed-point text that reads back to the same float: whole
  // numbers without a point, fractions with only the digits they need.
  const std::string body = platform::ShortestFixedText(std::fabs(value));
  return (value < 0 ? "-" : " ") + body + " ";
}

std::string FormatConfigText(const ConfigFile& config) {
  return config.label + "\r\n" + FormatNumericText(config.hoursToUniversal) + "\r\n" + config.rest;
}

bool WriteConfigFile(const std::filesystem::path& path, const ConfigFile& config, std::string& error) {
  return ReplaceFileContents(path, FormatConfigText(config), error);
}

bool ReplaceFileContents(const std::filesystem::path& path, std::string_view contents, std::string& error) {
  // The new contents replace those of the file the name leads to, as writing
  // the file in place would: through its links, keeping its permissions and
  // owner, and not at all when it is no regular file the user could open
  // for writing (platform/file_replacement.h checks that).
  platform::ReplacementFault fault;
  if (platform::ReplaceFile(path, contents, fault)) return true;
  const std::string name = Printable(path.string());
  using Step = platform::ReplacementFault::Step;
  if (fault.step == Step::Temporary) {
    error = name + ": cannot be written (" + Printable(fault.temporary) + ": " + fault.Cause() + ")";
  } else if (fault.step == Step::Folder) {
    error = name + ": written, but its folder could not be synced: " + fault.Cause();
  } else {
    error = name + ": cannot be written: " + fault.Cause() + "; the old file is unchanged";
  }
  return false;
}

}  // namespace talven
