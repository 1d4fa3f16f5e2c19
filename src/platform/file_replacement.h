// The one way the program writes a file in full: the new contents go into a
// temporary file created afresh beside the target, which is synced and
// renamed over the target, and the folder synced, so that the target is
// always either the old file or the new one, whole, even across a crash.
// The configuration and preferences files, the pictures, texts and charts
// all go through it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace talven::platform {

// Where a replacement failed, with the system's error.
struct ReplacementFault {
  enum class Step {
    Target,     // the target is no regular file the user could write: a loop of
                // links, a directory, a device, a FIFO, a file the permissions guard
    Temporary,  // the temporary file could not be created
    Write,      // nor given the target's permissions, written, synced or closed
    Rename,     // nor renamed over the target
    Folder,     // the rename went through, but the folder could not be synced
  };
  Step step = Step::Write;
  int code = 0;  // errno
  std::string temporary;  // the temporary file's name, for Step::Temporary
  std::string reason;     // for a target that is neither a regular file nor a directory

  // The reason, else the system's message for the error ("Permission denied").
  std::string Cause() const;
};

// New contents written and synced beside their target, waiting to take its
// place: Commit renames them over it; destroyed before that, the temporary
// file is removed and the target stays as it was. Several replacements
// prepared first and then committed change none of their targets when one
// of them cannot be written. A target is replaced by one replacement at a
// time: the temporary file's name is the target's and the process's.
class PendingReplacement {
 public:
  PendingReplacement(PendingReplacement&& other) noexcept;
  PendingReplacement& operator=(PendingReplacement&&) = delete;
  ~PendingReplacement();

  // False with the fault when the rename or the folder's sync fails.
  bool Commit(ReplacementFault& fault);

 private:
  friend std::optional<PendingReplacement> PrepareReplacement(const std::filesystem::path& path,
                                                              std::string_view contents, ReplacementFault& fault);
  PendingReplacement(std::filesystem::path temporary, std::filesystem::path target);

  std::filesystem::path temporary_;  // empty once committed
  std::filesystem::path target_;
};

// Whether a process of the user `follower` may follow the link `link`
// found in the folder `folder`, by the rule the system keeps for links in
// shared folders (its fs.protected_symlinks): in a folder that is sticky and
// writable by all (/tmp), only a link of the follower's own or of the
// folder's owner is followed, so that no user's link there turns another's
// write to a file of the link's choosing. This file follows links itself,
// where the system's own protection never applies, and so keeps the rule
// whatever the system's setting.
bool MayFollowLink(uid_t follower, const struct stat& link, const struct stat& folder);

// The contents ready to replace the file `path` names: the file its chain of
// links ends at, else the name itself; a dangling link leads to the file it
// names, which is then created. A link MayFollowLink refuses is not followed,
// and nothing is written. Only a regular file or a new name is
// replaced: a loop of links (refused with the system's message), a
// directory, a device, a FIFO, or a file the user could not open for
// writing (the system itself is asked, by opening it without blocking and
// without truncating) is refused before anything is written, so that
// nothing else is ever replaced by a regular file and nothing waits. A file
// that is there keeps its permissions and, where this user may set it (the
// superuser rewriting another's file), its owner; a new one is made as the
// umask allows. nullopt with the fault, and no temporary file left, when the
// target is refused or the temporary file cannot be created or written.
std::optional<PendingReplacement> PrepareReplacement(const std::filesystem::path& path, std::string_view contents,
                                                     ReplacementFault& fault);

// Prepared and committed at once.
bool ReplaceFile(const std::filesystem::path& path, std::string_view contents, ReplacementFault& fault);

// Removes what replacements of `path` left behind in processes that were
// killed before they could remove their temporary files (SIGKILL, a power
// cut): beside the file the name leads to, the entries named as its
// temporary files are, of this user, whose process no longer runs. A
// replacement under way in another process is left alone. The number
// removed.
int RemoveLeftTemporaries(const std::filesystem::path& path);

}  // namespace talven::platform
