#!/usr/bin/env bash
# Ctrl+C while pairs are saved over existing pairs, 30 tries
# at times spread over the saving: no try leaves a temporary behind or a
# pair mixed. Each try runs on a terminal, where Wine gives the program a
# console; the program sends the event to itself (Wine's console sends
# none to another process, nor Ctrl+Break to the process itself), and its
# handler removes the temporaries that are still open.
#   interrupts_test.sh INTERRUPTED_BATCH_EXE
# Runs in the Wine prefix and server of its caller.
set -euo pipefail

program=$(realpath "$1")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
failures=0
for pair in 0 1 2 3; do
  for ending in obj mtl; do printf 'before pair %s\n' "$pair" >"$folder/pair$pair.$ending"; done
done

for try in $(seq 30); do
  event=c
  delay=$(((try * 37) % 300 + 5))
  status=0
  script -eqc "wine '$program' '$(winepath -w "$folder")' $try $delay $event" /dev/null >/dev/null 2>&1 || status=$?
  # 0xC000013A, as the exit status's last byte: ended by the interrupt.
  [[ $status == 58 ]] || { echo "try $try: not ended by Ctrl+C (status $status)" >&2; failures=$((failures + 1)); }
  left=$(find "$folder" -name '.*' -type f | wc -l)
  [[ $left == 0 ]] || { echo "try $try (Ctrl+$event after $delay ms): $left temporaries left" >&2; failures=$((failures + 1)); }
  for pair in 0 1 2 3; do
    if [[ "$(head -1 "$folder/pair$pair.obj")" != "$(head -1 "$folder/pair$pair.mtl")" ]]; then
      echo "try $try (Ctrl+$event after $delay ms): pair $pair is mixed" >&2
      failures=$((failures + 1))
    fi
  done
  find "$folder" -name '.*' -type f -delete
done
# The tries did interrupt the saving rather than outlive it.
grep -q '^run ' "$folder/pair0.obj" || { echo "no try saved a pair before its interrupt" >&2; failures=$((failures + 1)); }
[[ $failures == 0 ]] || exit 1
echo "30 interrupts while saving pairs: no temporary left, no pair mixed"
