#include "shell/program.h"

#include <ostream>

namespace talven {

void StartProgram(Program& program) {
  FillProgramState(program.state);
  program.screen.SetGraphicsMode();
}

int RunProgram(platform::Screen& screen, platform::Host& host, std::ostream& out, std::ostream& err) {
  Program program(screen, host, out, err);
  StartProgram(program);
  if (!ConfigureTimeOffset(program)) return program.exitCode;
  if (!host.StopRequested()) RunMainLoop(program);
  // A session that stops without "x" (window closed, script at its end)
  // leaves through the same exit screen.
  if (!program.ended) ShowExitScreen(program);
  // The credit lines stay readable in the terminal, at their rows.
  out << screen.TextAsUtf8();
  out.flush();
  return program.exitCode;
}

}  // namespace talven
