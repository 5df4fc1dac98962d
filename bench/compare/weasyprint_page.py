"""The scene of page_scene.cpp made with WeasyPrint (Debian's python3-weasyprint): every text, rule
and box absolutely positioned in HTML, the same Liberation faces, the QR as a crisp PNG image.

    /usr/bin/python3 weasyprint_page.py SCENE QR.png OUT.pdf [N]

Renders N documents in this process and prints, in milliseconds, the first and the median wall and
processor time of the others: "first=F median=M cpu=C". The QR image is made beforehand (bench/compare_renderers.sh), which
spares WeasyPrint the encoding our renderer and the others do per document.
"""
import html
import sys
import time

import weasyprint


def scene_html(scene_path, qr_png):
    parts = []
    width, height = 215.9, 279.4
    with open(scene_path, encoding="utf-8") as scene:
        for line in scene.read().split("\n"):
            f = line.split("\t")
            if f[0] == "page":
                width, height = float(f[1]), float(f[2])
            elif f[0] == "text":
                style = (
                    f"left:{f[1]}mm;top:{f[2]}mm;font-size:{f[6]}pt;color:#{f[9]};"
                    f"font-weight:{'bold' if f[7] == '1' else 'normal'};"
                    f"font-style:{'italic' if f[8] == '1' else 'normal'}"
                )
                parts.append(f'<div class="t" style="{style}">{html.escape(chr(9).join(f[10:]))}</div>')
            elif f[0] == "rect":
                fill = "transparent" if f[7] == "-" else "#" + f[7]
                border = f"{f[5]}mm solid #{f[6]}" if float(f[5]) > 0 else "none"
                parts.append(
                    f'<div class="b" style="left:{f[1]}mm;top:{f[2]}mm;width:{f[3]}mm;height:{f[4]}mm;'
                    f'background:{fill};border:{border}"></div>'
                )
            elif f[0] == "line":
                x1, y1, x2, y2 = (float(v) for v in f[1:5])
                parts.append(
                    f'<div class="b" style="left:{min(x1, x2)}mm;top:{min(y1, y2)}mm;width:{abs(x2 - x1)}mm;'
                    f'height:{abs(y2 - y1)}mm;border-top:{f[5]}mm solid #{f[6]}"></div>'
                )
            elif f[0] == "qr":
                parts.append(
                    f'<img class="b" src="{qr_png}" style="left:{f[1]}mm;top:{f[2]}mm;width:{f[3]}mm;'
                    f'height:{f[4]}mm;image-rendering:crisp-edges">'
                )
    return (
        "<html><head><style>"
        f"@page {{ size: {width}mm {height}mm; margin: 0 }}"
        "body { margin: 0; font-family: 'Liberation Sans', Arial }"
        ".t { position: absolute; white-space: nowrap; line-height: 1.15 }"
        ".b { position: absolute; box-sizing: border-box }"
        "</style></head><body>" + "".join(parts) + "</body></html>"
    )


def main():
    if len(sys.argv) < 4:
        print("usage: weasyprint_page.py SCENE QR.png OUT.pdf [N]", file=sys.stderr)
        return 2
    scene, qr_png, out = sys.argv[1:4]
    n = max(1, int(sys.argv[4]) if len(sys.argv) > 4 else 1)
    times, cpu = [], []
    for _ in range(n):
        start, start_cpu = time.perf_counter(), time.process_time()
        weasyprint.HTML(string=scene_html(scene, qr_png), base_url=".").write_pdf(out)
        times.append((time.perf_counter() - start) * 1e3)
        cpu.append((time.process_time() - start_cpu) * 1e3)

    def median_of_others(values):
        rest = sorted(values[1:])
        return rest[(len(rest) - 1) // 2] if rest else values[0]

    print(f"first={times[0]:.3f} median={median_of_others(times):.3f} cpu={median_of_others(cpu):.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
