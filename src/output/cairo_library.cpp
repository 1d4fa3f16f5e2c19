/*
 * Opens libcairo at run time and resolves each listed function by name; the first one missing ends
 * the load with nullptr.
 */
#include "output/cairo_library.h"

namespace talven {

std::unique_ptr<CairoLibrary> LoadCairoLibrary(std::string& error) {
  auto cairo = std::make_unique<CairoLibrary>();
  cairo->library = platform::SharedLibrary::Open("libcairo.so.2", error);
  if (!cairo->library) return nullptr;
#define TALVEN_FIND_CAIRO_FUNCTION(name) \
  if (!cairo->library->Find("cairo_" #name, cairo->functions.name, error)) return nullptr;
  TALVEN_CAIRO_FUNCTIONS(TALVEN_FIND_CAIRO_FUNCTION)
#undef TALVEN_FIND_CAIRO_FUNCTION
  std::string noFontconfig;
  // Optional, so a failed lookup reports into a separate string and leaves the caller's error
  // alone.
  if (!cairo->library->Find("FcFini", cairo->fontconfigFini, noFontconfig)) cairo->fontconfigFini = nullptr;
  return cairo;
}

}  // namespace talven
