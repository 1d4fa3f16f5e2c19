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
