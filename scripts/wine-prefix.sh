# Sourced by the scripts that run the Windows programs under Wine (scripts/test-windows,
# scripts/test-windows-package): a fresh Wine prefix of their own in a temporary folder, removed
# on exit, with what Qt needs there. Sets `wine` and `wineserver` and the prefix's variables.
#
# What Qt under Wine needs, and why:
# - Wine hands no variable that starts with QT_ to a Windows program; it passes WINEQT_X on as
#   QT_X. So the offscreen platform is WINEQT_QPA_PLATFORM.
# - Without a console, QtTest and qDebug write with OutputDebugString: QT_FORCE_STDERR_LOGGING.
# - The offscreen platform reads fonts from one flat folder (QT_QPA_FONTDIR): DejaVu, and
#   Liberation for the help's "Liberation Sans Narrow".
# - TEMP and TMP on Z: (the Linux file system), so that a test that moves into its temporary
#   folder still finds the files it names by their Linux paths.
# - Swedish dates and collation, as a Swedish Windows has them: LANG=sv_SE.UTF-8. Wine takes
#   its Unix file names' character set from that locale, so it must exist (a file named
#   LÄSMIG.txt cannot be made otherwise): it is made for the run in the temporary folder
#   (LOCPATH) from Debian's locales package.

# Debian's wine64 package does not put its programs on PATH.
wine64=$(dpkg -L wine64 2>/dev/null | grep -m1 '/wine64$' || true)
wineserver=$(dpkg -L wine64 2>/dev/null | grep -m1 '/wineserver64$' || true)
[ -x "$wine64" ] || { echo "wine64 saknas: kör scripts/setup" >&2; exit 1; }

# The Unix locale Wine runs in; scripts/test-windows --full takes C.UTF-8, which the tests
# expect (Wine's English formats then).
wine_lang=${wine_lang:-sv_SE.UTF-8}

wine_prefix_start() { # makes the prefix; its messages go to a log shown only when that fails
    wine_root=$(mktemp -d -t orvanda-wine.XXXXXX)
    trap wine_prefix_end EXIT
    export WINEPREFIX=$wine_root/prefix WINEDEBUG=-all WINEARCH=win64
    # No Mono or Gecko installer prompts while the prefix is made: the programs need neither.
    # No menu entries or file types written for the Linux desktop (winemenubuilder).
    export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
    # The prefix's user folders link to those of HOME: a home of its own.
    export HOME=$wine_root/home
    export WINEQT_QPA_PLATFORM=offscreen WINEQT_FORCE_STDERR_LOGGING=1
    mkdir -p "$wine_root/locale"
    if [ "$wine_lang" = sv_SE.UTF-8 ]; then
        localedef -i sv_SE -f UTF-8 "$wine_root/locale/sv_SE.UTF-8" >"$wine_root/localedef.log" 2>&1 ||
            { cat "$wine_root/localedef.log" >&2; exit 1; }
    fi
    unset LC_ALL LC_CTYPE LC_MESSAGES LC_TIME LC_COLLATE LC_NUMERIC
    # Wine is started through this, so that this shell keeps its own locale.
    wine=$wine_root/wine64
    printf '#!/bin/sh\nLOCPATH=%q LANG=%q exec %q "$@"\n' "$wine_root/locale" "$wine_lang" "$wine64" \
        >"$wine"
    chmod +x "$wine"
    unset DISPLAY WAYLAND_DISPLAY
    mkdir -p "$wine_root/fonts" "$wine_root/temp" "$HOME"
    ln -s /usr/share/fonts/truetype/dejavu/*.ttf /usr/share/fonts/truetype/liberation/*.ttf \
        "$wine_root/fonts/"
    export WINEQT_QPA_FONTDIR="Z:${wine_root//\//\\}\\fonts"
    local started
    started=$(date +%s)
    "$wine" wineboot --init >"$wine_root/wineboot.log" 2>&1 ||
        { cat "$wine_root/wineboot.log" >&2; exit 1; }
    local v
    for v in TEMP TMP; do
        "$wine" reg add 'HKCU\Environment' /v $v /t REG_EXPAND_SZ \
            /d "Z:${wine_root//\//\\}\\temp" /f >>"$wine_root/wineboot.log" 2>&1
    done
    "$wineserver" -w
    wine_prefix_seconds=$(($(date +%s) - started))
}

wine_prefix_end() {
    [ -n "${wine_root:-}" ] || return 0
    "$wineserver" -k 2>/dev/null || true
    rm -rf "$wine_root"
}

# The Windows path of a Linux path (Wine's Z: drive).
wine_path() {
    local p
    p=$(realpath -m "$1")
    printf 'Z:%s' "${p//\//\\}"
}
