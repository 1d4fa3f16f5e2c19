#include "shell/config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "model/program_state.h"
#include "platform/file_replacement.h"
#include "platform/number_text.h"
#include "platform/quoted.h"
#include "platform/text_lines.h"

namespace talven {

namespace {

constexpr std::string_view kBlanks = " \t";

// The offset lies strictly between minus and plus this many hours.
constexpr float kOffsetLimitHours = 24;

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
  platform::TextLines lines(text);
  const std::optional<platform::TextLine> label = lines.Next();
  if (!label) {
    error = "input past the end of the file: it is empty, and line 1 (a label) and line 2 "
            "(the hours to add to local time to get Universal Time) are missing";
    return std::nullopt;
  }
  const std::optional<platform::TextLine> second = lines.Next();
  if (!second) {
    error = "input past the end of the file: line 2 (the hours to add to local time to get "
            "Universal Time) is missing";
    return std::nullopt;
  }
  const std::string_view line2 = second->text;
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
  return ConfigFile{std::string(label->text), *hours, std::string(lines.Rest())};
}

OwnFileText ReadOwnFile(const std::filesystem::path& path) {
  using Fault = OwnFileText::Fault;
  OwnFileText file;
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    file.fault = S_ISDIR(status.st_mode) ? Fault::Directory : Fault::NotRegular;
    return file;
  }
  // Without blocking, should a pipe have been put in its place since.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    file.code = errno;
    file.fault = file.code == ENOENT ? Fault::Missing : Fault::Unopened;
    return file;
  }
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    file.fault = Fault::NotRegular;
  } else if (static_cast<std::uintmax_t>(status.st_size) > kLargestOwnFileBytes) {
    file.fault = Fault::TooLarge;
  } else {
    // One byte more than the limit is asked for, so that a file that grew
    // since is still caught.
    std::string text(kLargestOwnFileBytes + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        file.code = errno;
        file.fault = Fault::Unreadable;
      }
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    if (file.fault == Fault::None && got > kLargestOwnFileBytes) file.fault = Fault::TooLarge;
    if (file.fault == Fault::None) file.text = std::move(text);
  }
  ::close(fd);
  return file;
}

std::optional<ConfigFile> ReadConfigFile(const std::filesystem::path& path, std::string& error) {
  using Fault = OwnFileText::Fault;
  const OwnFileText file = ReadOwnFile(path);
  const std::string name = path.string() + ": ";
  switch (file.fault) {
    case Fault::None: break;
    case Fault::Missing: error = name + "file not found"; return std::nullopt;
    case Fault::Directory: error = name + "is a directory, not the configuration file"; return std::nullopt;
    case Fault::NotRegular: error = name + "is not a regular file, not the configuration file"; return std::nullopt;
    case Fault::TooLarge:
      error = name + "is larger than 64 KB, which no configuration file is (a label and an offset)";
      return std::nullopt;
    case Fault::Unopened: error = name + "cannot be opened: " + SystemError(file.code); return std::nullopt;
    case Fault::Unreadable: error = name + "cannot be read: " + SystemError(file.code); return std::nullopt;
  }
  std::string fault;
  std::optional<ConfigFile> config = ParseConfigText(file.text, fault);
  if (!config) error = name + fault;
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

bool WriteConfigOffset(const std::filesystem::path& path, float hoursToUniversal, std::string& error) {
  std::optional<ConfigFile> config = ReadConfigFile(path, error);
  if (!config) return false;
  config->hoursToUniversal = hoursToUniversal;
  return WriteConfigFile(path, *config, error);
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
