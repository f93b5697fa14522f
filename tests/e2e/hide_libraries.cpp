// Preloaded into the player to make a machine without the CUPS and ALSA packages: every
// attempt to open their libraries fails, as it does where they are not installed.
#include <dlfcn.h>

#include <cstring>

extern "C" void* dlopen(const char* file, int mode) {
  using Open = void* (*)(const char*, int);
  static const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
  if (file != nullptr &&
      (std::strstr(file, "libcups") != nullptr || std::strstr(file, "libasound") != nullptr))
    return nullptr;
  return real(file, mode);
}
