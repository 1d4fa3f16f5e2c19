#include "platform/file_replacement.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

namespace talven::platform {

namespace {

// A new file's permissions before the umask: readable by all, as the
// pictures and texts are meant to be shared.
constexpr mode_t kNewFileMode = 0644;

// A temporary file is named as its target with this and the process's id.
constexpr char kTemporaryMark[] = ".new-";

// As many links as the system itself follows before it says ELOOP.
constexpr int kMostLinks = 40;

ReplacementFault Fault(ReplacementFault::Step step, int code, std::string temporary = {}) {
  return {step, code, std::move(temporary), {}};
}

ReplacementFault Refusal(std::string reason) { return {ReplacementFault::Step::Target, 0, {}, std::move(reason)}; }

// The file a replacement renames over, and the one that stands there.
struct Target {
  std::filesystem::path path;
  std::optional<struct stat> existing;  // a regular file the user could write
};

// The text of a link; nullopt with errno set.
std::optional<std::string> LinkText(const std::filesystem::path& path) {
  std::vector<char> buffer(PATH_MAX + 1);
  const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
  if (n < 0) return std::nullopt;
  if (static_cast<std::size_t>(n) >= buffer.size()) {
    errno = ENAMETOOLONG;
    return std::nullopt;
  }
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

// Follows the name through its links as writing the file in place would,
// and checks what stands at their end; nullopt with the fault.
std::optional<Target> FindTarget(const std::filesystem::path& name, ReplacementFault& fault) {
  // The end of the chain: the first name that is not a link, or that does
  // not exist (the file a dangling link names).
  std::filesystem::path path = name;
  struct stat status {};
  bool exists = false;
  for (int links = 0;; ++links) {
    if (::lstat(path.c_str(), &status) != 0) {
      if (errno != ENOENT) {
        fault = Fault(ReplacementFault::Step::Target, errno);
        return std::nullopt;
      }
      break;
    }
    if (!S_ISLNK(status.st_mode)) {
      exists = true;
      break;
    }
    struct stat folder {};
    const std::filesystem::path folderName = path.has_parent_path() ? path.parent_path() : ".";
    if (::stat(folderName.c_str(), &folder) != 0) {
      fault = Fault(ReplacementFault::Step::Target, errno);
      return std::nullopt;
    }
    if (!MayFollowLink(::geteuid(), status, folder)) {
      fault = Refusal("it is a link another user made in a folder that all may write to, which is not followed");
      return std::nullopt;
    }
    const std::optional<std::string> text = links < kMostLinks ? LinkText(path) : std::nullopt;
    if (!text) {
      fault = Fault(ReplacementFault::Step::Target, links < kMostLinks ? errno : ELOOP);
      return std::nullopt;
    }
    path = path.parent_path() / *text;  // an absolute link text replaces the folder
  }
  Target target{path, std::nullopt};
  if (!exists) return target;
  if (!S_ISREG(status.st_mode)) {
    fault = S_ISDIR(status.st_mode) ? Fault(ReplacementFault::Step::Target, EISDIR) : Refusal("it is not a regular file");
    return std::nullopt;
  }
  // The system's own answer to whether this user may write the file: its
  // permissions and owner, a read-only file system, an immutable flag.
  // Without blocking, should a FIFO have taken its place since.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    fault = Fault(ReplacementFault::Step::Target, errno);
    return std::nullopt;
  }
  struct stat opened {};
  const bool regular = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
  ::close(fd);
  if (!regular) {
    fault = Refusal("it is not a regular file");
    return std::nullopt;
  }
  target.existing = opened;
  return target;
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

bool MayFollowLink(uid_t follower, const struct stat& link, const struct stat& folder) {
  constexpr mode_t kShared = S_ISVTX | S_IWOTH;
  return link.st_uid == follower || (folder.st_mode & kShared) != kShared || link.st_uid == folder.st_uid;
}

std::string ReplacementFault::Cause() const {
  return reason.empty() ? std::generic_category().message(code) : reason;
}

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
  const std::optional<Target> found = FindTarget(path, fault);
  if (!found) return std::nullopt;
  const std::filesystem::path& target = found->path;

  std::filesystem::path temporary = target;
  temporary += kTemporaryMark + std::to_string(::getpid());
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
  if (const std::optional<struct stat>& old = found->existing) {
    // An ordinary user cannot give a file away, and may only replace a file
    // it could write: the new file is then that user's.
    if (::fchown(fd, old->st_uid, old->st_gid) != 0 && errno != EPERM) code = errno;
    if (code == 0 && ::fchmod(fd, old->st_mode & 07777) != 0) code = errno;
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

int RemoveLeftTemporaries(const std::filesystem::path& path) {
  ReplacementFault ignored;
  const std::optional<Target> found = FindTarget(path, ignored);
  if (!found) return 0;
  const std::filesystem::path folder = found->path.has_parent_path() ? found->path.parent_path() : ".";
  const std::string prefix = found->path.filename().string() + kTemporaryMark;
  std::error_code error;
  std::vector<std::filesystem::path> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    struct stat status {};
    // A process that is gone is one the system knows no more (a live one
    // of another user's answers EPERM).
    if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    if (::lstat(entry.path().c_str(), &status) != 0 || S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) continue;
    left.push_back(entry.path());
  }
  int removed = 0;
  for (const std::filesystem::path& file : left) removed += ::unlink(file.c_str()) == 0 ? 1 : 0;
  return removed;
}

bool ReplaceFile(const std::filesystem::path& path, std::string_view contents, ReplacementFault& fault) {
  std::optional<PendingReplacement> pending = PrepareReplacement(path, contents, fault);
  return pending && pending->Commit(fault);
}

}  // namespace talven::platform
