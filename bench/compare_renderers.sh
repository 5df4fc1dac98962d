#!/usr/bin/env bash
# Our one-page stamped invoice against the same page from a bare cairo/pango program (the floor of
# a native renderer), pdfmake (npm) and WeasyPrint (Debian), as whole processes and per document
# inside one process (after the first). Prints a Markdown table of medians and ratios.
#   bench/compare_renderers.sh [RUNS]    (whole-process runs per renderer, default 11)
# Installs WeasyPrint, node and npm through scripts/bootstrap (scripts/packages-bench.txt) and
# pdfmake 0.2 (npm, into build/bench/node) when missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/${FE_BUILD_DIR:-build}"
runs=${1:-11}
loop=${FE_COMPARE_DOCS:-101}       # documents in one process, ours and bare
slow_loop=${FE_COMPARE_SLOW_DOCS:-21}  # the same for pdfmake and WeasyPrint
work="$build/bench/compare"
node_dir="$build/bench/node"

"$root/scripts/build" "${FE_BUILD_DIR:-build}" >/dev/null
"$root/scripts/bootstrap" "$root/scripts/packages.txt" "$root/scripts/packages-bench.txt"
if [ ! -f "$node_dir/node_modules/pdfmake/package.json" ]; then
  mkdir -p "$node_dir"
  npm install --prefix "$node_dir" --no-audit --no-fund --silent pdfmake@0.2.23 >/dev/null
fi

mkdir -p "$work"
cp "$root/resources/samples/cfdi33_factura.xml" "$work/factura.xml"
template="$root/resources/templates/factura33.xml"
"$build/bench/page_scene" "$work/factura.xml" "$template" "$build/bin" "$work/factura.scene" "$work/qr.png"

ours_cmd=("$build/bin/formatengine" pdf "$work/factura.xml" --template "$template")
bare_cmd=("$build/bench/bare_page" "$work/factura.scene" "$work/bare.pdf")
pdfmake_cmd=(env NODE_PATH="$node_dir/node_modules" node "$root/bench/compare/pdfmake_page.js" "$work/factura.scene" "$work/pdfmake.pdf")
weasy_cmd=(/usr/bin/python3 "$root/bench/compare/weasyprint_page.py" "$work/factura.scene" "$work/qr.png" "$work/weasyprint.pdf")

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Median wall time of RUNS fresh processes, in milliseconds.
whole_process() {
  local i start end
  for ((i = 0; i < runs; ++i)); do
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000)) | awk '{ printf "%.1f\n", $1 / 1000 }'
  done | median
}

# Medians per document inside one process, after the first, as the program reports them:
# "WALL CPU" in milliseconds.
in_process() { "$@" | sed -n 's/.*median=\([0-9.]*\) cpu=\([0-9.]*\).*/\1 \2/p'; }

"${ours_cmd[@]}" >/dev/null  # warm the file system cache for every renderer alike
declare -A whole inproc
whole[ours]=$(whole_process "${ours_cmd[@]}")
whole[bare]=$(whole_process "${bare_cmd[@]}" 1)
whole[pdfmake]=$(whole_process "${pdfmake_cmd[@]}" 1)
whole[weasyprint]=$(whole_process "${weasy_cmd[@]}" 1)
inproc[ours]=$(in_process "$build/bench/render_loop" "$work/factura.xml" "$template" "$build/bin" "$loop")
inproc[bare]=$(in_process "${bare_cmd[@]}" "$loop")
inproc[pdfmake]=$(in_process "${pdfmake_cmd[@]}" "$slow_loop")
inproc[weasyprint]=$(in_process "${weasy_cmd[@]}" "$slow_loop")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }
echo "| renderer | whole process, wall (median of $runs) | ours ÷ it | one process, wall per document (median) | ours ÷ it | one process, CPU per document (median) | ours ÷ it |"
echo "|---|---|---|---|---|---|---|"
read -r ours_wall ours_cpu <<<"${inproc[ours]}"
for r in ours bare pdfmake weasyprint; do
  read -r wall cpu <<<"${inproc[$r]}"
  echo "| $r | ${whole[$r]} ms | $(ratio "${whole[ours]}" "${whole[$r]}") | $wall ms | $(ratio "$ours_wall" "$wall") | $cpu ms | $(ratio "$ours_cpu" "$cpu") |"
done
