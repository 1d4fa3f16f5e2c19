#include "platform/shared_library.h"

#include <dlfcn.h>

namespace talven::platform {

std::unique_ptr<SharedLibrary> SharedLibrary::Open(const char* fileName, std::string& error) {
  // RTLD_NODELETE: a library such as SDL2 may leave threads of its own
  // behind (sound, D-Bus), which must not outlive its code.
  void* handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) {
    const char* reason = dlerror();
    error = std::string(fileName) + " cannot be loaded: " + (reason ? reason : "no reason given");
    return nullptr;
  }
  return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle, fileName));
}

SharedLibrary::~SharedLibrary() { dlclose(handle_); }

void* SharedLibrary::Symbol(const char* name, std::string& error) const {
  dlerror();
  void* symbol = dlsym(handle_, name);
  if (symbol == nullptr) error = fileName_ + " has no " + name;
  return symbol;
}

}  // namespace talven::platform
