#!/usr/bin/env bash
# Sourced by the Wine helpers: picks the Wine loader and the project's prefix
# for one architecture, win32 or win64.
#   plot_wine_arch <win32|win64>   sets WINEARCH, WINEPREFIX and PLOT_WINE (the loader)
#   plot_pe_arch <file.exe>        prints win32 or win64 from the PE header's machine field
# Debian's wine64 loader is not on PATH: it sits in wine's library folder and
# runs only 64-bit programs, in a 64-bit prefix; the plain `wine` runs the
# 32-bit ones in a 32-bit prefix. Each architecture has a prefix of its own, so
# the two suites can run side by side.
# Environment: PLOT_WINEPREFIX (32-bit prefix, default <repo>/build/wineprefix),
#              PLOT_WINEPREFIX64 (64-bit prefix, default <repo>/build/wineprefix64),
#              PLOT_WINE64 (the 64-bit loader, default /usr/lib/wine/wine64).

plot_wine_repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

plot_pe_arch() {
    local file=$1 offset machine
    # e_lfanew at 0x3c, then "PE\0\0" and the 16-bit machine type.
    offset=$(od -An -t u4 -j 60 -N 4 "$file" 2>/dev/null | tr -d ' ')
    [ -n "$offset" ] || { echo "plot_pe_arch: $file is not a PE file" >&2; return 1; }
    machine=$(od -An -t x2 -j $((offset + 4)) -N 2 "$file" | tr -d ' ')
    case $machine in
        014c) echo win32 ;;
        8664) echo win64 ;;
        *) echo "plot_pe_arch: $file: machine 0x$machine is neither i386 nor x86-64" >&2; return 1 ;;
    esac
}

plot_wine_arch() {
    case $1 in
        win32)
            export WINEARCH=win32
            export WINEPREFIX=${PLOT_WINEPREFIX:-$plot_wine_repo/build/wineprefix}
            PLOT_WINE=wine
            ;;
        win64)
            export WINEARCH=win64
            export WINEPREFIX=${PLOT_WINEPREFIX64:-$plot_wine_repo/build/wineprefix64}
            PLOT_WINE=${PLOT_WINE64:-/usr/lib/wine/wine64}
            # The loader is found by its path, not on PATH: tell Wine which it is.
            export WINELOADER=$PLOT_WINE
            ;;
        *) echo "plot_wine_arch: unknown architecture '$1' (win32 or win64)" >&2; return 1 ;;
    esac
}
