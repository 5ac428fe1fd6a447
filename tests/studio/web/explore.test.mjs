// Explore's tiles (studio/web/explore.js): the six nearest seeds within the
// valid range, lowest first, and each flow type with the current one marked.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import './fake_dom.mjs';
import { variationsOf } from '../../../studio/web/explore.js';
import { defaultLook, withValue } from '../../../studio/web/look.js';
import { effect } from './effect.mjs';

const cases = [
  { seed: '0', seeds: [1, 2, 3, 4, 5, 6] },
  { seed: '1', seeds: [0, 2, 3, 4, 5, 6] },
  { seed: '2', seeds: [0, 1, 3, 4, 5, 6] },
  { seed: '5000', seeds: [4997, 4998, 4999, 5001, 5002, 5003] },
  { seed: '9998', seeds: [9993, 9994, 9995, 9996, 9997, 9999] },
  { seed: '9999', seeds: [9993, 9994, 9995, 9996, 9997, 9998] },
];

for (const c of cases) {
  test(`explore: the seeds around ${c.seed}`, () => {
    const look = withValue(effect, defaultLook(effect), 'random-seed', c.seed);
    const tiles = variationsOf(effect, look).filter((v) => v.caption.startsWith('Random Seed '));
    assert.deepEqual(tiles.map((v) => Number(v.caption.slice('Random Seed '.length))), c.seeds);
    for (const tile of tiles) assert.equal(tile.look.values['random-seed'] ?? '0', tile.caption.split(' ')[2]);
  });
}

test('explore: each flow type, the current one marked', () => {
  const look = withValue(effect, defaultLook(effect), 'flow-type', 'swirl');
  const tiles = variationsOf(effect, look).filter((v) => !v.caption.startsWith('Random Seed '));
  assert.deepEqual(tiles.map((v) => [v.caption, v.current]), [['Directional', false], ['Swirl', true], ['Turbulence', false]]);
});
