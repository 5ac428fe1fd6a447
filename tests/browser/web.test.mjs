// The web edition (dist/web, made by scripts/web) in a real headless Chromium,
// served by a plain static file server that sends no headers of its own:
// every frame it paints, file it writes and text it gives is compared with
// the plug-in's and the command line's.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync, readFileSync, rmSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';
import { after, before, test } from 'node:test';
import { PNG } from 'pngjs';
import {
  drawnLook, launchChromium, lookOptions, previewGray, referencePicture, runCommandLine, runVortelle, startStudio,
  temporaryFolder, waitForPicture,
} from './harness.mjs';
import { startStaticServer } from './static_server.mjs';

const site = resolve(process.env.VORTELLE_WEB ?? '../../dist/web');
const referenceTool = process.env.VORTELLE_WEB_REFERENCE;
if (!referenceTool) throw new Error('VORTELLE_WEB_REFERENCE must name the built web_reference_frames');
if (!existsSync(join(site, 'index.html'))) throw new Error(`${site} holds no web edition: run scripts/web`);

let server;
let browser;
let references;

before(async () => {
  const { stdout } = await promisify(execFile)(referenceTool, ['30'], { maxBuffer: 1 << 24 });
  references = stdout.trim().split('\n').map((l) => JSON.parse(l));
  server = await startStaticServer(site);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// Opens the site (query, then a fragment) and waits for its first picture.
// Every request the page and its workers make is kept in page.requests. Two
// workers unless the query says otherwise: many pages of one worker per
// hardware thread each would crowd the machine.
async function open(query = '?workers=2', hash = '') {
  const page = await browser.context.newPage();
  await page.setViewportSize({ width: 1600, height: 1000 });
  page.requests = [];
  page.problems = [];
  page.on('request', (r) => page.requests.push(r.url()));
  page.on('pageerror', (e) => page.problems.push(e.message));
  await page.goto(`${server.url}${query}${hash}`);
  await page.waitForSelector('body[data-ready]', { timeout: 30000 });
  await page.waitForFunction(() => Number(document.getElementById('preview').dataset.framesDrawn) > 0);
  return page;
}

function assertStayedOnSite(page) {
  const origin = new URL(server.url).origin;
  const away = page.requests.filter((u) => !u.startsWith('blob:') && !u.startsWith('data:') && new URL(u).origin !== origin);
  assert.deepEqual(away, [], 'requests that left the site');
  assert.deepEqual(page.problems, [], 'errors on the page');
}

const asLook = (r) => ({ frame: { width: r.width, height: r.height, fit: 'stretch' }, values: r.values });

test('the site is served with no cross-origin headers and runs without isolation', async () => {
  const response = await fetch(server.url);
  for (const header of ['cross-origin-opener-policy', 'cross-origin-embedder-policy']) assert.equal(response.headers.get(header), null, header);
  const page = await open('');
  assert.equal(await page.evaluate(() => self.crossOriginIsolated), false);
  assert.equal(await page.evaluate(() => window.vortelleWeb.workers), await page.evaluate(() => navigator.hardwareConcurrency));
  assertStayedOnSite(page);
  await page.close();
});

for (const [module, kernel] of [['simd', 'sse2'], ['scalar', 'scalar']]) {
  test(`the ${module} module paints the plug-in's bytes: the pinned frames and 30 random settings, at every depth`, async () => {
    const page = await open(`?module=${module}&workers=4`);
    assert.equal(await page.evaluate(() => window.vortelleWeb.kernel), kernel);
    assert.equal(await page.evaluate(() => window.vortelleWeb.simd), module === 'simd');
    assert.equal(references.length, 39);
    for (const r of references) {
      // Over all four workers and over one: the bands join to the same frame.
      for (const count of [4, 1]) {
        const hash = await page.evaluate(([look, depth, n]) => window.vortelleWeb.frameHash(look, depth, n), [asLook(r), r.depth, count]);
        assert.equal(hash, r.hash, `${r.name} (${r.width}x${r.height}, ${r.depth}-bit) on ${count} workers`);
      }
    }
    assertStayedOnSite(page);
    await page.close();
  });
}

// Floats that take the kernel's conversions and reductions to their edges:
// the ends of the 32-bit range and just past them, huge, tiny, subnormal,
// infinite and NaN; and a spread of ordinary magnitudes.
function hostileFloats() {
  const edges = [0, -0, 0.5, -0.5, 1, -1, 255.5, 256, 65536.5, 8388607.5, 8388608, 16777216, 2147483520, 2147483648,
    -2147483648, -2147483904, 3e9, -3e9, 1e20, -1e20, 3.4e38, -3.4e38, Infinity, -Infinity, NaN, 1e-40, -1e-45,
    6.2831855, -3.1415927, 1.5707964, 123.456, -98.765];
  const spread = Array.from({ length: 400 }, (_, i) => Math.sin(i * 12.9898) * 10 ** ((i % 24) - 8));
  return [...edges, ...spread];
}

test('the SIMD module\'s SSE2 instance gives its scalar instance\'s bits for edge inputs, in the browser', async () => {
  const page = await open('?module=simd&workers=1');
  assert.equal(await page.evaluate((inputs) => window.vortelleWeb.levelMismatches(inputs), hostileFloats()), 0);
  await page.close();
});

test('the page reads the same effect as vortelle studio: parameters, defaults, ranges, roles and looks', async () => {
  const studio = await startStudio();
  try {
    const token = /name="vortelle-token" content="([^"]+)"/.exec(await (await fetch(studio.url)).text())[1];
    const served = await (await fetch(`${studio.url}api/effect`, { headers: { 'X-Vortelle-Token': token } })).json();
    const page = await open();
    const web = await page.evaluate(async () => (await import('./api.js')).getJson('/api/effect'));
    for (const key of ['effect', 'effectVersion', 'frame', 'params', 'limits', 'looks']) assert.deepEqual(web[key], served[key], key);
    // The module's table is the one `vortelle info --json` reads out of the plug-in.
    const info = JSON.parse((await runVortelle(['info', '--json'])).stdout);
    const moduleParams = await page.evaluate(() => window.vortelleWeb.effect.params);
    assert.deepEqual(moduleParams, info.params);
    await page.close();
  } finally {
    await studio.stop();
  }
});

