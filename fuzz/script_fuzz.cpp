// Arbitrary headless scripts: the reader takes commands whose values lie in
// their ranges, or names the first bad line by number in one line fit for
// the terminal.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "shell/script_host.h"

using talven::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<std::vector<talven::ScriptCommand>> commands = talven::ParseScript(text, error);
  if (!commands) {
    Check(error.rfind("line ", 0) == 0, "a refusal names the line", error);
    talven::fuzz::CheckMessage(error, 1200);
    return 0;
  }
  int lastLine = 0;
  for (const talven::ScriptCommand& command : *commands) {
    Check(command.line > lastLine, "commands keep the script's order");
    lastLine = command.line;
    switch (command.kind) {
      case talven::ScriptCommand::Kind::Keys:
        Check(!command.keys.empty(), "a keys command types something");
        break;
      case talven::ScriptCommand::Kind::Wait:
        Check(command.waitMs >= 0 && command.waitMs <= 86400000, "a wait lies within a day");
        break;
      case talven::ScriptCommand::Kind::Clock:
      case talven::ScriptCommand::Kind::Screenshot:
      case talven::ScriptCommand::Kind::Text:
        Check(!command.argument.empty(), "a file or moment is given");
        break;
    }
  }
  // The same text as the keys of one command.
  if (const std::optional<std::string> keys = talven::ParseKeyText(text)) {
    Check(keys->size() <= text.size(), "an escape stands for one key");
  }
  return 0;
}
