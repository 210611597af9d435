#!/usr/bin/env bash
# Installs every Debian package needed to build, run and test Quillmere. Safe to run again.
set -euo pipefail

PKGS=(
  build-essential cmake ninja-build pkg-config dpkg-dev file
  qt6-base-dev qt6-base-dev-tools libgl-dev dbus-daemon dbus-session-bus-common
  libsqlcipher0 libsqlcipher-dev sqlcipher libsqlite3-0
  libxlsxwriter-dev libc-ares-dev libpsl-dev publicsuffix zlib1g-dev
  libgtest-dev libgmock-dev googletest clang-14 libclang-rt-14-dev
  xvfb xauth fonts-wqy-microhei xdg-utils
  python3 python3-openpyxl openssl
  qt6-translations-l10n qt6-tools-dev qt6-l10n-tools lintian appstream man-db systemd
)

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
