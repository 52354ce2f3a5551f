#!/usr/bin/env bash
# Installs the build and test tools on Debian 12 (needs root or sudo): the
# native compiler and test libraries, mingw-w64 for i686 and x86_64, 32-bit
# and 64-bit Wine with the Mesa drivers each needs for Direct3D, Xvfb, fonts,
# ImageMagick for the screenshot checks, and clang and lld for the MSVC-ABI
# host check.
set -euo pipefail
pkgs=(cmake make g++ libgtest-dev libgmock-dev libbenchmark-dev
      g++-mingw-w64-i686 mingw-w64-i686-dev g++-mingw-w64-x86-64 mingw-w64-x86-64-dev
      wine wine32:i386 wine64 xvfb xauth
      libgl1-mesa-dri:i386 libglx-mesa0:i386 libgl1-mesa-dri:amd64 libglx-mesa0:amd64
      fonts-crosextra-carlito fonts-wine imagemagick
      clang lld libclang-rt-14-dev)
sudo=""
if [ "$(id -u)" != 0 ]; then sudo=sudo; fi

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi

echo "Installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
