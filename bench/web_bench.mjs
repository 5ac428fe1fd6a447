// The web edition's speed in headless Chromium, against the native SSE2
// instance in the same run. A benchmark, not a test: it prints figures and
// asserts nothing.
//
//   bash scripts/web; (cd tests/browser && npm ci)      # once
//   node bench/web_bench.mjs [REPEATS]                   # default 9
//
// ns per pixel: 1920×1080 8-bit frames of each flow type (the parameters of
// bench/render_bench.cpp: defaults, Flow Angle 30, Animation Phase 45), the
// SIMD and the scalar module on one worker (the band's time inside the
// worker) against render_bench's sse2 rows. Preview frame time: from asking
// the pool for the frame to holding all its gray bytes, at 480×270 and
// 1920×1080, on 1, 2 and all workers (medians).

import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
process.env.VORTELLE ??= join(root, 'build/default/vortelle');
const harness = await import(join(root, 'tests/browser/harness.mjs'));
const { startStaticServer } = await import(join(root, 'tests/browser/static_server.mjs'));

const repeats = Number(process.argv[2] ?? 9);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const flows = ['Directional', 'Swirl', 'Turbulence'];
const pixels = 1920 * 1080;

// Native: render_bench's sse2 level (index 1 of the level list), 8-bit.
const nativeRuns = JSON.parse(execFileSync(join(root, 'build/default/bench/render_bench'),
  ['--benchmark_filter=^BM_RenderFrame/1/[123]/0/', '--benchmark_format=json'], { encoding: 'utf8', maxBuffer: 1 << 24 }));
const native = Object.fromEntries(nativeRuns.benchmarks.map((b) => [flows[Number(b.name.split('/')[2]) - 1], b.ns_per_pixel]));

const server = await startStaticServer(join(root, 'dist/web'));
const browser = await harness.launchChromium();
const rows = [];
let userAgent = '';
let threads = 0;
try {
  for (const module of ['simd', 'scalar']) {
    const page = await browser.context.newPage();
    await page.goto(`${server.url}?module=${module}`);
    await page.waitForSelector('body[data-ready]');
    userAgent = await page.evaluate(() => navigator.userAgent);
    threads = await page.evaluate(() => window.vortelleWeb.workers);
    for (const flow of flows) {
      const look = { frame: { width: 1920, height: 1080, fit: 'stretch' }, values: { 'flow-type': flow, 'flow-angle': '30', 'animation-phase': '45' } };
      const { bandMs } = await page.evaluate(([l, n]) => window.vortelleWeb.time(l, 1920, 1080, 1, n), [look, repeats]);
      const ns = (median(bandMs) * 1e6) / pixels;
      rows.push({ module, flow, ns, native: native[flow] });
    }
    if (module === 'simd') {
      const look = { frame: { width: 1920, height: 1080, fit: 'stretch' }, values: {} };
      console.log(`preview frame time, SIMD module, default look (median of ${repeats}):`);
      for (const [w, h] of [[480, 270], [1920, 1080]]) {
        const line = [];
        for (const count of [...new Set([1, 2, threads])]) {
          const { times } = await page.evaluate(([l, ww, hh, c, n]) => window.vortelleWeb.time(l, ww, hh, c, n), [look, w, h, count, repeats]);
          line.push(`${count} worker${count === 1 ? '' : 's'} ${median(times).toFixed(1)} ms`);
        }
        console.log(`  ${w}×${h}: ${line.join(', ')}`);
      }
    }
    await page.close();
  }
} finally {
  await browser.close();
  await server.stop();
}
console.log('ns per pixel at 1920×1080, 8-bit, one worker / one thread:');
for (const r of rows) {
  console.log(`  ${r.module.padEnd(6)} ${r.flow.padEnd(11)} ${r.ns.toFixed(1).padStart(6)}  native sse2 ${r.native.toFixed(1).padStart(6)}  ratio ${(r.ns / r.native).toFixed(2)}×`);
}
const cpu = /model name\s*:\s*(.*)/.exec(readFileSync('/proc/cpuinfo', 'utf8'))?.[1] ?? 'unknown CPU';
// The user agent rounds the version to its major number; the binary says it whole.
let browserVersion = /(Headless)?Chrome\/[\d.]+/.exec(userAgent)?.[0] ?? userAgent;
try {
  browserVersion = execFileSync(process.env.CHROMIUM ?? '/usr/bin/chromium', ['--version'], { encoding: 'utf8' }).trim();
} catch {
  // the user agent's is all there is
}
console.log(`CPU: ${cpu}; ${threads} hardware threads; browser: ${browserVersion}`);
