#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-16 libclang-rt-16-dev
  libfmt-dev libsimdjson-dev libsqlite3-dev libcurl4-openssl-dev libssl-dev libglm-dev
  libcli11-dev libcpp-httplib-dev libpugixml-dev libtomlplusplus-dev libzip-dev
  libhowardhinnant-date-dev libpcre2-dev libstb-dev nlohmann-json3-dev
  libbullet-dev libavformat-dev libcairo2-dev libfontconfig-dev librsvg2-dev fonts-dejavu-core libsndfile1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-botocore curl zip unzip openssl
  chromium
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Node.js may come from elsewhere than Debian; only its commands matter.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

# The storage peer of the tests (s3rver), pinned by its lock file. Installed again only when
# the lock file changed, so a machine that has it needs no network.
peer="$(cd "$(dirname "$0")/.." && pwd)/tests/support/s3peer"
if ! cmp -s "$peer/package-lock.json" "$peer/node_modules/.installed-lock.json"; then
  echo "Installing the storage peer's npm packages"
  npm ci --prefix "$peer" --no-audit --no-fund --loglevel=error
  cp "$peer/package-lock.json" "$peer/node_modules/.installed-lock.json"
fi
