// The studio page in a real headless Chromium against a real `vortelle
// studio`: every picture and file it makes is compared with what the command
// line makes of the same look.

import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import {
  dragSlider, drawnLook, launchChromium, lookOptions, openStudio, previewGray, readGrayPng,
  referencePicture, runCommandLine, runVortelle, samePng, setFrame, startStudio, temporaryFolder, waitForPicture,
} from './harness.mjs';

let studio;
let browser;
let effect;

before(async () => {
  studio = await startStudio();
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await studio?.stop();
});

async function open(options) {
  const page = await openStudio(browser.context, studio.url, options);
  effect ??= await page.evaluate(async () => {
    const token = document.querySelector('meta[name="vortelle-token"]').content;
    return (await fetch('/api/effect', { headers: { 'X-Vortelle-Token': token } })).json();
  });
  return page;
}

const numberBox = (option) => `[data-option="${option}"] input[type="number"]`;

async function assertPictureIsReference(page, look) {
  const shown = await previewGray(page);
  const reference = await referencePicture(look);
  assert.deepEqual([shown.width, shown.height], [reference.width, reference.height], 'preview size');
  assert.ok(shown.gray.equals(reference.gray), `the preview of ${JSON.stringify(look)} differs from vortelle render`);
  return shown;
}

const screenshots = process.env.VORTELLE_SCREENSHOTS;

