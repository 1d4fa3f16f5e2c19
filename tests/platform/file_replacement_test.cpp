// The one routine that writes whole files: a new file, a file replaced with
// its permissions and owner kept, and every failure leaving the old file as
// it was and no temporary file behind.
#include "platform/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace talven::platform {
namespace {

namespace fs = std::filesystem;

fs::path FreshDir(const std::string& name) {
  const fs::path dir = fs::path(TALVEN_TEST_OUTPUT_DIR) / "platform" / "replacement" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

fs::perms Permissions(const fs::path& path) { return fs::status(path).permissions(); }

TEST(FileReplacement, ANewFileIsMadeAsTheUmaskAllows) {
  const fs::path dir = FreshDir("new");
  const mode_t umask = ::umask(027);
  ReplacementFault fault;
  const bool done = ReplaceFile(dir / "a.txt", std::string("first\0line\n", 11), fault);
  ::umask(umask);
  ASSERT_TRUE(done) << fault.Cause();
  EXPECT_EQ(Read(dir / "a.txt"), std::string("first\0line\n", 11));
  EXPECT_EQ(Permissions(dir / "a.txt"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"a.txt"});
}

// The file a name leads to is replaced whole, a longer one by a shorter,
// keeping its permissions; a link to it stays a link.
TEST(FileReplacement, ReplacingKeepsThePermissionsOwnerAndLink) {
  const fs::path dir = FreshDir("replace");
  const fs::path file = dir / "kept.cfg";
  Write(file, "a much longer first version\n");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  ReplacementFault fault;
  ASSERT_TRUE(ReplaceFile(file, "second\n", fault)) << fault.Cause();
  EXPECT_EQ(Read(file), "second\n");
  EXPECT_EQ(Permissions(file), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);

  fs::create_symlink("kept.cfg", dir / "link.cfg");
  ASSERT_TRUE(ReplaceFile(dir / "link.cfg", "third\n", fault)) << fault.Cause();
  EXPECT_TRUE(fs::is_symlink(dir / "link.cfg"));
  EXPECT_EQ(Read(file), "third\n");
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"kept.cfg", "link.cfg"}));

  if (::geteuid() == 0) {
    // Rewritten by the superuser, another user's file stays that user's.
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    ASSERT_TRUE(ReplaceFile(file, "fourth\n", fault)) << fault.Cause();
    struct stat owner {};
    ASSERT_EQ(::stat(file.c_str(), &owner), 0);
    EXPECT_EQ(owner.st_uid, 65534u);
    EXPECT_EQ(owner.st_gid, 65534u);
  }
}

// The system's rule for links in shared folders, case by case: users 1000
// follows, 2000 made the link, 3000 owns the folder.
TEST(FileReplacement, LinksInSharedFoldersAreFollowedByTheSystemsRule) {
  struct Case {
    uid_t linkOwner;
    uid_t folderOwner;
    mode_t folderMode;
    bool followed;
  };
  const Case cases[] = {
      {2000, 3000, 01777, false},  // /tmp: another's link
      {2000, 3000, 01773, false},  // sticky, writable by all, not readable
      {1000, 3000, 01777, true},   // the follower's own link
      {2000, 2000, 01777, true},   // the folder's owner's link
      {2000, 3000, 00777, true},   // writable by all but not sticky
      {2000, 3000, 01775, true},   // sticky but not writable by all
      {2000, 3000, 01770, true},   // a group's shared folder
  };
  for (const Case& c : cases) {
    struct stat link {};
    struct stat folder {};
    link.st_uid = c.linkOwner;
    link.st_mode = S_IFLNK | 0777;
    folder.st_uid = c.folderOwner;
    folder.st_mode = S_IFDIR | c.folderMode;
    EXPECT_EQ(MayFollowLink(1000, link, folder), c.followed)
        << "link of " << c.linkOwner << " in a folder of " << c.folderOwner << " mode " << std::oct << c.folderMode;
  }
}

// Another user's link in a folder like /tmp, to a file of the superuser's
// and to no file at all: neither is written through, whatever the system's
// own setting. Only the superuser can give a link away.
TEST(FileReplacement, AnotherUsersLinkInASharedFolderIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs the superuser";
  const fs::path dir = FreshDir("shared-folder");
  const fs::path shared = dir / "tmp";
  fs::create_directory(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const fs::path secret = dir / "secret";
  Write(secret, "root's own\n");
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  fs::create_symlink(secret, shared / "x.png");
  fs::create_symlink(dir / "made-anywhere", shared / "dangling.png");
  for (const char* name : {"x.png", "dangling.png"}) ASSERT_EQ(::lchown((shared / name).c_str(), 65534, 65534), 0);
  for (const char* name : {"x.png", "dangling.png"}) {
    ReplacementFault fault;
    EXPECT_FALSE(ReplaceFile(shared / name, "PNG", fault)) << name;
    EXPECT_EQ(fault.step, ReplacementFault::Step::Target) << name;
    EXPECT_EQ(fault.Cause(), "it is a link another user made in a folder that all may write to, which is not followed");
  }
  EXPECT_EQ(Read(secret), "root's own\n");
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"secret", "tmp"}));
  EXPECT_EQ(Entries(shared), (std::vector<std::string>{"dangling.png", "x.png"}));

  // The same links in a folder that is the links' owner's are followed.
  ASSERT_EQ(::chown(shared.c_str(), 65534, 65534), 0);
  ReplacementFault fault;
  EXPECT_TRUE(ReplaceFile(shared / "x.png", "PNG", fault)) << fault.Cause();
  EXPECT_EQ(Read(secret), "PNG");
}

