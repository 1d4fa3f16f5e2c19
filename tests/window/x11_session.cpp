/*
 * Starts child processes, one of them an Xvfb server, and drives an X display the way a user
 * would. XvfbServer::Start settles on a display name, XSession::Open connects to a display by
 * name, and FindWindow turns a process id into the window id that the focus, resize, close and
 * capture calls take. Synthetic keys go to whichever window holds the input focus, so Focus has to
 * come before them. Waiting is done by polling against a steady-clock deadline, and failure comes
 * back as an empty optional, false or 0.
 */
#include "window/x11_session.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace talven::window_test {

namespace {

using std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

// Inherited entries are filtered by name, then the caller's are appended. With "DISPLAY=:5" to
// set, an inherited "DISPLAY=:0" is dropped, so the child never sees both. A name that is both
// unset and set ends up set.
std::vector<std::string> ChildEnvironment(const Process::Options& options) {
  std::vector<std::string> result;
  const auto replaced = [&](const std::string& entry) {
    const std::string name = entry.substr(0, entry.find('='));
    for (const std::string& unset : options.unsetEnvironment) {
      if (unset == name) return true;
    }
    for (const std::string& set : options.setEnvironment) {
      if (set.substr(0, set.find('=')) == name) return true;
    }
    return false;
  };
  for (char** e = environ; *e != nullptr; ++e) {
    if (!replaced(*e)) result.emplace_back(*e);
  }
  result.insert(result.end(), options.setEnvironment.begin(), options.setEnvironment.end());
  return result;
}

// The result points into the strings' own buffers, so the vector must outlive it and stay
// unchanged until the spawn is done. The closing null is how posix_spawnp finds the end of each
// list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

// Needs at least one element in argv, since the first names the program. An output without a file
// goes to /dev/null, and a named file is truncated first.
std::optional<Process> Process::Start(const std::vector<std::string>& argv, const Options& options,
                                      std::string& error) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string out = options.stdoutFile.empty() ? "/dev/null" : options.stdoutFile.string();
  const std::string err = options.stderrFile.empty() ? "/dev/null" : options.stderrFile.string();
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in the order they were added, so relative output paths are resolved before
  // the child changes directory.
  if (!options.workingDirectory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());
  }
  std::vector<std::string> args = argv;
  std::vector<std::string> env = ChildEnvironment(options);
  auto argPointers = Pointers(args);
  auto envPointers = Pointers(env);
  pid_t pid = -1;
  const int fault = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argPointers.data(), envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, which is why errno is not consulted.
  if (fault != 0) {
    error = "cannot start " + argv[0] + ": " + std::strerror(fault);
    return std::nullopt;
  }
  return Process(pid);
}

// A child not yet reaped is killed and then waited for, so that it leaves no zombie. Once status_
// is set the pid may already belong to another process and must not be signalled.
Process::~Process() {
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
}

void Process::Signal(int signal) const {
  if (pid_ > 0 && !status_) kill(pid_, signal);
}

// Returns the exit code, or -1 minus the signal number: exit(3) gives 3, death by SIGKILL (9)
// gives -10. An empty result means the time ran out. The status is kept, because a child can be
// reaped only once; later calls return it at once. A timeout of zero still checks one time.
std::optional<int> Process::WaitForExit(milliseconds timeout) {
  const auto deadline = SteadyClock::now() + timeout;
  while (!status_) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1 - WTERMSIG(status);
      break;
    }
    if (SteadyClock::now() >= deadline) break;
    std::this_thread::sleep_for(milliseconds(5));
  }
  return status_;
}

