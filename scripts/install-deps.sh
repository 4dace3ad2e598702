#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Varnetik needs.
# The only list of them; safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-14-dev          # libFuzzer targets
  libgtest-dev libgmock-dev         # tests
  nlohmann-json3-dev                # tests: a real JSON parser reads what the results feed sends
  libbenchmark-dev                  # benchmark programs
  qt6-base-dev                      # Qt 6 Core, Gui, Widgets, PrintSupport (and the offscreen platform)
  qt6-translations-l10n             # Qt's own dialog and button texts in Russian
  fontconfig
  fonts-liberation2                 # Liberation Sans: the metrics of "Arial"
  fonts-wine                        # Wine's "Tahoma" (same metrics), registered below
  poppler-utils                     # print tests read the PDF back (pdfinfo, pdftotext)
  libpugixml-dev                    # report templates
  libxlsxwriter-dev                 # results workbook export
  libzip-dev                        # tests read the workbook back
)

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# fonts-wine keeps its fonts outside fontconfig's folders; only Tahoma is taken in, so Wine's other
# faces (Courier, System) never stand in for the system's own.
fontdir=/usr/local/share/fonts/varnetik
if ! fc-list | grep -q "Tahoma"; then
  $sudo mkdir -p "$fontdir"
  for f in tahoma.ttf tahomabd.ttf; do
    $sudo ln -sf "/usr/share/wine/fonts/$f" "$fontdir/$f"
  done
  $sudo fc-cache -f "$fontdir" >/dev/null
fi
