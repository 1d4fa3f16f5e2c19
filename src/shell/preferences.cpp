#include "shell/preferences.h"

#include <cerrno>
#include <iterator>
#include <utility>
#include <fstream>
#include <sstream>
#include <system_error>

#include "model/display_choices.h"
#include "planning/site_sky.h"
#include "platform/quoted.h"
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

}  // namespace

std::string PreferencesFileName() { return std::string(programName) + ".PRF"; }

DisplayChoices ParsePreferencesText(std::string_view text, std::string& warning) {
  DisplayChoices choices;
  const auto warn = [&warning](const std::string& fault) { warning += (warning.empty() ? "" : "; ") + fault; };
  // A file saved by an editor that marks its text as UTF-8 starts with the
  // byte order mark, which is not part of the first name.
  if (text.substr(0, 3) == kByteOrderMark) text.remove_prefix(3);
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

bool IsPreferencesText(std::string_view text) {
  if (text.substr(0, 3) == kByteOrderMark) text.remove_prefix(3);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t lf = text.find('\n', pos);
    std::string_view line = text.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
    pos = lf == std::string_view::npos ? text.size() : lf + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() != '#' && line.find('=') == std::string_view::npos) return false;
  }
  return true;
}

std::string FormatPreferencesText(const DisplayChoices& choices, std::string_view keptText) {
  const std::pair<std::string_view, std::string_view> owned[] = {
      {"model", ChoiceName(choices.model)},
      {"orientation", ChoiceName(choices.orientation)},
      {"palette", ChoiceName(choices.palette)},
  };
  bool written[std::size(owned)] = {};
  std::string text;
  if (keptText.substr(0, 3) == kByteOrderMark) {
    text += kByteOrderMark;
    keptText.remove_prefix(3);
  }
  std::size_t pos = 0;
  while (pos < keptText.size()) {
    const std::size_t lf = keptText.find('\n', pos);
    const std::size_t end = lf == std::string_view::npos ? keptText.size() : lf;
    std::string_view line = keptText.substr(pos, end - pos);
    pos = lf == std::string_view::npos ? keptText.size() : lf + 1;
    // Each kept line keeps its own end; the last one gets CR LF when it had
    // none, so that a line added after it stays a line of its own.
    std::string_view lineEnd = "\r\n";
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    } else if (lf != std::string_view::npos) {
      lineEnd = "\n";
    }
    const std::size_t eq = line.find('=');
    std::size_t which = std::size(owned);
    if (!line.empty() && line.front() != '#' && eq != std::string_view::npos) {
      for (std::size_t k = 0; k < std::size(owned); ++k) {
        if (line.substr(0, eq) == owned[k].first) which = k;
      }
    }
    if (which < std::size(owned)) {
      text.append(owned[which].first).append("=").append(owned[which].second);
      written[which] = true;
    } else {
      text.append(line);
    }
    text.append(lineEnd);
  }
  for (std::size_t k = 0; k < std::size(owned); ++k) {
    if (!written[k]) text.append(owned[k].first).append("=").append(owned[k].second).append("\r\n");
  }
  return text;
}

std::optional<ObserverSite> ParsePreferencesSite(std::string_view text, std::string& warning) {
  std::optional<ObserverSite> site;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t lf = text.find('\n', pos);
    std::string_view line = text.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
    pos = lf == std::string_view::npos ? text.size() : lf + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.starts_with("site=")) continue;
    const std::string_view value = line.substr(5);
    site = ParseObserverSite(value);
    if (!site && !value.empty()) {
      warning += (warning.empty() ? "site " : "; site ") + Quoted(value) + " is not a site talven knows, none is used";
    }
  }
  return site;
}

std::string WithPreferencesSite(std::string_view text, const std::optional<ObserverSite>& site) {
  const std::string siteLine = "site=" + (site ? ObserverSiteText(*site) : std::string());
  std::string out;
  bool written = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t lf = text.find('\n', pos);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
    const std::string_view line = text.substr(pos, end - pos);
    pos = lf == std::string_view::npos ? text.size() : lf + 1;
    if (line.starts_with("site=")) {
      out += siteLine;
      if (line.ends_with('\r')) out += '\r';
      written = true;
    } else {
      out += line;
    }
    if (lf != std::string_view::npos) out += '\n';
  }
  if (!written && site) {
    if (!out.empty() && out.back() != '\n') out += "\r\n";
    out += siteLine + "\r\n";
  }
  return out;
}

PreferencesFile ReadPreferences(const std::filesystem::path& path, std::string& warning) {
  std::error_code ignored;
  const std::filesystem::file_status status = std::filesystem::status(path, ignored);
  // A dangling link is a file not yet written: the write creates its target.
  if (!std::filesystem::exists(status)) return {};
  PreferencesFile file;
  file.replaceable = false;
  // Like the configuration file, only a regular file is read: a pipe would
  // block the start-up. Nor is anything else replaced by a regular file: a
  // link to a device stays a link to that device.
  if (!std::filesystem::is_regular_file(status)) {
    warning = Printable(path.string()) + ": is not a regular file; the default view is used";
    return file;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  if (in) contents << in.rdbuf();
  if (!in || in.bad()) {
    warning = Printable(path.string()) + ": cannot be read: " + std::generic_category().message(errno) +
              "; the default view is used";
    return file;
  }
  file.text = contents.str();
  std::string fault;
  file.choices = ParsePreferencesText(file.text, fault);
  file.site = ParsePreferencesSite(file.text, fault);
  file.replaceable = IsPreferencesText(file.text);
  if (!fault.empty()) warning = Printable(path.string()) + ": " + fault;
  return file;
}

DisplayChoices ReadPreferencesFile(const std::filesystem::path& path, std::string& warning) {
  return ReadPreferences(path, warning).choices;
}

bool WritePreferencesFile(const std::filesystem::path& path, const DisplayChoices& choices, std::string& error,
                          std::string_view keptText) {
  return ReplaceFileContents(path, FormatPreferencesText(choices, keptText), error);
}

}  // namespace talven
