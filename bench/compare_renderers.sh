#!/usr/bin/env bash
# Our one-page stamped invoice against the same page from a bare cairo/pango program (the floor of
# a native renderer), once drawing the page's texts as they are and once reading them from the CFDI
# with pugixml for every document, and against pdfmake (npm) and WeasyPrint (Debian): as whole
# processes, per document inside one process (after the first) and the first document of a
# process. Runs alternate between the renderers, so that a busy machine weighs on all alike.
# Prints a Markdown table of medians and ratios; with FE_COMPARE_CALLGRIND=1 (valgrind), also the
# instruction counts of ours and the two bare programs.
#   bench/compare_renderers.sh [RUNS]    (whole-process runs per renderer, default 11)
# Installs WeasyPrint, node and npm through scripts/bootstrap (scripts/packages-bench.txt) and
# pdfmake 0.2 (npm, into build/bench/node) when missing.
# FE_COMPARE_RENDERERS="ours bare_xml bare" leaves the slow two (and their installation) out.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/${FE_BUILD_DIR:-build}"
runs=${1:-11}
loop=${FE_COMPARE_DOCS:-101}       # documents in one process, ours and bare
slow_loop=${FE_COMPARE_SLOW_DOCS:-21}  # the same for pdfmake and WeasyPrint
rounds=${FE_COMPARE_ROUNDS:-3}     # alternating in-process runs per renderer
work="$build/bench/compare"
node_dir="$build/bench/node"

"$root/scripts/build" "${FE_BUILD_DIR:-build}" >/dev/null
renderers=(${FE_COMPARE_RENDERERS:-ours bare_xml bare pdfmake weasyprint})
wants() { [[ " ${renderers[*]} " == *" $1 "* ]]; }
if wants weasyprint || wants pdfmake; then
  "$root/scripts/bootstrap" "$root/scripts/packages.txt" "$root/scripts/packages-bench.txt"
fi
if wants pdfmake && [ ! -f "$node_dir/node_modules/pdfmake/package.json" ]; then
  mkdir -p "$node_dir"
  npm install --prefix "$node_dir" --no-audit --no-fund --silent pdfmake@0.2.23 >/dev/null
fi

mkdir -p "$work"
cp "$root/resources/samples/cfdi33_factura.xml" "$work/factura.xml"
template="$root/resources/templates/factura33.xml"
"$build/bench/page_scene" "$work/factura.xml" "$template" "$build/bin" "$work/factura.scene" "$work/qr.png"

xml="$work/factura.xml"
# Each renderer's command for N documents in one process ("first=F median=M cpu=C"), into `cmd`;
# ours is `formatengine pdf` for one document and the module in a loop for more (render_loop).
set_cmd() {
  case $1 in
    ours) if [ "$2" = 1 ]; then cmd=("$build/bin/formatengine" pdf "$xml" --template "$template"); else set_cmd ours_loop "$2"; fi ;;
    ours_loop) cmd=("$build/bench/render_loop" "$xml" "$template" "$build/bin" "$2") ;;
    bare) cmd=("$build/bench/bare_page" "$work/factura.scene" "$work/bare.pdf" "$2") ;;
    bare_xml) cmd=("$build/bench/bare_xml_page" "$work/factura.scene" "$work/bare_xml.pdf" "$2" "$xml") ;;
    pdfmake) cmd=(env NODE_PATH="$node_dir/node_modules" node "$root/bench/compare/pdfmake_page.js" "$work/factura.scene" "$work/pdfmake.pdf" "$2") ;;
    weasyprint) cmd=(/usr/bin/python3 "$root/bench/compare/weasyprint_page.py" "$work/factura.scene" "$work/qr.png" "$work/weasyprint.pdf" "$2") ;;
  esac
}
docs_of() { case $1 in pdfmake | weasyprint) echo "$slow_loop" ;; *) echo "$loop" ;; esac; }

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ms_since() { awk -v s="$1" -v e="$(date +%s%N)" 'BEGIN { printf "%.1f\n", (e - s) / 1e6 }'; }

set_cmd ours 1 && "${cmd[@]}" >/dev/null  # warm the file system cache for every renderer alike
declare -A whole first wall cpu
# Whole processes, one document each, the renderers taking turns.
for ((i = 0; i < runs; ++i)); do
  for r in "${renderers[@]}"; do
    set_cmd "$r" 1
    start=$(date +%s%N)
    "${cmd[@]}" >/dev/null
    whole[$r]+="$(ms_since "$start") "
  done
done
# In one process: the first document, and the medians per document after it; rounds alternate.
for ((i = 0; i < rounds; ++i)); do
  for r in "${renderers[@]}"; do
    set_cmd "$r" "$(docs_of "$r")"
    read -r f m c < <("${cmd[@]}" | sed -n 's/.*first=\([0-9.]*\) median=\([0-9.]*\) cpu=\([0-9.]*\).*/\1 \2 \3/p')
    first[$r]+="$f " wall[$r]+="$m " cpu[$r]+="$c "
  done
done
med() { tr ' ' '\n' <<<"$1" | grep . | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }
for r in "${renderers[@]}"; do
  whole[$r]=$(med "${whole[$r]}") first[$r]=$(med "${first[$r]}") wall[$r]=$(med "${wall[$r]}") cpu[$r]=$(med "${cpu[$r]}")
done
echo "| renderer | whole process, wall (median of $runs) | ours ÷ it | first document in a process | ours ÷ it | one process, wall per document (median) | ours ÷ it | one process, CPU per document | ours ÷ it |"
echo "|---|---|---|---|---|---|---|---|---|"
for r in "${renderers[@]}"; do
  echo "| $r | ${whole[$r]} ms | $(ratio "${whole[ours]}" "${whole[$r]}") | ${first[$r]} ms | $(ratio "${first[ours]}" "${first[$r]}") | ${wall[$r]} ms | $(ratio "${wall[ours]}" "${wall[$r]}") | ${cpu[$r]} ms | $(ratio "${cpu[ours]}" "${cpu[$r]}") |"
done

# Instruction counts do not depend on the machine's load: a whole process of one document, and per
# document inside one process as the difference between 6 documents and 1, divided by 5.
if [ "${FE_COMPARE_CALLGRIND:-0}" = 1 ]; then
  command -v valgrind >/dev/null || { echo "FE_COMPARE_CALLGRIND=1 needs valgrind" >&2; exit 1; }
  instructions() {
    set_cmd "$1" "$2"
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "${cmd[@]}" 2>&1 >/dev/null |
      sed -n 's/.*Collected : \([0-9]*\).*/\1/p' | awk '{ printf "%.1f", $1 / 1e6 }'
  }
  echo
  echo "| renderer | instructions, whole process (millions) | ours ÷ it | per document in one process | ours ÷ it |"
  echo "|---|---|---|---|---|"
  declare -A proc doc
  for r in ours bare_xml bare; do
    proc[$r]=$(instructions "$r" 1)
    loop_of=$([ "$r" = ours ] && echo ours_loop || echo "$r")
    doc[$r]=$(awk -v a="$(instructions "$loop_of" 1)" -v b="$(instructions "$loop_of" 6)" 'BEGIN { printf "%.1f", (b - a) / 5 }')
  done
  for r in ours bare_xml bare; do
    echo "| $r | ${proc[$r]} | $(ratio "${proc[ours]}" "${proc[$r]}") | ${doc[$r]} | $(ratio "${doc[ours]}" "${doc[$r]}") |"
  done
fi
