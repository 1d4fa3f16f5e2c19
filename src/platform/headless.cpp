// The headless backend: the surface as a palette PNG whose entries are the
// exact palette colours, and the text grid as UTF-8 text. Both are written
// beside the target and renamed over it, so that a failed write never leaves
// a half-written picture or text under the target's name.
#include "platform/headless.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace talven::platform {

namespace {

// What the libpng error callback leaves for the caller before it jumps back.
struct PngFailure {
  char message[256];
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Holds no object with a destructor, so that libpng's longjmp out of any call
// below skips nothing that needed to run.
bool EncodePng(std::FILE* file, const std::uint8_t* pixels, PngFailure* failure) {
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
  for (std::size_t i = 0; i < 16; ++i) palette[i] = {kPalette[i].r, kPalette[i].g, kPalette[i].b};
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int y = 0; y < kSurfaceHeight; ++y) {
    png_write_row(png, pixels + static_cast<std::size_t>(y) * kSurfaceWidth);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Creates a temporary file beside `path`, lets `write` fill it and renames it
// over `path`; on any failure the temporary file is removed.
template <typename Write>
bool ReplaceFile(const std::string& path, std::string& error, Write write) {
  std::vector<char> temporary(path.begin(), path.end());
  const char suffix[] = ".tmp-XXXXXX";
  temporary.insert(temporary.end(), suffix, suffix + sizeof suffix);
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  const auto fail = [&](const std::string& cause) {
    std::remove(temporary.data());
    error = "cannot write " + path + ": " + cause;
    return false;
  };
  // mkstemp makes the file private to its owner; an output picture is not.
  fchmod(fd, 0644);
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    const std::string cause = std::strerror(errno);
    close(fd);
    return fail(cause);
  }
  std::string cause;
  const bool written = write(file, cause);
  const bool flushed = std::fflush(file) == 0 && std::ferror(file) == 0;
  const int flushErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written) return fail(cause);
  if (!flushed || !closed) return fail(std::strerror(flushErrno != 0 ? flushErrno : errno));
  if (std::rename(temporary.data(), path.c_str()) != 0) return fail(std::strerror(errno));
  return true;
}

}  // namespace

bool WritePng(const Surface& surface, const std::string& path, std::string& error) {
  return ReplaceFile(path, error, [&](std::FILE* file, std::string& cause) {
    PngFailure failure{};
    if (EncodePng(file, surface.Data(), &failure)) return true;
    cause = failure.message;
    return false;
  });
}

bool WriteTextFile(const std::string& text, const std::string& path, std::string& error) {
  return ReplaceFile(path, error, [&](std::FILE* file, std::string& cause) {
    if (std::fwrite(text.data(), 1, text.size(), file) == text.size()) return true;
    cause = std::strerror(errno);
    return false;
  });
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
