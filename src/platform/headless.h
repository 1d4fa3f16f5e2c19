// The headless backend: the surface as a PNG of exact palette colours and the
// text grid as UTF-8 text.
#pragma once

#include <string>
#include <vector>

#include "platform/screen.h"

namespace talven::platform {

// Each writes a temporary file beside the target and renames it over the
// target, so that a failed write leaves no partial file. On failure the
// message names the file and the cause.
bool WritePng(const Surface& surface, const std::string& path, std::string& error);
bool WriteTextFile(const std::string& text, const std::string& path, std::string& error);

// Any PNG decoded to 8-bit RGB, row by row from the top left; false with the
// file and the cause in error when it cannot be read.
bool ReadPngRgb(const std::string& path, std::vector<Rgb>& pixels, int& width, int& height,
                std::string& error);

}  // namespace talven::platform