test('the page has one labelled control per declared parameter, showing its default', async () => {
  const page = await open();
  const rows = await page.locator('#effect-controls [data-option]').evaluateAll((nodes) => nodes.map((n) => n.dataset.option));
  assert.deepEqual(rows, effect.params.map((p) => p.option));
  // The plug-in's declarations as `vortelle info` lists them: every option there has its control.
  const { stdout: info } = await runVortelle(['info']);
  const declared = [...info.matchAll(/^\s*\d+\s+.+?\s+--([a-z-]+)\s/gm)].map((m) => m[1]);
  assert.ok(declared.length >= 5, 'vortelle info lists the parameters');
  assert.deepEqual(rows, declared);

  for (const param of effect.params) {
    const row = page.locator(`[data-option="${param.option}"]`);
    const label = param.name;
    if (param.kind === 'popup') {
      assert.equal(await page.getByLabel(label, { exact: true }).inputValue(), param.default, param.option);
      assert.deepEqual(await row.locator('option').allTextContents(), param.items);
    } else if (param.kind === 'point') {
      const [x, y] = param.default.split(',').map(Number);
      assert.equal(Number(await page.getByLabel(`${label} X`).inputValue()), x, `${param.option} X`);
      assert.equal(Number(await page.getByLabel(`${label} Y`).inputValue()), y, `${param.option} Y`);
    } else {
      const box = row.locator('input[type="number"]');
      const slider = row.locator('input[type="range"]');
      assert.equal(Number(await box.inputValue()), Number(param.default), `${param.option} box`);
      assert.equal(Number(await slider.inputValue()), Number(param.default), `${param.option} slider`);
      // Both the box and the slider are named by the parameter's label.
      assert.equal(await row.getByLabel(label, { exact: true }).count(), 2, `${param.option} labels`);
      if (param.kind === 'angle') assert.deepEqual([await slider.getAttribute('min'), await slider.getAttribute('max')], ['0', '360']);
    }
  }
  assert.equal(await page.locator('[data-option="random-seed"] button', { hasText: 'New seed' }).count(), 1);
  assert.deepEqual(
    [Number(await page.inputValue('#frame-width')), Number(await page.inputValue('#frame-height')), await page.inputValue('#frame-fit')],
    [effect.frame.width, effect.frame.height, effect.frame.fit]);
  assert.deepEqual(await drawnLook(page), { frame: effect.frame, values: {} });

  // Every control of the page has an accessible name.
  const unnamed = await page.evaluate(() => [...document.querySelectorAll('input, select, button, textarea, canvas[tabindex]')]
    .filter((el) => !el.hidden && el.type !== 'file')
    .filter((el) => !(el.labels?.length || el.getAttribute('aria-label') || el.getAttribute('aria-labelledby') || el.textContent.trim()))
    .map((el) => el.id || el.outerHTML));
  assert.deepEqual(unnamed, []);
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('moving a slider, choosing a flow and dragging the preview show exactly what vortelle render paints', async () => {
  const page = await open();
  await setFrame(page, 960, 540);
  const frame = { width: 960, height: 540, fit: 'stretch' };
  await waitForPicture(page, { frame, values: {} });
  const before = await assertPictureIsReference(page, { frame, values: {} });

  await dragSlider(page, 'scale', 0.25);
  const scaled = { frame, values: { scale: await page.inputValue(numberBox('scale')) } };
  assert.ok(Number(scaled.values.scale) < 5, 'the slider lowered the scale');
  await waitForPicture(page, scaled);
  const afterSlider = await assertPictureIsReference(page, scaled);
  assert.ok(!afterSlider.gray.equals(before.gray), 'the picture changed');

  await page.getByLabel('Flow Type', { exact: true }).selectOption('Swirl');
  // Dragging right and down by (100, 50) preview pixels moves the picture
  // with the pointer: the offset moves the other way.
  const box = await page.locator('#preview').boundingBox();
  await page.mouse.move(box.x + 300, box.y + 200);
  await page.mouse.down();
  for (let i = 1; i <= 5; i++) await page.mouse.move(box.x + 300 + 20 * i, box.y + 200 + 10 * i);
  await page.mouse.up();
  const look = { frame, values: { ...scaled.values, 'flow-type': 'Swirl', offset: '-100,-50' } };
  await waitForPicture(page, look);
  assert.deepEqual([await page.inputValue('#param-offset'), await page.inputValue('#param-offset-y')], ['-100', '-50']);
  await assertPictureIsReference(page, look);

  if (screenshots) {
    mkdirSync(screenshots, { recursive: true });
    await page.screenshot({ path: join(screenshots, 'studio.png') });
    await page.click('#explore-panel summary');
    await page.$eval('#explore-panel', (panel) => panel.scrollIntoView({ block: 'start' }));
    await page.waitForFunction((key) => document.getElementById('explore-tiles').dataset.tilesDrawn === key,
      JSON.stringify(await drawnLook(page)));
    await page.screenshot({ path: join(screenshots, 'studio-explore.png') });
  }
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('play runs the seamless loop from a cache: frame k is vortelle loop\'s frame k, and the last wraps to the first', async () => {
  const frames = 4;
  const look = { frame: { width: 320, height: 180, fit: 'stretch' }, values: { 'animation-phase': '30' } };
  const page = await open({ hash: '#width=320&height=180&animation-phase=30' });
  await waitForPicture(page, look);
  const playRequests = [];
  page.on('request', (r) => {
    if (r.url().endsWith('/api/render') && r.postDataJSON()?.lane === 'play') playRequests.push(r.postDataJSON().loopFrame);
  });
  // Each frame played: its index, its pixels and the phase the control shows.
  await page.evaluate(() => {
    window.played = [];
    document.getElementById('preview').addEventListener('vortelle:drawn', (e) => {
      if (!e.detail.loopFrame) return;
      const canvas = e.target;
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let gray = '';
      for (let i = 0; i < data.length; i += 4) gray += String.fromCharCode(data[i]);
      window.played.push({ index: e.detail.loopFrame.index, gray: btoa(gray),
        phase: document.querySelector('[data-option="animation-phase"] input[type="number"]').value });
    });
  });
  await page.fill('#play-frames', String(frames));
  await page.fill('#play-fps', '30');
  await page.click('#play');
  await page.waitForFunction((n) => window.played.length >= n, 2 * frames + 1, { timeout: 30000 });
  await page.click('#play');
  const played = (await page.evaluate(() => window.played)).slice(0, 2 * frames + 1);

  assert.deepEqual(played.map((p) => p.index), [0, 1, 2, 3, 0, 1, 2, 3, 0], 'frames in loop order, wrapping');
  assert.deepEqual(played.slice(0, frames).map((p) => Number(p.phase)), [30, 120, 210, 300], 'the phase control follows');
  assert.equal(played[frames].gray, played[0].gray, 'the frame after the last is frame 0 again');
  assert.deepEqual(playRequests, [0, 1, 2, 3].map((index) => ({ index, frames })), 'the second cycle came from the cache');

  const folder = temporaryFolder('vortelle-loop-');
  await runVortelle(['loop', '--frames', String(frames), ...lookOptions(look), '--quiet', '-o', 'frame_#.png'], folder);
  for (let k = 0; k < frames; k++) {
    const reference = readGrayPng(join(folder, `frame_${k}.png`));
    assert.ok(Buffer.from(played[k].gray, 'base64').equals(reference.gray), `frame ${k} differs from vortelle loop`);
  }
  assert.notEqual(played[1].gray, played[0].gray, 'the phase advances');

  // Paused: the still look again, and the phase control shows its own value.
  await waitForPicture(page, look);
  assert.equal(await page.inputValue(numberBox('animation-phase')), '30');
  await page.close();
});

test('an export writes the file vortelle writes, and its command line writes it too', async (t) => {
  const page = await open({ hash: '#width=400&height=240&flow-type=Turbulence&random-seed=9' });
  const look = { frame: { width: 400, height: 240, fit: 'stretch' }, values: { 'flow-type': 'Turbulence', 'random-seed': '9' } };
  await waitForPicture(page, look);

  // What the Keep panel is set to, what the command line is asked for, and the files both must write.
  const cases = [
    { name: 'a PNG, 8-bit', kind: 'image', depth: '8', path: 'exports/look-8.png', cli: ['render'], files: ['exports/look-8.png'] },
    { name: 'a PNG, 16-bit', kind: 'image', depth: '16', path: 'exports/look-16.png', cli: ['render', '--depth', '16'],
      files: ['exports/look-16.png'] },
    { name: 'frames of a 3-frame loop', kind: 'frames', depth: '8', path: 'exports/loop_#.png', cli: ['loop', '--frames', '3'],
      files: ['exports/loop_0.png', 'exports/loop_1.png', 'exports/loop_2.png'] },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      await page.fill('#play-frames', '3');
      await page.selectOption('#export-kind', c.kind);
      await page.selectOption('#export-format', 'png');
      await page.selectOption('#export-depth', c.depth);
      await page.fill('#export-path', c.path);
      await page.click('#export-start');
      await page.waitForSelector('#export-status[data-state="done"]', { timeout: 30000 });
      assert.equal(await page.$eval('#export-progress', (bar) => bar.value === bar.max && bar.max > 0), true, 'progress full');

      const reference = temporaryFolder('vortelle-export-');
      await runVortelle([...c.cli, ...lookOptions(look), '--quiet', '-o', c.path], reference);
      await page.$eval('#command-text', (box) => {
        box.value = '';
      });
      await page.click('#command-copy');
      await page.waitForFunction(() => document.getElementById('command-text').value.startsWith('vortelle '));
      const command = await page.inputValue('#command-text');
      const elsewhere = temporaryFolder('vortelle-command-');
      await runCommandLine(command, elsewhere);
      for (const file of c.files) {
        const exported = join(studio.folder, file);
        assert.ok(samePng(exported, join(reference, file)), `${file} equals vortelle's`);
        assert.ok(samePng(join(elsewhere, file), exported), `"${command}" writes the same ${file}`);
      }
    });
  }

  await t.test('a path outside the studio folder is refused, with the reason on the page', async () => {
    await page.fill('#export-path', '../outside.png');
    await page.click('#export-start');
    await page.waitForSelector('#export-status[data-state="failed"]');
    assert.match(await page.textContent('#export-status'), /refused: ./);
    assert.equal(await page.isVisible('#error'), true);
  });
  await page.close();
});

test('a saved preset is vortelle\'s preset, and loading it brings the look back', async () => {
  const page = await open({ hash: '#width=640&height=360&scale=3.5&flow-type=Swirl&random-seed=17' });
  const look = { frame: { width: 640, height: 360, fit: 'stretch' }, values: { scale: '3.5', 'flow-type': 'Swirl', 'random-seed': '17' } };
  await waitForPicture(page, look);

  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#preset-save')]);
  const folder = temporaryFolder('vortelle-preset-');
  const saved = join(folder, 'saved.json');
  await download.saveAs(saved);
  await runVortelle(['render', ...lookOptions(look), '--save-preset', 'reference.json'], folder);
  assert.equal(readFileSync(saved, 'utf8'), readFileSync(join(folder, 'reference.json'), 'utf8'));

  await page.fill(numberBox('contrast'), '2');
  await page.press(numberBox('contrast'), 'Enter');
  await setFrame(page, 320, 200);
  await waitForPicture(page, { frame: { width: 320, height: 200, fit: 'stretch' }, values: { ...look.values, contrast: '2' } });

  await page.setInputFiles('#preset-file', saved);
  await waitForPicture(page, look);
  assert.equal(await page.inputValue(numberBox('contrast')), '1');
  assert.equal(await page.inputValue('#frame-width'), '640');
  await page.close();
});

test('the Looks menu loads a look that ships by name, in the frame the page has: the picture of vortelle render --preset NAME', async () => {
  const page = await open({ hash: '#width=320&height=180' });
  const offered = await page.locator('#preset-look option').evaluateAll((nodes) => nodes.map((n) => n.value));
  assert.ok(effect.looks.length >= 5, 'the studio offers the looks');
  assert.deepEqual(offered, ['', ...effect.looks]);

  // The frame set on the page wins over the look's own (1920x1080), as --width and --height win over --preset's.
  await page.selectOption('#preset-look', 'storm');
  await page.waitForFunction(() => JSON.parse(document.getElementById('preview').dataset.look || '{}').values?.['flow-type'] === 'Turbulence');
  assert.deepEqual([await page.inputValue('#frame-width'), await page.inputValue('#frame-height')], ['320', '180']);
  await page.waitForFunction(() => {
    const canvas = document.getElementById('preview');
    const drawn = JSON.parse(canvas.dataset.look || '{}');
    return drawn.frame?.width === 320 && drawn.frame?.height === 180 && drawn.values?.['flow-type'] === 'Turbulence' &&
      !canvas.dataset.loopFrame;
  });
  assert.equal(await page.inputValue('#preset-look'), '', 'the menu is ready for the next look');
  const shown = await previewGray(page);
  const reference = await referencePicture({ frame: { width: 320, height: 180, fit: 'stretch' }, values: {} }, ['--preset', 'storm']);
  assert.ok(shown.gray.equals(reference.gray), 'the preview differs from vortelle render --preset storm');
  await page.close();
});

test('the address holds the look: opened, edited by hand and followed by changes', async () => {
  // Any case for a popup item, as on the command line; the address is then rewritten in the declared spelling.
  const page = await open({ hash: '#width=480&height=270&flow-type=swirl&scale=3&random-seed=17&offset=12%2C34' });
  const look = { frame: { width: 480, height: 270, fit: 'stretch' },
    values: { offset: '12,34', scale: '3', 'flow-type': 'Swirl', 'random-seed': '17' } };
  await waitForPicture(page, look);
  assert.equal(await page.getByLabel('Flow Type', { exact: true }).inputValue(), 'Swirl');
  assert.deepEqual([await page.inputValue(numberBox('scale')), await page.inputValue(numberBox('random-seed'))], ['3', '17']);
  assert.deepEqual([await page.inputValue('#param-offset'), await page.inputValue('#param-offset-y')], ['12', '34']);
  await assertPictureIsReference(page, look);

  await page.fill(numberBox('contrast'), '2.5');
  await page.press(numberBox('contrast'), 'Enter');
  await waitForPicture(page, { ...look, values: { ...look.values, contrast: '2.5' } });
  const hash = await page.evaluate(() => location.hash);
  assert.equal(new URLSearchParams(hash.slice(1)).get('contrast'), '2.5');
  assert.equal(new URLSearchParams(hash.slice(1)).get('flow-type'), 'Swirl');

  // A bookmark of that address opens the same look in a new page.
  const reopened = await open({ hash });
  await waitForPicture(reopened, { ...look, values: { ...look.values, contrast: '2.5' } });
  await reopened.close();

  await page.evaluate(() => {
    location.hash = '#scale=7';
  });
  await waitForPicture(page, { frame: effect.frame, values: { scale: '7' } });
  assert.equal(await page.inputValue('#frame-width'), String(effect.frame.width));

  await page.evaluate(() => {
    location.hash = '#scale=7&no-such-option=1';
  });
  await page.waitForSelector('#error:not([hidden])');
  assert.match(await page.textContent('#error'), /no-such-option/);
  await page.close();
});

test('undo and redo step through whole changes: a slider drag is one step', async () => {
  const page = await open({ hash: '#width=320&height=180' });
  const frame = { width: 320, height: 180, fit: 'stretch' };
  const start = { frame, values: {} };
  await waitForPicture(page, start);
  const drawsBefore = Number(await page.getAttribute('#preview', 'data-frames-drawn'));

  await dragSlider(page, 'contrast', 0.7);
  const dragged = { frame, values: { contrast: await page.inputValue(numberBox('contrast')) } };
  assert.ok(Number(dragged.values.contrast) > 1, 'the slider raised the contrast');
  await waitForPicture(page, dragged);
  await page.getByLabel('Flow Type', { exact: true }).selectOption('Turbulence');
  const chosen = { frame, values: { ...dragged.values, 'flow-type': 'Turbulence' } };
  await waitForPicture(page, chosen);
  assert.ok(Number(await page.getAttribute('#preview', 'data-frames-drawn')) > drawsBefore + 1);

  const steps = [
    ['Control+z', dragged],
    ['Control+z', start],
    ['Control+Shift+Z', dragged],
    ['Control+y', chosen],
    ['#undo', dragged],
    ['#redo', chosen],
  ];
  for (const [action, expected] of steps) {
    if (action.startsWith('#')) await page.click(action);
    else await page.locator('#preview').press(action);
    await waitForPicture(page, expected);
    assert.equal(Number(await page.inputValue(numberBox('contrast'))), Number(expected.values.contrast ?? 1), action);
  }
  assert.equal(await page.isDisabled('#redo'), true, 'nothing left to redo');
  await assertPictureIsReference(page, chosen);
  await page.close();
});

test('the preview says when the server does not answer, dims its old picture, and recovers when it answers', async () => {
  const own = await startStudio();
  try {
    const page = await openStudio(browser.context, own.url, { hash: '#width=320&height=180' });
    const frame = { width: 320, height: 180, fit: 'stretch' };
    await waitForPicture(page, { frame, values: {} });
    const setScale = async (text) => {
      await page.fill(numberBox('scale'), text);
      await page.press(numberBox('scale'), 'Enter');
    };
    const assertStale = async (shownLook) => {
      await page.waitForSelector('#preview[data-stale]');
      for (const line of ['#error', '#preview-stale']) {
        assert.equal(await page.isVisible(line), true, `${line} is visible`);
        assert.match(await page.textContent(line), /the studio server does not answer/, line);
      }
      assert.deepEqual(await drawnLook(page), shownLook, 'the old picture stays, marked as such');
    };

    // Refused connections, as from a server that is gone, then the server back.
    await page.route('**/api/render', (route) => route.abort('connectionrefused'));
    await setScale('3');
    await assertStale({ frame, values: {} });
    await page.unroute('**/api/render');
    await waitForPicture(page, { frame, values: { scale: '3' } });
    await page.waitForSelector('#preview:not([data-stale])');
    assert.equal(await page.isVisible('#preview-stale'), false);
    assert.equal(await page.isVisible('#error'), false, 'the problem is over');

    // The studio really stopped.
    await own.stop();
    await setScale('4');
    await assertStale({ frame, values: { scale: '3' } });
    assert.deepEqual(page.problems, []);
    await page.close();
  } finally {
    await own.stop();
  }
});

test('the preview keeps a usable size in every window from 320 pixels wide, above the controls when narrow', async () => {
  const cases = [
    { viewport: { width: 320, height: 568 }, frame: { width: 1920, height: 1080 }, stacked: true },
    { viewport: { width: 390, height: 844 }, frame: { width: 1920, height: 1080 }, stacked: true },
    { viewport: { width: 390, height: 844 }, frame: { width: 1080, height: 1920 }, stacked: true },
    { viewport: { width: 768, height: 1024 }, frame: { width: 1920, height: 1080 }, stacked: true },
    { viewport: { width: 1280, height: 800 }, frame: { width: 1920, height: 1080 }, stacked: false },
    { viewport: { width: 1280, height: 800 }, frame: { width: 1080, height: 1920 }, stacked: false },
  ];
  for (const { viewport, frame, stacked } of cases) {
    const name = `${frame.width}×${frame.height} in ${viewport.width}×${viewport.height}`;
    const page = await open({ hash: `#width=${frame.width}&height=${frame.height}`, viewport });
    await waitForPicture(page, { frame: { ...frame, fit: 'stretch' }, values: {} });
    const shown = await page.locator('#preview').boundingBox();
    const panel = await page.locator('.panel').boundingBox();
    // Along the side the frame's shape binds, the picture spans at least half the window.
    const share = Math.max(shown.width / viewport.width, shown.height / viewport.height);
    assert.ok(share >= 0.5 && Math.min(shown.width, shown.height) >= 100, `${name}: the preview is ${shown.width}×${shown.height}`);
    assert.ok(Math.abs(shown.width / shown.height - frame.width / frame.height) < 0.02 * (frame.width / frame.height),
      `${name}: the preview's shape is the frame's`);
    assert.ok(shown.x >= 0 && shown.y >= 0 && shown.x + shown.width <= viewport.width && shown.y + shown.height <= viewport.height,
      `${name}: the whole preview is in sight`);
    assert.equal(panel.y >= shown.y + shown.height, stacked, `${name}: the controls are ${stacked ? 'below' : 'beside'} the preview`);
    assert.ok(panel.height >= viewport.height / 4, `${name}: the controls have room to scroll in`);
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth), `${name}: nothing sticks out sideways`);
    await page.close();
  }
});

