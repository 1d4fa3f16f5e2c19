// TODO: placeholders so that the tree builds while the layers are written;
// each definition moves to its own file when it is implemented.
#include "platform/cp437.h"
#include "platform/headless.h"
#include "platform/picture.h"
#include "platform/screen.h"
#include "platform/surface.h"
#include "platform/virtual_host.h"

namespace talven::platform {

const std::array<Rgb, 16> kPalette = {};
Surface::Surface() = default;
void Surface::Set(int, int, int) {}
void Surface::Fill(int) {}
void DrawEllipse(Surface&, float, float, float, float, const EllipseShape&) {}
void DrawLine(Surface&, float, float, float, float, float) {}
void DrawBox(Surface&, float, float, float, float, float) {}
void FloodFill(Surface&, float, float, float, float) {}
std::optional<long long> RoundCoordinate(double) { return std::nullopt; }
std::string FormatPicture(std::string_view, std::span<const PictureItem>) { return {}; }
Screen::Screen() = default;
void Screen::SetGraphicsMode() {}
void Screen::SetTextMode() {}
void Screen::ClearScreen() {}
void Screen::MoveCursor(float, float) {}
void Screen::SetTextColour(float) {}
void Screen::PrintText(std::string_view, LineEnd) {}
void Screen::TabTo(float) {}
void Screen::PrintUsing(std::string_view, std::initializer_list<PictureItem>, LineEnd) {}
void Screen::EndLine() {}
std::uint8_t Screen::CharAt(int, int) const { return 32; }
std::string Screen::TextAsUtf8() const { return {}; }
std::string WaitForKey(Screen&, Host&) { return {}; }
std::string InputLine(Screen&, Host&, std::string_view) { return {}; }
std::optional<float> InputNumber(Screen&, Host&, std::string_view) { return std::nullopt; }
bool WritePng(const Surface&, const std::string&, std::string& error) { error = "not built"; return false; }
bool WriteTextFile(const std::string&, const std::string&, std::string& error) { error = "not built"; return false; }
std::string Cp437ToUtf8(std::string_view) { return {}; }
bool VirtualClock::Set(std::string_view) { return false; }
void VirtualClock::Advance(double) {}
std::int64_t VirtualClock::MillisecondsToNextSecond() const { return 1000; }
ClockReading VirtualClock::Read() const { return {"01-01-2000", "00:00:00"}; }
void KeyQueue::PushText(std::string_view) {}
std::string KeyQueue::Pop() { return {}; }
void VirtualHost::Idle(const Screen&) { stopped_ = true; }

}  // namespace talven::platform

namespace talven::platform {
ClockReading ReadLocalClock() { return {"01-01-2000", "00:00:00"}; }
}  // namespace talven::platform
