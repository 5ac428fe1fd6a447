// The studio page in a real headless Chromium against a real `vortelle
// studio`: every picture and file it makes is compared with what the command
// line makes of the same look.

import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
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
