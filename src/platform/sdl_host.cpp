#include "platform/sdl_host.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <iostream>
#include <vector>

#include "platform/sdl_window_logic.h"

namespace talven::platform {

namespace {

// Used when the display does not say how often it refreshes.
constexpr int kDefaultRefreshHz = 60;

using SteadyClock = std::chrono::steady_clock;

// Milliseconds until the computer's clock shows its next second, one more so
// that the wait ends just after the change rather than just before it.
int MillisecondsToNextSecond() {
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
  return static_cast<int>(1000 - ms % 1000) + 1;
}

// Starts SDL's video on a real display. Left to itself SDL falls back to an
// offscreen driver when there is none, which would run the program unseen;
// so unless SDL_VIDEODRIVER names a driver, only the displays the environment
// points to are tried.
bool InitVideo(std::string& error) {
  const char* forced = SDL_getenv("SDL_VIDEODRIVER");
  if (forced != nullptr && *forced != '\0') {
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    error = SDL_GetError();
    return false;
  }
  // Each driver with the variable that names its display.
  struct Candidate {
    const char* driver;
    const char* variable;
  };
  std::vector<Candidate> candidates;
  for (const Candidate c : {Candidate{"x11", "DISPLAY"}, Candidate{"wayland", "WAYLAND_DISPLAY"}}) {
    const char* value = SDL_getenv(c.variable);
    if (value != nullptr && *value != '\0') candidates.push_back(c);
  }
  if (candidates.empty() && std::filesystem::exists("/dev/dri")) candidates.push_back({"KMSDRM", nullptr});
  if (candidates.empty()) {
    error = "no display: DISPLAY and WAYLAND_DISPLAY are not set";
    return false;
  }
  for (const Candidate& c : candidates) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, c.driver);
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    error = c.variable == nullptr ? std::string(SDL_GetError())
                                  : std::string(c.variable) + "=" + SDL_getenv(c.variable) +
                                        " cannot be opened: " + SDL_GetError();
  }
  return false;
}

// One area of the picture into a 32-bit window surface, each picture pixel
// becoming scale x scale window pixels; the parts outside the window (a
// window smaller than the picture) are left out.
void CopyScaled(const std::uint8_t* pixels, const PictureRect& area, const PictureRect& place, int scale,
                const std::array<std::uint32_t, 16>& colours, SDL_Surface& target) {
  const int left = std::max(place.x + area.x * scale, 0);
  const int right = std::min(place.x + (area.x + area.width) * scale, target.w);
  if (left >= right) return;
  for (int y = area.y; y < area.y + area.height; ++y) {
    const std::uint8_t* source = pixels + static_cast<std::ptrdiff_t>(y) * kSurfaceWidth;
    for (int copy = 0; copy < scale; ++copy) {
      const int windowY = place.y + y * scale + copy;
      if (windowY < 0 || windowY >= target.h) continue;
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target.pixels) +
                                                   static_cast<std::ptrdiff_t>(windowY) * target.pitch);
      for (int windowX = left; windowX < right; ++windowX) {
        row[windowX] = colours[source[(windowX - place.x) / scale] & 0x0F];
      }
    }
  }
}

