// The headless backend: the surface as a PNG of exact palette colours and the
// text grid as UTF-8 text.
#pragma once

#include <signal.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_replacement.h"
#include "platform/screen.h"

namespace talven::platform {

// An output written in full beside its target, waiting to take its place:
// Commit puts it there; destroyed before that, it is removed and the target
// stays as it was. Several outputs prepared first and then committed change
// none of them when one cannot be written.
class PendingFile {
 public:
  PendingFile() = default;  // nothing to commit
  PendingFile(PendingReplacement replacement, std::string name);

  // False with the file and the cause in error when it cannot take its
  // target's place.
  bool Commit(std::string& error);

 private:
  std::optional<PendingReplacement> replacement_;  // empty once committed
  std::string name_;  // as the user gave it, for messages
};

// The bytes of an output (a picture, a text, a chart) for `path`, or nullopt
// with the file and the cause in error. Only a regular file or a new name is
// replaced, as file_replacement.h says: a name that leads through links
// replaces the file they end at (a dangling link's file is created), a file
// there keeps its permissions and owner; a loop of links, a directory, a
// device, a FIFO or a file the user could not write is refused.
std::optional<PendingFile> PrepareOutputFile(std::string_view bytes, const std::string& path, std::string& error);

// The picture, its palette entries the colours given, prepared as
// PrepareOutputFile prepares its bytes.
std::optional<PendingFile> PreparePng(const Surface& surface, const std::string& path, std::string& error,
                                      const std::array<Rgb, 16>& colours = kPalette);

// Prepare and commit at once, so that a failed write leaves no partial file.
bool WritePng(const Surface& surface, const std::string& path, std::string& error,
              const std::array<Rgb, 16>& colours = kPalette);
bool WriteTextFile(const std::string& text, const std::string& path, std::string& error);

// SIGINT and SIGTERM held back while this lives: a headless session looks
// for them between its steps (Arrived) and then ends as the window does on
// them, through the exit screen, never cut off halfway through replacing a
// file. Destroyed, a signal held back is dropped and the signals are let
// through again. One at a time, on the thread the session runs on.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // One of them was sent since this was made.
  bool Arrived() const;

 private:
  sigset_t held_;
  sigset_t previous_;
};

// Whether the name ends in the extension given (".png", ".txt"), in upper or
// lower case: an output is written only under a name of its own kind, so
// that a picture or a text never replaces a file of another (TALVEN1.CFG).
bool NamesKind(std::string_view name, std::string_view extension);

// Any PNG decoded to 8-bit RGB, row by row from the top left; false with the
// file and the cause in error when it cannot be read.
bool ReadPngRgb(const std::string& path, std::vector<Rgb>& pixels, int& width, int& height,
                std::string& error);

}  // namespace talven::platform
