#!/usr/bin/env bash
# formatengine batch --stamp through the stamping stand-in with added latency per call, against the
# same batch without --stamp: COUNT copies of the 4.0 example, dated now and sealed with the test
# CSD, JOBS workers. The bound is 1.3 x (batch without --stamp + COUNT x latency / JOBS), with one
# full TLS handshake per worker.
#   bench/stamp_throughput.sh [COUNT] [JOBS] [LATENCY_MS]   (default 400 8 200; build first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-400}
jobs=${2:-8}
latency=${3:-200}
bin=$root/build/bin
work=$(mktemp -d)
standin_pid=
stop() {
  [[ -n $standin_pid ]] && kill "$standin_pid" 2>/dev/null && wait "$standin_pid" 2>/dev/null
  rm -rf "$work"
}
trap stop EXIT
umask 077
printf '12345678a\n' >"$work/password"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=127.0.0.1 \
  -addext subjectAltName=IP:127.0.0.1 -keyout "$work/tls.key" -out "$work/tls.pem" 2>/dev/null
mkdir "$work/certificates"
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj '/CN=BENCH' \
  -set_serial 0x3330303031303030303039393939393939393939 -keyout "$work/stamp.key" -outform DER \
  -out "$work/certificates/30001000009999999999.cer" 2>/dev/null
printf '[ecodex]\nintegrador = bench\n' >"$work/credentials"
export TZ=America/Mexico_City  # the empty Fecha and the stamps' FechaTimbrado: central Mexico's time
mkfifo "$work/standin.out"
"$bin/formatengine-standin" --cert "$work/tls.pem" --key "$work/tls.key" \
  --sat-cert "$work/certificates/30001000009999999999.cer" --sat-key "$work/stamp.key" \
  --credentials "$work/credentials" --latency-ms "$latency" --stats "$work/stats" >"$work/standin.out" &
standin_pid=$!
read -r line <"$work/standin.out"
address=${line##* }  # "... escucha en https://127.0.0.1:PORT"
cat >"$work/formatengine.conf" <<SETTINGS
[stamping]
ecodex_url = $address/ecodex
ca_file = $work/tls.pem
credentials_file = $work/credentials
stamp_certificates = $work/certificates
timeout = 60
SETTINGS
umask 022
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
mkdir "$work/layouts"
# Each copy another folio (a service refuses to stamp the same document twice), its Fecha empty:
# the generator dates it now.
for i in $(seq -w 1 "$count"); do
  sed "s/^100|4.0|F|501|[^|]*|/100|4.0|F|$i||/" "$root/resources/examples/factura40.txt" >"$work/layouts/F$i.txt"
done
csd="--cer $root/resources/csd-pruebas/EKU9003173C9.cer --key $root/resources/csd-pruebas/EKU9003173C9.key"
seconds() { sed -n 's/.* in \([0-9.]*\) s .*/\1/p'; }
mkdir "$work/plain" "$work/stamped"
# shellcheck disable=SC2086  # $csd is a list of options
plain=$("$bin/formatengine" batch "$work"/layouts/*.txt --jobs "$jobs" --out "$work/plain" $csd \
  --password-file "$work/password" | tail -n 1 | tee /dev/stderr | seconds)
# shellcheck disable=SC2086
stamped=$("$bin/formatengine" batch "$work"/layouts/*.txt --jobs "$jobs" --out "$work/stamped" $csd \
  --password-file "$work/password" --stamp --settings "$work/formatengine.conf" | tail -n 1 | tee /dev/stderr | seconds)
handshakes=$(sed -n 's/^handshakes \([0-9]*\)/\1/p' "$work/stats")
stamps=$(sed -n 's/^stamps \([0-9]*\)/\1/p' "$work/stats")
awk -v p="$plain" -v s="$stamped" -v n="$count" -v j="$jobs" -v l="$latency" -v h="$handshakes" -v st="$stamps" 'BEGIN {
  bound = 1.3 * (p + n * l / 1000 / j)
  printf "without --stamp %.2f s; with --stamp %.2f s; bound 1.3 x (%.2f + %d x %.3f / %d) = %.2f s: %s\n",
         p, s, p, n, l / 1000, j, bound, s <= bound ? "met" : "NOT met"
  printf "ratio to the bound %.2f; %d stamps; %d full TLS handshakes for %d workers\n", s / bound, st, h, j
}'
