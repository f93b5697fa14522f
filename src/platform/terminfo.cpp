#include "platform/terminfo.hpp"

#include <curses.h>
#include <term.h>

namespace ql {

bool Terminfo::Load(int fd) {
  int error = 0;
  // Given a place for the error, setupterm returns on failure; with a null pointer it would print
  // a message and exit.
  loaded_ = setupterm(nullptr, fd, &error) == OK;
  return loaded_;
}

Terminfo::~Terminfo() {
  if (loaded_)
    del_curterm(cur_term);
}

std::optional<std::string> Terminfo::String(const char* name) const {
  if (!loaded_)
    return std::nullopt;
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1))
    return std::nullopt;
  return std::string(value);
}

int Terminfo::Number(const char* name) const {
  return loaded_ ? tigetnum(name) : -1;
}

}  // namespace ql
