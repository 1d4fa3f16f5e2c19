// TODO: placeholders so that the tree builds while the commands are written.
#include <ostream>

#include "shell/commands.h"

namespace talven {

namespace {
int NotBuilt(const char* name, std::ostream& err) {
  err << "talven: " << name << " is not built yet\n";
  return 1;
}
}  // namespace

int RunSnapshotCommand(Arguments, std::ostream&, std::ostream& err) { return NotBuilt("snapshot", err); }
int RunTableCommand(Arguments, std::ostream&, std::ostream& err) { return NotBuilt("table", err); }

}  // namespace talven