test('the export path and the format agree: the page fixes the extension, the server refuses a mismatch', async (t) => {
  const page = await open({ hash: '#width=64&height=36' });
  const other = effect.exports.find((f) => !f.video && f.format !== 'png');
  if (!other) {
    await page.close();
    return t.skip('this build writes no image format but PNG');
  }
  await page.selectOption('#export-kind', 'image');
  await page.selectOption('#export-format', 'png');
  // A typed path keeps its name; only its extension follows the format (and a format's other spelling stays).
  const steps = [
    { path: 'exports/mismatch.png', format: other.format, expect: `exports/mismatch${other.extension}` },
    { path: 'exports/look.v2', format: 'png', expect: 'exports/look.v2.png' },
    { path: `exports/kept${other.extensions.at(-1)}`, format: other.format, expect: `exports/kept${other.extensions.at(-1)}` },
    { path: 'exports/mismatch.png', format: other.format, expect: `exports/mismatch${other.extension}` },
  ];
  for (const { path, format, expect } of steps) {
    await page.fill('#export-path', path);
    await page.press('#export-path', 'Tab');
    await page.selectOption('#export-format', format);
    assert.equal(await page.inputValue('#export-path'), expect, `${path} as ${format}`);
  }
  // A typed path that names another format chooses it.
  await page.fill('#export-path', 'exports/typed.png');
  await page.press('#export-path', 'Tab');
  assert.equal(await page.inputValue('#export-format'), 'png');
  await page.selectOption('#export-format', other.format);

  await page.click('#export-start');
  await page.waitForSelector('#export-status[data-state="done"]', { timeout: 30000 });
  const magic = { exr: '762f3101', tiff: '49492a00', jpeg: 'ffd8ff' };
  const written = readFileSync(join(studio.folder, `exports/typed${other.extension}`));
  assert.ok(written.subarray(0, 4).toString('hex').startsWith(magic[other.format]), `a ${other.format} file`);
  assert.equal(existsSync(join(studio.folder, 'exports/typed.png')), false);

  // Asked directly, the server refuses a path that names another format, writing nothing.
  const answers = await page.evaluate(async (format) => {
    const token = document.querySelector('meta[name="vortelle-token"]').content;
    const body = { look: { frame: { width: 64, height: 36, fit: 'stretch' }, values: {} }, kind: 'image', format };
    const ask = async (api, path) => {
      const response = await fetch(api, { method: 'POST', headers: { 'X-Vortelle-Token': token, 'Content-Type': 'application/json' },
        body: JSON.stringify({ ...body, path }) });
      return { status: response.status, error: (await response.json()).error };
    };
    return [await ask('/api/export', 'exports/direct.png'), await ask('/api/command', 'exports/direct.png'),
      await ask('/api/export', 'exports/direct')];
  }, other.format);
  const name = other.format.toUpperCase();
  assert.deepEqual(answers, [
    { status: 400, error: `the export path "exports/direct.png" ends in .png, but the format is ${name}: end it in ${other.extension}` },
    { status: 400, error: `the export path "exports/direct.png" ends in .png, but the format is ${name}: end it in ${other.extension}` },
    { status: 400, error: `the export path "exports/direct" has no extension, but the format is ${name}: end it in ${other.extension}` },
  ]);
  assert.equal(existsSync(join(studio.folder, 'exports/direct.png')), false);
  await page.close();
});

