#include "platform/web_host.h"

#include <emscripten.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include "platform/browser_keys.h"
#include "platform/number_text.h"
#include "platform/text_lines.h"

// The page's side of the host lives in the page (talvenPage, see
// web_page.html); these calls hand it pixels, colours and files and take its
// keys. A file's bytes cross as one character code per byte.

// The next key name pressed or sent by a button into name (UTF-8); its
// length, 0 when none waits.
EM_JS(int, talven_take_key, (char* name, int size), {
  const key = talvenPage.takeKey();
  return key === null ? 0 : stringToUTF8(key, name, size);
});

EM_JS(void, talven_show, (const unsigned char* pixels, int count), {
  talvenPage.show(HEAPU8.subarray(pixels, pixels + count));
});

EM_JS(void, talven_use_colours, (const unsigned char* rgb), {
  talvenPage.useColours(Array.from(HEAPU8.subarray(rgb, rgb + 48)));
});

// Resolves after ms milliseconds (never for a negative ms) or at once when
// a key is pressed or already waits.
EM_ASYNC_JS(void, talven_wait, (int ms), { await talvenPage.wait(ms); });

// The text is UTF-8.
EM_ASYNC_JS(void, talven_wait_restart, (const char* text, int length), {
  await talvenPage.ended(UTF8ToString(text, length));
});

// The stored text of a file as its UTF-8 bytes: their count; -1 when none
// is stored, -2 when they would not fit, -3 when the storage could not be
// read (the page has said so).
EM_JS(int, talven_load, (const char* name, char* bytes, int size), {
  const s = talvenPage.load(UTF8ToString(name));
  if (s === false) return -3;
  if (s === null) return -1;
  const encoded = new TextEncoder().encode(s);
  if (encoded.length > size) return -2;
  HEAPU8.set(encoded, bytes);
  return encoded.length;
});

// The bytes stored as the text they are in UTF-8, whole; 0 when they are
// not UTF-8 and nothing was stored.
EM_JS(int, talven_store, (const char* name, const char* bytes, int length), {
  let text;
  try {
    text = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(HEAPU8.subarray(bytes, bytes + length));
  } catch (e) {
    return 0;
  }
  talvenPage.store(UTF8ToString(name), text);
  return 1;
});

EM_JS(void, talven_notice, (const char* text), { talvenPage.notice(UTF8ToString(text)); });

EM_JS(void, talven_forget_clock_setting, (), { talvenPage.forgetClockSetting(); });

EM_JS(double, talven_device_hours_to_universal, (const char* moment), {
  return talvenPage.deviceHoursToUniversal(UTF8ToString(moment));
});

EM_JS(void, talven_offset_changed, (double hours, double before), { talvenPage.offsetChanged(hours, before); });

EM_JS(int, talven_offset_wanted, (), { return talvenPage.offsetWanted() ? 1 : 0; });

// NaN when none is wanted.
EM_JS(double, talven_take_wanted_offset, (), {
  const hours = talvenPage.takeWantedOffset();
  return hours === null ? NaN : hours;
});

EM_JS(int, talven_key_waiting, (), { return talvenPage.keyWaiting() ? 1 : 0; });

// The site the observer gave on the page, as typed: its length, or -1 when
// none is waiting.
EM_JS(int, talven_take_wanted_site, (char* text, int size), {
  const site = talvenPage.takeWantedSite();
  return site === null ? -1 : stringToUTF8(site, text, size);
});

// Whether the observer asked for all of the next 24 hours in place of the
// night at the site, and whether that changed since last asked.
EM_JS(int, talven_whole_day, (), { return talvenPage.wholeDay() ? 1 : 0; });
EM_JS(int, talven_take_list_change, (), { return talvenPage.takeListChange() ? 1 : 0; });

// The list as WebOptions::eventsAt gives it.
EM_JS(void, talven_show_events, (const char* text), { talvenPage.showEvents(UTF8ToString(text)); });

// The field's figure ("" for none) and the line on the moons outside it,
// both UTF-8.
EM_JS(void, talven_show_field, (const char* figure, const char* outside), {
  talvenPage.showField(UTF8ToString(figure), UTF8ToString(outside));
});

EM_JS(void, talven_field_complaint, (const char* text), { talvenPage.fieldComplaint(UTF8ToString(text)); });

