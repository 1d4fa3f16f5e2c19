#include "shell/preferences.h"

#include <cerrno>
#include <iterator>
#include <utility>
#include <vector>
#include <system_error>

#include "model/display_choices.h"
#include "model/eyepiece_field.h"
#include "platform/quoted.h"
#include "platform/text_lines.h"
#include "shell/config_file.h"

namespace talven {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Sets one choice from its value text; false when the text names none.
template <typename Choice, typename Parse>
bool Apply(Choice& choice, std::string_view value, Parse parse) {
  const auto parsed = parse(value);
  if (parsed) choice = *parsed;
  return parsed.has_value();
}

// The lines the program owns, one a choice: the one table by which the
// whole file is written and by which one changed choice is saved.
struct OwnedLine {
  std::string_view name;
  std::string value;
  // Whether a file that lacks the line gets it: the aids' lines only while
  // the aid is on, so that a file written before them stays as it was.
  bool addedWhenMissing = true;
  bool operator==(const OwnedLine&) const = default;
};
std::vector<OwnedLine> OwnedLines(const DisplayChoices& choices) {
  const bool fieldDrawn = IsDrawnField(choices.fieldArcmin);
  return {
      {"model", std::string(ChoiceName(choices.model))},
      {"orientation", std::string(ChoiceName(choices.orientation))},
      {"palette", std::string(ChoiceName(choices.palette))},
      {"labels", std::string(ChoiceName(choices.labels)), choices.labels == Labels::On},
      {"field", fieldDrawn ? FieldArcminText(choices.fieldArcmin) : "off", fieldDrawn},
  };
}

// The kept text with the lines of the owned choices marked rewritten in
// place (all of them unless marks are given) and every owned choice it
// lacks added at the end.
std::string RewriteOwnedLines(std::string_view keptText, const std::vector<OwnedLine>& owned,
                              const std::vector<bool>& rewritten = {}) {
  std::vector<bool> written(owned.size());
  std::string text;
  if (keptText.substr(0, 3) == kByteOrderMark) {
    text += kByteOrderMark;
    keptText.remove_prefix(3);
  }
  platform::TextLines lines(keptText);
  while (const std::optional<platform::TextLine> next = lines.Next()) {
    const std::string_view line = next->text;
    // Each kept line keeps its own end; the last one gets CR LF when it had
    // none, so that a line added after it stays a line of its own.
    const std::string_view lineEnd = next->end == "\n" ? "\n" : "\r\n";
    const std::size_t eq = line.find('=');
    std::size_t which = owned.size();
    if (!line.empty() && line.front() != '#' && eq != std::string_view::npos) {
      for (std::size_t k = 0; k < owned.size(); ++k) {
        if (line.substr(0, eq) == owned[k].name) which = k;
      }
    }
    if (which < owned.size()) written[which] = true;
    if (which < owned.size() && (rewritten.empty() || rewritten[which])) {
      text.append(owned[which].name).append("=").append(owned[which].value);
    } else {
      text.append(line);
    }
    text.append(lineEnd);
  }
  for (std::size_t k = 0; k < owned.size(); ++k) {
    if (!written[k] && owned[k].addedWhenMissing) text.append(owned[k].name).append("=").append(owned[k].value).append("\r\n");
  }
  return text;
}

}  // namespace

std::string PreferencesFileName() { return std::string(programName) + ".PRF"; }

DisplayChoices ParsePreferencesText(std::string_view text, std::string& warning) {
  DisplayChoices choices;
  const auto warn = [&warning](const std::string& fault) { warning += (warning.empty() ? "" : "; ") + fault; };
  // A file saved by an editor that marks its text as UTF-8 starts with the
  // byte order mark, which is not part of the first name.
  if (text.substr(0, 3) == kByteOrderMark) text.remove_prefix(3);
  bool malformedSeen = false;
  platform::TextLines lines(text);
  while (const std::optional<platform::TextLine> next = lines.Next()) {
    const int lineNumber = next->number;
    const std::string_view line = next->text;
    const std::size_t eq = line.find('=');
    if (line.empty() || line.front() == '#') continue;
    if (eq == std::string_view::npos) {
      // The first such line is named, and only its start: a file that is
      // not a preferences file at all still gets one short message.
      if (!malformedSeen) {
        constexpr std::size_t kShown = 40;
        warn("line " + std::to_string(lineNumber) + " " + Quoted(line.substr(0, kShown)) +
             (line.size() > kShown ? "..." : "") + " is not name=value, such lines are skipped");
      }
      malformedSeen = true;
      continue;
    }
    const std::string_view name = line.substr(0, eq);
    const std::string_view value = line.substr(eq + 1);
    bool known = true;
    if (name == "model") {
      known = Apply(choices.model, value, ParseSkyModel);
    } else if (name == "orientation") {
      known = Apply(choices.orientation, value, ParseOrientation);
    } else if (name == "palette") {
      known = Apply(choices.palette, value, ParsePalette);
    } else if (name == "labels") {
      known = Apply(choices.labels, value, ParseLabels);
    } else if (name == "field") {
      known = value == "off" || Apply(choices.fieldArcmin, value, ParseFieldArcmin);
      if (value == "off") choices.fieldArcmin = 0;
    }
    if (!known) warn(std::string(name) + " " + Quoted(value) + " is not a value talven knows, the default is used");
  }
  return choices;
}

