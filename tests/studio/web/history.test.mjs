// Undo and redo over looks (studio/web/history.js): each case is a series of
// steps from the look "start", with what undo and redo give back.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { canRedo, canUndo, commit, createHistory, redo, show, undo } from '../../../studio/web/history.js';

// Steps: "show X", "commit", "undo" and "redo"; the expected results of the
// last two (the look given back, or null when there is nothing to go to).
const cases = [
  { what: 'undo and redo one change', steps: ['show a', 'commit', 'undo', 'redo'], gives: ['start', 'a'] },
  { what: 'a drag is one step', steps: ['show a', 'show b', 'commit', 'undo', 'undo'], gives: ['start', null] },
  { what: 'undo commits what is shown', steps: ['show a', 'commit', 'show b', 'undo', 'undo'], gives: ['a', 'start'] },
  { what: 'a new change clears the redo list', steps: ['show a', 'commit', 'undo', 'show c', 'commit', 'redo'], gives: ['start', null] },
  { what: 'a change shown but not committed clears it too', steps: ['show a', 'commit', 'undo', 'show c', 'redo'], gives: ['start', null] },
  { what: 'back to the same look is no change', steps: ['show a', 'commit', 'undo', 'show start', 'commit', 'redo'], gives: ['start', 'a'] },
  { what: 'several steps back and forth', steps: ['show a', 'commit', 'show b', 'commit', 'undo', 'undo', 'redo', 'redo', 'redo'], gives: ['a', 'start', 'a', 'b', null] },
];

for (const c of cases) {
  test(`history: ${c.what}`, () => {
    const history = createHistory({ name: 'start' }, (look) => look.name);
    const gives = [];
    for (const step of c.steps) {
      const [verb, name] = step.split(' ');
      if (verb === 'show') show(history, { name });
      else if (verb === 'commit') commit(history);
      else gives.push((verb === 'undo' ? undo(history) : redo(history))?.name ?? null);
    }
    assert.deepEqual(gives, c.gives);
    // The redo button offers what the next redo would give.
    const offered = canRedo(history);
    assert.equal(redo(history) !== null, offered);
  });
}

test('history: commit says whether anything changed', () => {
  const history = createHistory({ name: 'start' }, (look) => look.name);
  assert.equal(commit(history), false);
  assert.equal(canUndo(history), false);
  show(history, { name: 'a' });
  assert.equal(canUndo(history), true); // shown, not yet committed
  assert.equal(commit(history), true);
  assert.equal(commit(history), false);
});
