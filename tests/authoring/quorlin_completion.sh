#!/usr/bin/env bash
# The bash completion of quorlin, loaded by bash as bash-completion would load it.
# Usage: quorlin_completion.sh COMPLETION_FILE QUORLIN
set -u
source "$1"
quorlin=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" && touch MATH.toml MATH.QLT CLASS.QLD BANK.txt BANK.gift notes.doc && mkdir tests

failures=0
expect() {  # expect "WANTED" WORD...: the completions of the last word, sorted
  local wanted=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _quorlin
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  if [[ "$got" != "$wanted " ]]; then
    echo "completing '$*': got '$got', wanted '$wanted '"
    failures=$((failures + 1))
  fi
}

expect "build" quorlin b
expect "import-aiken import-gift" quorlin im
expect "--help --version" quorlin --
expect "MATH.toml tests" quorlin build ""
expect "MATH.QLT MATH.toml tests" quorlin check ""
expect "MATH.QLT tests" quorlin dump ""
expect "BANK.txt tests" quorlin import-aiken ""
expect "BANK.gift BANK.txt tests" quorlin import-gift ""
expect "--ascii" quorlin import-gift BANK.gift --a
expect "CLASS.QLD tests" quorlin results ""
expect "--csv --help --json --long" quorlin results --
expect "CLASS.QLD tests" quorlin stats ""
expect "CLASS.QLD tests" quorlin report CLASS.QLD ""
expect "-o" quorlin build MATH.toml -o
expect "BANK.gift BANK.txt CLASS.QLD MATH.QLT MATH.toml notes.doc tests" quorlin build MATH.toml -o ""

# Every command that quorlin offers is completed.
for command in $("$quorlin" --help | sed -n '/^Subcommands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }'); do
  expect "$command" quorlin "$command"
done
exit $((failures > 0))
