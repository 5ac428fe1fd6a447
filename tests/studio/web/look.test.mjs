// The look in the page's address (studio/web/look.js): what a bookmark
// holds, and that reloading it gives the same look back.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { defaultLook, lookFromHash, lookToHash, withFrame, withValue } from '../../../studio/web/look.js';
import { effect } from './effect.mjs';

const start = defaultLook(effect);
const cases = [
  { what: 'the defaults', look: start, hash: '#width=1920&height=1080' },
  { what: 'a cover look', look: withFrame(effect, start, { fit: 'cover' }), hash: '#width=1920&height=1080&fit=cover' },
  { what: 'another size, cover', look: withFrame(effect, start, { width: 640, height: 480, fit: 'cover' }),
    hash: '#width=640&height=480&fit=cover' },
  { what: 'values in declaration order', look: withValue(effect, withValue(effect, start, 'random-seed', '7'), 'scale', '3'),
    hash: '#width=1920&height=1080&scale=3&random-seed=7' },
  { what: 'a point and an item', look: withValue(effect, withValue(effect, start, 'offset', '10,-20'), 'flow-type', 'swirl'),
    hash: '#width=1920&height=1080&offset=10%2C-20&flow-type=Swirl' },
  { what: 'a default value is left out', look: withValue(effect, start, 'scale', '5.00'), hash: '#width=1920&height=1080' },
];

for (const c of cases) {
  test(`look in the address: ${c.what}`, () => {
    assert.equal(lookToHash(effect, c.look), c.hash);
    const { look, problems } = lookFromHash(effect, c.hash);
    assert.deepEqual(problems, []);
    assert.deepEqual(look, c.look);
  });
}

test('look in the address: each pair that names nothing is a problem line, the rest is kept', () => {
  const { look, problems } = lookFromHash(effect, '#width=0&fit=tiled&glow=1&scale=2');
  assert.deepEqual(look, withValue(effect, start, 'scale', '2'));
  assert.deepEqual(problems, [
    'width 0 in the address is not a whole number from 1 to 30000',
    'fit tiled in the address is neither stretch nor cover',
    'the address names glow, which is not an option of Vortelle',
  ]);
});
