// The headless backend: the surface as a palette PNG whose entries are the
// exact palette colours, and the text grid as UTF-8 text. Both are written
// beside the target and renamed over it, so that a failed write never leaves
// a half-written picture or text under the target's name.
#include "platform/headless.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/quoted.h"
#include "platform/replace_target.h"

namespace talven::platform {

namespace {

// What the libpng error callback leaves for the caller before it jumps back.
struct PngFailure {
  char message[256];
  int systemError;  // errno when libpng gave up: a full disk is named as such, not as "Write Error"
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  failure->systemError = errno;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Holds no object with a destructor, so that libpng's longjmp out of any call
// below skips nothing that needed to run.
bool EncodePng(std::FILE* file, const std::uint8_t* pixels, const std::array<Rgb, 16>& colours,
               PngFailure* failure) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, failure, OnPngError, OnPngWarning);
  if (png == nullptr) {
    std::snprintf(failure->message, sizeof failure->message, "libpng could not start");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(failure->message, sizeof failure->message, "libpng could not start");
    return false;
  }
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, kSurfaceWidth, kSurfaceHeight, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (std::size_t i = 0; i < 16; ++i) palette[i] = {colours[i].r, colours[i].g, colours[i].b};
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int y = 0; y < kSurfaceHeight; ++y) {
    png_write_row(png, pixels + static_cast<std::size_t>(y) * kSurfaceWidth);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Fills a temporary file beside the file that `path` leads to, put in place
// by the PendingFile's Commit. Only a regular file or a new name is
// written: a link leads to the file it names (a dangling one to the file it
// would create), a loop, a device, a FIFO, a directory or a file the user
// could not open for writing is refused before anything is written, and a
// file that is there keeps its permissions and, where the user may set it,
// its owner.
template <typename Write>
std::optional<PendingFile> Prepare(const std::string& path, std::string& error, Write write) {
  const auto fail = [&](const std::string& cause) {
    error = "cannot write " + Printable(path) + ": " + cause;
    return std::nullopt;
  };
  std::string cause;
  const std::optional<ReplaceTarget> target = FindReplaceTarget(path, cause);
  if (!target) return fail(cause);

  std::vector<char> temporary(target->path.begin(), target->path.end());
  const char suffix[] = ".tmp-XXXXXX";
  temporary.insert(temporary.end(), suffix, suffix + sizeof suffix);
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return fail(std::strerror(errno));
  // From here on the pending file removes the temporary file unless it is
  // committed.
  PendingFile pending(temporary.data(), target->path, path);
  // mkstemp makes the file private to its owner; an output picture is not.
  // An ordinary user cannot give the file away (EPERM), and owns it then.
  if (target->exists && ::fchown(fd, target->owner, target->group) != 0 && errno != EPERM) {
    const std::string why = std::strerror(errno);
    close(fd);
    return fail(why);
  }
  if (::fchmod(fd, target->exists ? target->mode : 0644) != 0) {
    const std::string why = std::strerror(errno);
    close(fd);
    return fail(why);
  }
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    const std::string why = std::strerror(errno);
    close(fd);
    return fail(why);
  }
  const bool written = write(file, cause);
  errno = 0;
  const bool flushed = std::fflush(file) == 0 && std::ferror(file) == 0 && ::fsync(fileno(file)) == 0;
  const int flushErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written) return fail(cause);
  if (!flushed || !closed) return fail(std::strerror(flushErrno != 0 ? flushErrno : errno));
  return pending;
}

}  // namespace

PendingFile::PendingFile(std::string temporary, std::string target, std::string name)
    : temporary_(std::move(temporary)), target_(std::move(target)), name_(std::move(name)) {}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : temporary_(std::exchange(other.temporary_, {})),
      target_(std::move(other.target_)),
      name_(std::move(other.name_)) {}

PendingFile::~PendingFile() {
  if (!temporary_.empty()) std::remove(temporary_.c_str());
}

bool PendingFile::Commit(std::string& error) {
  if (temporary_.empty()) return true;
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error = "cannot write " + Printable(name_) + ": " + std::strerror(errno);
    return false;  // the destructor removes the temporary file
  }
  temporary_.clear();
  // The rename is made lasting; should that fail, the file is in place all
  // the same.
  SyncFolderOf(target_);
  return true;
}

std::optional<PendingFile> PreparePng(const Surface& surface, const std::string& path, std::string& error,
                                      const std::array<Rgb, 16>& colours) {
  return Prepare(path, error, [&](std::FILE* file, std::string& cause) {
    PngFailure failure{};
    errno = 0;
    if (EncodePng(file, surface.Data(), colours, &failure)) return true;
    cause = failure.systemError != 0 ? std::strerror(failure.systemError) : failure.message;
    return false;
  });
}

std::optional<PendingFile> PrepareTextFile(const std::string& text, const std::string& path, std::string& error) {
  return Prepare(path, error, [&](std::FILE* file, std::string& cause) {
    if (std::fwrite(text.data(), 1, text.size(), file) == text.size()) return true;
    cause = std::strerror(errno);
    return false;
  });
}

bool WritePng(const Surface& surface, const std::string& path, std::string& error,
              const std::array<Rgb, 16>& colours) {
  std::optional<PendingFile> pending = PreparePng(surface, path, error, colours);
  return pending && pending->Commit(error);
}

bool WriteTextFile(const std::string& text, const std::string& path, std::string& error) {
  std::optional<PendingFile> pending = PrepareTextFile(text, path, error);
  return pending && pending->Commit(error);
}

bool ReadPngRgb(const std::string& path, std::vector<Rgb>& pixels, int& width, int& height,
                std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    error = "cannot read " + path + ": " + image.message;
    return false;
  }
  // A picture is compared with the surface; anything vastly larger is not one.
  constexpr png_uint_32 kMaxPixels = 1U << 26;
  if (image.width == 0 || image.height == 0 || image.width > kMaxPixels / image.height) {
    png_image_free(&image);
    error = "cannot read " + path + ": picture too large";
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buffer(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr) == 0) {
    error = "cannot read " + path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = {buffer[3 * i], buffer[3 * i + 1], buffer[3 * i + 2]};
  }
  return true;
}

}  // namespace talven::platform