SDL_Rect ClipToWindow(const PictureRect& area, const PictureRect& place, int scale, const SDL_Surface& target) {
  const int left = std::max(place.x + area.x * scale, 0);
  const int top = std::max(place.y + area.y * scale, 0);
  const int right = std::min(place.x + (area.x + area.width) * scale, target.w);
  const int bottom = std::min(place.y + (area.y + area.height) * scale, target.h);
  return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

class SdlHost final : public Host {
 public:
  SdlHost(const Screen& screen, const WindowOptions& options) : screen_(&screen), options_(options) {}
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // The window is only hidden, and SDL is not shut down: the process ends
  // right after. SDL's X11 backend wakes its own event wait by sending the
  // window an event over a second connection to the display; one sent just
  // before the window is destroyed can reach the server afterwards, and
  // closing that connection in SDL_Quit then receives a BadWindow error,
  // which Xlib answers by ending the process with code 1.
  ~SdlHost() override {
    if (fallbackSource_ != nullptr) SDL_FreeSurface(fallbackSource_);
    if (window_ != nullptr) SDL_HideWindow(window_);
  }

  bool Open(std::string& error);

  std::string PollKey() override {
    Pump();
    ShowIfDue();
    if (stopped_ || keys_.empty()) return "";
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
  }

  ClockReading ReadClock() override {
    return options_.stillClock ? *options_.stillClock : ReadLocalClock();
  }

  void Idle(const Screen& screen) override {
    screen_ = &screen;
    Pump();
    ShowIfDue();
    if (stopped_ || !keys_.empty()) return;
    int timeoutMs = MillisecondsToNextSecond();
    if (ShowPending()) timeoutMs = std::min(timeoutMs, MillisecondsToNextFrame());
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeoutMs) != 0) {
      Handle(event);
      Pump();
    }
    ShowIfDue();
  }

  bool StopRequested() const override { return stopped_; }
  bool Failed() const override { return failed_; }
  void ShowTitle(const std::string& title) override {
    Host::ShowTitle(title);
    SDL_SetWindowTitle(window_, title.c_str());
  }

  void UseColours(const std::array<Rgb, 16>& colours) override {
    colours_ = colours;
    if (fallbackSource_ != nullptr) {
      SDL_FreeSurface(fallbackSource_);
      fallbackSource_ = nullptr;
    }
    windowDirty_ = true;
  }

 private:
  void Pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) Handle(event);
  }

  void Handle(const SDL_Event& event);
  void ToggleFullscreen();

  bool ShowPending() const {
    return windowDirty_ || screen_->Pixels().Generation() != shownGeneration_;
  }

  int MillisecondsToNextFrame() const {
    const auto left = lastShown_ + frameInterval_ - SteadyClock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
    return static_cast<int>(std::clamp<long long>(ms + 1, 0, 1000));
  }

  // Shows the surface when it changed since it was last shown, but at most
  // once per display refresh: the program may change it many times a second.
  void ShowIfDue() {
    if (stopped_ || !ShowPending()) return;
    const auto now = SteadyClock::now();
    if (!windowDirty_ && now - lastShown_ < frameInterval_) return;
    Show(now);
  }

  void Show(SteadyClock::time_point now);
  bool BlitThroughSdl(const std::uint8_t* pixels, const std::vector<PictureRect>& areas,
                      const PictureRect& place, int scale, SDL_Surface& target);
  void Fail(const char* what);

  const Screen* screen_;
  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  // The picture last sent to the display, to find what changed since.
  std::vector<std::uint8_t> shown_ = std::vector<std::uint8_t>(kSurfaceWidth * kSurfaceHeight);
  // An indexed copy of the surface, only for window pixel formats other than
  // 32 bits, which SDL then converts.
  SDL_Surface* fallbackSource_ = nullptr;
  std::deque<std::string> keys_;
  std::array<Rgb, 16> colours_ = kPalette;
  std::uint64_t shownGeneration_ = 0;
  SteadyClock::time_point lastShown_{};
  SteadyClock::duration frameInterval_ = std::chrono::microseconds(1'000'000 / kDefaultRefreshHz);
  bool windowDirty_ = true;
  bool fullscreen_ = false;
  bool stopped_ = false;
  bool failed_ = false;
};

bool SdlHost::Open(std::string& error) {
  if (!InitVideo(error)) return false;
  // On X11 the window's own pixels are written directly (see Show); SDL
  // would otherwise route them through an OpenGL texture, which on a machine
  // without a graphics card means a software renderer busy on every change.
  // The other drivers have no such direct path and keep the texture.
  if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  int scale = options_.scale;
  SDL_Rect desktop{0, 0, kSurfaceWidth, kSurfaceHeight};
  if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) {
    desktop = {0, 0, kSurfaceWidth, kSurfaceHeight};
  }
  if (scale == 0) scale = FitScale(desktop.w, desktop.h);
  window_ = SDL_CreateWindow("talven", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kSurfaceWidth * scale, kSurfaceHeight * scale,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (window_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kSurfaceWidth, kSurfaceHeight);
  if (options_.scale == 0) {
    // The usable desktop includes the space the title bar and frame take:
    // step down while the framed window would not fit. The window manager
    // tells the frame's size only once it has taken the window over, so
    // that is waited for a moment (no frame at all, without one).
    int top = 0, left = 0, bottom = 0, right = 0;
    int known = SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(500);
    while (known == 0 && top == 0 && left == 0 && bottom == 0 && right == 0 && SteadyClock::now() < deadline) {
      SDL_Delay(10);
      SDL_PumpEvents();
      known = SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);
    }
    if (known == 0) {
      while (scale > 1 && (kSurfaceWidth * scale + left + right > desktop.w ||
                           kSurfaceHeight * scale + top + bottom > desktop.h)) {
        --scale;
      }
      SDL_SetWindowSize(window_, kSurfaceWidth * scale, kSurfaceHeight * scale);
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  }
  SDL_DisplayMode mode;
  if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) {
    frameInterval_ = std::chrono::microseconds(1'000'000 / mode.refresh_rate);
  }
  SDL_StartTextInput();
  return true;
}

