#!/usr/bin/env bash
# Opens the main window on the demo company, sending to a local eSocial test service.
#
# Does its whole set-up: builds what is missing, writes the demo company into a temporary
# folder, makes a throw-away certificate authority with a server and a company certificate,
# starts the test service on a free port, writes the settings (restricted production, the
# company's certificate, the service list pointing at the service) into a temporary user
# folder, and opens the window. Closing the window stops the service and removes the folder.
# VARNELO_PROGRAMA names another program to open in its place, with the same command line (the
# tests put there one that plays the operator).
set -euo pipefail
cd "$(dirname "$0")/.."
raiz="$PWD"
build="${VARNELO_BUILD_DIR:-$raiz/build}"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "demo.sh: não há tela (DISPLAY/WAYLAND_DISPLAY vazios); abra numa sessão gráfica ou use xvfb-run." >&2
  exit 1
fi

# --- build
if ! command -v cmake >/dev/null || ! dpkg-query -W -f='${Status}' qt6-base-dev 2>/dev/null | grep -q "ok installed"; then
  bash scripts/install-deps.sh
fi
# A configure that failed (no schemas) or was cut short leaves a cache without a build system:
# it is configured again, keeping the options its cache holds.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
elif [ ! -f "$build/Makefile" ] && [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" >/dev/null
fi
cmake --build "$build" -j3 --target varnelo democompany dbfdump esocial_test_service >/dev/null

tmp="$(mktemp -d -t varnelo-demo.XXXXXX)"
chmod 700 "$tmp"
servico_pid=""
limpa() {
  exec 3>&- 2>/dev/null || true
  if [ -n "$servico_pid" ]; then
    kill "$servico_pid" 2>/dev/null || true
    wait "$servico_pid" 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
trap limpa EXIT INT TERM

# --- the demo company
empresa="$("$build"/tools/democompany/democompany "$tmp/demo")"
cnpj="$("$build"/tools/dbfdump/dbfdump "$empresa/DADOS.dbf" | python3 -c 'import json,sys; print(json.loads(sys.stdin.readline())["CGC"])')"
nome="$("$build"/tools/dbfdump/dbfdump "$empresa/DADOS.dbf" | python3 -c 'import json,sys; print(json.loads(sys.stdin.readline())["EMPRESA"])')"

# --- throw-away certificates: a CA, the service's server certificate and the company's
certs="$tmp/certs"
mkdir -m 700 "$certs"
(
  cd "$certs"
  openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 30 -sha256 \
    -subj '/C=BR/O=ICP-Brasil/CN=AC DEMONSTRACAO VARNELO' \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign
  printf '[ext]\nbasicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\nsubjectAltName=DNS:localhost,IP:127.0.0.1\n' >server.ext
  openssl req -new -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj '/CN=localhost'
  openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 30 -sha256 \
    -extfile server.ext -extensions ext -out server.pem
  printf '[ext]\nbasicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,nonRepudiation,keyEncipherment\nextendedKeyUsage=clientAuth,emailProtection\nsubjectAltName=@san\n[san]\notherName.1 = 2.16.76.1.3.3;OCTETSTRING:%s\n' "$cnpj" >empresa.ext
  openssl req -new -newkey rsa:2048 -nodes -keyout empresa.key -out empresa.csr \
    -utf8 -subj "/C=BR/O=ICP-Brasil/CN=${nome}:${cnpj}"
  openssl x509 -req -in empresa.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 30 -sha256 \
    -extfile empresa.ext -extensions ext -out empresa.pem
  # The demo's certificate has no password: nothing secret to keep in the settings.
  openssl pkcs12 -export -in empresa.pem -inkey empresa.key -certfile ca.pem -passout pass: \
    -out empresa.pfx
) >"$tmp/openssl.log" 2>&1 || { echo "demo.sh: openssl falhou (veja $tmp/openssl.log)" >&2; cat "$tmp/openssl.log" >&2; exit 1; }

# --- the local eSocial test service, on a free port; it runs while its input is open
mkfifo "$tmp/servico.in"
"$build"/tools/esocialsvc/esocial_test_service 0 "$certs" --client-ca "$certs/ca.pem" \
  --schemas "$build/Schemas" <"$tmp/servico.in" >"$tmp/servico.out" 2>"$tmp/servico.err" &
servico_pid=$!
exec 3>"$tmp/servico.in"
porta=""
for _ in $(seq 1 100); do
  porta="$(sed -n 's/^PORT \([0-9]*\)$/\1/p' "$tmp/servico.out" | head -n1)"
  [ -n "$porta" ] && break
  kill -0 "$servico_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$porta" ]; then
  echo "demo.sh: o serviço de teste não iniciou: $(cat "$tmp/servico.err")" >&2
  exit 1
fi
url="https://127.0.0.1:$porta"
{
  for secao in eSocial_H eSocial_P; do
    printf '[%s]\r\n' "$secao"
    printf 'EnviarLoteEventos=%s/servicos/empregador/enviarloteeventos/WsEnviarLoteEventos.svc\r\n' "$url"
    printf 'ConsultarLoteEventos=%s/servicos/empregador/consultarloteeventos/WsConsultarLoteEventos.svc\r\n' "$url"
  done
} >"$tmp/servicos.ini"

# --- the settings: the user's folders of this run only
export XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data"
mkdir -p -m 700 "$XDG_CONFIG_HOME/varnelo" "$XDG_DATA_HOME/varnelo"
secao="$(printf '%s' "$empresa" | tr 'a-z' 'A-Z')"
cat >"$XDG_CONFIG_HOME/varnelo/Varnelo.ini" <<INI
[CERTIFICADO_$secao]
DIRETORIO=$certs/empresa.pfx
SENHA=
NOSERIE=
[DADOS_$secao]
UF=MG
IDTRANSMISSOR=$cnpj
VERSAO_WEBSERVICE=1
SSLTYPE=0
SERVICOS=$tmp/servicos.ini
CABUNDLE=$certs/ca.pem
INI
chmod 600 "$XDG_CONFIG_HOME/varnelo/Varnelo.ini"

echo "Empresa de demonstração em $empresa; serviço eSocial de teste em $url"
status=0
"${VARNELO_PROGRAMA:-$build/varnelo}" "$empresa" "${USER:-operador}" 0 || status=$?
exit "$status"
