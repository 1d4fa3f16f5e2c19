#include "platform/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace talven::platform {

namespace {

// A new file's permissions before the umask: readable by all, as the
// pictures and texts are meant to be shared.
constexpr mode_t kNewFileMode = 0644;

ReplacementFault Fault(ReplacementFault::Step step, int code, std::string temporary = {}) {
  return {step, code, std::move(temporary)};
}

// Writes all of the contents; 0 or the error.
int WriteAll(int fd, std::string_view contents) {
  std::size_t written = 0;
  while (written < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    written += static_cast<std::size_t>(n);
  }
  return 0;
}

// Makes the rename itself durable. A file system that cannot sync a folder
// (EINVAL) and a folder this user may write but not read, which cannot be
// opened to sync it, leave the rename as the system keeps it; 0 or the
// error.
int SyncFolder(const std::filesystem::path& file) {
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == EACCES ? 0 : errno;
  int fault = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  if (::close(fd) != 0 && fault == 0) fault = errno;
  return fault;
}

}  // namespace

std::string ReplacementFault::Cause() const { return std::generic_category().message(code); }

PendingReplacement::PendingReplacement(std::filesystem::path temporary, std::filesystem::path target)
    : temporary_(std::move(temporary)), target_(std::move(target)) {}

PendingReplacement::PendingReplacement(PendingReplacement&& other) noexcept
    : temporary_(std::exchange(other.temporary_, {})), target_(std::move(other.target_)) {}

PendingReplacement::~PendingReplacement() {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool PendingReplacement::Commit(ReplacementFault& fault) {
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    fault = Fault(ReplacementFault::Step::Rename, errno);
    return false;  // the destructor removes the temporary file
  }
  temporary_.clear();
  if (const int code = SyncFolder(target_); code != 0) {
    fault = Fault(ReplacementFault::Step::Folder, code);
    return false;
  }
  return true;
}

std::optional<PendingReplacement> PrepareReplacement(const std::filesystem::path& path, std::string_view contents,
                                                     ReplacementFault& fault) {
  std::filesystem::path target = path;
  std::error_code ignored;
  if (std::filesystem::is_symlink(path, ignored)) {
    const std::filesystem::path resolved = std::filesystem::canonical(path, ignored);
    if (!resolved.empty()) target = resolved;
  }
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing && S_ISDIR(old.st_mode)) {
    fault = Fault(ReplacementFault::Step::Target, EISDIR);
    return std::nullopt;
  }

  std::filesystem::path temporary = target;
  temporary += ".new-" + std::to_string(::getpid());
  // Only a file this call creates is written: a name left over from a run
  // that was killed, or a link put there, is removed first, never followed.
  const auto create = [&temporary] {
    return ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
  };
  int fd = create();
  if (fd < 0 && errno == EEXIST && ::unlink(temporary.c_str()) == 0) fd = create();
  if (fd < 0) {
    fault = Fault(ReplacementFault::Step::Temporary, errno, temporary.string());
    return std::nullopt;
  }
  // From here on the pending replacement removes the temporary file unless
  // it is committed.
  PendingReplacement pending(temporary, target);
  int code = 0;
  if (replacing) {
    // An ordinary user cannot give a file away: the new file is then that
    // user's.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) code = errno;
    if (code == 0 && ::fchmod(fd, old.st_mode & 07777) != 0) code = errno;
  }
  if (code == 0) code = WriteAll(fd, contents);
  if (code == 0 && ::fsync(fd) != 0) code = errno;
  if (::close(fd) != 0 && code == 0) code = errno;
  if (code != 0) {
    fault = Fault(ReplacementFault::Step::Write, code);
    return std::nullopt;
  }
  return pending;
}

bool ReplaceFile(const std::filesystem::path& path, std::string_view contents, ReplacementFault& fault) {
  std::optional<PendingReplacement> pending = PrepareReplacement(path, contents, fault);
  return pending && pending->Commit(fault);
}

}  // namespace talven::platform
