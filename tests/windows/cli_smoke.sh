#!/usr/bin/env bash
# orvo-cli.exe under Wine: its help, the port list, and identify, save, load and verify against
# the simulated encoder on Wine's COM5.
# Usage: cli_smoke.sh INSTALLED_FOLDER SIMULATOR SCRATCH_FOLDER
installed=$1 sim=$2
SCRATCH=$3
source "$(dirname "$0")/smoke_lib.sh"
# orvo-cli.exe under Wine, its lines without the carriage returns of Windows' line ends.
cli() {
    local limit=$1
    shift
    wine_run "$limit" "$installed/orvo-cli.exe" "$@" | tr -d '\r'
}

wine_prepare
start_sim "$sim" COM5 --serial 4242

out=$SCRATCH/out.txt
cli 120 --help >"$out" || fail "--help exits non-zero"
grep -q '^usage: orvo-cli COMMAND' "$out" || fail "--help prints no usage: $(head -3 "$out")"

cli 120 ports >"$out" || fail "ports exits non-zero"
grep -Eq '^COM5 +free +\(\\\\\.\\COM5\)$' "$out" || fail "ports does not list COM5 as free: $(cat "$out")"

cli 120 identify --port COM5 >"$out" || fail "identify exits non-zero: $(cat "$out")"
grep -Eq '^serial number +4242$' "$out" || fail "identify: $(cat "$out")"
grep -Eq '^family +SSI$' "$out" || fail "identify: $(cat "$out")"

# Saved as the encoder is, loaded back (written, stored and read back), and verified.
config=$SCRATCH/encoder.dat
cli 120 save "$(wine_path "$config")" --port COM5 >"$out" ||
    fail "save exits non-zero: $(cat "$out")"
[ -s "$config" ] || fail "save wrote no file"
cli 180 load "$(wine_path "$config")" --port COM5 >"$out" ||
    fail "load exits non-zero: $(cat "$out")"
cli 120 verify "$(wine_path "$config")" --port COM5 --json >"$out" ||
    fail "verify exits non-zero: $(cat "$out")"
grep -q '"serialNumber":4242,"status":0,' "$out" || fail "verify: $(cat "$out")"

# A file that differs from the encoder in one value: verify names it and exits with 6.
sed -e 's/^Preset = .*/Preset = 1;/' "$config" >"$SCRATCH/changed.dat"
status=0
cli 120 verify "$(wine_path "$SCRATCH/changed.dat")" --port COM5 --json >"$out" || status=$?
[ "$status" = 6 ] || fail "verify of a changed file exits with $status: $(cat "$out")"
grep -q '"result":"MISMATCH Preset"' "$out" || fail "verify of a changed file: $(cat "$out")"

# A port that is not there.
status=0
cli 120 identify --port COM9 >"$out" 2>&1 || status=$?
[ "$status" = 3 ] || fail "identify on a missing port exits with $status: $(cat "$out")"
echo "orvo-cli.exe: help, ports, identify, save, load, verify under Wine: ok"
