// Play (studio/web/player.js): frames are cached per look, size and frame
// count, so a loop of another length is fetched anew, never played from
// another loop's frames.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { element, fetched, frames } from './fake_dom.mjs';
import { createPlayer } from '../../../studio/web/player.js';
import { defaultLook } from '../../../studio/web/look.js';
import { effect } from './effect.mjs';

// Runs the player's animation frames, letting its fetches finish between
// them, until done() holds.
async function runUntil(done) {
  for (let now = 0, step = 0; step < 5000; step++, now += 50) {
    if (done()) return;
    const next = frames.shift();
    if (next) next(now);
    await new Promise((resolve) => setImmediate(resolve));
  }
  assert.fail('the player did not get there');
}

test('player: a loop of another frame count is fetched anew', async () => {
  let loopFrames = 24;
  const shown = []; // "index/frames" of each frame on screen
  const canvas = element('canvas');
  const statuses = [];
  const player = createPlayer({
    canvas,
    effect,
    preview: { sizeFor: () => ({ width: 4, height: 2 }), pause() {}, resume() {} },
    controls: { showPhase() {}, update() {} },
    current: () => defaultLook(effect),
    settings: () => ({ frames: loopFrames, fps: 24 }),
    report: (line) => assert.fail(line),
    onStatus: (text) => statuses.push(text),
    onStop() {},
  });
  const dispatch = canvas.dispatchEvent;
  canvas.dispatchEvent = (event) => {
    shown.push(canvas.dataset.loopFrame);
    return dispatch.call(canvas, event);
  };
  const fetchedFor = (count) =>
    new Set(fetched.filter((b) => b.lane === 'play' && b.loopFrame.frames === count).map((b) => b.loopFrame.index));

  player.start();
  await runUntil(() => statuses.includes('frame 24 of 24'));
  assert.equal(fetchedFor(24).size, 24);

  loopFrames = 48;
  await runUntil(() => statuses.includes('frame 48 of 48'));
  player.stop();
  assert.deepEqual([...fetchedFor(48)].sort((a, b) => a - b), [...Array(48).keys()]);
  // Once the longer loop plays, every frame on screen is one of its frames.
  const after = shown.slice(shown.lastIndexOf('0/48'));
  assert.ok(after.length > 0 && after.every((f) => f.endsWith('/48')), after.join(' '));
});
