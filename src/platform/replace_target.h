// Where a file the program writes is put: the checks every replacement of a
// file makes before it writes a byte, and the sync of the folder after it.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace talven::platform {

// The file a name leads to, as a replacement must treat it.
struct ReplaceTarget {
  std::string path;      // the file renamed over: the name, or the end of its chain of links
  bool exists = false;   // a regular file is there, whose mode and owner the new one keeps
  mode_t mode = 0;       // its permission bits
  uid_t owner = 0;
  gid_t group = 0;
};

// Follows the name through its links to the file they end at, as writing
// the file in place would: a dangling link leads to the file it names, which
// is then created; a loop is refused with the system's message. What is
// there must be a regular file the user could open for writing (the system
// itself is asked, by opening it without blocking and without truncating),
// so that a device, a FIFO, a directory or a file the permissions guard is
// never replaced by a regular file. nullopt with the cause.
std::optional<ReplaceTarget> FindReplaceTarget(const std::string& name, std::string& cause);

// Syncs the folder that holds the file, so that a rename into it survives a
// crash; false with errno set.
bool SyncFolderOf(const std::string& path);

}  // namespace talven::platform
