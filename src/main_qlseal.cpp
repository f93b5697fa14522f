// Build step: seals the executables it is given with the digest of what they load and run.
#include <cstdio>

#include "host/self_verification.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: qlseal EXECUTABLE...\n");
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    if (!ql::SealFile(argv[i])) {
      std::fprintf(stderr, "qlseal: cannot seal %s\n", argv[i]);
      return 1;
    }
  }
  return 0;
}