const exportLook = {
  frame: { width: 203, height: 77, fit: 'cover' },
  values: { offset: '10.5,-3.25', scale: '3.3', 'flow-type': 'Swirl', 'flow-angle': '12.34567', contrast: '1.7', 'animation-phase': '33.3' },
};
const hashOf = (look) => `#${new URLSearchParams([['width', look.frame.width], ['height', look.frame.height],
  ...(look.frame.fit === 'stretch' ? [] : [['fit', look.frame.fit]]), ...Object.entries(look.values)]).toString()}`;

function pngPixels(bytes) {
  const png = PNG.sync.read(bytes, { skipRescale: true });
  return { width: png.width, height: png.height, depth: png.depth, colorType: png.colorType, data: Buffer.from(png.data.buffer, png.data.byteOffset, png.data.byteLength) };
}

test('an exported PNG has vortelle render\'s pixels at 8 and 16 bits, and the copied command makes it', async () => {
  const page = await open(undefined, hashOf(exportLook));
  await waitForPicture(page, exportLook);
  const folder = temporaryFolder('vortelle-web-export-');
  try {
    for (const depth of [8, 16]) {
      await page.selectOption('#export-depth', String(depth));
      await page.fill('#export-path', `look${depth}.png`);
      const [download] = await Promise.all([page.waitForEvent('download'), page.click('#export-start')]);
      assert.equal(download.suggestedFilename(), `look${depth}.png`);
      const exported = join(folder, `web${depth}.png`);
      await download.saveAs(exported);
      await page.waitForSelector('#export-status[data-state="done"]');

      await runVortelle(['render', ...lookOptions(exportLook), '--depth', String(depth), '--quiet', '-o', `cli${depth}.png`], folder);
      const web = pngPixels(readFileSync(exported));
      const cli = pngPixels(readFileSync(join(folder, `cli${depth}.png`)));
      assert.deepEqual([web.width, web.height, web.depth, web.colorType], [cli.width, cli.height, cli.depth, cli.colorType], `${depth}-bit header`);
      assert.ok(web.data.equals(cli.data), `the ${depth}-bit export differs from vortelle render's`);

      // The command the page gives, run as it stands, writes the same pixels.
      await page.click('#command-copy');
      const command = await page.inputValue('#command-text');
      assert.match(command, /^vortelle render /);
      await runCommandLine(command, folder);
      const ran = pngPixels(readFileSync(join(folder, `look${depth}.png`)));
      assert.ok(ran.data.equals(web.data) && ran.depth === depth, `${command} wrote other pixels`);
    }
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
  assertStayedOnSite(page);
  await page.close();
});

test('a shared link round-trips the look, and the preview is vortelle render\'s picture', async () => {
  const look = { frame: { width: 320, height: 180, fit: 'stretch' }, values: { offset: '40.25,-12.5', scale: '2.75', 'flow-type': 'Turbulence', 'random-seed': '77', 'animation-phase': '-45.5' } };
  const first = await open(undefined, hashOf(look));
  await waitForPicture(first, look);
  // The link the page keeps in its address, opened afresh.
  const link = await first.evaluate(() => location.href);
  const second = await browser.context.newPage();
  await second.setViewportSize({ width: 1600, height: 1000 });
  await second.goto(link);
  await waitForPicture(second, look);
  assert.deepEqual(await drawnLook(second), await drawnLook(first));
  const shown = await previewGray(second);
  const reference = await referencePicture(look);
  assert.deepEqual([shown.width, shown.height], [reference.width, reference.height]);
  assert.ok(shown.gray.equals(reference.gray), 'the preview differs from vortelle render');
  assert.equal(await second.isVisible('#link-note'), false);
  assertStayedOnSite(first);
  await first.close();
  await second.close();
});

test('a malformed or out-of-range link gives the default look with a note saying why', async () => {
  const cases = [
    ['#scale=1000', /--scale '1000' is outside the valid range 0\.1 to 100/],
    ['#width=640&scale=abc', /--scale 'abc' is not a number/],
    ['#width=0&height=100', /width 0 in the address is not a whole number from 1 to 30000/],
    ['#offset=12', /--offset '12' is not a point/],
    ['#flow-type=Spiral', /--flow-type 'Spiral' is not one of Directional, Swirl or Turbulence/],
    ['#bogus=1&scale=3', /the address names bogus, which is not an option of Vortelle/],
    ['#%E0%A4%A=%zz', /is not an option/],
  ];
  const page = await open();
  const defaults = await drawnLook(page);
  const defaultAddress = await page.evaluate(() => location.hash);
  await page.close();
  for (const [hash, why] of cases) {
    const broken = await open(undefined, hash);
    await waitForPicture(broken, defaults);
    assert.equal(await broken.isVisible('#link-note'), true, hash);
    assert.match(await broken.textContent('#link-note'), why, hash);
    assert.equal(await broken.evaluate(() => location.hash), defaultAddress, `${hash}: the address holds the default look`);
    assertStayedOnSite(broken);
    await broken.close();
  }
});

test('the five looks load, and presets save and load as the command line writes them, byte for byte', async () => {
  const page = await open();
  const folder = temporaryFolder('vortelle-web-preset-');
  const savedText = async (name) => {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#preset-save')]);
    const file = join(folder, name);
    await download.saveAs(file);
    return readFileSync(file, 'utf8');
  };
  try {
    const looks = await page.evaluate(() => [...document.querySelectorAll('#preset-look option')].map((o) => o.value).filter(Boolean));
    assert.deepEqual(looks, ['marble', 'ripples', 'silk', 'smoke', 'storm']);
    for (const name of looks) {
      const before = await page.evaluate(() => location.hash);
      await page.selectOption('#preset-look', name);
      await page.waitForFunction((h) => location.hash !== h, before);
      await runVortelle(['render', '--preset', name, '--save-preset', `${name}-cli.json`], folder);
      assert.equal(await savedText(`${name}-web.json`), readFileSync(join(folder, `${name}-cli.json`), 'utf8'), name);
    }
    // A look off the round numbers, with a depth: saved as --save-preset
    // writes it, and loaded back into the same look.
    const look = { frame: { width: 640, height: 360, fit: 'cover' }, values: { offset: '12.5,-7.125', scale: '0.1', 'flow-angle': '-0.00001', contrast: '4.99', 'animation-phase': '12345.6789' } };
    await page.evaluate((h) => { location.hash = h; }, hashOf(look));
    await waitForPicture(page, look);
    await page.selectOption('#export-depth', '16');
    await runVortelle(['render', ...lookOptions(look), '--depth', '16', '--save-preset', 'look-cli.json'], folder);
    const text = await savedText('look-web.json');
    assert.equal(text, readFileSync(join(folder, 'look-cli.json'), 'utf8'));
    await page.evaluate(() => { location.hash = ''; });
    await page.setInputFiles('#preset-file', join(folder, 'look-web.json'));
    // Values come back in the command line's shortest spelling.
    const loaded = { ...look, values: { ...look.values, 'flow-angle': '-1e-05' } };
    await waitForPicture(page, loaded);
    // A broken preset is refused with the reason, the look left as it was.
    await page.setInputFiles('#preset-file', { name: 'bad.json', mimeType: 'application/json', buffer: Buffer.from('{"Scale": 500}') });
    await page.waitForFunction(() => !document.getElementById('error').hidden);
    assert.match(await page.textContent('#error'), /bad\.json: the preset, "Scale": 500 is outside the valid range 0\.1 to 100/);
    await waitForPicture(page, loaded);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
  assertStayedOnSite(page);
  await page.close();
});
