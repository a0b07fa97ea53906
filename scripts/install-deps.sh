#!/usr/bin/env bash
# Installs the Debian packages that Tezra needs to build, test and run.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6
  libsqlite3-dev libxlsxwriter-dev zlib1g-dev libfreexl-dev
  libgtest-dev googletest python3-xlwt
  qt6-translations-l10n xvfb xauth fonts-dejavu-core fonts-liberation
  poppler-utils python3-openpyxl fonts-crosextra-carlito
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
