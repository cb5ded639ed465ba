#!/usr/bin/env bash
# Installs what the project needs on a fresh Debian 12 machine. Safe to rerun:
# it only calls apt-get when a package is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build    # the C++ toolchain and the build
  pkg-config                           # CMake finds libraries through it
  qt6-base-dev libgl-dev               # Qt Widgets and PrintSupport; Qt's CMake files look for OpenGL
  libsqlite3-dev                       # the embedded database
  libcrypt-dev                         # the embedded database's password hashes (yescrypt of libxcrypt)
  libpq-dev                            # the server home's driver (PostgreSQL's client library)
  postgresql-15 postgresql-contrib     # the server home: tests and benchmarks start a throwaway cluster of their own
  libxlsxwriter-dev                    # spreadsheet export
  libmimalloc-dev                      # the programs' memory allocator
  zlib1g-dev                           # the PDF writer deflates its page streams itself
  libgtest-dev                         # the test suite
  fonts-liberation2 fonts-dejavu-core  # the fonts the reports and windows name
  poppler-utils qpdf                   # tests read written PDFs (pdftotext, pdftoppm) and check them (qpdf --check)
  xvfb xauth                           # windows on a virtual display: velta-host and the screenshot programs
  time                                 # the benchmarks' peak memory (/usr/bin/time -v)
  python3-openpyxl                     # tests read written workbooks back with a real spreadsheet reader
  python3-reportlab                    # only bench/pdf-vs-peers, which rebuilds the report with it
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
