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
echo "Títulos a pagar por empresa e aprovação, vencendo até hoje:"
"$build/apps/velta-db" sql "$demo" "
SELECT E.RAZAO_SOCIAL EMPRESA,
       DECODE(T.SITUACAO_APROVACAO, 'A', 'APROVADOS', 'NÃO APROVADOS') APROVACAO,
       COUNT(*) TITULOS,
       SUM(T.VALOR) VALOR,
       SUM(VELTA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE))) VALOR_ABERTO
  FROM VELTA_FIN.TITULO_PAGAR T, VELTA_FIS.EMPRESA E
 WHERE E.CODIGO_EMPRESA = T.CODIGO_EMPRESA
   AND T.DATA_VENCIMENTO <= TRUNC(SYSDATE)
 GROUP BY E.RAZAO_SOCIAL, DECODE(T.SITUACAO_APROVACAO, 'A', 'APROVADOS', 'NÃO APROVADOS')
 ORDER BY 1, 2"
