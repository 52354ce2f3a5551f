#!/usr/bin/env bash
# Checks the release zips as a host developer uses them (run scripts/release.sh
# first): each zip is unpacked into a fresh folder and must hold the expected
# files, stripped DLLs of its architecture whose .gnu_debuglink names their
# debug file with its checksum, and toolchain files that point nowhere into
# this repository; its README is the host guide, whose relative links all
# lead to files in the zip, and its CHANGELOG dates the version. Then the
# export checker examples/host.c and the zip's own window host
# (examples/window/ of the zip) are built against the unpacked tree with the
# zip's own toolchain file and run under the Wine of that architecture (the
# window host with --self-test), with the other architecture's package first
# on the search path: find_package must pass over it (its version file
# refuses the wrong pointer size) and take the matching one; with only the
# other package it must fail, and a build that is not for Windows must be
# refused by the package with its own message.
#   test-release.sh [folder of the zips, default build]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
zips=$(cd "${1:-$repo/build}" && pwd)
version=$(sed -n 's/^project(QelGraphDrawer VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0 passed=0
check() {  # check <description> <command...>
  local what=$1; shift
  if "$@"; then passed=$((passed + 1)); else echo "FAILED: $what"; failed=$((failed + 1)); fi
}

triple() { case $1 in win32) echo i686-w64-mingw32 ;; win64) echo x86_64-w64-mingw32 ;; esac; }
other() { case $1 in win32) echo win64 ;; win64) echo win32 ;; esac; }
format() { case $1 in win32) echo pei-i386 ;; win64) echo pei-x86-64 ;; esac; }

# The debug link of a DLL: its section's bytes as one hex string.
debuglink_hex() {
  "$1-objdump" -s -j .gnu_debuglink "$2" 2>/dev/null |
    awk '/^ [0-9a-f]+ / { for (i = 2; i <= 5 && i <= NF; i++) if ($i ~ /^[0-9a-f]+$/) printf "%s", $i }'
}
# The CRC-32 of a file as the four bytes of the gzip trailer (the same CRC the
# debug link holds, in the same byte order).
crc_hex() { gzip -c "$1" | tail -c 8 | head -c 4 | od -An -t x1 | tr -d ' \n'; }

check_dll() {  # check_dll <arch> <dll>
  local arch=$1 dll=$2 t name hex crc link
  t=$(triple "$arch")
  name=$(basename "$dll")
  check "$name is a $(format "$arch") image" grep -q "file format $(format "$arch")" <("$t-objdump" -f "$dll")
  check "$name carries no debug sections" bash -c "! '$t-objdump' -h '$dll' | grep -q ' \.debug_'"
  check "$name.debug holds the debug information" grep -q ' \.debug_info ' <("$t-objdump" -h "$dll.debug")
  hex=$(debuglink_hex "$t" "$dll")
  crc=$(crc_hex "$dll.debug")
  link=$(printf '%s.debug' "$name" | od -An -t x1 | tr -d ' \n')00
  check "$name links $name.debug by name" [ "${hex:0:${#link}}" = "$link" ]
  check "$name links $name.debug by checksum" [ "${hex: -8}" = "$crc" ]
}

