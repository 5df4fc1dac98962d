#!/usr/bin/env bash
# Two queue workers against `formatengine batch --jobs 2` over COUNT copies of the bundled invoice:
# documents per second of each, their ratio, and each worker's resident memory as the run goes on.
# Starts its own redis-server (127.0.0.1, a free port, nothing saved).
#   bench/queue_throughput.sh [COUNT [batch|workers]]   (default 2000, both; build first with scripts/build)
# With batch or workers it times only that one, for timing the two in turn from outside.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fe="$root/build/bin/formatengine"
count=${1:-2000}
only=${2:-}
work=$(mktemp -d)
# A port nobody listens on.
while :; do port=$((20000 + RANDOM % 20000)); (echo >"/dev/tcp/127.0.0.1/$port") 2>/dev/null || break; done
redis-server --port "$port" --bind 127.0.0.1 --save '' --appendonly no --dir "$work" >"$work/redis.log" 2>&1 &
redis_pid=$!
trap 'kill "$redis_pid" 2>/dev/null; rm -rf "$work"' EXIT
until redis-cli -p "$port" ping >/dev/null 2>&1; do sleep 0.05; done
url="redis://127.0.0.1:$port/0"

mkdir -p "$work/layouts" "$work/batch" "$work/queue"
# One tee writes every copy: thousands of cp processes would take longer than the run itself.
tee $(seq -f "$work/layouts/F%06g.txt" 1 "$count") <"$root/resources/examples/factura.txt" >/dev/null

if [[ "$only" != workers ]]; then
  start=$(date +%s.%N)
  "$fe" batch "$work"/layouts/*.txt --jobs 2 --out "$work/batch" >/dev/null
  batch_seconds=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN{printf "%.2f", b - a}')
  [[ "$only" == batch ]] && exit 0
fi

"$fe" enqueue --redis "$url" --stream bench "$work"/layouts/*.txt >/dev/null
start_ms=$(date +%s%3N)
"$fe" worker --redis "$url" --stream bench --group bench --out "$work/queue" --jobs 2 2>"$work/worker.log" &
worker_pid=$!
finished() { redis-cli -p "$port" hget bench:counts done; }
next_sample=$((count / 10))
echo "worker memory (VmRSS of each worker process, kB):"
while :; do
  done_now=$(finished); done_now=${done_now:-0}
  if (( done_now >= next_sample )); then
    rss=$(for p in $(pgrep -P "$worker_pid"); do awk '/VmRSS/{print $2}' "/proc/$p/status"; done | tr '\n' ' ')
    echo "  after $done_now jobs: $rss"
    next_sample=$((next_sample + count / 10))
  fi
  (( done_now >= count )) && break
  sleep 1
done
# The last result's stream id is the millisecond it was recorded: the run's end, whatever the polling.
last_ms=$(redis-cli -p "$port" xrevrange bench:results + - count 1 | head -n 1 | cut -d- -f1)
queue_seconds=$(awk -v a="$start_ms" -v b="$last_ms" 'BEGIN{printf "%.2f", (b - a) / 1000}')
kill -TERM "$worker_pid"; wait "$worker_pid" || true
[[ "$only" == workers ]] && exit 0

awk -v n="$count" -v b="$batch_seconds" -v q="$queue_seconds" 'BEGIN {
  printf "batch --jobs 2:  %d documents in %.2f s = %.1f documents/s\n", n, b, n / b
  printf "worker --jobs 2: %d documents in %.2f s = %.1f documents/s\n", n, q, n / q
  printf "workers / batch: %.3f\n", b / q }'