std::optional<XvfbServer> XvfbServer::Start(int width, int height, std::string& error) {
  // Xvfb picks a free display number itself and writes it to this pipe.
  int channel[2];
  if (pipe(channel) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return std::nullopt;
  }
  // Only the read end is closed on exec; Xvfb has to inherit the write end, whose number it gets
  // on its command line.
  fcntl(channel[0], F_SETFD, FD_CLOEXEC);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  auto process = Process::Start({"Xvfb", "-displayfd", std::to_string(channel[1]), "-screen", "0", screen,
                                 "-nolisten", "tcp"},
                                {}, error);
  // With the parent's copy of the write end closed, an Xvfb that dies early causes end of file,
  // and the loop below stops at once instead of waiting out its ten seconds.
  close(channel[1]);
  if (!process) {
    close(channel[0]);
    error += " (Xvfb comes with the Debian package xvfb)";
    return std::nullopt;
  }
  std::string number;
  const auto deadline = SteadyClock::now() + milliseconds(10000);
  while (SteadyClock::now() < deadline) {
    pollfd ready{channel[0], POLLIN, 0};
    // Polling in slices of 100 ms lets the deadline be checked even when nothing arrives.
    if (poll(&ready, 1, 100) <= 0) continue;
    char buffer[32];
    const ssize_t n = read(channel[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<std::size_t>(n));
    // The number may come in pieces; only the newline shows that it is complete. "12\n" becomes
    // the display ":12".
    if (number.find('\n') != std::string::npos) break;
  }
  close(channel[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  if (number.empty()) {
    error = "Xvfb did not report its display";
    return std::nullopt;
  }
  return XvfbServer(std::move(*process), ":" + number);
}

bool WritePngImage(const RgbImage& image, const std::filesystem::path& path, std::string& error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  // Rows are taken as tightly packed, three bytes to a pixel, which is the layout Capture
  // produces. The zeroed png_image and its version field are required by libpng, which leaves the
  // reason for a failure in message.
  if (png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), image.width * 3, nullptr) == 0) {
    error = path.string() + ": " + png.message;
    return false;
  }
  return true;
}

std::optional<XSession> XSession::Open(const std::string& display, std::string& error) {
  ::Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) {
    error = "cannot open display " + display;
    return std::nullopt;
  }
  // Xlib's default handler ends the process on any protocol error; a failed
  // request (a capture of a window that just went away) is reported by the
  // call's result instead.
  XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
  int event = 0, errorBase = 0, major = 0, minor = 0;
  // PressKeysym depends on XTEST, so a display without it is refused here. The connection is
  // closed by hand because no XSession owns it yet.
  if (XTestQueryExtension(connection, &event, &errorBase, &major, &minor) == 0) {
    XCloseDisplay(connection);
    error = "display " + display + " lacks the XTEST extension";
    return std::nullopt;
  }
  return XSession(connection);
}

XSession::~XSession() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

namespace {

// True only for a window that carries this pid and is viewable, meaning that it and all its
// ancestors are mapped. A window still being set up therefore doesn't count yet.
bool OwnedBy(::Display* display, Window window, Atom pidAtom, int pid) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool owned = false;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr) {
    // Xlib delivers format 32 properties as an array of unsigned long, even where a long has 64
    // bits, hence the cast.
    owned = format == 32 && count == 1 && static_cast<int>(*reinterpret_cast<unsigned long*>(data)) == pid;
  }
  if (data != nullptr) XFree(data);
  if (!owned) return false;
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

}  // namespace

namespace {

// The first window below `parent` that the process owns, searched breadth
// first so that a window manager's frames are looked through.
Window FindOwned(Display* display, Window parent, Atom pidAtom, int pid) {
  std::vector<Window> level = {parent};
  // Looks at four levels below the parent, never at the parent itself. A framed window is
  // typically on the second: root, frame, client.
  for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
    std::vector<Window> next;
    for (const Window w : level) {
      Window root = 0, up = 0;
      Window* children = nullptr;
      unsigned int count = 0;
      // A window can vanish between being listed and being queried; it is then skipped and the
      // search goes on.
      if (XQueryTree(display, w, &root, &up, &children, &count) == 0) continue;
      for (unsigned int i = 0; i < count; ++i) next.push_back(children[i]);
      if (children != nullptr) XFree(children);
    }
    for (const Window w : next) {
      if (OwnedBy(display, w, pidAtom, pid)) return w;
    }
    level = std::move(next);
  }
  return 0;
}

}  // namespace

