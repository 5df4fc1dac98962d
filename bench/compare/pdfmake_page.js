// The scene of page_scene.cpp made with pdfmake (npm, server side): every text, rule and box at its
// position and the QR as pdfmake's own QR node, fonts the same Liberation faces our renderer embeds.
//   node pdfmake_page.js SCENE OUT.pdf [N]
// Renders N documents in this process and prints, in milliseconds, the first and the median wall
// and processor time of the others: "first=F median=M cpu=C".
'use strict';
const fs = require('fs');
const path = require('path');
const PdfPrinter = require('pdfmake');

const fontDir = '/usr/share/fonts/truetype/liberation2';
const printer = new PdfPrinter({
  Arial: {
    normal: path.join(fontDir, 'LiberationSans-Regular.ttf'),
    bold: path.join(fontDir, 'LiberationSans-Bold.ttf'),
    italics: path.join(fontDir, 'LiberationSans-Italic.ttf'),
    bolditalics: path.join(fontDir, 'LiberationSans-BoldItalic.ttf'),
  },
});

const pt = (mm) => (parseFloat(mm) * 72) / 25.4;

function readScene(file) {
  let page = { width: 612, height: 792 };
  const content = [];
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    const f = line.split('\t');
    if (f[0] === 'page') {
      page = { width: pt(f[1]), height: pt(f[2]) };
    } else if (f[0] === 'text') {
      // The scene gives the line's box top; pdfmake places the line box there too.
      content.push({
        text: f.slice(10).join('\t'),
        font: 'Arial',
        fontSize: parseFloat(f[6]),
        bold: f[7] === '1',
        italics: f[8] === '1',
        color: '#' + f[9],
        absolutePosition: { x: pt(f[1]), y: pt(f[2]) },
      });
    } else if (f[0] === 'rect') {
      const rect = { type: 'rect', x: pt(f[1]), y: pt(f[2]), w: pt(f[3]), h: pt(f[4]) };
      if (f[7] !== '-') rect.color = '#' + f[7];
      if (parseFloat(f[5]) > 0) {
        rect.lineWidth = pt(f[5]);
        rect.lineColor = '#' + f[6];
      } else {
        rect.lineWidth = 0;
      }
      content.push({ canvas: [rect], absolutePosition: { x: 0, y: 0 } });
    } else if (f[0] === 'line') {
      content.push({
        canvas: [{ type: 'line', x1: pt(f[1]), y1: pt(f[2]), x2: pt(f[3]), y2: pt(f[4]), lineWidth: pt(f[5]), lineColor: '#' + f[6] }],
        absolutePosition: { x: 0, y: 0 },
      });
    } else if (f[0] === 'qr') {
      content.push({ qr: f.slice(5).join('\t'), fit: pt(f[3]), eccLevel: 'L', absolutePosition: { x: pt(f[1]), y: pt(f[2]) } });
    }
  }
  return { pageSize: page, pageMargins: [0, 0, 0, 0], content };
}

function render(definition, out) {
  return new Promise((resolve, reject) => {
    const doc = printer.createPdfKitDocument(definition);
    const stream = fs.createWriteStream(out);
    stream.on('finish', resolve);
    stream.on('error', reject);
    doc.pipe(stream);
    doc.end();
  });
}

async function main() {
  const [scene, out, count] = process.argv.slice(2);
  if (!scene || !out) {
    console.error('usage: node pdfmake_page.js SCENE OUT.pdf [N]');
    process.exit(2);
  }
  const n = Math.max(1, parseInt(count || '1', 10));
  const times = [];
  const cpu = [];
  for (let i = 0; i < n; ++i) {
    const start = process.hrtime.bigint();
    const startCpu = process.cpuUsage();
    // The definition is built for every document: pdfmake changes the one it is given.
    await render(readScene(scene), out);
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
    const used = process.cpuUsage(startCpu);
    cpu.push((used.user + used.system) / 1e3);
  }
  const medianOfOthers = (v) => {
    const rest = v.slice(1).sort((a, b) => a - b);
    return rest.length ? rest[Math.floor((rest.length - 1) / 2)] : v[0];
  };
  console.log(`first=${times[0].toFixed(3)} median=${medianOfOthers(times).toFixed(3)} cpu=${medianOfOthers(cpu).toFixed(3)}`);
}

main().catch((e) => {
  console.error('pdfmake_page:', e);
  process.exit(1);
});
