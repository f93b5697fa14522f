#!/usr/bin/env bash
# quorlin's memory stays bounded whatever a file holds, shown under a limit of address space far
# below what the inputs would take if they were held whole; running out is a message, not an
# abort. Usage: quorlin_bounded_memory.sh QUORLIN SANITIZED
set -u
quorlin=$(realpath "$1")
if [ "$2" = 1 ] || [ "$2" = ON ]; then
  echo "skipped: a sanitizer build reserves more address space than the limit allows"
  exit 77
fi
limit_kib=100000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

failures=0
expect() {  # expect NAME WANTED_STATUS WANTED_TEXT STATUS OUTPUT
  if [ "$4" != "$2" ] || [[ "$5" != *"$3"* ]]; then
    echo "FAIL $1: exit $4 (wanted $2), output:"
    printf '%s\n' "$5" | head -c 2000
    failures=$((failures + 1))
  else
    echo "ok $1"
  fi
}
limited() { (ulimit -v "$limit_kib" && "$@") 2>&1; }

# A bank of one endless line (300 MB with no line break): the reading stops at the line's cap.
for format in aiken gift; do
  out=$( (ulimit -v "$limit_kib" && head -c 300000000 /dev/zero | tr '\0' a |
    "$quorlin" "import-$format" /dev/stdin) 2>&1)
  expect "one-line $format bank" 1 "/dev/stdin:1: error: a line of more than 65536 bytes" $? "$out"
done

# A 50 MB bank of well-formed questions: read line by line, no more than a test holds is kept.
yes $'What is the capital of France?\nA. Berlin\nB. Paris\nANSWER: B\n' | head -c 50000000 > big.txt
out=$(limited "$quorlin" import-aiken big.txt -o big.toml)
expect "50 MB Aiken bank" 1 "big.txt:1251:1: error: a test holds at most 250 questions" $? "$out"
yes $'What is the capital of France? {=Paris ~Berlin}\n' | head -c 50000000 > big.gift
out=$(limited "$quorlin" import-gift big.gift -o big.toml)
expect "50 MB GIFT bank" 1 "big.gift:501:1: error: a test holds at most 250 questions" $? "$out"

# A source or test file is read whole only up to 16 MiB: an endless device ends at once.
for command in check build dump; do
  out=$(limited "$quorlin" "$command" /dev/zero)
  expect "$command of an endless file" 1 "quorlin: cannot read /dev/zero: it is larger than 16 MiB" $? "$out"
done

# Memory that runs out anyway (a source under the cap whose parse takes more) is said, with
# exit code 1.
{ printf 'title = "T"\nbig = ['; yes '1,' | head -c 15000000 | tr -d '\n'; printf '1]\n'; } > big.toml
out=$(limited "$quorlin" check big.toml)
expect "check of a source whose parse runs out" 1 "quorlin: out of memory" $? "$out"

exit $((failures > 0))