// A process id that no process has now: a child's, after it has ended.
pid_t GonePid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// Only what a replacement of this file left in a process that is gone is
// removed: not another file's, not a live process's, not this one's.
TEST(FileReplacement, TemporariesOfGoneProcessesAreRemoved) {
  const fs::path dir = FreshDir("left-behind");
  const std::string gone = std::to_string(GonePid());
  Write(dir / "kept.prf", "model=precise\n");
  fs::create_symlink("kept.prf", dir / "link.prf");
  for (const std::string& name :
       {"kept.prf.new-" + gone, "kept.prf.new-" + std::to_string(::getpid()), "kept.prf.new-" + std::to_string(::getppid()),
        "kept.prf.new-" + gone + "x", std::string("kept.prf.new-"), "other.prf.new-" + gone, "link.prf.new-" + gone}) {
    Write(dir / name, "half");
  }
  fs::create_directory(dir / ("kept.prf.new-" + std::to_string(GonePid())));
  // Through the link, as a replacement goes: beside the file it leads to.
  EXPECT_EQ(RemoveLeftTemporaries(dir / "link.prf"), 1);
  EXPECT_EQ(Entries(dir).size(), 9u);
  EXPECT_FALSE(fs::exists(dir / ("kept.prf.new-" + gone)));
  EXPECT_EQ(RemoveLeftTemporaries(dir / "kept.prf"), 0);
  EXPECT_EQ(RemoveLeftTemporaries(dir / "missing.prf"), 0);
  EXPECT_EQ(Read(dir / "kept.prf"), "model=precise\n");
}

// Prepared replacements change nothing until committed; one dropped leaves
// no temporary file.
TEST(FileReplacement, NothingChangesBeforeTheCommit) {
  const fs::path dir = FreshDir("pending");
  Write(dir / "a.png", "old a");
  Write(dir / "b.txt", "old b");
  ReplacementFault fault;
  {
    std::optional<PendingReplacement> a = PrepareReplacement(dir / "a.png", "new a", fault);
    std::optional<PendingReplacement> b = PrepareReplacement(dir / "b.txt", "new b", fault);
    ASSERT_TRUE(a && b) << fault.Cause();
    EXPECT_EQ(Read(dir / "a.png"), "old a");
    EXPECT_EQ(Entries(dir).size(), 4u);  // both targets and both temporary files
    ASSERT_TRUE(a->Commit(fault)) << fault.Cause();
  }
  EXPECT_EQ(Read(dir / "a.png"), "new a");
  EXPECT_EQ(Read(dir / "b.txt"), "old b");
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"a.png", "b.txt"}));
}

// Each step that can fail says so with the system's error, and leaves the
// old file and the folder as they were.
TEST(FileReplacement, AFailureLeavesTheOldFileAndNoTemporary) {
  const fs::path dir = FreshDir("fail");
  Write(dir / "old.txt", "old");
  fs::create_directory(dir / "folder.txt");
  ReplacementFault fault;

  EXPECT_FALSE(ReplaceFile(dir / "folder.txt", "new", fault));
  EXPECT_EQ(fault.step, ReplacementFault::Step::Target);
  EXPECT_EQ(fault.Cause(), "Is a directory");

  EXPECT_FALSE(ReplaceFile(dir / "absent" / "a.txt", "new", fault));
  EXPECT_EQ(fault.step, ReplacementFault::Step::Temporary);
  EXPECT_EQ(fault.Cause(), "No such file or directory");
  EXPECT_EQ(fault.temporary, (dir / "absent" / "a.txt.new-").string() + std::to_string(::getpid()));

  // A directory put in the target's place after the contents were written:
  // the rename fails and the temporary file goes.
  std::optional<PendingReplacement> pending = PrepareReplacement(dir / "late.txt", "new", fault);
  ASSERT_TRUE(pending) << fault.Cause();
  fs::create_directories(dir / "late.txt" / "inner");
  EXPECT_FALSE(pending->Commit(fault));
  EXPECT_EQ(fault.step, ReplacementFault::Step::Rename);
  pending.reset();

  EXPECT_EQ(Read(dir / "old.txt"), "old");
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"folder.txt", "late.txt", "old.txt"}));
}

// A write that the file system refuses part way (here a limit on file
// sizes, in a child process so that the limit stays there) leaves the old
// file whole.
TEST(FileReplacement, AWriteRefusedPartWayLeavesTheOldFileWhole) {
  const fs::path dir = FreshDir("short");
  const fs::path file = dir / "big.png";
  Write(file, "old picture");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ReplacementFault fault;
    const bool refused = ::setrlimit(RLIMIT_FSIZE, &limit) == 0 &&
                         !ReplaceFile(file, std::string(1 << 16, 'x'), fault) &&
                         fault.step == ReplacementFault::Step::Write && fault.code == EFBIG;
    ::_exit(refused ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Read(file), "old picture");
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"big.png"});
}

}  // namespace
}  // namespace talven::platform
