// The command line: the window, a headless session, or one of the commands
// that draw or compute without a window.
#include <iostream>
#include <string>
#include <vector>

#include "shell/commands.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string first = args.empty() ? "" : args[0];
  const talven::Arguments rest = args.empty() ? talven::Arguments{} : talven::Arguments(args).subspan(1);

  if (first == "--help" || first == "-h") {
    std::cout << talven::UsageText();
    return 0;
  }
  if (first == "--version") {
    std::cout << "talven " TALVEN_VERSION "\n";
    return 0;
  }
  if (first == "ephemeris") return talven::RunEphemerisCommand(rest, std::cout, std::cerr);
  if (first == "snapshot") return talven::RunSnapshotCommand(rest, std::cout, std::cerr);
  if (first == "table") return talven::RunTableCommand(rest, std::cout, std::cerr);
  if (first == "--headless") return talven::RunHeadlessCommand(rest, std::cout, std::cerr);
  if (!first.empty()) {
    std::cerr << "talven: unknown command or option \"" << first << "\"; see talven --help\n";
    return 2;
  }
  // TODO: the window session.
  std::cerr << "talven: the window is not built yet; use talven --headless or talven snapshot\n";
  return 1;
}
