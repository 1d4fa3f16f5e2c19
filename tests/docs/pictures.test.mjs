// The pictures the README and docs/ show are what the commands they give
// beside them draw today, pixel for pixel: each command is run as it is
// written (talven being the build's binary) in a folder of its own, and its
// picture decoded and compared with the one in docs/. A picture a page
// shows that no command here makes fails too, so that a new one comes with
// its command.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { decodePng } from '../web/png.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const binary = resolve(process.env.TALVEN_BINARY || join(root, 'build/talven'));

// Each picture, the page that gives its command, the command as written
// there, and the file that command writes.
const pictures = [
  {
    picture: 'docs/observation-2003-01-01.png',
    page: 'README.md',
    command: 'talven snapshot --ut "2003-01-01 00:00" --offset 0 -o observation.png',
    output: 'observation.png',
  },
  {
    picture: 'docs/observation-2027-01-15-classic.png',
    page: 'docs/models.md',
    command: 'talven snapshot --ut "2027-01-15 00:00" --offset 0 -o classic.png',
    output: 'classic.png',
  },
  {
    picture: 'docs/observation-2027-01-15-precise.png',
    page: 'docs/models.md',
    command: 'talven snapshot --ut "2027-01-15 00:00" --offset 0 --model precise -o precise.png',
    output: 'precise.png',
  },
  {
    picture: 'docs/chart-2027-01.png',
    page: 'docs/planning.md',
    command: 'talven chart --month 2027-01 -o docs/chart-2027-01.png',
    output: 'docs/chart-2027-01.png',
  },
];
// The page on a phone is a browser's screenshot, not a command's picture.
const screenshots = ['docs/web-night.png'];

const pages = ['README.md', ...readdirSync(join(root, 'docs')).filter(n => n.endsWith('.md')).map(n => `docs/${n}`)];

test('every picture a page shows has its command here', () => {
  const known = new Set([...pictures.map(p => p.picture), ...screenshots]);
  for (const page of pages) {
    const text = readFileSync(join(root, page), 'utf8');
    for (const [, target] of text.matchAll(/!\[[^\]]*\]\(([^)\s]+\.png)\)/g)) {
      const picture = join(dirname(page), target).replace(/^\.\//, '');
      assert.ok(known.has(picture), `${page} shows ${picture}, which no command of this test makes`);
    }
  }
});

test('each picture is what its command draws today', () => {
  const work = mkdtempSync(join(tmpdir(), 'talven-docs-'));
  let failures = [];
  try {
    mkdirSync(join(work, 'bin'));
    symlinkSync(binary, join(work, 'bin/talven'));
    for (const { picture, page, command, output } of pictures) {
      assert.ok(readFileSync(join(root, page), 'utf8').includes(command), `${page} does not give: ${command}`);
      const dir = join(work, picture.replace(/\W+/g, '-'));
      mkdirSync(join(dir, 'docs'), { recursive: true });
      execFileSync('sh', ['-c', command], { cwd: dir, env: { ...process.env, PATH: `${work}/bin:${process.env.PATH}` } });
      const drawn = decodePng(readFileSync(join(dir, output)));
      const shown = decodePng(readFileSync(join(root, picture)));
      let differing = drawn.width === shown.width && drawn.height === shown.height ? 0 : -1;
      if (differing === 0) {
        for (let i = 0; i < drawn.rgb.length; i += 3) {
          if (drawn.rgb[i] !== shown.rgb[i] || drawn.rgb[i + 1] !== shown.rgb[i + 1] || drawn.rgb[i + 2] !== shown.rgb[i + 2]) {
            ++differing;
          }
        }
      }
      if (differing !== 0) {
        // The picture drawn today is kept for a look, and for docs/ once it is right.
        const kept = join(tmpdir(), `talven-docs-${picture.replace(/\W+/g, '-')}.png`);
        copyFileSync(join(dir, output), kept);
        failures.push(`${picture}: ${differing < 0 ? `${drawn.width} x ${drawn.height}, not ${shown.width} x ${shown.height}`
                                                  : `${differing} pixels differ`} from what \`${command}\` draws (${kept})`);
      }
    }
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
  assert.deepEqual(failures, []);
});