// Searches at least once, even with a timeout of zero, then every 20 ms. Returns 0 if no window
// turned up in time.
WindowId XSession::FindWindow(int pid, milliseconds timeout) {
  const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
  const auto deadline = SteadyClock::now() + timeout;
  do {
    const Window found = FindOwned(display_, DefaultRootWindow(display_), pidAtom, pid);
    if (found != 0) return found;
    std::this_thread::sleep_for(milliseconds(20));
  } while (SteadyClock::now() < deadline);
  return 0;
}

// Walks the same four levels as FindOwned but lists each window with a process id, whoever owns it
// and whether or not it is visible. Each item starts with a space, so the text can be appended to
// a message, as in " [window 4194305 depth 2 pid 812 viewable]".
std::string XSession::DescribeWindows() {
  const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
  std::string text;
  std::vector<Window> level = {DefaultRootWindow(display_)};
  for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
    std::vector<Window> next;
    for (const Window w : level) {
      Window root = 0, up = 0;
      Window* children = nullptr;
      unsigned int count = 0;
      if (XQueryTree(display_, w, &root, &up, &children, &count) == 0) continue;
      for (unsigned int i = 0; i < count; ++i) next.push_back(children[i]);
      if (children != nullptr) XFree(children);
    }
    for (const Window w : next) {
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display_, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                             &data) == Success &&
          data != nullptr && format == 32 && items == 1) {
        // Zeroed so that a window whose attributes can't be read any more is listed as not
        // viewable.
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, w, &attributes);
        text += " [window " + std::to_string(w) + " depth " + std::to_string(depth + 1) + " pid " +
                std::to_string(*reinterpret_cast<unsigned long*>(data)) +
                (attributes.map_state == IsViewable ? " viewable]" : " not viewable]");
      }
      if (data != nullptr) XFree(data);
    }
    level = std::move(next);
  }
  return text.empty() ? " [no window carries a process id]" : text;
}

bool XSession::WaitForWindowManager(milliseconds timeout) {
  // A manager announces itself on the root window before it takes over
  // the windows mapped from then on, and a window mapped in between stays
  // unmanaged and unmapped for good. So a probe window is mapped until the
  // manager has put one into a frame of its own.
  const Window rootWindow = DefaultRootWindow(display_);
  const auto deadline = SteadyClock::now() + timeout;
  do {
    const Window probe = XCreateSimpleWindow(display_, rootWindow, 0, 0, 1, 1, 0, 0, 0);
    XMapWindow(display_, probe);
    XSync(display_, False);
    bool managed = false;
    // Each probe gets at most 500 ms before a new one replaces it, since one mapped too early
    // would never be framed. A timeout of 1200 ms allows probes of about 500, 500 and 200 ms.
    const auto probeDeadline = std::min(deadline, SteadyClock::now() + milliseconds(500));
    while (!managed && SteadyClock::now() < probeDeadline) {
      Window root = 0, parent = 0;
      Window* children = nullptr;
      unsigned int count = 0;
      // A parent other than the root is the sign of a frame, so a manager that doesn't reparent
      // windows is not detected and the call returns false.
      if (XQueryTree(display_, probe, &root, &parent, &children, &count) != 0) managed = parent != rootWindow;
      if (children != nullptr) XFree(children);
      if (!managed) std::this_thread::sleep_for(milliseconds(20));
    }
    XDestroyWindow(display_, probe);
    XSync(display_, False);
    if (managed) return true;
  } while (SteadyClock::now() < deadline);
  return false;
}

void XSession::Focus(WindowId window) {
  // X refuses focus to a window that is not viewable, and the handler set in Open swallows that
  // error, so call this on a window FindWindow has returned.
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  XSync(display_, False);
}

