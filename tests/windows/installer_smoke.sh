#!/usr/bin/env bash
# The NSIS installer under Wine: it installs silently for the user alone (no administrator),
# with a Start-menu entry and an uninstaller; the installed window starts and keeps its settings
# beside itself; the uninstaller takes it all away again.
# Usage: installer_smoke.sh INSTALLER SCRATCH_FOLDER
installer=$1
SCRATCH=$2
source "$(dirname "$0")/smoke_lib.sh"

wine_prepare
users=$WINEPREFIX/drive_c/users/$(id -un)
folder=$users/AppData/Local/Programs/orvo-config
menu="$users/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/ORVO encoder configuration"
# What an earlier run left behind, should it have stopped before its uninstall: the files, and
# the Start-menu folder the installer remembers.
rm -rf "$folder" "$menu"
wine_run 60 reg delete 'HKCU\Software\ORVO' /f >/dev/null 2>&1 || true

wine_run 300 "$installer" /S || fail "the installer exits non-zero"
# The installer returns when it is done; its files are there or it failed.
for file in orvo-config.exe orvo-cli.exe Qt6Core.dll platforms/qwindows.dll \
    File_data/reading.gif Uninstall.exe; do
    [ -f "$folder/$file" ] || fail "not installed: $file"
done
[ -f "$menu/ORVO encoder configuration.lnk" ] || fail "no Start-menu entry in $menu"

WINEQT_QPA_PLATFORM=offscreen wine_run 300 "$folder/orvo-config.exe" >"$SCRATCH/window.txt" 2>&1 &
wait_for 120 "settings file made by the installed window" \
    test -f "$folder/File_data/Orvo_temp.dat"
[ "$(cat "$folder/File_data/Orvo_temp.dat")" = EN ] || fail "settings file: $(cat "$folder/File_data/Orvo_temp.dat")"
wine_stop

wine_run 300 "$folder/Uninstall.exe" /S || fail "the uninstaller exits non-zero"
# The uninstaller runs on from a copy of itself and returns at once.
wait_for 120 "uninstall of the programs" test ! -e "$folder/orvo-config.exe"
wait_for 120 "uninstall of the Start-menu entry" test ! -e "$menu/ORVO encoder configuration.lnk"
echo "installer: silent install for the user, window starts, uninstall under Wine: ok"
