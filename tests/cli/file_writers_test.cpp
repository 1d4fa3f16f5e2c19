// Every file the program writes, onto every kind of thing a name can lead
// to: only a regular file or a new name is replaced, through links to it,
// and only when the user could write it; nothing else is touched, and
// nothing waits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "shell/shell_test_support.h"

namespace talven {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
const bool kRoot = ::geteuid() == 0;

// One of the program's writers: the name it writes, what stands there
// before, how to make it write, and what it wrote when it did.
struct Writer {
  const char* label;
  const char* name;
  const char* old;
  std::string arguments;  // the name is the last argument, or in the script
  const char* written;    // a piece of what it writes
  int refusedCode;        // the exit code when it is refused
  const char* refusal;    // the piece of the message that names the file
};

const Writer kWriters[] = {
    {"snapshot -o", "out.png", "old picture", "snapshot --ut '2003-01-01 00:00' --offset 0 -o out.png", "\x89PNG", 1,
     "cannot write out.png: "},
    {"snapshot --text", "out.txt", "old text", "snapshot --ut '2003-01-01 00:00' --offset 0 -o shot.png --text out.txt",
     "LT:", 1, "cannot write out.txt: "},
    {"chart -o", "out.svg", "old chart", "chart --month 2027-01 -o out.svg", "<svg", 1, "cannot write out.svg: "},
    {"configuration file", "TALVEN1.CFG", "label\r\n 0 \r\n",
     "--headless --clock '03-15-2026 21:05:30' --script script.txt", " 4 ", 1, "TALVEN1.CFG: "},
    {"preferences file", "TALVEN1.PRF", "model=classic\r\n",
     "--headless --clock '03-15-2026 21:05:30' --script script.txt", "model=precise", 0, "TALVEN1.PRF: "},
};

struct WriterRun {
  int code = -1;
  std::string err;
};

// The program in the directory, as root or as nobody, its complaints kept
// in the file given; a run that hangs fails on the timeout.
WriterRun RunIn(const fs::path& dir, const std::string& arguments, bool asNobody, const fs::path& errFile) {
  const std::string user = asNobody && kRoot ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const std::string command = "cd '" + dir.string() + "' && timeout 60 " + user + "'" + TALVEN_BINARY + "' " +
                              arguments + " >/dev/null 2>'" + errFile.string() + "'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::ReadFile(errFile)};
}

enum class Outcome { Written, Refused };

// What stands at the writer's name, and where the bytes must end up.
struct Case {
  const char* label;
  // Makes the fixture in the directory; returns the file that receives
  // the bytes (for a refusal: the file that must stay as it was), or ""
  // when the case cannot be made here.
  std::function<std::string(const fs::path& dir, const Writer& writer)> make;
  Outcome outcome;
  const char* cause;  // for a refusal, the system's or the program's reason
  bool asNobody = false;
};

std::string Plain(const fs::path& dir, const Writer& writer, const std::string& file) {
  test::WriteFile(dir / file, writer.old);
  return file;
}

const Case kCases[] = {
    {"a regular file", [](const fs::path& dir, const Writer& w) { return Plain(dir, w, w.name); }, Outcome::Written, ""},
    {"no file yet",
     // The configuration file must be there to be read first.
     [](const fs::path&, const Writer& w) { return std::string(w.name) == "TALVEN1.CFG" ? "" : std::string(w.name); },
     Outcome::Written, ""},
    {"a link",
     [](const fs::path& dir, const Writer& w) {
       fs::create_directory(dir / "real");
       fs::create_symlink(fs::path("real") / w.name, dir / w.name);
       return Plain(dir, w, std::string("real/") + w.name);
     },
     Outcome::Written, ""},
    {"a chain of links",
     [](const fs::path& dir, const Writer& w) {
       fs::create_directory(dir / "real");
       fs::create_symlink("middle", dir / w.name);
       fs::create_symlink(fs::path("real") / "end", dir / "middle");
       return Plain(dir, w, "real/end");
     },
     Outcome::Written, ""},
    {"a dangling link",
     [](const fs::path& dir, const Writer& w) {
       // The configuration file must be read before it is written.
       if (std::string(w.name) == "TALVEN1.CFG") return std::string();
       fs::create_directory(dir / "real");
       fs::create_symlink(fs::path("real") / "not-yet", dir / w.name);
       return std::string("real/not-yet");
     },
     Outcome::Written, ""},
    {"a loop of links",
     [](const fs::path& dir, const Writer& w) {
       fs::create_symlink("other", dir / w.name);
       fs::create_symlink(w.name, dir / "other");
       return std::string(w.name);
     },
     Outcome::Refused, "Too many levels of symbolic links"},
    {"a FIFO without a reader",
     [](const fs::path& dir, const Writer& w) {
       return ::mkfifo((dir / w.name).c_str(), 0644) == 0 ? std::string(w.name) : std::string();
     },
     Outcome::Refused, "not a regular file"},
    {"a link to a device",
     [](const fs::path& dir, const Writer& w) {
       // A private node of the null device, never the system's own.
       if (::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) return std::string();
       fs::create_symlink("null", dir / w.name);
       return std::string("null");
     },
     Outcome::Refused, "not a regular file"},
    {"a directory",
     [](const fs::path& dir, const Writer& w) {
       fs::create_directory(dir / w.name);
       return std::string(w.name);
     },
     Outcome::Refused, ""},
    {"the user's own file of mode 0444",
     [](const fs::path& dir, const Writer& w) {
       Plain(dir, w, w.name);
       ::chmod((dir / w.name).c_str(), 0444);
       if (kRoot) ::chown((dir / w.name).c_str(), kNobody, kNobody);
       return std::string(w.name);
     },
     Outcome::Refused, "", true},
    {"the user's own file of mode 000",
     [](const fs::path& dir, const Writer& w) {
       Plain(dir, w, w.name);
       ::chmod((dir / w.name).c_str(), 0);
       if (kRoot) ::chown((dir / w.name).c_str(), kNobody, kNobody);
       return std::string(w.name);
     },
     Outcome::Refused, "", true},
    {"root's file of mode 0644 in the user's folder",
     [](const fs::path& dir, const Writer& w) { return kRoot ? Plain(dir, w, w.name) : std::string(); },
     Outcome::Refused, "Permission denied", true},
};

// The entries of a directory, links and all, without the run's own files.
std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = entry.path().lexically_relative(dir).string();
    if (name != "stderr.txt" && name != "script.txt" && name != "shot.png" && name != "TALVEN1.CFG") {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// One writer onto one case; a failed assertion ends only this case.
void CheckWriterOnto(std::size_t w, std::size_t k) {
  const Writer& writer = kWriters[w];
  const Case& c = kCases[k];
  {
    {
      SCOPED_TRACE(std::string(writer.label) + " onto " + c.label);
      const fs::path dir = test::FreshDirectory("writers/" + std::to_string(w) + "-" + std::to_string(k));
      const std::string receiver = c.make(dir, writer);
      if (receiver.empty()) return;  // not to be made here (or no such case for this file)
      const bool config = std::string(writer.name) == "TALVEN1.CFG";
      if (!config) test::WriteFile(dir / "TALVEN1.CFG", "label\r\n 0 \r\n");
      test::WriteFile(dir / "script.txt", config ? "keys 4\\r\nkeys x\n" : "keys \\r\nkeys m\nkeys x\n");
      if (kRoot && c.asNobody) {
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
          if (entry.path().filename() != writer.name && entry.path() != dir / receiver) {
            ::lchown(entry.path().c_str(), kNobody, kNobody);
          }
        }
        ASSERT_EQ(::chown(dir.c_str(), kNobody, kNobody), 0);
      }
      struct stat before {};
      const bool existed = ::lstat((dir / receiver).c_str(), &before) == 0;
      const std::vector<std::string> entries = Entries(dir);

      const WriterRun run = RunIn(dir, writer.arguments, c.asNobody, dir / "stderr.txt");
      struct stat after {};
      const bool exists = ::lstat((dir / receiver).c_str(), &after) == 0;
      if (c.outcome == Outcome::Written) {
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_NE(test::ReadFile(dir / receiver).find(writer.written), std::string::npos);
        ASSERT_TRUE(exists);
        EXPECT_TRUE(S_ISREG(after.st_mode));
        if (existed) {
          EXPECT_EQ(after.st_mode, before.st_mode);
        }
        // Every link still stands, and no temporary file is left.
        std::vector<std::string> expected = entries;
        if (!existed) expected.push_back(receiver);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Entries(dir), expected);
        return;
      }
      EXPECT_EQ(run.code, writer.refusedCode) << run.err;
      EXPECT_NE(run.err.find(writer.refusal), std::string::npos) << run.err;
      EXPECT_NE(run.err.find(c.cause), std::string::npos) << run.err;
      // What was there is as it was: its kind, owner, mode and bytes.
      ASSERT_TRUE(exists);
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_ino, before.st_ino);
      if (S_ISREG(after.st_mode) && (after.st_mode & 0444) != 0) {
        ::chmod((dir / receiver).c_str(), 0644);
        EXPECT_EQ(test::ReadFile(dir / receiver), writer.old);
      }
      EXPECT_EQ(Entries(dir), entries);
    }
  }
}

