#!/usr/bin/env bash
# Installs every Debian package the project needs. Does nothing when all are present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libxml2-dev libxml2-utils zlib1g-dev
  libssl-dev openssl ca-certificates
  libcurl4-openssl-dev libcpp-httplib-dev
  xmlsec1
  python3 python3-dbf
  libmariadb-dev mariadb-server
  qt6-base-dev
  qt6-translations-l10n  # Qt's own dialog texts (Sim/Não, print dialog) in Portuguese
  poppler-utils xvfb xauth x11-utils
  libp11-dev softhsm2 opensc
  locales
  libdbd-xbase-perl
  libsecret-1-dev # the desktop's secret store for passwords, when the session offers one
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

# One test checks that numbers in XML ignore the locale; it needs a comma-decimal locale.
if ! locale -a 2>/dev/null | grep -qi '^pt_BR\.utf-\?8$'; then
  if [ -f /etc/locale.gen ]; then
    sed -i 's/^# *\(pt_BR.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^pt_BR.UTF-8 UTF-8' /etc/locale.gen || echo 'pt_BR.UTF-8 UTF-8' >> /etc/locale.gen
    locale-gen >/dev/null || true
  fi
fi
