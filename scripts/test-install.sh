#!/usr/bin/env bash
# Proves the installed tree works for a host developer: installs a MinGW build
# (win32 or win64) into a temporary prefix and, against it, with find_package
# and the build's own toolchain file, builds and runs under the Wine of that
# architecture the export checker of examples/ and the window host's
# self-test (the window host as installed, examples/window/ of the prefix);
# the quick start of README.md is built against it and run the same way.
#   test-install.sh [build folder, default build/win32]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
build=${1:-$repo/build/win32}
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "test-install.sh: no build in $build (run: cmake --preset win32 && cmake --build --preset win32)" >&2
  exit 1
fi
toolchain=$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$build/CMakeCache.txt")
if [ -z "$toolchain" ]; then
  echo "test-install.sh: $build is not a cross-build with a toolchain file" >&2
  exit 1
fi
cxx=$(sed -n 's/^set(CMAKE_CXX_COMPILER \([^ )]*\))$/\1/p' "$toolchain")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S "$repo/examples" -B "$work/build" --toolchain "$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/build"
"$here/wine-run.sh" "$work/build/plot_host.exe"

cmake -S "$work/prefix/examples/window" -B "$work/window" --toolchain "$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/window"
"$here/wine-run.sh" "$work/window/window_host.exe" --self-test

# The first C++ block of README.md is the quick start: it must compile as it
# is printed, warning-free, and its window must show a frame. Below it, a
# program opens one window with its procedure and reads a pixel of the
# gradient through the screen DC (a pane that never presents reads black).
awk '/^```cpp$/ { on = 1; next } on && /^```$/ { exit } on' "$repo/README.md" >"$work/quick_start.cpp"
[ -s "$work/quick_start.cpp" ] || { echo "FAILED: README.md has no quick start" >&2; exit 1; }
cat >>"$work/quick_start.cpp" <<'EOF_MAIN'
#include <cstdio>
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PlotProc;
    wc.hInstance = instance;
    wc.lpszClassName = L"Plot";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, L"Plot", L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr,
                                  instance, nullptr);
    // The brightest pixel of a corner region: grid lines and labels only darken the gradient.
    HDC screen = GetDC(nullptr);
    int brightest = 0;
    for (int i = 0; i < 250 && brightest < 600; ++i) {  // about 5 s
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(20);
        for (int y = 8; y < 16; ++y)
            for (int x = 150; x < 158; ++x) {
                const COLORREF c = GetPixel(screen, x, y);
                if (c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) > brightest)
                    brightest = GetRValue(c) + GetGValue(c) + GetBValue(c);
            }
    }
    ReleaseDC(nullptr, screen);
    DestroyWindow(window);
    std::printf("quick start: the brightest pixel near (150, 8) sums to %d of 765\n", brightest);
    return brightest >= 600 ? 0 : 1;
}
EOF_MAIN
"$cxx" -std=c++17 -Wall -Wextra -Werror -static -mwindows -I"$work/prefix/include" "$work/quick_start.cpp" \
       -o "$work/window/quick_start.exe" -L"$work/prefix/lib" -lPlaneplot
"$here/wine-run.sh" "$work/window/quick_start.exe"
echo "README.md quick start: compiles against the installed tree and shows a frame"
