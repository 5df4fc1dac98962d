#!/usr/bin/env bash
# formatengine batch --send over COUNT copies of the bundled invoice layout against the delivery
# tests' SMTP server (tests/delivery/servers, STARTTLS and login, DELAY ms per message), beside the
# same batch without --send. Delivery runs beside generation, so the batch with --send should take
# at most 1.2 x the larger of the batch without it and COUNT x DELAY / JOBS.
#   bench/batch_send_throughput.sh [COUNT] [JOBS] [DELAY_MS]   (default 400 2 100; build first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-400}
jobs=${2:-2}
delay=${3:-100}
command="$root/build/bin/formatengine"
work=$(mktemp -d)
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/layouts" "$work/received"
for i in $(seq -w 1 "$count"); do cp "$root/resources/examples/factura.txt" "$work/layouts/F$i.txt"; done

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=127.0.0.1 \
  -addext subjectAltName=IP:127.0.0.1 -days 1 -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
(umask 077 && printf 'bench-password' >"$work/smtp.password")
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
/usr/bin/python3 -W ignore "$root/tests/delivery/servers/smtp_server.py" --port "$port" --ready "$work/ready" \
  --record "$work/received" --cert "$work/cert.pem" --key "$work/key.pem" --user bench --password bench-password \
  --delay-ms "$delay" >"$work/smtp.log" 2>&1 &
server=$!
for _ in $(seq 1 100); do [ -f "$work/ready" ] && break; sleep 0.1; done
[ -f "$work/ready" ] || { cat "$work/smtp.log"; exit 1; }
(umask 077 && cat >"$work/formatengine.conf" <<CONF
[delivery]
smtp_url = smtp://127.0.0.1:$port
smtp_user = bench
smtp_password_file = smtp.password
mail_from = facturas@emisor.test
ca_file = cert.pem
CONF
)

seconds() { # the batch's own time from its summary line
  sed -n 's/.* in \([0-9.]*\) s (.*/\1/p' | head -n 1
}
rm -rf "$work/out" && mkdir -p "$work/out"
plain=$("$command" batch "$work"/layouts/*.txt --jobs "$jobs" --out "$work/out" | seconds)
rm -rf "$work/out" && mkdir -p "$work/out"
sent=$("$command" batch "$work"/layouts/*.txt --jobs "$jobs" --out "$work/out" --send --to cliente@receptor.test \
  --settings "$work/formatengine.conf" | tee "$work/send.txt" | seconds)
grep '^delivery:' "$work/send.txt"
received=$(find "$work/received" -name '*.eml' | wc -l)
/usr/bin/python3 - "$count" "$jobs" "$delay" "$plain" "$sent" "$received" "$(cat "$work/received/logins")" <<'PY'
import sys
count, jobs, delay = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
plain, sent, received, logins = float(sys.argv[4]), float(sys.argv[5]), int(sys.argv[6]), int(sys.argv[7])
floor = max(plain, count * delay / 1000 / jobs)
print(f"batch {count} documents, {jobs} jobs: without --send {plain:.2f} s, with --send {sent:.2f} s "
      f"({received} messages, {logins} SMTP logins); bound 1.2 x {floor:.2f} s = {1.2 * floor:.2f} s; "
      f"ratio {sent / floor:.3f} {'met' if sent <= 1.2 * floor else 'NOT met'}")
PY