void SdlHost::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:  // the window closed, or SIGINT / SIGTERM through SDL's handlers
      stopped_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: stopped_ = true; break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: windowDirty_ = true; break;
        default: break;
      }
      break;
    case SDL_TEXTINPUT:
      for (const char c : TextToKeys(event.text.text)) keys_.emplace_back(1, c);
      break;
    case SDL_KEYDOWN: {
      const KeyPress press = TranslateKeyDown(event.key.keysym.sym, event.key.keysym.mod);
      switch (press.action) {
        case KeyAction::Key: keys_.push_back(press.key); break;
        case KeyAction::ToggleFullscreen:
          if (event.key.repeat == 0) ToggleFullscreen();
          break;
        case KeyAction::Stop: stopped_ = true; break;
        case KeyAction::Ignore: break;
      }
      break;
    }
    default: break;
  }
}

void SdlHost::ToggleFullscreen() {
  const Uint32 flags = fullscreen_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (SDL_SetWindowFullscreen(window_, flags) != 0) {
    // The window stays as it is; nothing the program shows is lost.
    std::cerr << "talven: fullscreen: " << SDL_GetError() << "\n";
    return;
  }
  fullscreen_ = !fullscreen_;
  windowDirty_ = true;
}

// The surface goes straight into the window's own pixels, scaled by whole
// pixels: a software path that costs little, since usually only the few
// areas that changed are converted and sent to the display.
void SdlHost::Show(SteadyClock::time_point now) {
  const Surface& surface = screen_->Pixels();
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (target == nullptr) return Fail("window surface");
  const PictureRect place = PlacePicture(target->w, target->h);
  const int scale = place.width / kSurfaceWidth;
  std::vector<PictureRect> areas;
  if (windowDirty_) {
    if (SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0)) != 0) return Fail("clearing");
    areas.push_back({0, 0, kSurfaceWidth, kSurfaceHeight});
  } else {
    areas = ChangedAreas(shown_.data(), surface.Data());
  }
  if (target->format->BytesPerPixel == 4) {
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return Fail("locking");
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
      colours[i] = SDL_MapRGB(target->format, colours_[i].r, colours_[i].g, colours_[i].b);
    }
    for (const PictureRect& area : areas) CopyScaled(surface.Data(), area, place, scale, colours, *target);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  } else if (!BlitThroughSdl(surface.Data(), areas, place, scale, *target)) {
    return Fail("drawing");
  }
  std::vector<SDL_Rect> rects;
  if (windowDirty_) {
    rects.push_back({0, 0, target->w, target->h});
  } else {
    for (const PictureRect& area : areas) {
      rects.push_back(ClipToWindow(area, place, scale, *target));
    }
  }
  if (!rects.empty() && SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) != 0) {
    return Fail("showing");
  }
  std::memcpy(shown_.data(), surface.Data(), shown_.size());
  shownGeneration_ = surface.Generation();
  windowDirty_ = false;
  lastShown_ = now;
}

bool SdlHost::BlitThroughSdl(const std::uint8_t* pixels, const std::vector<PictureRect>& areas,
                             const PictureRect& place, int scale, SDL_Surface& target) {
  if (fallbackSource_ == nullptr) {
    fallbackSource_ = SDL_CreateRGBSurfaceWithFormat(0, kSurfaceWidth, kSurfaceHeight, 8, SDL_PIXELFORMAT_INDEX8);
    if (fallbackSource_ == nullptr) return false;
    std::array<SDL_Color, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
      colours[i] = {colours_[i].r, colours_[i].g, colours_[i].b, 255};
    }
    if (SDL_SetPaletteColors(fallbackSource_->format->palette, colours.data(), 0, 16) != 0) return false;
  }
  for (int y = 0; y < kSurfaceHeight; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(fallbackSource_->pixels) + static_cast<std::ptrdiff_t>(y) * fallbackSource_->pitch,
                pixels + static_cast<std::ptrdiff_t>(y) * kSurfaceWidth, kSurfaceWidth);
  }
  for (const PictureRect& area : areas) {
    SDL_Rect from{area.x, area.y, area.width, area.height};
    SDL_Rect to{place.x + area.x * scale, place.y + area.y * scale, area.width * scale, area.height * scale};
    if (SDL_BlitScaled(fallbackSource_, &from, &target, &to) != 0) return false;
  }
  return true;
}

// A window that can no longer show the surface ends the session, saying why.
void SdlHost::Fail(const char* what) {
  std::cerr << "talven: the window failed (" << what << "): " << SDL_GetError() << "\n";
  stopped_ = true;
  failed_ = true;
}

}  // namespace

std::unique_ptr<Host> OpenWindowHost(const Screen& screen, const WindowOptions& options,
                                     std::string& error) {
  auto host = std::make_unique<SdlHost>(screen, options);
  if (!host->Open(error)) {
    host.reset();
    SDL_Quit();  // no window has been shown, so nothing can be in flight
    return nullptr;
  }
  return host;
}

std::unique_ptr<Host> OpenWindowHost(const Screen& screen, std::string& error) {
  return OpenWindowHost(screen, WindowOptions{}, error);
}

}  // namespace talven::platform