# Every relative link of the zip's README ([text](path) or [text](path#anchor))
# names a file or folder of the zip.
readme_links_resolve() {
  local root=$1 target missing=0
  while read -r target; do
    target=${target%%#*}
    [ -z "$target" ] && continue
    if [ ! -e "$root/$target" ]; then echo "  README links to $target, which the zip lacks"; missing=1; fi
  done < <(grep -o -E '\]\([^)]+\)' "$root/README.md" | sed -E 's/^\]\((.*)\)$/\1/' | grep -v -E '^[a-z]+:')
  [ "$missing" = 0 ]
}

for arch in win32 win64; do
  zip=$zips/QelGraphDrawer-$version-$arch.zip
  echo "==== $zip"
  if [ ! -f "$zip" ]; then
    echo "FAILED: $zip is missing (run scripts/release.sh)"
    failed=$((failed + 1))
    continue
  fi
  mkdir -p "$work/$arch"
  (cd "$work/$arch" && cmake -E tar xf "$zip")
  root=$work/$arch/QelGraphDrawer-$version-$arch
  t=$(triple "$arch")
  for f in bin/Planeplot.dll bin/Planeplot.dll.debug bin/Spaceplot.dll bin/Spaceplot.dll.debug \
           lib/libPlaneplot.dll.a lib/libSpaceplot.dll.a lib/Planeplot.lib lib/Spaceplot.lib \
           include/planeplot/planeplot.h include/spaceplot/spaceplot.h \
           lib/cmake/QelGraphDrawer/QelGraphDrawerConfig.cmake \
           lib/cmake/QelGraphDrawer/QelGraphDrawerConfigVersion.cmake \
           examples/window/CMakeLists.txt examples/window/main.cpp \
           "toolchain/$t.cmake" README.md LICENSE CHANGELOG.md; do
    check "$arch zip holds $f" [ -s "$root/$f" ]
  done
  check "$arch toolchain file points nowhere into the repository" \
        bash -c "! grep -q -e '$repo' -e wine-run -e CROSSCOMPILING_EMULATOR '$root/toolchain/$t.cmake'"
  check "$arch README is the host developer's" grep -q "^# QelGraphDrawer $version for host developers" "$root/README.md"
  check "$arch README is the host guide" grep -q -E '^#+ What a 0 means$' "$root/README.md"
  check "$arch README's links lead to files in the zip" readme_links_resolve "$root"
  check "$arch CHANGELOG dates $version" grep -q -E "^## $version \([0-9]{4}-[0-9]{2}-[0-9]{2}\)$" "$root/CHANGELOG.md"
  check "$arch LICENSE is MIT" grep -q '^MIT License' "$root/LICENSE"
  for dll in Planeplot Spaceplot; do
    check_dll "$arch" "$root/bin/$dll.dll"
  done
done

for arch in win32 win64; do
  root=$work/$arch/QelGraphDrawer-$version-$arch
  wrong=$work/$(other "$arch")/QelGraphDrawer-$version-$(other "$arch")
  [ -d "$root" ] && [ -d "$wrong" ] || continue
  toolchain=$root/toolchain/$(triple "$arch").cmake
  echo "==== $arch host against the unpacked zip"
  check "$arch host configures with the $(other "$arch") package first on the path" \
        cmake -S "$repo/examples" -B "$work/host-$arch" --toolchain "$toolchain" -DCMAKE_BUILD_TYPE=Release \
              "-DCMAKE_PREFIX_PATH=$wrong;$root" -Wno-dev >"$work/host-$arch.log" 2>&1
  found=$(sed -n 's/^QelGraphDrawer_DIR:PATH=//p' "$work/host-$arch/CMakeCache.txt" 2>/dev/null || true)
  check "$arch host found the $arch package ($found)" [ "$found" = "$root/lib/cmake/QelGraphDrawer" ]
  check "$arch host builds" cmake --build "$work/host-$arch"
  check "$arch host runs under the Wine of its architecture" "$here/wine-run.sh" "$work/host-$arch/plot_host.exe"
  if ! cmake -S "$repo/examples" -B "$work/wrong-$arch" --toolchain "$toolchain" \
             "-DCMAKE_PREFIX_PATH=$wrong" >"$work/wrong-$arch.log" 2>&1; then
    refused=1
  else
    refused=0
  fi
  check "$arch host refuses the $(other "$arch") package alone" [ "$refused" = 1 ]
  check "$arch host names the pointer size it refused" grep -q -E '\((32|64)bit\)' "$work/wrong-$arch.log"

  echo "==== $arch window host from the zip"
  check "$arch window host configures" \
        cmake -S "$root/examples/window" -B "$work/window-$arch" --toolchain "$toolchain" -DCMAKE_BUILD_TYPE=Release \
              "-DCMAKE_PREFIX_PATH=$wrong;$root" -Wno-dev >"$work/window-$arch.log" 2>&1
  check "$arch window host builds" cmake --build "$work/window-$arch"
  check "$arch window host passes its self-test under Wine" \
        "$here/wine-run.sh" "$work/window-$arch/window_host.exe" --self-test
  if ! cmake -S "$root/examples/window" -B "$work/native-$arch" "-DCMAKE_PREFIX_PATH=$root" \
             >"$work/native-$arch.log" 2>&1; then
    refused=1
  else
    refused=0
  fi
  check "$arch package refuses a build that is not for Windows" [ "$refused" = 1 ]
  # CMake wraps the message: its words are compared with the lines joined.
  check "$arch package says why it refused the native build" \
        grep -q 'holds Windows DLLs, and this build is for Linux: build the host for Windows' \
        <(tr -s ' \n' '  ' <"$work/native-$arch.log")
done

echo "release zips: $passed passed, $failed failed"
[ "$failed" = 0 ]
