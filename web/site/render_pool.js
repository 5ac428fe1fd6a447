// Frames painted by the module on Web Workers: a frame's rows split into one
// band per worker, each band's pixels handed back as a transferred buffer
// and joined here. No SharedArrayBuffer, so no cross-origin isolation (and no
// special headers) is needed.

// Whether this browser runs wasm SIMD128: a one-function module using
// i8x16.splat validates only where it does.
export function hasSimd128() {
  const probe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]);
  return typeof WebAssembly === 'object' && WebAssembly.validate(probe);
}

export async function createPool({ module, workers }) {
  let nextId = 1;
  const waiting = new Map();
  // Every worker loads the module at once; each answers with the effect.
  const start = () => new Promise((resolve, reject) => {
    const worker = new Worker(new URL('./render_worker.js', import.meta.url), { type: 'module' });
    worker.onmessage = ({ data }) => {
      if (data.loadError) return reject(new Error(`the render module did not load: ${data.loadError}`));
      worker.onmessage = ({ data: answer }) => {
        const job = waiting.get(answer.id);
        waiting.delete(answer.id);
        if (answer.error) job.reject(new Error(answer.error));
        else job.resolve(answer);
      };
      resolve({ worker, effect: JSON.parse(data.effect) });
    };
    worker.onerror = (e) => reject(new Error(`a render worker failed to start: ${e.message}`));
    worker.postMessage({ module });
  });
  const started = await Promise.all(Array.from({ length: workers }, start));
  const pool = started.map((s) => s.worker);
  const effect = started[0].effect;

  function band(worker, request) {
    const id = nextId++;
    return new Promise((resolve, reject) => {
      waiting.set(id, { resolve, reject });
      worker.postMessage({ id, ...request });
    });
  }

  // Rows top .. top + rows − 1 and columns left .. left + columns − 1 of a
  // width × height frame, in `form` (render_worker.js), over `count` workers
  // (all by default): {pixels: ArrayBuffer, bandMs: [ms of each band]}.
  // pool.effect is the module's effect description (web_module.cpp).
  async function paint({ values, width, height, depth, top = 0, rows = height, left = 0, columns = width, form, count = pool.length }) {
    const used = Math.max(1, Math.min(count, pool.length, rows));
    const bands = [];
    for (let i = 0; i < used; i++) {
      const first = top + Math.floor((rows * i) / used);
      const end = top + Math.floor((rows * (i + 1)) / used);
      bands.push(band(pool[i], { values, width, height, depth, first, end, left, columns, form }));
    }
    const answers = await Promise.all(bands);
    const total = answers.reduce((n, a) => n + a.buffer.byteLength, 0);
    const pixels = new Uint8Array(total);
    let at = 0;
    for (const a of answers) {
      pixels.set(new Uint8Array(a.buffer), at);
      at += a.buffer.byteLength;
    }
    return { pixels: pixels.buffer, bandMs: answers.map((a) => a.ms) };
  }

  // How many results the module's SIMD and scalar instances disagree on over
  // `inputs` (0 in the scalar module, which has one).
  async function levelMismatches(inputs) {
    return (await band(pool[0], { levels: Float32Array.from(inputs) })).mismatches;
  }

  return { module, effect, levelMismatches, size: pool.length, paint, close: () => pool.forEach((w) => w.terminate()) };
}
