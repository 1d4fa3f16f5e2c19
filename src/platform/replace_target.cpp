#include "platform/replace_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

namespace talven::platform {

namespace {

// As many links as the system itself follows before it says ELOOP.
constexpr int kMostLinks = 40;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The text of a link; nullopt with errno set.
std::optional<std::string> LinkText(const std::string& path) {
  std::vector<char> buffer(PATH_MAX + 1);
  const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
  if (n < 0) return std::nullopt;
  if (static_cast<std::size_t>(n) >= buffer.size()) {
    errno = ENAMETOOLONG;
    return std::nullopt;
  }
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

}  // namespace

std::optional<ReplaceTarget> FindReplaceTarget(const std::string& name, std::string& cause) {
  const auto fail = [&cause](const std::string& why) {
    cause = why;
    return std::nullopt;
  };
  // The end of the chain of links: the first name that is not a link, or
  // that does not exist (the file a dangling link names, created afresh).
  std::string path = name;
  struct stat status {};
  bool exists = false;
  for (int links = 0;; ++links) {
    if (::lstat(path.c_str(), &status) != 0) {
      if (errno != ENOENT) return fail(std::strerror(errno));
      break;
    }
    if (!S_ISLNK(status.st_mode)) {
      exists = true;
      break;
    }
    if (links == kMostLinks) return fail(std::strerror(ELOOP));
    const std::optional<std::string> text = LinkText(path);
    if (!text) return fail(std::strerror(errno));
    path = !text->empty() && text->front() == '/' ? *text : FolderOf(path) + "/" + *text;
  }

  ReplaceTarget target;
  target.path = path;
  if (!exists) return target;
  if (S_ISDIR(status.st_mode)) return fail("it is a directory");
  if (!S_ISREG(status.st_mode)) return fail("it is not a regular file");
  // The system's own answer to whether this user may write the file: its
  // permissions, its owner, a read-only file system, an immutable flag.
  // Without blocking, should a FIFO have taken its place since.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat opened {};
  const bool regular = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
  ::close(fd);
  if (!regular) return fail("it is not a regular file");
  target.exists = true;
  target.mode = opened.st_mode & 07777;
  target.owner = opened.st_uid;
  target.group = opened.st_gid;
  return target;
}

bool SyncFolderOf(const std::string& path) {
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  const int fault = errno;
  ::close(fd);
  errno = fault;
  return synced;
}

}  // namespace talven::platform
