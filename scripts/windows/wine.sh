# shellcheck shell=bash
# Wine for the Windows build's tests, sourced by them: a private prefix (WINEPREFIX must be
# set, inside the build folder), no debug output, no install dialogs, and a time limit on every
# call so that nothing can hang a run.

: "${WINEPREFIX:?WINEPREFIX must name the private Wine prefix}"
export WINEPREFIX
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko (their installers would wait for a click) and no menu entries for the desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# Makes the prefix on first use and waits until Wine has finished with it.
wine_prepare() {
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        mkdir -p "$WINEPREFIX"
        timeout --kill-after=10 300 wineboot --init >/dev/null 2>&1
    fi
    timeout --kill-after=10 120 wineserver --wait
}

# wine_run SECONDS PROGRAM [ARGUMENT]...: the program under Wine, ended after SECONDS.
wine_run() {
    local limit=$1
    shift
    timeout --kill-after=10 "$limit" wine "$@"
}

# wine_map_port COMn DEVICE: Wine opens DEVICE (a pseudo-terminal) as COMn from its next start.
wine_map_port() {
    wine_run 60 reg add 'HKLM\Software\Wine\Ports' /v "$1" /t REG_SZ /d "$2" /f >/dev/null
    wine_stop
}

# Ends every program of the prefix and the Wine server.
wine_stop() {
    timeout --kill-after=10 60 wineserver --kill 2>/dev/null || true
    timeout --kill-after=10 60 wineserver --wait 2>/dev/null || true
}

# wine_path UNIX_PATH: the Windows path of a file under Wine's Z: drive.
wine_path() {
    printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"
}
