// vortelle studio: the page. It reads the effect's declarations from the
// server, builds the controls from them and keeps one look, shown live in the
// preview, held in the address, and stepped through by undo and redo.

import { getJson } from './api.js';
import { buildControls } from './controls.js';
import { createExplore } from './explore.js';
import * as History from './history.js';
import { createKeep } from './keep.js';
import { defaultLook, lookFromHash, lookKey, lookToHash, normalizeLook, withFrame } from './look.js';
import { createPlayer } from './player.js';
import { attachOffsetDrag, createPreview } from './preview.js';

const byId = (id) => document.getElementById(id);

// One line for the latest problem; a success of the same kind clears it.
const errorLine = byId('error');
function report(line, source = 'input') {
  errorLine.textContent = line;
  errorLine.dataset.source = source;
  errorLine.hidden = false;
}
function ok(source) {
  if (!errorLine.hidden && errorLine.dataset.source === source) errorLine.hidden = true;
}

let effect;
try {
  effect = await getJson('/api/effect');
} catch (e) {
  report(`cannot read the effect from the studio server: ${e.message}`, 'startup');
  throw e;
}

byId('effect-identity').textContent = `${effect.effect} ${effect.effectVersion} · vortelle ${effect.vortelle}`;

const canvas = byId('preview');
const stage = byId('stage');
const frameInputs = { width: byId('frame-width'), height: byId('frame-height'), fit: byId('frame-fit') };
const playFrames = byId('play-frames');
const playFps = byId('play-fps');
playFrames.max = String(effect.limits.loopFrames);

const fromAddress = lookFromHash(effect, location.hash);
fromAddress.problems.forEach((line) => report(line, 'address'));
const history = History.createHistory(fromAddress.look, lookKey);
let addressHash = location.hash;

const current = () => history.current;

// While the picture is not the look the controls show, it is dimmed and says why.
const staleNote = byId('preview-stale');
function markStale(line) {
  staleNote.hidden = line === null;
  staleNote.textContent = line === null ? '' : `Out of date: ${line}`;
  if (line === null) delete canvas.dataset.stale;
  else canvas.dataset.stale = 'true';
}

const preview = createPreview({
  canvas, stage, effect,
  report: (line) => report(line, 'preview'),
  ok: () => ok('preview'),
  stale: markStale,
});

function playSettings() {
  const clamp = (input, low, high, fallback) => {
    const n = Math.round(Number(input.value));
    return Number.isFinite(n) ? Math.min(high, Math.max(low, n)) : fallback;
  };
  return { frames: clamp(playFrames, 1, effect.limits.loopFrames, 60), fps: clamp(playFps, 1, 120, 30) };
}

function updateFrameInputs(look) {
  for (const key of ['width', 'height', 'fit']) {
    const input = frameInputs[key];
    if (document.activeElement !== input || input.value !== String(look.frame[key])) input.value = String(look.frame[key]);
  }
}

function updateButtons() {
  byId('undo').disabled = !History.canUndo(history);
  byId('redo').disabled = !History.canRedo(history);
}

function updateAddress(look) {
  addressHash = lookToHash(effect, look);
  // replaceState fires no hashchange, so only the user's own edits of the
  // address come back to us as one.
  window.history.replaceState(null, '', addressHash === '' ? location.pathname + location.search : addressHash);
}

let controls;
let explore;
let player;

// Shows a look everywhere without making it an undo step.
function show(look) {
  History.show(history, look);
  controls.update(look);
  updateFrameInputs(look);
  // A stacked layout gives the preview the height the frame's shape needs.
  stage.style.setProperty('--frame-aspect', String(look.frame.height / look.frame.width));
  byId('preview-size').textContent = describeSize(look);
  if (!player.isPlaying()) preview.request(look);
  explore.refresh();
  updateButtons();
}

function commit(look) {
  show(look);
  if (History.commit(history)) {
    updateAddress(history.committed);
    ok('input');
    ok('address');
  }
  updateButtons();
}

function adopt(look) {
  commit(normalizeLook(effect, look));
}

function step(look) {
  if (!look) return;
  show(look);
  updateAddress(look);
}

function describeSize(look) {
  const size = preview.sizeFor(look.frame);
  return `${size.width}×${size.height} preview of a ${look.frame.width}×${look.frame.height} frame, ${look.frame.fit}`;
}

controls = buildControls(byId('effect-controls'), effect, { look: current, show, commit, report });
explore = createExplore({
  container: byId('explore-tiles'), panel: byId('explore-panel'), effect, current, adopt,
  report: (line) => report(line, 'explore'),
});
player = createPlayer({
  canvas, effect, preview, controls, current, settings: playSettings,
  report: (line) => report(line, 'play'),
  onStatus: (text) => {
    byId('play-status').textContent = text;
  },
  onStop: () => showPlaying(false),
});
attachOffsetDrag(canvas, effect, { current, show, commit });
createKeep({ effect, current, settings: playSettings, adopt, report: (line) => report(line, 'keep'), ok: () => ok('keep') });

for (const key of ['width', 'height']) {
  frameInputs[key].max = String(effect.limits.frameSide);
  frameInputs[key].addEventListener('change', () => {
    const n = Number(frameInputs[key].value);
    if (!Number.isInteger(n) || n < 1 || n > effect.limits.frameSide) {
      report(`${key} must be a whole number of pixels from 1 to ${effect.limits.frameSide}`);
      updateFrameInputs(current());
      return;
    }
    commit(withFrame(effect, current(), { [key]: n }));
  });
}
frameInputs.fit.addEventListener('change', () => commit(withFrame(effect, current(), { fit: frameInputs.fit.value })));

function showPlaying(playing) {
  const button = byId('play');
  button.textContent = playing ? 'Pause' : 'Play';
  button.setAttribute('aria-pressed', String(playing));
}
byId('play').addEventListener('click', () => {
  if (player.isPlaying()) {
    player.stop();
  } else {
    player.start();
    showPlaying(true);
  }
});

byId('undo').addEventListener('click', () => step(History.undo(history)));
byId('redo').addEventListener('click', () => step(History.redo(history)));
byId('reset').addEventListener('click', () => adopt(defaultLook(effect)));

// Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y everywhere but in a text field, whose own
// undo edits its text.
document.addEventListener('keydown', (e) => {
  if (!(e.ctrlKey || e.metaKey) || e.altKey) return;
  const target = e.target;
  if (target instanceof HTMLTextAreaElement || (target instanceof HTMLInputElement && target.type === 'text')) return;
  const key = e.key.toLowerCase();
  if (key === 'z' || key === 'y') {
    e.preventDefault();
    step(key === 'y' || e.shiftKey ? History.redo(history) : History.undo(history));
  }
});

window.addEventListener('hashchange', () => {
  if (location.hash === addressHash) return;
  const { look, problems } = lookFromHash(effect, location.hash);
  problems.forEach((line) => report(line, 'address'));
  adopt(look);
});

new ResizeObserver(() => {
  byId('preview-size').textContent = describeSize(current());
  if (!player.isPlaying()) preview.request(current());
}).observe(stage);

show(current());
updateAddress(current()); // the address as the page reads it: declared spellings, nothing it ignored
document.body.dataset.ready = 'true';
