// TODO: placeholders so that the tree builds while the layers are written;
// each definition moves to its own file when it is implemented.
#include "platform/headless.h"
#include "platform/screen.h"
#include "platform/virtual_host.h"

namespace talven::platform {

std::string WaitForKey(Screen&, Host&) { return {}; }
std::string InputLine(Screen&, Host&, std::string_view) { return {}; }
std::optional<float> InputNumber(Screen&, Host&, std::string_view) { return std::nullopt; }
bool WritePng(const Surface&, const std::string&, std::string& error) { error = "not built"; return false; }
bool WriteTextFile(const std::string&, const std::string&, std::string& error) { error = "not built"; return false; }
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
