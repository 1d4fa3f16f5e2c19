// Arbitrary command lines for each command: the checking of the arguments,
// as each command does it before it reads, computes or writes anything,
// takes them or answers with one line fit for the terminal. The first byte
// picks the command; the rest are the arguments, separated by NUL bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  using Check = std::string (*)(talven::Arguments);
  constexpr Check kCommands[] = {talven::CheckEphemerisArguments, talven::CheckSnapshotArguments,
                                 talven::CheckTableArguments,     talven::CheckHeadlessArguments,
                                 talven::CheckEventsArguments,    talven::CheckChartArguments,
                                 talven::CheckTonightArguments};
  const Check check = kCommands[data[0] % std::size(kCommands)];
  std::vector<std::string> args;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (std::size_t start = 0; start <= rest.size();) {
    const std::size_t end = rest.find('\0', start);
    args.emplace_back(rest.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (rest.empty()) args.clear();
  const std::string complaint = check(args);
  // At most two quoted values of 200 characters, each shown as up to 4
  // bytes, and the words around them.
  talven::fuzz::CheckMessage(complaint, 2000);
  return 0;
}
