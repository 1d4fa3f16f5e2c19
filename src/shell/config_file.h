// The configuration file: a label line kept as it is, and the hours to add
// to local time to get Universal Time.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace talven {

struct ConfigFile {
  std::string label;             // line 1, kept byte for byte
  float hoursToUniversal = 0;    // line 2
  // Everything after line 2 (the user's own notes), kept byte for byte when
  // the file is written again.
  std::string rest;
};

// programName + ".CFG", opened by that bare name in the working directory.
std::string ConfigFileName();

// The hours as typed at the prompt or kept on line 2: optional blanks, an
// optional sign, digits, an optional point and fraction, optional blanks.
// nullopt for any other text and for values beyond the single-precision range.
std::optional<float> ParseOffsetText(std::string_view text);

// More than -24 and less than 24 hours: an offset of a day or more could not
// be carried back into the calendar by one normalisation, and the universal
// date and hour would be shown out of range.
bool OffsetInRange(float hours);

// Line 1, then the decimal number on line 2; lines may end with CR LF or LF.
// nullopt with a message naming the fault when the text ends before both
// fields or line 2 is not a number of hours in range.
std::optional<ConfigFile> ParseConfigText(std::string_view text, std::string& error);

// Reads (through ReadOwnFile, so never more than 64 KB) and parses the
// file; the message names the file and the fault.
std::optional<ConfigFile> ReadConfigFile(const std::filesystem::path& path, std::string& error);

// What a start that finds no file at the path is told after the fault: where
// the sample file is, and that the desktop menu's entry sets one up; "" when
// there is something at the path.
std::string MissingConfigFileHelp(const std::filesystem::path& path);

// A minus sign or one blank, the value's digits (no point for a whole
// number), one blank: " 5 ", "-7 ", " 0 ", " 5.5 ".
std::string FormatNumericText(float value);

// Line 1 and line 2 in the numeric text form, each ending CR LF, then the
// rest as it was read: what WriteConfigFile writes.
std::string FormatConfigText(const ConfigFile& config);

// Writes FormatConfigText through ReplaceFileContents, so that the old file
// stays whole when anything fails. false with a message naming the fault.
bool WriteConfigFile(const std::filesystem::path& path, const ConfigFile& config, std::string& error);

// The file read again and written with line 2 the hours given, its label and
// the lines after line 2 as they are now. false with a message naming the
// fault (the file is then unchanged).
bool WriteConfigOffset(const std::filesystem::path& path, float hoursToUniversal, std::string& error);

// The configuration and preferences files are a few lines; a file of more
// than this is none of them, and is not read into memory.
inline constexpr std::size_t kLargestOwnFileBytes = 64 * 1024;

// The whole of a small file of the program's own, or why it could not be
// had. Only a regular file (or a link to one) is read: a pipe would block
// the open until someone writes to it, a device could be read without end.
struct OwnFileText {
  enum class Fault { None, Missing, Directory, NotRegular, TooLarge, Unopened, Unreadable };
  Fault fault = Fault::None;
  int code = 0;      // errno, for Unopened and Unreadable
  std::string text;  // for Fault::None
};
OwnFileText ReadOwnFile(const std::filesystem::path& path);

// The whole of a small file of the program's own replaced through
// platform/file_replacement.h (a temporary file created afresh beside the
// target, synced and renamed over it, the folder synced), keeping the
// target's permissions and owner and following its links (a dangling one's
// file is created); refused when what is there is no regular file the user
// could open for writing. The old file stays whole when anything fails.
// false with a message naming the fault.
bool ReplaceFileContents(const std::filesystem::path& path, std::string_view contents, std::string& error);

}  // namespace talven
