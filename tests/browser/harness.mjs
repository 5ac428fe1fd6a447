// What the browser tests and the latency benchmark share: a `vortelle studio`
// in a fresh folder, the installed Chromium, the picture on the preview
// canvas, and reference pictures from the command line.

import { spawn, execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { promisify } from 'node:util';
import { chromium } from 'playwright-core';
import { PNG } from 'pngjs';

const run = promisify(execFile);

export const vortelle = process.env.VORTELLE;
if (!vortelle) throw new Error('VORTELLE must name the built vortelle binary');
// The studio under test is VORTELLE's, or another build's: VORTELLE_STUDIO
// (the Windows vortelle.exe, started through VORTELLE_STUDIO_LOADER, Wine),
// whose pictures and exports must then equal what VORTELLE writes.
const studioCommand = process.env.VORTELLE_STUDIO
  ? [...(process.env.VORTELLE_STUDIO_LOADER ? [process.env.VORTELLE_STUDIO_LOADER] : []), process.env.VORTELLE_STUDIO]
  : [vortelle];

// Headless, and nothing that reaches the network or downloads anything.
const chromiumFlags = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

export function temporaryFolder(prefix) {
  return mkdtempSync(join(tmpdir(), prefix));
}

// `vortelle studio --port 0` started in a fresh folder; resolves once it has
// printed its address.
export async function startStudio() {
  const folder = temporaryFolder('vortelle-studio-');
  const child = spawn(studioCommand[0], [...studioCommand.slice(1), 'studio', '--port', '0'],
    { cwd: folder, stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => {
    stderr += chunk;
  });
  const firstLine = await new Promise((resolve, reject) => {
    const lines = createInterface({ input: child.stdout });
    lines.once('line', resolve);
    child.once('exit', (code) => reject(new Error(`vortelle studio exited with ${code}: ${stderr.trim()}`)));
  });
  const match = firstLine.match(/https?:\/\/[^\s]+\//);
  if (!match) throw new Error(`vortelle studio printed no address: ${firstLine}`);
  return {
    url: match[0],
    folder,
    async stop() {
      if (child.exitCode === null && child.signalCode === null) {
        const exited = new Promise((resolve) => child.once('exit', resolve));
        child.kill('SIGTERM');
        // Wine's loader may not pass SIGTERM on to the Windows studio.
        const late = setTimeout(() => child.kill('SIGKILL'), 5000);
        await exited;
        clearTimeout(late);
      }
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

export async function launchChromium() {
  const profile = temporaryFolder('vortelle-chromium-');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: chromiumFlags,
    acceptDownloads: true,
    deviceScaleFactor: 1,
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Opens the studio (at `hash`, if given) and waits for its first picture.
export async function openStudio(context, url, { hash = '', viewport = { width: 1600, height: 1000 } } = {}) {
  const page = await context.newPage();
  await page.setViewportSize(viewport);
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  page.problems = problems;
  await page.goto(url + hash);
  await page.waitForSelector('body[data-ready]');
  await page.waitForFunction(() => Number(document.getElementById('preview').dataset.framesDrawn) > 0);
  return page;
}

// Order-free equality of two looks, as the page would compare them.
function sameLook(a, b) {
  const canonical = (look) => JSON.stringify({
    frame: { width: look.frame.width, height: look.frame.height, fit: look.frame.fit },
    values: Object.fromEntries(Object.entries(look.values).sort()),
  });
  return canonical(a) === canonical(b);
}

export function drawnLook(page) {
  return page.evaluate(() => JSON.parse(document.getElementById('preview').dataset.look));
}

// Waits until the preview shows `look` as a still (not a loop frame).
export async function waitForPicture(page, look) {
  try {
    await page.waitForFunction((expected) => {
      const canvas = document.getElementById('preview');
      if (!canvas.dataset.look || canvas.dataset.loopFrame) return false;
      const drawn = JSON.parse(canvas.dataset.look);
      const canonical = (l) => JSON.stringify([l.frame.width, l.frame.height, l.frame.fit,
        Object.entries(l.values).sort()]);
      return canonical(drawn) === canonical(expected);
    }, look, { timeout: 15000 });
  } catch (e) {
    throw new Error(`the preview never showed ${JSON.stringify(look)}; it shows ${JSON.stringify(await drawnLook(page))}`);
  }
}

// The preview's pixels as gray bytes; every pixel must be opaque gray.
export async function previewGray(page) {
  const { width, height, base64, problem } = await page.evaluate(() => {
    const canvas = document.getElementById('preview');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 4) {
      if (data[i] !== data[i + 1] || data[i] !== data[i + 2] || data[i + 3] !== 255) {
        return { problem: `pixel ${i / 4} is not opaque gray: ${data.slice(i, i + 4).join(',')}` };
      }
      text += String.fromCharCode(data[i]);
    }
    return { width: canvas.width, height: canvas.height, base64: btoa(text) };
  });
  if (problem) throw new Error(`the preview's ${problem}`);
  return { width, height, gray: Buffer.from(base64, 'base64') };
}

// The command line's options for a look, written here rather than asked of
// the server, so a page and server that agree on a wrong look still fail.
export function lookOptions(look) {
  const options = ['--width', String(look.frame.width), '--height', String(look.frame.height), '--fit', look.frame.fit];
  for (const [option, text] of Object.entries(look.values)) options.push(`--${option}`, text);
  return options;
}

export async function runVortelle(args, cwd) {
  return run(vortelle, args, { cwd, maxBuffer: 1 << 28 });
}

// A command line as the page shows it, run by bash with `vortelle` meaning
// the binary under test.
export async function runCommandLine(command, cwd) {
  return run('bash', ['-c', `vortelle() { "$VORTELLE" "$@"; }\n${command}`], { cwd, env: { ...process.env, VORTELLE: vortelle } });
}

// Whether two PNG files hold the same picture. From the studio's own build
// they must be the same bytes; another build's (the Windows one, whose PNGs
// are deflated by zlib, not libdeflate) must hold the same pixels, depth and
// colour type.
export function samePng(a, b) {
  const first = readFileSync(a), second = readFileSync(b);
  if (!process.env.VORTELLE_STUDIO) return first.equals(second);
  const x = PNG.sync.read(first, { skipRescale: true }), y = PNG.sync.read(second, { skipRescale: true });
  return x.width === y.width && x.height === y.height && x.depth === y.depth && x.colorType === y.colorType &&
    Buffer.from(x.data.buffer, x.data.byteOffset, x.data.byteLength)
      .equals(Buffer.from(y.data.buffer, y.data.byteOffset, y.data.byteLength));
}

// An 8-bit gray PNG as {width, height, gray}.
export function readGrayPng(file) {
  const png = PNG.sync.read(readFileSync(file), { skipRescale: true });
  if (png.depth !== 8 || png.colorType !== 0) throw new Error(`${file} is not an 8-bit gray PNG`);
  const gray = Buffer.alloc(png.width * png.height);
  for (let i = 0; i < gray.length; i++) gray[i] = png.data[i * 4];
  return { width: png.width, height: png.height, gray };
}

// `vortelle render` of a look, as gray bytes.
export async function referencePicture(look, extraArgs = []) {
  const folder = temporaryFolder('vortelle-reference-');
  try {
    await runVortelle(['render', ...lookOptions(look), ...extraArgs, '--quiet', '-o', 'reference.png'], folder);
    return readGrayPng(join(folder, 'reference.png'));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// Sets a frame through the page's own Width and Height boxes.
export async function setFrame(page, width, height) {
  await page.fill('#frame-width', String(width));
  await page.press('#frame-width', 'Enter');
  await page.fill('#frame-height', String(height));
  await page.press('#frame-height', 'Enter');
}

// Drags a slider with the mouse from its thumb to `fraction` of its track:
// many input events and one change, as a user's drag.
export async function dragSlider(page, option, fraction) {
  const slider = page.locator(`[data-option="${option}"] input[type="range"]`);
  const box = await slider.boundingBox();
  const value = await slider.evaluate((s) => (Number(s.value) - Number(s.min)) / (Number(s.max) - Number(s.min)));
  const y = box.y + box.height / 2;
  const thumbRadius = 8;
  const xAt = (f) => box.x + thumbRadius + f * (box.width - 2 * thumbRadius);
  await page.mouse.move(xAt(value), y);
  await page.mouse.down();
  for (let i = 1; i <= 10; i++) await page.mouse.move(xAt(value + ((fraction - value) * i) / 10), y);
  await page.mouse.up();
}
