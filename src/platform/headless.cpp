// The headless backend: the surface as a palette PNG whose entries are the
// exact palette colours, and the text grid as UTF-8 text. Both are made in
// memory and replace their target whole (platform/file_replacement.h), so
// that a failed write never leaves a half-written picture or text under the
// target's name.
#include "platform/headless.h"

#include <png.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/quoted.h"
#include "platform/shared_library.h"

namespace talven::platform {

namespace {

// libpng, opened the first time a picture is written or read: the commands
// that write none (tonight, events, table, ephemeris) start without it and
// zlib, a tenth of a millisecond sooner. Its functions, found once and never
// changed after, serve every picture of the process.
struct PngLibrary {
  std::unique_ptr<SharedLibrary> library;
  std::string error;  // why it could not be opened, or ""
  decltype(&png_create_write_struct) createWriteStruct = nullptr;
  decltype(&png_create_info_struct) createInfoStruct = nullptr;
  decltype(&png_destroy_write_struct) destroyWriteStruct = nullptr;
  decltype(&png_set_longjmp_fn) setLongjmpFn = nullptr;
  decltype(&png_longjmp) longjmpTo = nullptr;
  decltype(&png_get_error_ptr) getErrorPtr = nullptr;
  decltype(&png_get_io_ptr) getIoPtr = nullptr;
  decltype(&png_set_write_fn) setWriteFn = nullptr;
  decltype(&png_set_IHDR) setIhdr = nullptr;
  decltype(&png_set_PLTE) setPlte = nullptr;
  decltype(&png_write_info) writeInfo = nullptr;
  decltype(&png_write_row) writeRow = nullptr;
  decltype(&png_write_end) writeEnd = nullptr;
  decltype(&png_image_begin_read_from_file) imageBeginReadFromFile = nullptr;
  decltype(&png_image_finish_read) imageFinishRead = nullptr;
  decltype(&png_image_free) imageFree = nullptr;
};

PngLibrary OpenPng() {
  PngLibrary png;
  png.library = SharedLibrary::Open("libpng16.so.16", png.error);
  if (!png.library) return png;
  const SharedLibrary& l = *png.library;
  std::string& e = png.error;
  const bool found = l.Find("png_create_write_struct", png.createWriteStruct, e) &&
                     l.Find("png_create_info_struct", png.createInfoStruct, e) &&
                     l.Find("png_destroy_write_struct", png.destroyWriteStruct, e) &&
                     l.Find("png_set_longjmp_fn", png.setLongjmpFn, e) && l.Find("png_longjmp", png.longjmpTo, e) &&
                     l.Find("png_get_error_ptr", png.getErrorPtr, e) && l.Find("png_get_io_ptr", png.getIoPtr, e) &&
                     l.Find("png_set_write_fn", png.setWriteFn, e) && l.Find("png_set_IHDR", png.setIhdr, e) &&
                     l.Find("png_set_PLTE", png.setPlte, e) && l.Find("png_write_info", png.writeInfo, e) &&
                     l.Find("png_write_row", png.writeRow, e) && l.Find("png_write_end", png.writeEnd, e) &&
                     l.Find("png_image_begin_read_from_file", png.imageBeginReadFromFile, e) &&
                     l.Find("png_image_finish_read", png.imageFinishRead, e) &&
                     l.Find("png_image_free", png.imageFree, e);
  if (!found) png.library.reset();
  return png;
}

// The library, or nullptr with the reason in error.
const PngLibrary* Png(std::string& error) {
  static const PngLibrary png = OpenPng();
  if (!png.library) {
    error = png.error;
    return nullptr;
  }
  return &png;
}

// The library once a picture is under way (Png has opened it).
const PngLibrary& OpenedPng() {
  std::string ignored;
  return *Png(ignored);
}

// What the libpng error callback leaves for the caller before it jumps back.
struct PngFailure {
  char message[256];
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  const PngLibrary& lib = OpenedPng();
  auto* failure = static_cast<PngFailure*>(lib.getErrorPtr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  lib.longjmpTo(png, 1);
  std::abort();  // png_longjmp does not come back
}

void OnPngWarning(png_structp, png_const_charp) {}

void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(OpenedPng().getIoPtr(png))->append(reinterpret_cast<const char*>(data), length);
}

void FlushNothing(png_structp) {}

// Into `bytes`. Holds no object with a destructor, so that libpng's longjmp
// out of any call below skips nothing that needed to run.
bool EncodePng(const PngLibrary& lib, std::string* bytes, const std::uint8_t* pixels,
               const std::array<Rgb, 16>& colours, PngFailure* failure) {
  png_structp png = lib.createWriteStruct(PNG_LIBPNG_VER_STRING, failure, OnPngError, OnPngWarning);
  if (png == nullptr) {
    std::snprintf(failure->message, sizeof failure->message, "libpng could not start");
    return false;
  }
  png_infop info = lib.createInfoStruct(png);
  if (info == nullptr) {
    lib.destroyWriteStruct(&png, nullptr);
    std::snprintf(failure->message, sizeof failure->message, "libpng could not start");
    return false;
  }
  // png_jmpbuf's own expansion, through the library opened.
  if (setjmp(*lib.setLongjmpFn(png, std::longjmp, sizeof(std::jmp_buf))) != 0) {
    lib.destroyWriteStruct(&png, &info);
    return false;
  }
  lib.setWriteFn(png, bytes, AppendPngBytes, FlushNothing);
  lib.setIhdr(png, info, kSurfaceWidth, kSurfaceHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
              PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (std::size_t i = 0; i < 16; ++i) palette[i] = {colours[i].r, colours[i].g, colours[i].b};
  lib.setPlte(png, info, palette, 16);
  lib.writeInfo(png, info);
  for (int y = 0; y < kSurfaceHeight; ++y) {
    lib.writeRow(png, pixels + static_cast<std::size_t>(y) * kSurfaceWidth);
  }
  lib.writeEnd(png, nullptr);
  lib.destroyWriteStruct(&png, &info);
  return true;
}

}  // namespace

PendingFile::PendingFile(PendingReplacement replacement, std::string name)
    : replacement_(std::move(replacement)), name_(std::move(name)) {}

bool PendingFile::Commit(std::string& error) {
  if (!replacement_) return true;
  ReplacementFault fault;
  if (!replacement_->Commit(fault)) {
    const bool renamed = fault.step == ReplacementFault::Step::Folder;
    error = (renamed ? "written, but cannot sync the folder of " : "cannot write ") + Printable(name_) + ": " +
            fault.Cause();
    return false;
  }
  replacement_.reset();
  return true;
}

std::optional<PendingFile> PrepareOutputFile(std::string_view bytes, const std::string& path, std::string& error) {
  // A device, a pipe or anything else that is not a regular file is
  // refused there, never written into or waited on.
  ReplacementFault fault;
  std::optional<PendingReplacement> replacement = PrepareReplacement(path, bytes, fault);
  if (!replacement) {
    error = "cannot write " + Printable(path) + ": " + fault.Cause();
    return std::nullopt;
  }
  return PendingFile(std::move(*replacement), path);
}

std::optional<PendingFile> PreparePng(const Surface& surface, const std::string& path, std::string& error,
                                      const std::array<Rgb, 16>& colours) {
  std::string bytes;
  PngFailure failure{};
  std::string why;
  const PngLibrary* png = Png(why);
  if (png == nullptr) {
    error = "cannot write " + Printable(path) + ": " + why;
    return std::nullopt;
  }
  if (!EncodePng(*png, &bytes, surface.Data(), colours, &failure)) {
    error = "cannot write " + Printable(path) + ": " + failure.message;
    return std::nullopt;
  }
  return PrepareOutputFile(bytes, path, error);
}

bool WritePng(const Surface& surface, const std::string& path, std::string& error,
              const std::array<Rgb, 16>& colours) {
  std::optional<PendingFile> pending = PreparePng(surface, path, error, colours);
  return pending && pending->Commit(error);
}

bool WriteTextFile(const std::string& text, const std::string& path, std::string& error) {
  std::optional<PendingFile> pending = PrepareOutputFile(text, path, error);
  return pending && pending->Commit(error);
}

StopSignals::StopSignals() {
  sigemptyset(&held_);
  sigaddset(&held_, SIGINT);
  sigaddset(&held_, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &held_, &previous_);
}

StopSignals::~StopSignals() {
  const timespec now{0, 0};
  while (sigtimedwait(&held_, nullptr, &now) > 0) {
  }
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

bool StopSignals::Arrived() const {
  sigset_t pending;
  if (sigpending(&pending) != 0) return false;
  return sigismember(&pending, SIGINT) == 1 || sigismember(&pending, SIGTERM) == 1;
}

bool NamesKind(std::string_view name, std::string_view extension) {
  if (name.size() < extension.size()) return false;
  const std::string_view end = name.substr(name.size() - extension.size());
  return std::equal(end.begin(), end.end(), extension.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

bool ReadPngRgb(const std::string& path, std::vector<Rgb>& pixels, int& width, int& height,
                std::string& error) {
  std::string why;
  const PngLibrary* png = Png(why);
  if (png == nullptr) {
    error = "cannot read " + path + ": " + why;
    return false;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png->imageBeginReadFromFile(&image, path.c_str()) == 0) {
    error = "cannot read " + path + ": " + image.message;
    return false;
  }
  // A picture is compared with the surface; anything vastly larger is not one.
  constexpr png_uint_32 kMaxPixels = 1U << 26;
  if (image.width == 0 || image.height == 0 || image.width > kMaxPixels / image.height) {
    png->imageFree(&image);
    error = "cannot read " + path + ": picture too large";
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buffer(PNG_IMAGE_SIZE(image));
  if (png->imageFinishRead(&image, nullptr, buffer.data(), 0, nullptr) == 0) {
    error = "cannot read " + path + ": " + image.message;
    png->imageFree(&image);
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
