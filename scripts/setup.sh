#!/usr/bin/env bash
# Sets up a fresh machine: installs the packages, builds the program folder, records the
# installation's default password and starts Tezra.
#   bash scripts/setup.sh                    asks for the default password
#   bash scripts/setup.sh --password SECRET  unattended install
#   bash scripts/setup.sh --no-start         only install and build
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
password=""
start=1
while [ $# -gt 0 ]; do
  case "$1" in
    --password) password="${2:?--password needs a value}"; shift 2 ;;
    --password=*) password="${1#--password=}"; shift ;;
    --no-start) start=0; shift ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done

bash "$here/scripts/install-deps.sh"
build="${TEZRA_BUILD_DIR:-$here/build}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target tezra tezra_setup
folder="$build/tezra"

if [ -n "$password" ]; then
  TEZRA_PASSWORD="$password" "$folder/tezra_setup" "$folder"
else
  "$folder/tezra_setup" "$folder"
fi

echo "Tezra program folder: $folder"
if [ "$start" -eq 1 ]; then
  exec "$folder/tezra"
fi
