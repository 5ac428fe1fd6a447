// Vortelle web: the studio's page with the module as its back-end. Picks the
// module this browser runs (SIMD128, else scalar; ?module=scalar forces the
// scalar one), starts one worker per hardware thread (?workers=N to choose),
// checks the look a link carries, then runs the studio's own modules.

import { useBackend } from './api.js';
import { createBackend } from './backend.js';
import { createModel, InputError } from './effect_model.js';
import { lookFromHash } from './look.js';
import { createPool, hasSimd128 } from './render_pool.js';

const byId = (id) => document.getElementById(id);
const query = new URLSearchParams(location.search);
const simd = query.get('module') !== 'scalar' && hasSimd128();
const asked = Math.round(Number(query.get('workers')));
const workers = asked >= 1 ? Math.min(64, asked) : navigator.hardwareConcurrency || 2;

function fail(line) {
  const error = byId('error');
  error.textContent = line;
  error.hidden = false;
}

let pool;
try {
  pool = await createPool({ module: simd ? 'vortelle-simd' : 'vortelle-scalar', workers });
} catch (e) {
  fail(`Vortelle web cannot start: ${e.message}`);
  throw e;
}
const looks = await (await fetch('looks/index.json')).json();
const model = createModel(pool.effect, looks);

// A link's fragment holds a look (look.js writes and reads it). One that is
// malformed or out of range gives the defaults, and the note says what was
// wrong: look.js's lines for the address, then the first value the command
// line's rules refuse.
function fragmentProblems(hash) {
  const { look, problems } = lookFromHash(model.summary, hash);
  try {
    model.lookValues(look);
  } catch (e) {
    if (!(e instanceof InputError)) throw e;
    problems.push(e.message);
  }
  return problems;
}

const note = byId('link-note');
function checkFragment() {
  const problems = fragmentProblems(location.hash);
  if (problems.length === 0) return;
  window.history.replaceState(null, '', location.pathname + location.search);
  note.textContent = `The link's look could not be used, so this is the default look: ${problems.join('; ')}.`;
  note.title = note.textContent; // the line may be cut to the bar's width
  note.hidden = false;
}
checkFragment();
// Before the studio's own listener, which then reads the address as mended.
window.addEventListener('hashchange', checkFragment);

const save = (name, blob) => {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
};
useBackend(createBackend({ model, pool, save }), (e) => `the renderer failed: ${e.message}`);

byId('link-copy').addEventListener('click', async () => {
  const status = byId('link-status');
  try {
    await navigator.clipboard.writeText(location.href);
    status.textContent = 'Link copied';
  } catch {
    status.textContent = 'The clipboard is not available here: copy the address bar, which holds the look';
  }
});
byId('engine').textContent = `${simd ? 'SIMD128' : 'scalar'} module (${pool.effect.kernel} kernel) on ${pool.size} worker${pool.size === 1 ? '' : 's'}`;

// For the tests and the benchmark: which module paints, and frames painted
// straight from a look at a depth (FNV-1a 64 of the world's bytes, as the
// plug-in's frame hashes are taken).
window.vortelleWeb = {
  simd,
  workers: pool.size,
  kernel: pool.effect.kernel,
  effect: pool.effect,
  levelMismatches: (inputs) => pool.levelMismatches(inputs),
  async frameHash(look, depth, count) {
    const { values } = model.lookValues(look);
    const { pixels } = await pool.paint({ values: model.hostValues(values), width: look.frame.width, height: look.frame.height, depth, form: 'argb', count });
    let h = 0xcbf29ce484222325n;
    const bytes = new Uint8Array(pixels);
    for (let i = 0; i < bytes.length; i++) h = BigInt.asUintN(64, (h ^ BigInt(bytes[i])) * 0x100000001b3n);
    return h.toString(16).padStart(16, '0');
  },
  async time(look, width, height, count, repeats) {
    const { values } = model.lookValues(look);
    const host = model.hostValues(model.scaledTo(values, look.frame, { width, height, fit: look.frame.fit }));
    const times = [];
    const bandMs = [];
    for (let i = 0; i < repeats; i++) {
      const started = performance.now();
      const painted = await pool.paint({ values: host, width, height, depth: 8, form: 'gray8', count });
      times.push(performance.now() - started);
      bandMs.push(Math.max(...painted.bandMs));
    }
    return { times, bandMs };
  },
};

await import('./studio.js');
