// The studio's latency from a slider change to the new picture on screen, at
// a 960×540 preview, measured in headless Chromium. A benchmark, not a test:
// it prints the median and the 90th percentile and asserts nothing.
//
//   (cd tests/browser && npm ci)    # once: playwright-core and pngjs
//   node bench/studio_latency.mjs [CHANGES]       # default 40; VORTELLE names the binary
//
// Each change sets the Scale slider to a new value and fires its input event,
// as a drag does; the time runs from just before that event to the first
// animation frame after the page has drawn the picture of that look.

import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
process.env.VORTELLE ??= join(root, 'build/default/vortelle');
const harness = await import(join(root, 'tests/browser/harness.mjs'));

const changes = Number(process.argv[2] ?? 40);
const warmUp = 5;

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

const studio = await harness.startStudio();
const browser = await harness.launchChromium();
try {
  const page = await harness.openStudio(browser.context, studio.url, { hash: '#width=960&height=540' });
  await harness.waitForPicture(page, { frame: { width: 960, height: 540, fit: 'stretch' }, values: {} });
  const size = await page.$eval('#preview', (c) => [c.width, c.height]);
  if (size[0] !== 960 || size[1] !== 540) throw new Error(`the preview is ${size.join('×')}, not 960×540`);

  const total = [];
  const server = [];
  for (let i = 0; i < warmUp + changes; i++) {
    const scale = (3 + (i % 50) * 0.04).toFixed(2);
    const times = await page.evaluate((value) => new Promise((done) => {
      const canvas = document.getElementById('preview');
      const slider = document.querySelector('[data-option="scale"] input[type="range"]');
      const start = performance.now();
      canvas.addEventListener('vortelle:drawn', function drawn(e) {
        if (!e.detail.look || e.detail.look.values.scale !== String(Number(value))) return;
        canvas.removeEventListener('vortelle:drawn', drawn);
        requestAnimationFrame(() => done({
          total: performance.now() - start,
          server: e.detail.drawnAt - e.detail.requestStart,
        }));
      });
      slider.value = value;
      slider.dispatchEvent(new Event('input', { bubbles: true }));
    }), scale);
    if (i >= warmUp) {
      total.push(times.total);
      server.push(times.server);
    }
  }
  total.sort((a, b) => a - b);
  server.sort((a, b) => a - b);
  const ms = (x) => `${x.toFixed(1)} ms`;
  console.log(`slider change to picture on screen, 960×540, ${changes} changes:`);
  console.log(`  median ${ms(percentile(total, 50))}, p90 ${ms(percentile(total, 90))}, ` +
    `min ${ms(total[0])}, max ${ms(total[total.length - 1])}`);
  console.log(`  of which request, render, transfer and drawing: median ${ms(percentile(server, 50))}, ` +
    `p90 ${ms(percentile(server, 90))}`);
} finally {
  await browser.close();
  await studio.stop();
}
