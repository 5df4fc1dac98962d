#!/usr/bin/env bash
# formatengine batch over COUNT copies of the bundled invoice layout, with --jobs 1 and --jobs 2:
# documents per second, the speed-up, and peak memory per worker.
#   bench/batch_throughput.sh [COUNT]   (default 1000; build first with scripts/build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/layouts"
for i in $(seq -w 1 "$count"); do cp "$root/resources/examples/factura.txt" "$work/layouts/F$i.txt"; done
for jobs in 1 2; do
  rm -rf "$work/out" && mkdir -p "$work/out"
  "$root/build/bin/formatengine" batch "$work"/layouts/*.txt --jobs "$jobs" --out "$work/out" | tail -n 1
done
