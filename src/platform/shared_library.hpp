#pragma once

#include <string>

namespace ql {

// A shared library the program opens only when it first needs it (CUPS for the first print,
// ALSA for the first tone), so a start pays for neither and a machine without one still runs.
class SharedLibrary {
 public:
  // Opens the library by its soname; Loaded() is false when the machine does not have it.
  explicit SharedLibrary(const std::string& soname);
  // The library stays mapped: CUPS and ALSA leave thread-key destructors and exit handlers
  // behind that must still be there when they run.
  ~SharedLibrary() = default;
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool Loaded() const { return handle_ != nullptr; }

  // Points function at the library's symbol of that name; false (and null) when it lacks it.
  template <typename Function>
  bool Bind(Function*& function, const char* name) const {
    function = reinterpret_cast<Function*>(Symbol(name));
    return function != nullptr;
  }

 private:
  void* Symbol(const char* name) const;

  void* handle_ = nullptr;
};

}  // namespace ql