// Returns false before sending anything if the keyboard has no such key. True means the events
// reached the server, not that the program has handled them.
bool XSession::PressKeysym(KeySymbol keysym, bool shift, bool alt) {
  const KeyCode code = XKeysymToKeycode(display_, keysym);
  if (code == 0) return false;
  const KeyCode shiftCode = XKeysymToKeycode(display_, XK_Shift_L);
  const KeyCode altCode = XKeysymToKeycode(display_, XK_Alt_L);
  if (alt && altCode == 0) return false;
  // The modifiers go down before the key and come up after it, in reverse order. One left down
  // would stay held in the server and alter later keys.
  if (shift) XTestFakeKeyEvent(display_, shiftCode, True, 0);
  if (alt) XTestFakeKeyEvent(display_, altCode, True, 0);
  XTestFakeKeyEvent(display_, code, True, 0);
  XTestFakeKeyEvent(display_, code, False, 0);
  if (alt) XTestFakeKeyEvent(display_, altCode, False, 0);
  if (shift) XTestFakeKeyEvent(display_, shiftCode, False, 0);
  XSync(display_, False);
  return true;
}

// False if no key produces the character. Control characters such as '\r' are not keysyms; Return
// goes through PressKeysym with XK_Return.
bool XSession::TypeCharacter(char c) {
  // Latin-1 characters are their own keysyms.
  const KeySym keysym = static_cast<unsigned char>(c);
  const KeyCode code = XKeysymToKeycode(display_, keysym);
  if (code == 0) return false;
  // Shift is needed when the key's unshifted symbol is a different one: 'A' and 'a' share a key
  // whose plain symbol is 'a', so only 'A' gets Shift.
  const bool shift = XkbKeycodeToKeysym(display_, code, 0, 0) != keysym;
  return PressKeysym(keysym, shift);
}

void XSession::Resize(WindowId window, int width, int height) {
  // At the screen's corner, so that the whole window stays on the screen
  // where it can be captured.
  XMoveResizeWindow(display_, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
  // Ensures the server has seen the request. A window manager may intercept it, so the new size
  // can take effect after this returns.
  XSync(display_, False);
}

// Sends the message a window manager sends for its close button. The program decides what to do
// with it, so the window may still exist afterwards.
void XSession::RequestClose(WindowId window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  XSync(display_, False);
}

std::optional<RgbImage> XSession::Capture(WindowId window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display_, window, &attributes) == 0) return std::nullopt;
  return Capture(window, 0, 0, attributes.width, attributes.height);
}

// The coordinates are relative to the window. The rectangle must lie inside it and on the screen,
// and the window must be viewable; otherwise XGetImage fails and the result is empty.
std::optional<RgbImage> XSession::Capture(WindowId window, int x, int y, int width, int height) {
  XImage* image = XGetImage(display_, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  if (image == nullptr) return std::nullopt;
  // Each channel from its mask, widened to 8 bits.
  const auto channel = [](unsigned long pixel, unsigned long mask) {
    // An empty mask has no lowest bit to shift down to, so it has to be handled first.
    if (mask == 0) return std::uint8_t{0};
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const unsigned long value = (pixel & mask) >> shift;
    // Narrow channels are scaled so that full stays full: with mask 0xf800 (5 bits), 31 becomes
    // 255 and 16 becomes 131. Wider ones lose their low bits: 1023 of 10 bits becomes 255.
    return static_cast<std::uint8_t>(bits >= 8 ? value >> (bits - 8) : value * 255 / ((1ul << bits) - 1));
  };
  RgbImage result;
  result.width = width;
  result.height = height;
  result.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  std::size_t i = 0;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      // XGetPixel hides the image's byte order and row padding, so the result is packed row by row
      // from the top.
      const unsigned long pixel = XGetPixel(image, column, row);
      result.rgb[i++] = channel(pixel, image->red_mask);
      result.rgb[i++] = channel(pixel, image->green_mask);
      result.rgb[i++] = channel(pixel, image->blue_mask);
    }
  }
  XDestroyImage(image);
  return result;
}

}  // namespace talven::window_test
