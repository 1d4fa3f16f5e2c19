// The cairo functions the moons' chart draws with, loaded from libcairo by
// `talven chart` alone (platform/shared_library.h); cairo's headers give
// their types.
#pragma once

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <memory>
#include <string>

#include "platform/shared_library.h"

namespace talven {

#define TALVEN_CAIRO_FUNCTIONS(F)                                                                              \
  F(arc) F(clip) F(create) F(debug_reset_static_data) F(destroy) F(fill) F(image_surface_create) F(line_to) F(move_to) F(new_sub_path)     \
  F(paint) F(pdf_surface_create_for_stream) F(rectangle) F(restore) F(save) F(scale) F(select_font_face)        \
  F(set_dash) F(set_font_size) F(set_line_join) F(set_line_width) F(set_source_rgb) F(set_source_rgba)          \
  F(show_page) F(show_text) F(status) F(status_to_string) F(stroke) F(surface_destroy) F(surface_finish)        \
  F(surface_status) F(surface_write_to_png_stream) F(svg_surface_create_for_stream) F(text_extents)

// Each function under its name without "cairo_": cairo.move_to(c, x, y).
struct CairoFunctions {
#define TALVEN_CAIRO_FUNCTION_POINTER(name) decltype(&::cairo_##name) name = nullptr;
  TALVEN_CAIRO_FUNCTIONS(TALVEN_CAIRO_FUNCTION_POINTER)
#undef TALVEN_CAIRO_FUNCTION_POINTER
};

struct CairoLibrary {
  std::unique_ptr<platform::SharedLibrary> library;
  CairoFunctions functions;
  // fontconfig's, which cairo loads to find its fonts; nullptr where this
  // cairo finds them without it.
  void (*fontconfigFini)() = nullptr;
};
// nullptr with one line in error when the library or a function is missing.
std::unique_ptr<CairoLibrary> LoadCairoLibrary(std::string& error);

}  // namespace talven
