/*
 * Hands the command line to RunQuorlin and returns its result as the exit code.
 */
#include "quorlin/quorlin_cli.hpp"

int main(int argc, char** argv) {
  return ql::RunQuorlin(argc, argv);
}
