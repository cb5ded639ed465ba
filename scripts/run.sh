#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo database on first use
# and runs the main job on it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${VELTA_BUILD_DIR:-$here/build}
demo=${VELTA_DEMO_DIR:-$here/demo-db}

"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"

if [ ! -f "$demo/velta.ini" ]; then
  "$build/apps/velta-db" create --titles "${VELTA_DEMO_TITLES:-5000}" "$demo"
fi
export VELTA_SETTINGS=${VELTA_SETTINGS:-$demo/velta.ini}

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # The host program loads the report plug-in and opens the report window.
  exec "$build/apps/velta-host" --db "$demo" "$@"
fi

echo "Sem tela gráfica: para abrir o relatório rode"
echo "  xvfb-run -a -s '-screen 0 1280x900x24' $build/apps/velta-host --db $demo --screenshot relatorio.png"
echo "(ou, com uma tela, $build/apps/velta-host --db $demo)."
echo
pdf=${VELTA_REPORT_PDF:-$here/relatorio-titulos-pagar.pdf}
echo "Gravando o relatório de todos os títulos do banco de demonstração em PDF:"
"$build/apps/velta-report" --db "$demo" --de 01/01/2000 --ate 31/12/2099 --situacao todos --aprovacao ambos \
  --formato pdf --saida "$pdf"
echo "Relatório gravado em $pdf"
