// The window's decisions that need no display: keys, scale and placement,
// the areas sent to the display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/sdl_window_logic.h"
#include "platform/surface.h"

namespace talven::platform {
namespace {

TEST(WindowKeys, KeysThatTypeNothingBecomeControlCharactersOrExtendedKeys) {
  struct Case {
    SDL_Keycode key;
    std::uint16_t modifiers;
    KeyAction action;
    std::string text;
  };
  const std::vector<Case> cases = {
      {SDLK_RETURN, KMOD_NONE, KeyAction::Key, "\r"},
      {SDLK_KP_ENTER, KMOD_NONE, KeyAction::Key, "\r"},
      {SDLK_BACKSPACE, KMOD_NONE, KeyAction::Key, "\b"},
      {SDLK_ESCAPE, KMOD_NONE, KeyAction::Key, "\x1b"},
      {SDLK_UP, KMOD_NONE, KeyAction::Key, std::string("\0\x48", 2)},
      {SDLK_LEFT, KMOD_NONE, KeyAction::Key, std::string("\0\x4b", 2)},
      {SDLK_F1, KMOD_NONE, KeyAction::Key, std::string("\0\x3b", 2)},
      {SDLK_DELETE, KMOD_NONE, KeyAction::Key, std::string("\0\x53", 2)},
      {SDLK_F11, KMOD_NONE, KeyAction::ToggleFullscreen, ""},
      {SDLK_RETURN, KMOD_LALT, KeyAction::ToggleFullscreen, ""},
      {SDLK_c, KMOD_LCTRL, KeyAction::Stop, ""},
      // Ctrl with another letter types nothing and is a control character.
      {SDLK_a, KMOD_LCTRL, KeyAction::Key, "\x01"},
      {SDLK_z, KMOD_RCTRL | KMOD_LSHIFT, KeyAction::Key, "\x1a"},
      {SDLK_a, KMOD_LCTRL | KMOD_LALT, KeyAction::Ignore, ""},
      // The keypad: with Num Lock its digits come as text; without, its keys
      // are the ones printed on them.
      {SDLK_KP_1, KMOD_NUM, KeyAction::Ignore, ""},
      {SDLK_KP_1, KMOD_NONE, KeyAction::Key, std::string("\0\x4f", 2)},
      {SDLK_KP_8, KMOD_NONE, KeyAction::Key, std::string("\0\x48", 2)},
      {SDLK_KP_PERIOD, KMOD_NONE, KeyAction::Key, std::string("\0\x53", 2)},
      {SDLK_KP_ENTER, KMOD_NUM, KeyAction::Key, "\r"},
      // Characters come as text; on their own the modifiers are no key.
      {SDLK_c, KMOD_NONE, KeyAction::Ignore, ""},
      {SDLK_z, KMOD_LSHIFT, KeyAction::Ignore, ""},
      {SDLK_LSHIFT, KMOD_LSHIFT, KeyAction::Ignore, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const KeyPress press = TranslateKeyDown(c.key, c.modifiers);
    EXPECT_EQ(press.action, c.action);
    EXPECT_EQ(press.key, c.text);
  }
}

TEST(WindowKeys, TypedTextBecomesOneCodePage437KeyPerCharacter) {
  EXPECT_EQ(TextToKeys("Zz3"), "Zz3");
  EXPECT_EQ(TextToKeys("\xc3\xa4"), std::string(1, static_cast<char>(0x84)));  // a with diaeresis
  EXPECT_EQ(TextToKeys("\xc2\xb0"), std::string(1, kDegreeSign));
  // Characters the set lacks, malformed and cut-off UTF-8 are dropped.
  EXPECT_EQ(TextToKeys("a\xe2\x82\xac" "b"), "ab");  // euro sign
  EXPECT_EQ(TextToKeys("a\xff" "b\xc3"), "ab");
}

TEST(WindowGeometry, PictureKeepsAWholeScaleCentredInAnyWindow) {
  struct Case {
    int width, height;
    PictureRect place;
  };
  const std::vector<Case> cases = {
      {640, 480, {0, 0, 640, 480}},
      {1279, 959, {319, 239, 640, 480}},  // one pixel short of scale 2
      {1280, 960, {0, 0, 1280, 960}},
      {1920, 1080, {320, 60, 1280, 960}},  // height decides
      {3000, 500, {1180, 10, 640, 480}},   // width is no help
      {320, 200, {-160, -140, 640, 480}},  // never below scale 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const PictureRect place = PlacePicture(c.width, c.height);
    EXPECT_EQ(place.x, c.place.x);
    EXPECT_EQ(place.y, c.place.y);
    EXPECT_EQ(place.width, c.place.width);
    EXPECT_EQ(place.height, c.place.height);
  }
}

TEST(WindowUpdates, OnlyTheChangedBandsAreSentEachFromFirstToLastChange) {
  std::vector<std::uint8_t> before(kSurfaceWidth * kSurfaceHeight, 0);
  std::vector<std::uint8_t> after = before;
  EXPECT_TRUE(ChangedAreas(before.data(), after.data()).empty());
  after[17 * kSurfaceWidth + 5] = 15;     // band 1 (rows 16 to 31)
  after[30 * kSurfaceWidth + 100] = 7;    // the same band, further right
  after[479 * kSurfaceWidth + 639] = 8;   // the last pixel
  const auto areas = ChangedAreas(before.data(), after.data());
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[0].x, 5);
  EXPECT_EQ(areas[0].y, 16);
  EXPECT_EQ(areas[0].width, 96);
  EXPECT_EQ(areas[0].height, 16);
  EXPECT_EQ(areas[1].x, 639);
  EXPECT_EQ(areas[1].y, 464);
  EXPECT_EQ(areas[1].width, 1);
}

}  // namespace
}  // namespace talven::platform
