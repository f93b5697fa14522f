/*
 * Opens a library at construction and looks symbols up by name; without a handle, lookups give
 * null.
 */
#include "platform/shared_library.hpp"

#include <dlfcn.h>

namespace ql {

SharedLibrary::SharedLibrary(const std::string& soname)
    : handle_(::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL)) {}

void* SharedLibrary::Symbol(const char* name) const {
  return handle_ != nullptr ? ::dlsym(handle_, name) : nullptr;
}

}  // namespace ql
