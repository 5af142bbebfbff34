#!/usr/bin/env bash
# orvo-config.exe under Wine on a virtual X display: the window opens, its search finds the
# simulated encoder on COM5 and identifies it, and a screenshot of it is taken.
# Usage: window_smoke.sh INSTALLED_FOLDER SIMULATOR SCRATCH_FOLDER
installed=$1 sim=$2
SCRATCH=$3
source "$(dirname "$0")/smoke_lib.sh"

wine_prepare
start_sim "$sim" COM5 --verbose --serial 4242

# A copy of the installed folder: the window writes its settings file into File_data/.
cp -r "$installed" "$SCRATCH/app"

timeout 900 Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$SCRATCH/display" 2>/dev/null &
xvfb_pid=$!
cleanup_hooks+=("kill $xvfb_pid; wait $xvfb_pid")
wait_for 30 "virtual display" test -s "$SCRATCH/display"
DISPLAY=":$(cat "$SCRATCH/display")"
export DISPLAY

started=$(date +%s%N)
wine_run 300 "$SCRATCH/app/orvo-config.exe" >"$SCRATCH/window.txt" 2>&1 &
window=$(timeout 120 xdotool search --sync --onlyvisible --name '^ORVO - programmable encoder$' |
    head -n 1) || fail "no window within 120 s"
shown=$(date +%s%N)
echo "window shown after $(((shown - started) / 1000000)) ms"
[ -f "$SCRATCH/app/File_data/Orvo_temp.dat" ] ||
    fail "the window did not make its settings file beside the program"

# The search button's place in the window (the layout is the same on every system).
rx() { grep -c '^rx' "$SCRATCH/sim/err.txt" || true; }
timeout 30 xdotool mousemove --window "$window" 215 72 click 1
# The search probes node 0, then the encoder's identification is read from its own node.
wait_for 60 "search probe" grep -q '^rx 7C  00  10 ' "$SCRATCH/sim/err.txt"
for command in 11 13 15; do
    wait_for 60 "identification read $command" grep -q "^rx 7C  01  $command " "$SCRATCH/sim/err.txt"
done
# Then the window is left until the line has been quiet for a second, so the picture shows
# what the reads filled in.
quiet_since=$SECONDS last=$(rx) deadline=$((SECONDS + 60))
while [ $((SECONDS - quiet_since)) -lt 1 ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the line never went quiet"
    sleep 0.2
    now=$(rx)
    if [ "$now" != "$last" ]; then
        last=$now quiet_since=$SECONDS
    fi
done
timeout 60 import -window "$window" "$SCRATCH/windows-identification.png" ||
    fail "no screenshot"
echo "screenshot: $SCRATCH/windows-identification.png"
echo "orvo-config.exe: window, search and identification under Wine: ok"
