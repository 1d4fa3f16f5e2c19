// Where keys and time come from, and where the screen is shown: the real
// keyboard, clock and window for the program; a virtual clock and queued keys
// for tests and headless sessions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/surface.h"

namespace talven::platform {

class Screen;

// One reading of the local clock, as the program sees it.
struct ClockReading {
  std::string date;  // "MM-DD-YYYY"
  std::string time;  // "HH:MM:SS"
};

class Host {
 public:
  virtual ~Host() = default;

  // The next waiting key without waiting: "" when none waits, one character
  // for an ordinary key, two characters for an extended key.
  virtual std::string PollKey() = 0;

  // The local date and time from one reading of the clock.
  virtual ClockReading ReadClock() = 0;

  // Called when a pass of the program found nothing to do (no key, no new
  // second): a window shows the screen and sleeps until the next key or the
  // next clock second; a scripted session runs its next commands.
  virtual void Idle(const Screen& screen) = 0;

  // True once the session must end (window closed, signal, script finished).
  // Every loop that waits for a key gives up when it turns true.
  virtual bool StopRequested() const = 0;

  // True when the session ended because the host could not go on (a window
  // that can no longer be shown, a script's file that cannot be written):
  // the program then ends with code 1.
  virtual bool Failed() const { return false; }

  // The colours the sixteen indices are shown in from now on (the day or
  // the night palette); a host that shows the screen shows it again whole.
  virtual void UseColours(const std::array<Rgb, 16>& colours) { (void)colours; }

  // The moment the picture shows (Julian date, UT) and the hours the
  // observer adds to local time to get UT, at each drawing; a host that
  // lists what comes next (the page's events under the picture) follows it.
  virtual void ShowMoment(double julianDateUt, float hoursToUniversal) {
    (void)julianDateUt;
    (void)hoursToUniversal;
  }

  // The eyepiece's field (arcminutes, 0 for none) and the line saying which
  // moons stand outside it, at each drawing of the observation screen; a
  // host with a place for them beside the picture (the page) shows them.
  virtual void ShowField(float fieldArcmin, const std::string& outside) {
    (void)fieldArcmin;
    (void)outside;
  }

  // A field the observer set outside the keys (the page's form), once, in
  // arcminutes (0 for none); nullopt while none waits. Asked by the main
  // loop between keys only, so that it never lands in a dialog's reply.
  virtual std::optional<float> TakeWantedField() { return std::nullopt; }

  // The name a window shows in its title bar; a host without one keeps it
  // only to say what it was.
  virtual void ShowTitle(const std::string& title) { title_ = title; }
  const std::string& Title() const { return title_; }

 private:
  std::string title_ = "talven";
};

// The computer's local date and time, from one reading of its clock.
ClockReading ReadLocalClock();

// The hours the computer's own time zone adds to its local time to get
// Universal Time at a moment (seconds since 1970-01-01 00:00 UT), its summer
// time included: 5 in New York in January, 4 in July, -5.5 in Kolkata; 0
// where the zone cannot be read.
double ZoneHoursToUniversal(std::int64_t unixSeconds);

// The same for the computer's clock now.
double ZoneHoursToUniversalNow();

// Primitives over a host, as the program names them.
inline std::string PollKey(Host& host) { return host.PollKey(); }
inline std::string SystemDate(Host& host) { return host.ReadClock().date; }
inline std::string SystemTime(Host& host) { return host.ReadClock().time; }

}  // namespace talven::platform