test('every number box refuses a value the host cannot hold, says why as the sliders\' boxes do, and reverts', async () => {
  const page = await open({ hash: '#width=320&height=180&flow-angle=30&offset=10%2C20' });
  const look = { frame: { width: 320, height: 180, fit: 'stretch' }, values: { 'flow-angle': '30', offset: '10,20' } };
  await waitForPicture(page, look);
  const hash = await page.evaluate(() => location.hash);
  const held = '-32768 to 32767.99998474121';
  const cases = [
    { box: numberBox('scale'), text: '-5', kept: '5', error: /^Scale: -5 is outside the valid range 0\.1 to 100$/ },
    { box: numberBox('flow-angle'), text: '1e6', kept: '30', error: new RegExp(`^Flow Angle: 1e6 is outside the range the host can hold, ${held} degrees$`) },
    { box: '#param-offset', text: '1e6', kept: '10', error: new RegExp(`^Offset: 1e6 is outside the range the host can hold, ${held} pixels$`) },
    { box: '#param-offset-y', text: '-32769', kept: '20', error: new RegExp(`^Offset: -32769 is outside the range the host can hold, ${held} pixels$`) },
  ];
  for (const c of cases) {
    await page.fill(c.box, c.text);
    await page.press(c.box, 'Enter');
    await page.waitForSelector('#error:not([hidden])');
    assert.match(await page.textContent('#error'), c.error, c.box);
    assert.equal(await page.inputValue(c.box), c.kept, `${c.box} reverts`);
    assert.equal(await page.evaluate(() => location.hash), hash, `${c.box}: the address keeps the look`);
    await page.evaluate(() => {
      document.getElementById('error').hidden = true;
    });
  }
  // Values the host holds, however far from the slider, are taken.
  await page.fill(numberBox('flow-angle'), '-32768');
  await page.press(numberBox('flow-angle'), 'Enter');
  await page.fill('#param-offset', '32767.5');
  await page.press('#param-offset', 'Enter');
  await waitForPicture(page, { ...look, values: { 'flow-angle': '-32768', offset: '32767.5,20' } });
  assert.equal(await page.isVisible('#error'), false);

  // The seed's slider is as wide as the others, "New seed" beside it or not.
  const widths = await page.locator('#effect-controls input[type="range"]').evaluateAll((sliders) =>
    Object.fromEntries(sliders.map((s) => [s.closest('[data-option]').dataset.option, s.getBoundingClientRect().width])));
  assert.ok(Math.abs(widths['random-seed'] - widths.scale) <= 2, `seed slider ${widths['random-seed']} px, scale ${widths.scale} px`);
  await page.close();
});

