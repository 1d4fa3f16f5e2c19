// The page: the surface shown on the canvas, keys from the browser and from
// the buttons under the picture, files kept in the browser's storage. Built
// only for the page (see the Makefile's web target).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/screen.h"

namespace talven::platform {

struct WebOptions {
  // A clock that stands still at this reading instead of the computer's.
  std::optional<ClockReading> stillClock;
  // Files of the working directory kept in the browser's storage.
  std::vector<std::string> keptFiles;
  // What comes next from a moment (Julian date UT), with the observer's
  // hours to UT: the list under the picture as JSON (night/page_list.h),
  // the night at the kept site or, with wholeDay, all of the next 24 hours.
  std::function<std::string(double julianDateUt, float hoursToUniversal, bool wholeDay)> eventsAt;
  // The site the observer gave on the page ("LAT,LON", "" for none): ""
  // when it is kept, else what was wrong with it.
  std::function<std::string(const std::string& siteText)> siteChosen;
  // The field the page's form gives, as the options --field, --telescope
  // and --eyepiece would (each "" when left empty): arcminutes, 0 for none;
  // nullopt with the complaint for values that give none.
  std::function<std::optional<float>(const std::string& field, const std::string& telescope,
                                     const std::string& eyepiece, std::string& complaint)>
      fieldFrom;
};

// The page's own setting of the clock (the address's "clock" parameter,
// "MM-DD-YYYY HH:MM:SS"); "" when it has none.
std::string PageClockSetting();

// A line on the page above the buttons, for what the observer should know.
void ShowNotice(const std::string& text);

// Drops the clock setting from the page's address (after it was refused).
void ForgetPageClockSetting();

// The hours to add to the device's local time to get UT, daylight saving
// included: now, or at the still clock's moment when there is one.
float DeviceHoursToUniversal(const std::optional<ClockReading>& at);

class WebHost final : public Host {
 public:
  explicit WebHost(WebOptions options);

  // The kept file as the browser's storage holds it, into the working
  // directory; false for a file it does not hold. One stored over 64 KB
  // (said once on the page) or one the storage could not read is not
  // restored, and is kept: what the session writes under its name is never
  // stored over it.
  bool RestoreFile(const std::string& name);

  std::string PollKey() override;
  ClockReading ReadClock() override;
  // Shows what changed, stores what the program wrote, and waits without
  // using the processor for the next key or (on the running clock) the
  // next second.
  void Idle(const Screen& screen) override;
  // True once the observer took the device's new offset from the page's
  // notice: the session ends so that it can start again with it.
  bool StopRequested() const override;
  // The offset the observer took that way, once.
  std::optional<float> TakeWantedOffset();
  void UseColours(const std::array<Rgb, 16>& colours) override;
  void ShowMoment(double julianDateUt, float hoursToUniversal) override;
  // The field's figure and the moons outside it beside the form.
  void ShowField(float fieldArcmin, const std::string& outside) override;
  // What the form was sent with, once, read through WebOptions::fieldFrom;
  // a complaint goes beside the form instead.
  std::optional<float> TakeWantedField() override;
  // The page's title, as a window's title bar shows the model.
  void ShowTitle(const std::string& title) override;

  // The session has ended: the last screen stays with the text under it
  // and a button to start again; returns when it is pressed.
  void WaitForRestart(const Screen& screen, const std::string& text);

 private:
  void Show(const Screen& screen);
  // True when a file was stored.
  bool StoreChangedFiles();
  void NoticeOffsetChange();
  void NoticeOnce(const std::string& name, const std::string& text);

  WebOptions options_;
  std::map<std::string, std::string> stored_;  // file contents as last stored
  std::set<std::string> held_;                 // stored, but not restored
  std::set<std::string> noticed_;              // files said once on the page
  std::uint64_t shownGeneration_ = 0;
  const Surface* shownSurface_ = nullptr;
  bool coloursChanged_ = true;
  float deviceHours_;  // the device's offset when last looked at
  double momentJulianDateUt_ = 0;
  float momentHoursToUniversal_ = 0;
  bool momentShown_ = false;
  bool eventsStale_ = false;
};

}  // namespace talven::platform
