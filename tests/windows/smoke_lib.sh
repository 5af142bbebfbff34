# shellcheck shell=bash
# Shared by the Windows smoke tests: a scratch folder, the simulated encoder on a pseudo-terminal
# mapped into Wine as a COM port, and waits on conditions with a deadline. Sourced; the caller
# sets WINEPREFIX and names its scratch folder in SCRATCH.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/windows/wine.sh
source "$here/../../scripts/windows/wine.sh"

: "${SCRATCH:?}"
rm -rf "$SCRATCH"
mkdir -p "$SCRATCH"
sim_pid=""
cleanup_hooks=()

cleanup() {
    local hook
    for hook in "${cleanup_hooks[@]}"; do
        eval "$hook" || true
    done
    wine_stop
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
    fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# wait_for SECONDS DESCRIPTION COMMAND...: polls COMMAND until it succeeds or time runs out.
wait_for() {
    local limit=$1 what=$2
    shift 2
    local deadline=$((SECONDS + limit))
    until "$@"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            fail "no $what within $limit s"
        fi
        sleep 0.2
    done
}

# start_sim SIMULATOR COMn [OPTION]...: the simulator in $SCRATCH/sim, its pseudo-terminal
# mapped to COMn; Wine is stopped so that its next start maps it.
start_sim() {
    local sim port=$2
    sim=$(realpath "$1")
    shift 2
    mkdir -p "$SCRATCH/sim"
    # Under a time limit too, so that nothing outlives a test that was itself ended.
    (cd "$SCRATCH/sim" && exec timeout 900 "$sim" "$@" >"$SCRATCH/sim/out.txt" 2>"$SCRATCH/sim/err.txt") &
    sim_pid=$!
    wait_for 30 "simulator on a pseudo-terminal" grep -qs '^serving ' "$SCRATCH/sim/out.txt"
    local pts
    pts=$(sed -n 's/^serving \([^ ]*\) as .*/\1/p' "$SCRATCH/sim/out.txt")
    wine_map_port "$port" "$pts"
}
