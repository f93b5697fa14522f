#pragma once

#include <cerrno>
#include <cstring>
#include <ostream>

namespace ql {

// Whether everything printed on out reached its file. When not (a full disk, a closed pipe)
// it says so on err: a command whose output was lost must not end as if it had succeeded.
inline bool OutputWritten(std::ostream& out, std::ostream& err) {
  errno = 0;
  if (out.flush())
    return true;
  const int why = errno;
  err << "quorlin: cannot write the output";
  if (why != 0)
    err << ": " << std::strerror(why);
  err << "\n";
  return false;
}

}  // namespace ql
