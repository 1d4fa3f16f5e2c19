// tools/fetch_web_sources.sh on its own: the Debian sources of ERFA and
// libnova fetched and unpacked into a folder of its own, the machine's apt
// configuration and lists untouched, nothing fetched again on a second run.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { root } from './session.mjs';

const script = join(root, 'tools/fetch_web_sources.sh');

// A digest of every file's name, size and bytes under the folders apt keeps
// its own configuration and state in.
function aptState() {
  const hash = createHash('sha256');
  const walk = dir => {
    if (!existsSync(dir)) return;
    for (const name of readdirSync(dir).sort()) {
      const path = join(dir, name);
      const info = statSync(path, { throwIfNoEntry: false });
      if (!info) continue;
      if (info.isDirectory()) walk(path);
      else if (info.isFile()) hash.update(`${path} ${info.size} ${info.mtimeMs}\n`);
    }
  };
  for (const dir of ['/etc/apt', '/var/lib/apt/lists', '/var/cache/apt']) walk(dir);
  return hash.digest('hex');
}

test('the sources of ERFA and libnova come from Debian into the folder given, and only there', () => {
  const dir = mkdtempSync(join(tmpdir(), 'talven-sources-'));
  try {
    const before = aptState();
    const printed = execFileSync('sh', [script, dir], { encoding: 'utf8' }).trim().split('\n');
    assert.equal(aptState(), before, 'the machine\'s apt files changed');
    assert.equal(printed.length, 2);
    assert.match(printed[0], /\/sources\/erfa-[\d.]+$/);
    assert.match(printed[1], /\/sources\/libnova-[\d.]+$/);
    // The routines the precise model calls, as the packages ship them.
    assert.match(readFileSync(join(printed[0], 'src/epv00.c'), 'latin1'), /int eraEpv00\(/);
    assert.match(readFileSync(join(printed[1], 'src/saturn.c'), 'latin1'), /ln_get_saturn_helio_coords/);
    // Debian's patches are applied (dpkg-source unpacked it).
    assert.ok(existsSync(join(printed[1], '.pc/applied-patches')));

    const started = Date.now();
    const again = spawnSync('sh', [script, dir], { encoding: 'utf8' });
    assert.equal(again.status, 0);
    assert.deepEqual(again.stdout.trim().split('\n'), printed);
    assert.ok(Date.now() - started < 2000, 'fetched again');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('a sources file that cannot be read is said, and nothing is left half done', () => {
  const dir = mkdtempSync(join(tmpdir(), 'talven-sources-'));
  try {
    const run = spawnSync('sh', [script, dir, join(dir, 'missing.sources')], { encoding: 'utf8' });
    assert.notEqual(run.status, 0);
    assert.match(run.stderr, /missing\.sources not readable/);
    assert.equal(existsSync(join(dir, 'sources/.unpacked')), false);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
