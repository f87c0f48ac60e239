#!/usr/bin/env bash
# Installs the Debian packages the suite builds and tests with, when missing.
# The test peers (a DOOM II engine, Freedoom's IWADs, the WAD and image
# libraries of the texture review) are installed when the archive has them;
# without them the engine test says so and skips.
set -euo pipefail
packages=(cmake g++ make pkg-config libncurses-dev libarchive-dev libgtest-dev python3 dpkg-dev file gzip lintian
          devscripts)
test_peers=(chocolate-doom freedoom python3-omg python3-pil)

missing_of() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
# Another apt run may hold the lock for a while: wait for it.
apt_get() { DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 "$@"; }

mapfile -t missing < <(missing_of "${packages[@]}")
mapfile -t missing_peers < <(missing_of "${test_peers[@]}")
if ((${#missing[@]} + ${#missing_peers[@]})); then
  apt_get update || ((${#missing[@]} == 0))
fi
if ((${#missing[@]})); then
  apt_get install -y --no-install-recommends "${missing[@]}"
fi
if ((${#missing_peers[@]})); then
  apt_get install -y --no-install-recommends "${missing_peers[@]}" ||
    echo "setup: could not install ${missing_peers[*]}; the engine test will skip" >&2
fi
