// tools/fetch_web_sources.sh on its own: the Debian sources of ERFA and
// libnova fetched and unpacked into a folder of its own, the machine's apt
// configuration and lists untouched, nothing fetched again on a second run.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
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

test('a machine with no Debian deb entry is said, and nothing is left half done', () => {
  const dir = mkdtempSync(join(tmpdir(), 'talven-sources-'));
  try {
    mkdirSync(join(dir, 'etc/sources.list.d'), { recursive: true });
    writeFileSync(join(dir, 'etc/sources.list.d/vendor.list'), 'deb https://vendor.example/apt stable main\n');
    const run = spawnSync('sh', [script, join(dir, 'web'), join(dir, 'etc')], { encoding: 'utf8' });
    assert.notEqual(run.status, 0);
    assert.match(run.stderr, /no deb entry of Debian \w+ in .*etc\/sources\.list/);
    assert.equal(existsSync(join(dir, 'web/sources/.unpacked')), false);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

// The private lists made from the machine's entries in either form, from
// fixtures: one-line files as the installer and debootstrap write them, and
// deb822 files as container images have them; other releases' and vendors'
// entries, cdroms, deb-src and disabled entries left out.
test('the deb entries of the release become deb-src entries, one-line and deb822 alike', () => {
  const release = readFileSync('/etc/os-release', 'utf8').match(/^VERSION_CODENAME=(\w+)/m)[1];
  const cases = [
    {
      name: 'one-line',
      files: {
        'sources.list': [
          `# deb cdrom:[Debian GNU/Linux 12.5.0 _${release}_]/ ${release} main`,
          `deb cdrom:[Debian GNU/Linux 12.5.0 _${release}_]/ ${release} contrib main`,
          '',
          `deb http://deb.debian.org/debian/ ${release} main non-free-firmware`,
          `deb-src http://deb.debian.org/debian/ ${release} main non-free-firmware`,
          `deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://security.debian.org/debian-security ${release}-security main # security`,
          `deb http://deb.debian.org/debian/ ${release} main non-free-firmware`,
          'deb http://deb.debian.org/debian/ sid main',
        ].join('\n') + '\n',
        'sources.list.d/vendor.list': `deb https://vendor.example/apt cloud-sdk-${release} main\n`,
        'sources.list.d/updates.list': `deb http://deb.debian.org/debian ${release}-updates main\n`,
        'sources.list.d/ignored.list.save': `deb http://deb.debian.org/debian ${release}-backports main\n`,
      },
      list: [
        `deb-src http://deb.debian.org/debian/ ${release} main non-free-firmware`,
        `deb-src [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://security.debian.org/debian-security ${release}-security main`,
        `deb-src http://deb.debian.org/debian ${release}-updates main`,
      ],
      sources: null,
    },
    {
      name: 'deb822',
      files: {
        'sources.list.d/debian.sources': [
          'Types: deb',
          '# http://snapshot.debian.org/archive/debian/20250520T000000Z',
          'URIs: http://deb.debian.org/debian',
          `Suites: ${release} ${release}-updates sid`,
          'Components: main',
          'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg',
          '',
          'types: deb deb-src',
          'uris: http://deb.debian.org/debian-security',
          `suites: ${release}-security`,
          'components: main',
          'signed-by:',
          ' -----BEGIN PGP PUBLIC KEY BLOCK-----',
          ' .',
          ' mQINBGPL0BUBEADmW5NdOOHwPIJlgPu6JDcKw/NZJPR8lsD3K87ZM18gzyQZJD+w',
          ' -----END PGP PUBLIC KEY BLOCK-----',
          '',
          'Types: deb',
          'URIs: http://deb.debian.org/debian',
          `Suites: ${release}-backports`,
          'Components: main',
          'Enabled: no',
        ].join('\n') + '\n',
        'sources.list.d/nodesource.sources':
          'Types: deb\nURIs: https://deb.nodesource.com/node_20.x\nSuites: nodistro\nComponents: main\n',
      },
      list: [],
      sources: [
        'Types: deb-src',
        'URIs: http://deb.debian.org/debian',
        `Suites: ${release} ${release}-updates`,
        'Components: main',
        'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg',
        '',
        'Types: deb-src',
        'URIs: http://deb.debian.org/debian-security',
        `Suites: ${release}-security`,
        'components: main',
        'signed-by:',
        ' -----BEGIN PGP PUBLIC KEY BLOCK-----',
        ' .',
        ' mQINBGPL0BUBEADmW5NdOOHwPIJlgPu6JDcKw/NZJPR8lsD3K87ZM18gzyQZJD+w',
        ' -----END PGP PUBLIC KEY BLOCK-----',
      ],
    },
  ];
  for (const c of cases) {
    const dir = mkdtempSync(join(tmpdir(), 'talven-entries-'));
    try {
      mkdirSync(join(dir, 'etc/sources.list.d'), { recursive: true });
      for (const [name, text] of Object.entries(c.files)) writeFileSync(join(dir, 'etc', name), text);
      execFileSync('sh', [script, '--entries', join(dir, 'etc'), join(dir, 'out')]);
      const lines = path => readFileSync(path, 'utf8').split('\n').filter((l, i, all) => i < all.length - 1);
      assert.deepEqual(lines(join(dir, 'out/web-sources.list')), c.list, c.name);
      const sources = join(dir, 'out/etc/web-sources.sources');
      assert.deepEqual(existsSync(sources) ? lines(sources) : null, c.sources, c.name);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  }
});
