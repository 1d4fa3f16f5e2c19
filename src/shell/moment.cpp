/*
 * Reads an offset in hours from text and chooses the offset a command works with.
 */
#include "shell/moment.h"

#include <cstddef>
#include <system_error>

#include "shell/config_file.h"

namespace talven {

std::optional<float> ParseHours(std::string_view text) {
  const std::optional<float> hours = ParseOffsetText(text);
  if (!hours || !OffsetInRange(*hours)) return std::nullopt;
  return hours;
}

float ResolveHoursToUniversal(std::optional<float> option, const std::filesystem::path& directory) {
  if (option) return *option;
  const std::filesystem::path path = directory / ConfigFileName();
  std::error_code ec;
  // With the error_code, a failed lookup counts as no file instead of throwing.
  if (!std::filesystem::exists(path, ec)) return 0;
  std::string error;
  const std::optional<ConfigFile> config = ReadConfigFile(path, error);
  // When the reader returns no configuration the offset is 0 and its error text is dropped.
  return config ? config->hoursToUniversal : 0;
}

}  // namespace talven