// The form's three values as sent, one a line, into text (UTF-8): their
// length, or -1 when the form was not sent since.
EM_JS(int, talven_take_wanted_field, (char* text, int size), {
  const wanted = talvenPage.takeWantedField();
  return wanted === null ? -1 : stringToUTF8(wanted, text, size);
});

EM_JS(void, talven_show_title, (const char* title), { talvenPage.showTitle(UTF8ToString(title)); });

EM_JS(void, talven_following, (int on), { talvenPage.following(on !== 0); });

EM_JS(int, talven_clock_setting, (char* text, int size), {
  const value = talvenPage.clockSetting();
  return value === null ? 0 : stringToUTF8(value, text, size);
});

namespace talven::platform {

namespace {

// The configuration and preferences files are a few lines.
constexpr int kLargestKeptFile = 64 * 1024;

// Milliseconds until the computer's clock shows its next second, one more so
// that the wait ends just after the change.
int MillisecondsToNextSecond() {
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
  return static_cast<int>(1000 - ms % 1000) + 1;
}

std::optional<std::string> ReadWhole(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

}  // namespace

std::string PageClockSetting() {
  char text[64];
  const int length = talven_clock_setting(text, sizeof text);
  return std::string(text, static_cast<std::size_t>(length));
}

void ShowNotice(const std::string& text) { talven_notice(text.c_str()); }

void ForgetPageClockSetting() { talven_forget_clock_setting(); }

float DeviceHoursToUniversal(const std::optional<ClockReading>& at) {
  const std::string moment = at ? at->date + " " + at->time : "";
  return static_cast<float>(talven_device_hours_to_universal(moment.c_str()));
}

WebHost::WebHost(WebOptions options)
    : options_(std::move(options)), deviceHours_(DeviceHoursToUniversal(options_.stillClock)) {}

bool WebHost::StopRequested() const { return talven_offset_wanted() != 0; }

std::optional<float> WebHost::TakeWantedOffset() {
  const double hours = talven_take_wanted_offset();
  if (std::isnan(hours)) return std::nullopt;
  return static_cast<float>(hours);
}

void WebHost::NoticeOnce(const std::string& name, const std::string& text) {
  if (noticed_.insert(name).second) ShowNotice(text);
}

bool WebHost::RestoreFile(const std::string& name) {
  std::string bytes(kLargestKeptFile, '\0');
  const int length = talven_load(name.c_str(), bytes.data(), kLargestKeptFile);
  if (length == -2) {
    NoticeOnce(name, "The stored " + name + " is larger than 64 KB, more than the program's files ever are: it is " +
                         "kept as it is, and what this session changes in it is kept only until this page is closed.");
  }
  // What the storage holds but the program cannot have is never stored
  // over: the session goes on without it.
  if (length <= -2) held_.insert(name);
  if (length < 0) return false;
  bytes.resize(static_cast<std::size_t>(length));
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << bytes;
  stored_[name] = bytes;
  return static_cast<bool>(out);
}

std::string WebHost::PollKey() {
  char name[64];
  for (int length = talven_take_key(name, sizeof name); length > 0; length = talven_take_key(name, sizeof name)) {
    std::string key = BrowserKey(std::string_view(name, static_cast<std::size_t>(length)));
    if (!key.empty()) return key;
  }
  return "";
}

ClockReading WebHost::ReadClock() { return options_.stillClock ? *options_.stillClock : ReadLocalClock(); }

void WebHost::Idle(const Screen& screen) {
  Show(screen);
  // A site or a choice saved changes what the list holds.
  if (StoreChangedFiles()) eventsStale_ = true;
  NoticeOffsetChange();
  talven_following(options_.stillClock ? 0 : 1);
  char site[128];
  if (const int length = talven_take_wanted_site(site, sizeof site); length >= 0) {
    if (options_.siteChosen) {
      const std::string problem = options_.siteChosen(std::string(site, static_cast<std::size_t>(length)));
      if (!problem.empty()) ShowNotice(problem);
    }
    StoreChangedFiles();
    eventsStale_ = true;
  }
  if (talven_take_list_change() != 0) eventsStale_ = true;
  // Nothing to list before the program has shown a moment (the prompt).
  if (eventsStale_ && momentShown_ && options_.eventsAt) {
    // The picture first: the browser paints it and a key already pressed
    // is answered before the day's events are searched (tens of
    // milliseconds); the program comes back here when it has nothing to do.
    talven_wait(0);
    if (talven_key_waiting() != 0) return;
    talven_show_events(
        options_.eventsAt(momentJulianDateUt_, momentHoursToUniversal_, talven_whole_day() != 0).c_str());
    eventsStale_ = false;
    return;
  }
  // A clock that stands still shows nothing new by itself: only a key wakes.
  talven_wait(options_.stillClock ? -1 : MillisecondsToNextSecond());
}

void WebHost::ShowField(float fieldArcmin, const std::string& outside) {
  const std::string figure = fieldArcmin > 0 ? FixedText(fieldArcmin, 1) : "";
  talven_show_field(figure.c_str(), outside.c_str());
}

std::optional<float> WebHost::TakeWantedField() {
  char text[256];
  const int length = talven_take_wanted_field(text, sizeof text);
  if (length < 0 || !options_.fieldFrom) return std::nullopt;
  // The field, the telescope and the eyepiece, a line each.
  TextLines lines(std::string_view(text, static_cast<std::size_t>(length)));
  const auto nextLine = [&lines] {
    const std::optional<TextLine> line = lines.Next();
    return line ? std::string(line->text) : std::string();
  };
  const std::string fieldText = nextLine();
  const std::string telescope = nextLine();
  const std::string eyepiece(lines.Rest());
  std::string complaint;
  const std::optional<float> field = options_.fieldFrom(fieldText, telescope, eyepiece, complaint);
  talven_field_complaint(complaint.c_str());
  return field;
}

void WebHost::ShowTitle(const std::string& title) {
  Host::ShowTitle(title);
  talven_show_title(title.c_str());
}

void WebHost::ShowMoment(double julianDateUt, float hoursToUniversal) {
  if (julianDateUt == momentJulianDateUt_ && hoursToUniversal == momentHoursToUniversal_) return;
  momentJulianDateUt_ = julianDateUt;
  momentHoursToUniversal_ = hoursToUniversal;
  momentShown_ = true;
  eventsStale_ = true;
}

// Daylight saving begins or ends, or the device travels: the program goes
// on with the offset it was given, and the page says once what changed.
void WebHost::NoticeOffsetChange() {
  const float now = DeviceHoursToUniversal(options_.stillClock);
  if (now == deviceHours_) return;
  talven_offset_changed(now, deviceHours_);
  deviceHours_ = now;
}

void WebHost::UseColours(const std::array<Rgb, 16>& colours) {
  std::array<unsigned char, 48> rgb{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    rgb[3 * i] = colours[i].r;
    rgb[3 * i + 1] = colours[i].g;
    rgb[3 * i + 2] = colours[i].b;
  }
  talven_use_colours(rgb.data());
  coloursChanged_ = true;
}

void WebHost::WaitForRestart(const Screen& screen, const std::string& text) {
  Show(screen);
  StoreChangedFiles();
  talven_following(0);
  talven_wait_restart(text.data(), static_cast<int>(text.size()));
  // Keys typed at the ended page are not for the next session.
  while (!PollKey().empty()) {
  }
}

// The page only shows the whole picture: converting its 300 thousand
// pixels takes about a millisecond, and only happens when it changed.
void WebHost::Show(const Screen& screen) {
  const Surface& surface = screen.Pixels();
  if (!coloursChanged_ && &surface == shownSurface_ && surface.Generation() == shownGeneration_) return;
  talven_show(surface.Data(), kSurfaceWidth * kSurfaceHeight);
  shownSurface_ = &surface;
  shownGeneration_ = surface.Generation();
  coloursChanged_ = false;
}

bool WebHost::StoreChangedFiles() {
  bool stored = false;
  for (const std::string& name : options_.keptFiles) {
    if (held_.contains(name)) continue;
    const std::optional<std::string> contents = ReadWhole(name);
    if (!contents) continue;
    const auto known = stored_.find(name);
    if (known != stored_.end() && known->second == *contents) continue;
    // Stored as it is or not at all, and said: the next start would
    // otherwise take an older file, or the sample, without a word.
    if (contents->size() > kLargestKeptFile) {
      NoticeOnce(name, name + " has grown past 64 KB, more than the browser's storage keeps of it: what changed " +
                           "in it is kept only until this page is closed.");
      continue;
    }
    if (talven_store(name.c_str(), contents->data(), static_cast<int>(contents->size())) == 0) {
      NoticeOnce(name, name + " is not UTF-8 text, which the browser's storage keeps: what changed in it is " +
                           "kept only until this page is closed.");
      continue;
    }
    stored_[name] = *contents;
    stored = true;
  }
  return stored;
}

}  // namespace talven::platform