// A disk that fills up half way leaves the old file whole and no
// temporary file behind.
TEST(FileWriters, OnlyARegularFileOrANewNameIsReplacedAndOnlyWhenTheUserMayWriteIt) {
  for (std::size_t w = 0; w < std::size(kWriters); ++w) {
    for (std::size_t k = 0; k < std::size(kCases); ++k) CheckWriterOnto(w, k);
  }
}

// A file system of 64 KB, unmounted however the test ends.
struct SmallFileSystem {
  explicit SmallFileSystem(const fs::path& where) : dir(where) {
    mounted = kRoot && ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallFileSystem() {
    if (mounted) ::umount(dir.c_str());
  }
  fs::path dir;
  bool mounted = false;
};

TEST(FileWriters, AFullDiskLeavesTheOldFileWhole) {
  // One left mounted by a run that was killed would stop the removal.
  ::umount2((fs::path(TALVEN_TEST_OUTPUT_DIR) / "shell" / "writers" / "full-disk").c_str(), MNT_DETACH);
  const fs::path dir = test::FreshDirectory("writers/full-disk");
  const SmallFileSystem small(dir);
  if (!small.mounted) GTEST_SKIP() << "a small file system cannot be mounted here";
  const fs::path errFile = dir.parent_path() / "full-disk-stderr.txt";
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.label);
    const bool config = std::string(writer.name) == "TALVEN1.CFG";
    test::WriteFile(dir / writer.name, writer.old);
    if (!config) test::WriteFile(dir / "TALVEN1.CFG", "label\r\n 0 \r\n");
    test::WriteFile(dir / "script.txt", config ? "keys 4\\r\nkeys x\n" : "keys \\r\nkeys m\nkeys x\n");
    // What is left of the 64 KB is taken, up to the last byte.
    {
      const int fd = ::open((dir / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ASSERT_GE(fd, 0);
      const std::string block(4096, 'f');
      while (::write(fd, block.data(), block.size()) > 0) {
      }
      while (::write(fd, "f", 1) > 0) {
      }
      ::close(fd);
    }
    const WriterRun run = RunIn(dir, writer.arguments, false, errFile);
    EXPECT_EQ(run.code, writer.refusedCode) << run.err;
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    EXPECT_EQ(test::ReadFile(dir / writer.name), writer.old);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = {"TALVEN1.CFG", "filler", "script.txt", writer.name};
    if (config) expected.erase(expected.begin());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    fs::remove(dir / "filler");
    fs::remove(dir / writer.name);
  }
}

}  // namespace
}  // namespace talven
