// The preferences file: the observer's display choices (sky model, view
// orientation, palette), kept between starts in a file of its own beside the
// configuration file, whose two lines stay as they are.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "model/program_state.h"

namespace talven {

// programName + ".PRF", in the working directory like the configuration file.
std::string PreferencesFileName();

// One "name=value" line per choice ("model=precise"); lines may end with
// CR LF or LF, a leading UTF-8 byte order mark is skipped, blank lines and
// lines starting with '#' are skipped, names the program does not know are
// ignored (a later version may add some). A value it does not know leaves
// that choice at its default and is named in the warning, as is a line
// without '='; the other choices still apply.
DisplayChoices ParsePreferencesText(std::string_view text, std::string& warning);

// "model=...", "orientation=...", "palette=..." lines ending CR LF.
std::string FormatPreferencesText(const DisplayChoices& choices);

// The choices the file holds. A missing file is the defaults without a
// warning; a file that cannot be read, or is not a regular file, is the
// defaults with a warning naming it and the fault.
DisplayChoices ReadPreferencesFile(const std::filesystem::path& path, std::string& warning);

// Replaces the file whole, as the configuration file is replaced; false with
// a message naming the fault, the old file unchanged.
bool WritePreferencesFile(const std::filesystem::path& path, const DisplayChoices& choices, std::string& error);

}  // namespace talven
