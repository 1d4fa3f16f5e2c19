// A clock that only moves when told to and keys queued in advance: what tests
// and headless sessions run the program on.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace talven::platform {

class VirtualClock {
 public:
  // "MM-DD-YYYY HH:MM:SS"; false (and no change) when malformed or not a real
  // calendar moment.
  bool Set(std::string_view text);
  void SetMilliseconds(std::int64_t sinceEpochMs) { nowMs_ = sinceEpochMs; }
  void Advance(double seconds);
  std::int64_t Milliseconds() const { return nowMs_; }
  // Milliseconds until the clock's second next changes.
  std::int64_t MillisecondsToNextSecond() const;
  ClockReading Read() const;

 private:
  std::int64_t nowMs_ = 0;  // since 1970-01-01 00:00:00 of the local calendar
};

// Keys queued by the caller; an extended key is one two-character string.
class KeyQueue {
 public:
  void Push(std::string key) { keys_.push_back(std::move(key)); }
  // Each character of the text becomes one key.
  void PushText(std::string_view text);
  std::string Pop();
  bool Empty() const { return keys_.empty(); }

 private:
  std::deque<std::string> keys_;
};

// Host for tests: queued keys and a virtual clock. Idle advances the clock to
// its next second; once the queue is empty and the host was told to stop when
// idle with no keys (the default), a blocking wait ends the session.
class VirtualHost : public Host {
 public:
  VirtualClock clock;
  KeyQueue keys;
  bool stopWhenOutOfKeys = true;
  int idleCalls = 0;
  // The colours the program last asked the screen to be shown in.
  std::array<Rgb, 16> colours = kPalette;

  std::string PollKey() override { return keys.Pop(); }
  ClockReading ReadClock() override { return clock.Read(); }
  void Idle(const Screen& screen) override;
  bool StopRequested() const override { return stopped_; }
  void RequestStop() { stopped_ = true; }
  void UseColours(const std::array<Rgb, 16>& shown) override { colours = shown; }

 private:
  bool stopped_ = false;
};

}  // namespace talven::platform
