#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" "$@"
cd "${VELTA_BUILD_DIR:-$here/build}"
ctest --output-on-failure -j"$(nproc)" --timeout 300
