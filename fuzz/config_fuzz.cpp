// Arbitrary configuration files and typed offsets: the parser either takes
// a label, an offset within a day and the lines after, which write back to
// the same text's values, or names the fault in one short line.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "shell/config_file.h"

using talven::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<talven::ConfigFile> config = talven::ParseConfigText(text, error);
  if (!config) {
    Check(!error.empty(), "a refused file has a message");
    // Two quoted lines of at most 200 characters, each shown as up to 4 bytes.
    talven::fuzz::CheckMessage(error, 1200);
  } else {
    Check(talven::OffsetInRange(config->hoursToUniversal), "a file's offset lies within a day");
    std::string again;
    const std::optional<talven::ConfigFile> reread = talven::ParseConfigText(talven::FormatConfigText(*config), again);
    Check(reread && reread->label == config->label && reread->hoursToUniversal == config->hoursToUniversal &&
              reread->rest == config->rest,
          "a file written reads back the same", again);
  }

  // The same text as a reply typed at the prompt.
  if (const std::optional<float> hours = talven::ParseOffsetText(text)) {
    Check(talven::ParseOffsetText(talven::FormatNumericText(*hours)) == hours, "the numeric text form reads back",
          talven::FormatNumericText(*hours));
  }
  return 0;
}
