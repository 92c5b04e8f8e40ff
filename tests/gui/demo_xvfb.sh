#!/usr/bin/env bash
# Runs scripts/demo.sh on the display xvfb-run gives: the main window must appear with the demo
# company's caption, and once the program ends the test service it started must be gone.
# Arguments: the source folder and the build folder.
set -u
fonte="$1"
export VARNELO_BUILD_DIR="$2"
saida="$(mktemp)"
trap 'rm -f "$saida"' EXIT

bash "$fonte/scripts/demo.sh" >"$saida" 2>&1 &
demo=$!
titulo='"Varnelo Empresa:Metalúrgica Ipê Amarelo Ltda Mês:07/2018"'
aberta=1
for _ in $(seq 1 600); do
  if xwininfo -root -tree 2>/dev/null | grep -qF "$titulo"; then
    aberta=0
    break
  fi
  kill -0 "$demo" 2>/dev/null || break
  sleep 0.5
done
servico="$(pgrep -P "$demo" esocial_test || true)"
programa="$(pgrep -P "$demo" -x varnelo || true)"
[ -n "$programa" ] && kill "$programa"
wait "$demo"
if [ "$aberta" -ne 0 ]; then
  echo "the main window did not appear"
  cat "$saida"
  exit 1
fi
if [ -z "$servico" ]; then
  echo "no test service was running"
  cat "$saida"
  exit 1
fi
if kill -0 "$servico" 2>/dev/null; then
  echo "the test service is still running"
  exit 1
fi
echo "window opened; service stopped"
