// Picture strings: fixed-width formatting of numbers and strings for the
// screen's text lines ("LT: ##:##:##  ##/##/####").
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace talven::platform {

// A numeric item keeps its precision: single-precision fields are formatted
// from their float value, double ones from their double value.
using PictureItem = std::variant<float, double, std::string>;

// Writes the items through the picture. Characters are code page 437 bytes.
//  - a run of "#" with an optional "." is a numeric field, rounded to the
//    places after the point, right-aligned, blank-padded; a value below 1
//    gets one "0" before the point when there is room; the minus sign takes
//    one place; a value too wide is written in full with "%" in front;
//  - "\", n blanks, "\" is a string field of width n + 2, left-aligned;
//  - "!" writes the first character of a string item;
//  - every other character is written as it stands.
std::string FormatPicture(std::string_view picture, std::span<const PictureItem> items);

}  // namespace talven::platform
