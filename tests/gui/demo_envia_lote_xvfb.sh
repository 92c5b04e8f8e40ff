#!/usr/bin/env bash
# Runs scripts/demo.sh on the display xvfb-run gives, with test code in the operator's place
# (envia_lote_demo): every group of the batch page ticked and "Envia Lote" pressed against the
# local test service the script started. Every history row the window's history page shows
# must be receipted, and must be what python3-dbf reads from the company's ES_HIST.
# Arguments: the source folder and the build folder.
set -u
fonte="$1"
export VARNELO_BUILD_DIR="$2"
export VARNELO_PROGRAMA="$2/tests/envia_lote_demo"
saida="$(mktemp)"
trap 'rm -f "$saida"' EXIT

if ! bash "$fonte/scripts/demo.sh" >"$saida" 2>&1; then
  echo "the batch run ended with a failure"
  cat "$saida"
  exit 1
fi
janela="$(awk -F'\t' '$1 == "historico" { print $2 "\t" $3 "\t" $4 "\t" $5 }' "$saida" | sort)"
tabela="$(awk -F'\t' '$1 == "dbf" { print $2 "\t" $3 "\t" $4 "\t" $5 }' "$saida" | sort)"
if [ -z "$janela" ]; then
  echo "the history page shows nothing"
  cat "$saida"
  exit 1
fi
if [ "$janela" != "$tabela" ]; then
  echo "the history page differs from ES_HIST"
  diff <(printf '%s\n' "$janela") <(printf '%s\n' "$tabela")
  exit 1
fi
sem_recibo="$(printf '%s\n' "$janela" | awk -F'\t' '$3 == "" || $4 != "201"')"
if [ -n "$sem_recibo" ]; then
  echo "history rows without a receipt:"
  printf '%s\n' "$sem_recibo"
  exit 1
fi
echo "$(printf '%s\n' "$janela" | wc -l) events sent and receipted; the history page shows them"
