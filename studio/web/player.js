// Play: Animation Phase runs through the seamless loop, frame k of N showing
// phase P + 360·k/N as `vortelle loop --frames N` renders it. Frames are
// fetched one at a time in the "play" lane and cached per look, size and frame
// count; while they are being made the status counts them, and the loop plays
// from memory at its rate once every frame is cached.

import { renderGray } from './api.js';
import { lookKey, roundedText, valueText } from './look.js';
import { present } from './preview.js';

const cacheBudgetBytes = 512 * 1024 * 1024;

// Pictures by key, the least recently used dropped first beyond the budget.
function createCache() {
  const pictures = new Map();
  let bytes = 0;
  return {
    get(key) {
      const picture = pictures.get(key);
      if (picture) {
        pictures.delete(key);
        pictures.set(key, picture);
      }
      return picture;
    },
    has: (key) => pictures.has(key),
    put(key, picture) {
      if (pictures.has(key)) return;
      pictures.set(key, picture);
      bytes += picture.gray.length;
      for (const [oldKey, old] of pictures) {
        if (bytes <= cacheBudgetBytes || oldKey === key) break;
        pictures.delete(oldKey);
        bytes -= old.gray.length;
      }
    },
  };
}

export function createPlayer({ canvas, effect, preview, controls, current, settings, report, onStatus, onStop }) {
  const cache = createCache();
  const phaseParam = effect.params.find((p) => p.role === 'phase');
  let playing = false;
  let shown = -1; // the loop frame on screen
  let shownKey = null; // and its cache key
  let lastStatus = null;
  let due = 0; // when the next frame is due (performance.now())
  let fetching = null; // the key being fetched

  function loop() {
    const look = current();
    const size = preview.sizeFor(look.frame);
    const { frames, fps } = settings();
    const base = `${lookKey(look)}@${size.width}x${size.height}/${frames}`;
    return { look, size, frames, fps, keyOf: (index) => `${base}#${index}` };
  }

  async function fetchFrame(l, index) {
    const key = l.keyOf(index);
    fetching = key;
    try {
      const picture = await renderGray({
        look: l.look, width: l.size.width, height: l.size.height, lane: 'play',
        loopFrame: { index, frames: l.frames },
      });
      if (picture) cache.put(key, picture);
    } catch (e) {
      report(e.message);
      stop();
    } finally {
      if (fetching === key) fetching = null;
    }
  }

  // The first frame from `from` on that is neither cached nor being fetched.
  function fetchNext(l, from) {
    if (fetching) return;
    for (let step = 0; step < l.frames; step++) {
      const index = (from + step) % l.frames;
      if (!cache.has(l.keyOf(index))) {
        fetchFrame(l, index);
        return;
      }
    }
  }

  function phaseText(l, index) {
    const base = phaseParam ? Number(valueText(effect, l.look, phaseParam)) : 0;
    const degrees = (((base + (360 * index) / l.frames) % 360) + 360) % 360;
    return roundedText({ kind: 'angle' }, degrees);
  }

  // How many of the loop's frames are cached.
  function madeCount(l) {
    let made = 0;
    for (let index = 0; index < l.frames; index++) if (cache.has(l.keyOf(index))) made++;
    return made;
  }

  function show(l, index, now) {
    controls.showPhase(phaseText(l, index));
    present(canvas, cache.get(l.keyOf(index)), { look: l.look, loopFrame: { index, frames: l.frames }, changedAt: now });
    shown = index;
    shownKey = l.keyOf(index);
  }

  function status(text) {
    if (text !== lastStatus) onStatus(text);
    lastStatus = text;
  }

  function tick(now) {
    if (!playing) return;
    const l = loop();
    // A loop too large for the cache plays as its frames come.
    const keepsAll = l.frames * l.size.width * l.size.height <= cacheBudgetBytes;
    const made = madeCount(l);
    if (keepsAll && made < l.frames) {
      // Frames are made in order; frame 0 shows as soon as it is made, and the
      // loop plays at its rate once every frame is cached, never in fits.
      if (shownKey !== l.keyOf(0) && cache.has(l.keyOf(0))) {
        show(l, 0, now);
        due = now + 1000 / l.fps;
      }
      status(`making frames ${made}/${l.frames}`);
      fetchNext(l, 0);
      requestAnimationFrame(tick);
      return;
    }
    if (shown >= l.frames) shown = -1;
    const next = (shown + 1) % l.frames;
    if (now >= due && cache.has(l.keyOf(next))) {
      show(l, next, now);
      // Keep the rate without drifting, but never race to catch up after a wait.
      due += 1000 / l.fps;
      if (due <= now) due = now + 1000 / l.fps;
      status(keepsAll ? `frame ${next + 1} of ${l.frames}` : `frame ${next + 1} of ${l.frames}, made as it plays (too many to keep)`);
    }
    fetchNext(l, next);
    requestAnimationFrame(tick);
  }

  function start() {
    if (playing) return;
    playing = true;
    shown = -1;
    shownKey = null;
    due = 0;
    preview.pause();
    status('starting');
    requestAnimationFrame(tick);
  }

  function stop() {
    if (!playing) return;
    playing = false;
    controls.showPhase(null);
    controls.update(current());
    preview.resume(current());
    status('');
    onStop();
  }

  return { start, stop, isPlaying: () => playing };
}