test('play says it is making frames, and plays at its rate only once every frame is made', async () => {
  const frames = 8;
  const fps = 20;
  const page = await open({ hash: '#width=640&height=360' });
  await waitForPicture(page, { frame: { width: 640, height: 360, fit: 'stretch' }, values: {} });
  // What happened, in order: play frames answered by the server, loop frames drawn, the status's texts.
  await page.evaluate(() => {
    window.events = [];
    window.statuses = [];
    const fetchFromServer = window.fetch;
    window.fetch = async (path, init) => {
      const response = await fetchFromServer(path, init);
      if (path === '/api/render' && JSON.parse(init.body).lane === 'play') window.events.push('made');
      return response;
    };
    const status = document.getElementById('play-status');
    new MutationObserver(() => window.statuses.push(status.textContent)).observe(status, { childList: true, characterData: true, subtree: true });
    document.getElementById('preview').addEventListener('vortelle:drawn', (e) => {
      if (e.detail.loopFrame) window.events.push({ index: e.detail.loopFrame.index, at: e.detail.drawnAt });
    });
  });
  await page.fill('#play-frames', String(frames));
  await page.fill('#play-fps', String(fps));
  await page.click('#play');
  await page.waitForFunction(() => window.statuses.some((s) => s.startsWith('frame 8 ')), null, { timeout: 30000 });
  await page.waitForFunction(() => window.statuses.filter((s) => s.startsWith('frame ')).length >= 12, null, { timeout: 30000 });
  await page.click('#play');

  const events = await page.evaluate(() => window.events);
  const making = (await page.evaluate(() => window.statuses)).filter((s) => s.startsWith('making'));
  const counts = making.map((s) => Number(/^making frames (\d+)\/8$/.exec(s)?.[1]));
  assert.ok(counts.length >= 2 && counts[0] === 0 && counts.every((n, i) => i === 0 || n > counts[i - 1]),
    `the status counts the frames made: ${making.join(', ')}`);
  const firstMove = events.findIndex((e) => e.index === 1);
  assert.equal(events.slice(0, firstMove).filter((e) => e === 'made').length, frames, 'every frame was made before the loop moved');
  const times = events.filter((e) => e.index !== undefined).slice(1).map((e) => e.at);
  // The mean gap: a late frame shortens the gap after it, never the whole run.
  const meanGap = (times.at(-1) - times[0]) / (times.length - 1);
  assert.ok(meanGap >= 0.8 * (1000 / fps), `played at ${fps} fps, not faster: a frame every ${meanGap.toFixed(1)} ms`);
  await page.close();
});

test('a preset\'s depth becomes the export\'s and is saved again with the look', async () => {
  const page = await open({ hash: '#width=64&height=40' });
  const folder = temporaryFolder('vortelle-depth-');
  await runVortelle(['render', '--width', '64', '--height', '40', '--depth', '16', '--save-preset', 'deep.json'], folder);
  await page.selectOption('#export-kind', 'image');
  await page.selectOption('#export-format', 'png');
  await page.setInputFiles('#preset-file', join(folder, 'deep.json'));
  await page.waitForFunction(() => document.getElementById('export-depth').value === '16');

  await page.fill('#export-path', 'exports/deep.png');
  await page.click('#command-copy');
  await page.waitForFunction(() => document.getElementById('command-text').value.includes('--depth 16'));
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#preset-save')]);
  const saved = join(folder, 'saved.json');
  await download.saveAs(saved);
  assert.equal(readFileSync(saved, 'utf8'), readFileSync(join(folder, 'deep.json'), 'utf8'));
  await page.close();
});
