// The preferences file: the observer's display choices (sky model, view
// orientation, palette, the labels and the eyepiece's field), kept between starts in a file of its own beside the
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

// True when every line is blank, a comment or "name=value": a text that is
// something else (a copy of another file, binary junk) is not the program's
// to replace.
bool IsPreferencesText(std::string_view text);

// "model=...", "orientation=...", "palette=..." lines ending CR LF, and
// "labels=on|off" and "field=ARCMIN|off" once either is on. Given the text
// the file held, its lines are kept in their order, the lines of the
// choices rewritten in place and the missing ones added at the end, so
// that comments and names of a later version survive.
std::string FormatPreferencesText(const DisplayChoices& choices, std::string_view keptText = {});

// The text with the lines of only the choices that differ between before
// and after rewritten in place, the choices it lacks added at the end, and
// every other line as it is: what a save after a key changed one choice
// writes into the file as it is now, so that the choices another session
// saved since and the lines the user added stay.
std::string FormatChangedPreferences(const DisplayChoices& before, const DisplayChoices& after,
                                     std::string_view text);

// What the file held: the choices, its text, and whether it may be
// replaced. A missing file is the defaults, replaceable; a file that cannot
// be read, is not a regular file, is over 64 KB or is not a preferences text
// is never replaced, and the view chosen is kept for the session only.
struct PreferencesFile {
  DisplayChoices choices;
  std::string text;
  bool replaceable = true;
  // Larger than any preferences file: it is not read, and no session
  // starts on it.
  bool refused = false;
};

// The file, with a warning naming it and the fault when it is not read
// whole as a preferences file (the defaults are then used where it fails).
PreferencesFile ReadPreferences(const std::filesystem::path& path, std::string& warning);

// The choices of ReadPreferences alone.
DisplayChoices ReadPreferencesFile(const std::filesystem::path& path, std::string& warning);

// The file read again and replaced with the choices that changed from
// before to after written into it (FormatChangedPreferences). false with a
// message naming the fault, and the file unchanged, when it is missing
// nothing but cannot be read as a preferences file (not a regular file,
// over 64 KB, not a preferences text), or cannot be written.
bool UpdatePreferencesFile(const std::filesystem::path& path, const DisplayChoices& before,
                           const DisplayChoices& after, std::string& error);

// Replaces the file whole, as the configuration file is replaced, keeping
// the lines of keptText as FormatPreferencesText does; false with a message
// naming the fault, the old file unchanged.
bool WritePreferencesFile(const std::filesystem::path& path, const DisplayChoices& choices, std::string& error,
                          std::string_view keptText = {});

}  // namespace talven
