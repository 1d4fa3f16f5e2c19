// Reads PNG pictures into RGB bytes: the program's (8-bit palette, as the
// headless backend writes them) for comparing with the canvas, and the
// browser's screenshots (8-bit RGB or RGBA) for looking at the whole page.
import { readFileSync } from 'node:fs';
import { inflateSync } from 'node:zlib';

export function readPalettePng(path) {
  const picture = decodePng(readFileSync(path));
  if (picture.colourType !== 3) throw new Error(`${path}: not an 8-bit palette PNG`);
  return picture;
}

export function decodePng(bytes) {
  let at = 8;
  let width = 0, height = 0, palette = null, colourType = -1;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      colourType = body[9];
      if (body[8] !== 8 || ![2, 3, 6].includes(colourType) || body[12] !== 0) {
        throw new Error('only 8-bit palette, RGB and RGBA PNGs without interlacing are read');
      }
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const channels = { 2: 3, 3: 1, 6: 4 }[colourType];
  const stride = width * channels;
  const raw = inflateSync(Buffer.concat(data));
  const samples = Buffer.alloc(stride * height);
  // Undo each row's filter, byte by byte against the same channel of the
  // pixel to the left.
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const value = raw[y * (stride + 1) + 1 + x];
      const left = x >= channels ? samples[y * stride + x - channels] : 0;
      const up = y > 0 ? samples[(y - 1) * stride + x] : 0;
      const corner = x >= channels && y > 0 ? samples[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - corner;
        const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - corner)];
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      }
      samples[y * stride + x] = (value + predicted) & 255;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; ++i) {
    if (colourType === 3) palette.copy(rgb, i * 3, samples[i] * 3, samples[i] * 3 + 3);
    else samples.copy(rgb, i * 3, i * channels, i * channels + 3);
  }
  return { width, height, rgb, colourType };
}
