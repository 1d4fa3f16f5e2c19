#include "shell/preferences.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include "model/display_choices.h"
#include "platform/quoted.h"
#include "shell/config_file.h"

namespace talven {

namespace {

// Sets one choice from its value text; false when the text names none.
template <typename Choice, typename Parse>
bool Apply(Choice& choice, std::string_view value, Parse parse) {
  const auto parsed = parse(value);
  if (parsed) choice = *parsed;
  return parsed.has_value();
}

}  // namespace

std::string PreferencesFileName() { return std::string(programName) + ".PRF"; }

DisplayChoices ParsePreferencesText(std::string_view text, std::string& warning) {
  DisplayChoices choices;
  const auto warn = [&warning](const std::string& fault) { warning += (warning.empty() ? "" : "; ") + fault; };
  // A file saved by an editor that marks its text as UTF-8 starts with the
  // byte order mark, which is not part of the first name.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::size_t pos = 0;
  int lineNumber = 0;
  bool malformedSeen = false;
  while (pos < text.size()) {
    ++lineNumber;
    const std::size_t lf = text.find('\n', pos);
    std::string_view line = text.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
    pos = lf == std::string_view::npos ? text.size() : lf + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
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
    }
    if (!known) warn(std::string(name) + " " + Quoted(value) + " is not a value talven knows, the default is used");
  }
  return choices;
}

std::string FormatPreferencesText(const DisplayChoices& choices) {
  return "model=" + std::string(ChoiceName(choices.model)) + "\r\norientation=" +
         std::string(ChoiceName(choices.orientation)) + "\r\npalette=" + std::string(ChoiceName(choices.palette)) +
         "\r\n";
}

DisplayChoices ReadPreferencesFile(const std::filesystem::path& path, std::string& warning) {
  std::error_code ignored;
  const std::filesystem::file_status status = std::filesystem::status(path, ignored);
  if (!std::filesystem::exists(status)) return {};
  // Like the configuration file, only a regular file is read: a pipe would
  // block the start-up.
  if (!std::filesystem::is_regular_file(status)) {
    warning = path.string() + ": is not a regular file; the default view is used";
    return {};
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  if (in) contents << in.rdbuf();
  if (!in || in.bad()) {
    warning = path.string() + ": cannot be read: " + std::generic_category().message(errno) +
              "; the default view is used";
    return {};
  }
  std::string fault;
  const DisplayChoices choices = ParsePreferencesText(contents.str(), fault);
  if (!fault.empty()) warning = path.string() + ": " + fault;
  return choices;
}

bool WritePreferencesFile(const std::filesystem::path& path, const DisplayChoices& choices, std::string& error) {
  return ReplaceFileContents(path, FormatPreferencesText(choices), error);
}

}  // namespace talven
