#!/usr/bin/env bash
# Debian packages for building, testing and running the program.
set -euo pipefail
SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends \
  build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev \
  gcc-mipsel-linux-gnu binutils-mipsel-linux-gnu libc6-dev-mipsel-cross qemu-user \
  genisoimage libcdio-utils sox flac xz-utils python3 \
  libsdl2-dev libfreetype-dev fonts-dejavu-core \
  zlib1g-dev liblzma-dev libflac-dev \
  xvfb xdotool x11-utils imagemagick \
  g++-mingw-w64-x86-64-posix googletest wine wine64