bool IsPreferencesText(std::string_view text) {
  if (text.substr(0, 3) == kByteOrderMark) text.remove_prefix(3);
  platform::TextLines lines(text);
  while (const std::optional<platform::TextLine> next = lines.Next()) {
    const std::string_view line = next->text;
    if (!line.empty() && line.front() != '#' && line.find('=') == std::string_view::npos) return false;
  }
  return true;
}

std::string FormatPreferencesText(const DisplayChoices& choices, std::string_view keptText) {
  return RewriteOwnedLines(keptText, OwnedLines(choices));
}

std::string FormatChangedPreferences(const DisplayChoices& before, const DisplayChoices& after,
                                     std::string_view text) {
  const std::vector<OwnedLine> was = OwnedLines(before);
  const std::vector<OwnedLine> now = OwnedLines(after);
  std::vector<bool> changed(now.size());
  for (std::size_t k = 0; k < now.size(); ++k) changed[k] = now[k] != was[k];
  return RewriteOwnedLines(text, now, changed);
}

PreferencesFile ReadPreferences(const std::filesystem::path& path, std::string& warning) {
  using Fault = OwnFileText::Fault;
  const OwnFileText read = ReadOwnFile(path);
  // A dangling link is a file not yet written: the write creates its target.
  if (read.fault == Fault::Missing) return {};
  PreferencesFile file;
  file.replaceable = false;
  // Like the configuration file, only a regular file is read: a pipe would
  // block the start-up. Nor is anything else replaced by a regular file: a
  // link to a device stays a link to that device.
  const std::string name = Printable(path.string()) + ": ";
  const std::string defaults = "; the default view is used";
  switch (read.fault) {
    case Fault::None:
    case Fault::Missing: break;
    case Fault::Directory:
    case Fault::NotRegular: warning = name + "is not a regular file" + defaults; return file;
    case Fault::TooLarge:
      warning = name + "is larger than 64 KB, which no preferences file is";
      file.refused = true;
      return file;
    case Fault::Unopened:
    case Fault::Unreadable:
      warning = name + "cannot be read: " + std::generic_category().message(read.code) + defaults;
      return file;
  }
  file.text = read.text;
  std::string fault;
  file.choices = ParsePreferencesText(file.text, fault);
  file.replaceable = IsPreferencesText(file.text);
  if (!fault.empty()) warning = name + fault;
  return file;
}

DisplayChoices ReadPreferencesFile(const std::filesystem::path& path, std::string& warning) {
  return ReadPreferences(path, warning).choices;
}

bool WritePreferencesFile(const std::filesystem::path& path, const DisplayChoices& choices, std::string& error,
                          std::string_view keptText) {
  return ReplaceFileContents(path, FormatPreferencesText(choices, keptText), error);
}

bool UpdatePreferencesFile(const std::filesystem::path& path, const DisplayChoices& before,
                           const DisplayChoices& after, std::string& error) {
  using Fault = OwnFileText::Fault;
  const OwnFileText file = ReadOwnFile(path);
  // What is there was said at the start, if it was there then: a copy of
  // another file, a device, a file too large is not the program's to replace.
  const bool taken = file.fault == Fault::None ? IsPreferencesText(file.text) : file.fault == Fault::Missing;
  if (!taken) {
    error = Printable(path.string()) + ": not replaced, as it was not read as a preferences file";
    return false;
  }
  return ReplaceFileContents(path, FormatChangedPreferences(before, after, file.text), error);
}

}  // namespace talven
