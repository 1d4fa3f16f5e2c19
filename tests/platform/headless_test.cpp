#include "platform/headless.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace talven::platform {
namespace {

namespace fs = std::filesystem;

fs::path OutputDir(const std::string& name) {
  const fs::path dir = fs::path(TALVEN_TEST_OUTPUT_DIR) / "platform" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  return out;
}

TEST(HeadlessTest, PngHoldsTheExactPaletteColours) {
  const fs::path dir = OutputDir("png");
  Surface surface;
  for (int y = 0; y < kSurfaceHeight; ++y)
    for (int x = 0; x < kSurfaceWidth; ++x) surface.Set(x, y, (x / 40 + y) % 16);
  const std::string path = (dir / "surface.png").string();
  std::string error;
  ASSERT_TRUE(WritePng(surface, path, error)) << error;
  ASSERT_TRUE(WritePng(surface, path, error)) << error;  // replaces the first
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"surface.png"});

  // An 8-bit palette picture (IHDR bit depth and colour type).
  const std::string bytes = ReadFile(path);
  ASSERT_GT(bytes.size(), 26U);
  EXPECT_EQ(bytes[24], 8);
  EXPECT_EQ(bytes[25], 3);

  std::vector<Rgb> pixels;
  int width = 0, height = 0;
  ASSERT_TRUE(ReadPngRgb(path, pixels, width, height, error)) << error;
  ASSERT_EQ(width, kSurfaceWidth);
  ASSERT_EQ(height, kSurfaceHeight);
  for (int y = 0; y < kSurfaceHeight; ++y) {
    for (int x = 0; x < kSurfaceWidth; ++x) {
      const Rgb want = kPalette[surface.At(x, y)];
      const Rgb got = pixels[static_cast<std::size_t>(y * width + x)];
      ASSERT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b) << x << "," << y;
    }
  }
  // The usual sixteen colours: the low half at 0xAA, brown with its green
  // halved, the high half with 0x55 added.
  const std::uint32_t usual[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                   0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (std::size_t i = 0; i < 16; ++i) {
    const std::uint32_t rgb = (std::uint32_t{kPalette[i].r} << 16) | (std::uint32_t{kPalette[i].g} << 8) | kPalette[i].b;
    EXPECT_EQ(rgb, usual[i]) << "colour " << i;
  }
}

// Night vision: pure red, black kept black, every pair of colours in the
// order of brightness of their day colours, none but black too dark to see.
TEST(HeadlessTest, NightPaletteIsRedInTheDayColoursOrderOfBrightness) {
  EXPECT_EQ(kNightPalette[0], (Rgb{0, 0, 0}));
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(kNightPalette[i].g, 0) << "colour " << i;
    EXPECT_EQ(kNightPalette[i].b, 0) << "colour " << i;
    if (i != 0) {
      EXPECT_GE(kNightPalette[i].r, 48) << "colour " << i;
    }
    for (std::size_t j = 0; j < 16; ++j) {
      if (Brightness(kPalette[i]) < Brightness(kPalette[j])) {
        EXPECT_LT(kNightPalette[i].r, kNightPalette[j].r) << "colours " << i << " and " << j;
      }
    }
  }
  EXPECT_EQ(kNightPalette[15], (Rgb{255, 0, 0}));

  // The picture's palette entries are the colours it is written in.
  const fs::path dir = OutputDir("night");
  Surface surface;
  for (int x = 0; x < kSurfaceWidth; ++x) surface.Set(x, 0, x % 16);
  const std::string path = (dir / "night.png").string();
  std::string error;
  ASSERT_TRUE(WritePng(surface, path, error, kNightPalette)) << error;
  std::vector<Rgb> pixels;
  int width = 0, height = 0;
  ASSERT_TRUE(ReadPngRgb(path, pixels, width, height, error)) << error;
  for (int x = 0; x < kSurfaceWidth; ++x) {
    ASSERT_EQ(pixels[static_cast<std::size_t>(x)], kNightPalette[static_cast<std::size_t>(x % 16)]) << x;
  }
}

TEST(HeadlessTest, FailedWritesSayWhereAndWhyAndLeaveNothing) {
  const fs::path dir = OutputDir("fail");
  const std::string missing = (dir / "no-such-dir" / "out.png").string();
  Surface surface;
  std::string error;
  EXPECT_FALSE(WritePng(surface, missing, error));
  EXPECT_NE(error.find(missing), std::string::npos) << error;
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(WriteTextFile("x\n", missing, error));
  EXPECT_NE(error.find(missing), std::string::npos) << error;

  // A directory standing at the target: the rename fails, the temporary goes.
  fs::create_directories(dir / "taken.png" / "inner");
  error.clear();
  EXPECT_FALSE(WritePng(surface, (dir / "taken.png").string(), error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"taken.png"});
}

TEST(HeadlessTest, TextFileIsReplacedWhole) {
  const fs::path dir = OutputDir("text");
  const std::string path = (dir / "screen.txt").string();
  std::string error;
  ASSERT_TRUE(WriteTextFile("a much longer first text\n", path, error)) << error;
  ASSERT_TRUE(WriteTextFile("LT:  9: 5: 3\n\xC2\xB0\n", path, error)) << error;
  EXPECT_EQ(ReadFile(path), "LT:  9: 5: 3\n\xC2\xB0\n");
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"screen.txt"});
}

// A name that leads through a link replaces the linked file and the link
// stays; a file that is there keeps its permissions.
TEST(HeadlessTest, ReplacesTheFileANameLeadsTo) {
  const fs::path dir = OutputDir("link");
  fs::create_directory(dir / "real");
  const fs::path target = dir / "real" / "screen.txt";
  const fs::path link = dir / "screen.txt";
  std::string error;
  ASSERT_TRUE(WriteTextFile("old\n", target.string(), error)) << error;
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(fs::path("real") / "screen.txt", link);
  ASSERT_TRUE(WriteTextFile("new\n", link.string(), error)) << error;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFile(target), "new\n");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Entries(dir / "real"), std::vector<std::string>{"screen.txt"});
}

// A pipe is neither waited on nor replaced by a file of that name: it is no
// file of the program's to replace.
TEST(HeadlessTest, PipeIsRefusedWithoutWaiting) {
  const fs::path dir = OutputDir("pipe");
  const fs::path pipe = dir / "screen.png";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  Surface surface;
  std::string error;
  EXPECT_FALSE(WritePng(surface, pipe.string(), error));
  EXPECT_EQ(error, "cannot write " + pipe.string() + ": it is not a regular file");
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"screen.png"});
}

TEST(HeadlessTest, ReadPngRgbRejectsWhatIsNoPicture) {
  const fs::path dir = OutputDir("read");
  std::string error;
  ASSERT_TRUE(WriteTextFile("not a picture", (dir / "bad.png").string(), error));
  std::vector<Rgb> pixels;
  int width = 0, height = 0;
  EXPECT_FALSE(ReadPngRgb((dir / "bad.png").string(), pixels, width, height, error));
  EXPECT_NE(error.find("bad.png"), std::string::npos) << error;
  EXPECT_FALSE(ReadPngRgb((dir / "absent.png").string(), pixels, width, height, error));
}

}  // namespace
}  // namespace talven::platform
