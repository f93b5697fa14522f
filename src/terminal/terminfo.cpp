/*
 * Looks up capabilities in the terminfo entry that Load selects and returns strings with their
 * padding marks removed. Load has to succeed first: until then string lookups give nothing and
 * numbers give -1. Strings come in through Raw, which turns failure into null, and leave through
 * WithoutPadding as copies of their own.
 */
#include "terminal/terminfo.hpp"

#include <curses.h>
#include <term.h>

#include <cctype>

namespace ql {

bool Terminfo::Load(int fd) {
  int error = 0;
  loaded_ = setupterm(nullptr, fd, &error) == OK;
  return loaded_;
}

Terminfo::~Terminfo() {
  if (loaded_)
    del_curterm(cur_term);
}

const char* Terminfo::Raw(const char* name) const {
  if (!loaded_)
    return nullptr;
  const char* value = tigetstr(name);
  // tigetstr answers (char*)-1 for a name that is no string capability and null for one the
  // terminal lacks; callers test for null alone.
  return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

std::optional<std::string> Terminfo::String(const char* name) const {
  const char* value = Raw(name);
  if (value == nullptr)
    return std::nullopt;
  return WithoutPadding(value);
}

std::optional<std::string> Terminfo::WithParameters(const char* name, int first, int second) const {
  const char* value = Raw(name);
  if (value == nullptr)
    return std::nullopt;
  const char* filled = tiparm(value, first, second);
  if (filled == nullptr)
    return std::nullopt;
  return WithoutPadding(filled);
}

int Terminfo::Number(const char* name) const {
  return loaded_ ? tigetnum(name) : -1;
}

std::string WithoutPadding(std::string_view capability) {
  const auto digit = [&](std::size_t i) {
    return i < capability.size() && std::isdigit(static_cast<unsigned char>(capability[i]));
  };
  std::string out;
  out.reserve(capability.size());
  std::size_t i = 0;
  while (i < capability.size()) {
    if (capability.compare(i, 2, "$<") != 0) {
      out += capability[i++];
      continue;
    }
    // The delay: digits with an optional tenth, then "*" (per line affected) and "/"
    // (mandatory) in any order, closed by ">".
    std::size_t at = i + 2;
    const bool number = digit(at) || (at < capability.size() && capability[at] == '.');
    while (digit(at))
      ++at;
    if (at < capability.size() && capability[at] == '.')
      for (++at; digit(at); ++at) {
      }
    while (at < capability.size() && (capability[at] == '*' || capability[at] == '/'))
      ++at;
    if (number && at < capability.size() && capability[at] == '>') {
      i = at + 1;
    } else {
      // Just the two bytes are copied and scanning resumes after them, so a real mark further on
      // is still found: "$<a$<5>" gives "$<a".
      out += "$<";
      i += 2;
    }
  }
  return out;
}

}  // namespace ql
