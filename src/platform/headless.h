// The headless backend: the surface as a PNG of exact palette colours and the
// text grid as UTF-8 text.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace talven::platform {

// A file written in full beside its target, waiting to be put in its place:
// Commit renames it over the target; destroyed before that, it is removed
// and the target stays as it was. Several outputs prepared first and then
// committed change none of them when one cannot be written.
class PendingFile {
 public:
  PendingFile() = default;  // nothing to commit
  PendingFile(std::string temporary, std::string target, std::string name);
  PendingFile(PendingFile&& other) noexcept;
  PendingFile& operator=(PendingFile&&) = delete;
  ~PendingFile();

  // False with the file and the cause in error when the rename fails.
  bool Commit(std::string& error);

 private:
  std::string temporary_;  // empty once committed
  std::string target_;
  std::string name_;  // as the user gave it, for messages
};

// The picture (its palette entries the colours given) or text written for
// `path`, or nullopt with the file and the cause in error. Only a regular
// file or a new name is replaced (see FindReplaceTarget): a name that leads
// through links replaces the file they end at, a dangling link's file is
// created, and a file there keeps its permissions and owner; a loop, a
// device, a FIFO, a directory or a file the user could not write is
// refused, never waited on.
std::optional<PendingFile> PreparePng(const Surface& surface, const std::string& path, std::string& error,
                                      const std::array<Rgb, 16>& colours = kPalette);
std::optional<PendingFile> PrepareTextFile(const std::string& text, const std::string& path, std::string& error);

// Prepare and commit at once, so that a failed write leaves no partial file.
bool WritePng(const Surface& surface, const std::string& path, std::string& error,
              const std::array<Rgb, 16>& colours = kPalette);
bool WriteTextFile(const std::string& text, const std::string& path, std::string& error);

// Any PNG decoded to 8-bit RGB, row by row from the top left; false with the
// file and the cause in error when it cannot be read.
bool ReadPngRgb(const std::string& path, std::vector<Rgb>& pixels, int& width, int& height,
                std::string& error);

}  // namespace talven::platform
