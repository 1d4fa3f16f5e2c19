// The colours of the observation screen, as indices of the 16-colour palette.
#pragma once

namespace talven {

inline constexpr float kBlack = 0;
// Only an intermediate fill: the repaint of the globe's half passes through it.
inline constexpr float kBlue = 1;
inline constexpr float kLightGrey = 7;
inline constexpr float kDarkGrey = 8;
inline constexpr float kWhite = 15;

}  // namespace talven
