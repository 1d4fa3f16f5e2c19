// A shared library opened at run time. The window's SDL2 (and the 50
// libraries it brings: sound, codecs, wayland...) and the chart's cairo are
// loaded only by what uses them, so that the commands that need neither
// start as quickly as a bare program, and run where neither is installed.
#pragma once

#include <memory>
#include <string>

namespace talven::platform {

class SharedLibrary {
 public:
  // The library by its file name (as "libSDL2-2.0.so.0"); nullptr with the
  // loader's reason in error when it cannot be opened.
  static std::unique_ptr<SharedLibrary> Open(const char* fileName, std::string& error);
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // Sets function to the library's symbol `name`; false, with a line in
  // error, when the library has no such symbol.
  template <typename Function>
  bool Find(const char* name, Function& function, std::string& error) const {
    void* symbol = Symbol(name, error);
    // POSIX guarantees that a data pointer from dlsym converts to a
    // function pointer.
    function = reinterpret_cast<Function>(symbol);
    return symbol != nullptr;
  }

 private:
  SharedLibrary(void* handle, std::string fileName) : handle_(handle), fileName_(std::move(fileName)) {}
  void* Symbol(const char* name, std::string& error) const;
  void* handle_;
  std::string fileName_;
};

}  // namespace talven::platform
