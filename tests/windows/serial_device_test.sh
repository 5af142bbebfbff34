#!/usr/bin/env bash
# Runs the Win32 serial device's tests under Wine on COM6, a pseudo-terminal that echoes.
# Usage: serial_device_test.sh TEST_PROGRAM SCRATCH_FOLDER
program=$1
SCRATCH=$2
source "$(dirname "$0")/smoke_lib.sh"

wine_prepare
timeout 900 python3 "$(dirname "$0")/pty_echo.py" >"$SCRATCH/pty.txt" &
echo_pid=$!
cleanup_hooks+=("kill $echo_pid; wait $echo_pid")
wait_for 30 "echoing pseudo-terminal" test -s "$SCRATCH/pty.txt"
wine_map_port COM6 "$(head -n 1 "$SCRATCH/pty.txt")"
ORVO_TEST_PORT='\\.\COM6' wine_run 300 "$program"
