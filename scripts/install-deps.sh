#!/usr/bin/env bash
# Installs the Debian packages the tool needs to build, run and test, when any
# is missing; with --bench also what the benchmarks compare with.
set -euo pipefail

packages=(
    build-essential cmake ninja-build
    qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools
    libqt5serialport5-dev libqt5serialbus5-dev libqt5serialbus5-plugins
    libqt5charts5-dev libqt5svg5 libquazip1-qt5-dev
    qttranslations5-l10n
    xvfb xauth fonts-noto-cjk
    binutils srecord imagemagick zlib1g-dev
    python3 python3-openpyxl
    ccache
)
# A serial terminal users already run: the start-up benchmark's yardstick.
if [ "${1:-}" = "--bench" ]; then
    packages+=(cutecom)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
