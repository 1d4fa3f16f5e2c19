// The page's icons, drawn from the program's own picture: Saturn and its
// rings as `talven --headless` shows them zoomed in, cut square and
// enlarged pixel for pixel (each of the picture's pixels a block, as the
// page shows it). Usage: node tools/make_web_icons.mjs TALVEN OUTDIR
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { deflateSync } from 'node:zlib';

import { readPalettePng } from '../tests/web/png.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const [binary, out] = process.argv.slice(2).map(p => resolve(p));
// The upper view's centre, where Saturn is drawn, and the square around it
// that holds the rings three zoom steps in.
const centre = { x: 320, y: 118 }, sidePx = 128;

function crc32(bytes) {
  let c = ~0;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; ++k) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}

function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, crc]);
}

function rgbPng(size, pixelAt) {
  const rows = Buffer.alloc(size * (size * 3 + 1));
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) pixelAt(x, y).copy(rows, y * (size * 3 + 1) + 1 + x * 3);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bits a channel
  header[9] = 2;  // RGB
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                        chunk('IDAT', deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

const dir = mkdtempSync(join(tmpdir(), 'talven-icons-'));
try {
  copyFileSync(join(root, 'TALVEN1.CFG'), join(dir, 'TALVEN1.CFG'));
  writeFileSync(join(dir, 'icon.txt'), 'keys \\rZZZ\nscreenshot saturn.png\n');
  execFileSync(binary, ['--headless', '--clock', '03-15-2026 21:05:30', '--script', 'icon.txt'],
               { cwd: dir, stdio: ['ignore', 'ignore', 'inherit'] });
  const picture = readPalettePng(join(dir, 'saturn.png'));
  for (const size of [192, 512]) {
    const png = rgbPng(size, (x, y) => {
      const px = centre.x - sidePx / 2 + Math.floor(x * sidePx / size);
      const py = centre.y - sidePx / 2 + Math.floor(y * sidePx / size);
      const at = (py * picture.width + px) * 3;
      return picture.rgb.subarray(at, at + 3);
    });
    writeFileSync(join(out, `talven-${size}.png`), png);
  }
} finally {
  rmSync(dir, { recursive: true, force: true });
}
