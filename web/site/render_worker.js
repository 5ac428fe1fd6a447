// One render worker: the module, and bands of rows painted on request. Each
// answer's pixels go back as a transferred buffer (nothing is shared).
//   {module} once, then {id, values, width, height, depth, first, end, left, columns, form},
// or {id, levels: Float32Array}: how many results of the module's kernel
// instances differ over those inputs (web_module.cpp).
// form: "argb" (the world's own bytes), "gray8" (one byte a pixel) or
// "gray16" (the 16-bit world's channel, 0..32768, one uint16 a pixel).
// left and columns pick the columns kept (a cover frame's crop).

let module = null;
let ready = null;

async function load(name) {
  const create = (await import(`./${name}.js`)).default;
  module = await create({ locateFile: (file) => new URL(file, import.meta.url).href });
}

function paint({ values, width, height, depth, first, end, left, columns, form }) {
  const pixelBytes = module._vortelle_web_pixel_bytes(depth);
  const rows = end - first;
  const rowBytes = width * pixelBytes;
  const valuesAt = module._malloc(values.byteLength);
  const bandAt = module._malloc(Math.max(1, rows * rowBytes));
  try {
    module.HEAPF64.set(values, valuesAt / 8);
    const err = module._vortelle_web_paint(valuesAt, width, height, depth, first, end, bandAt);
    if (err !== 0) throw new Error(`the module could not paint this frame (error ${err})`);
    const band = module.HEAPU8.subarray(bandAt, bandAt + rows * rowBytes);
    if (form === 'argb') {
      const out = new Uint8Array(rows * columns * pixelBytes);
      for (let r = 0; r < rows; r++) {
        out.set(band.subarray(r * rowBytes + left * pixelBytes, r * rowBytes + (left + columns) * pixelBytes), r * columns * pixelBytes);
      }
      return out.buffer;
    }
    if (form === 'gray16') {
      const out = new Uint16Array(rows * columns);
      const words = new Uint16Array(band.buffer, band.byteOffset, band.byteLength / 2);
      for (let r = 0; r < rows; r++) {
        for (let x = 0; x < columns; x++) out[r * columns + x] = words[(r * width + left + x) * 4 + 1];
      }
      return out.buffer;
    }
    const out = new Uint8Array(rows * columns);
    for (let r = 0; r < rows; r++) {
      const row = r * rowBytes + left * pixelBytes + 1; // alpha, red, green, blue: red is the gray
      for (let x = 0; x < columns; x++) out[r * columns + x] = band[row + x * pixelBytes];
    }
    return out.buffer;
  } finally {
    module._free(bandAt);
    module._free(valuesAt);
  }
}

self.onmessage = async ({ data }) => {
  if (data.module) {
    ready = load(data.module);
    try {
      await ready;
      self.postMessage({ loaded: data.module, effect: module.UTF8ToString(module._vortelle_web_effect()) });
    } catch (e) {
      self.postMessage({ loadError: String(e?.message ?? e) });
    }
    return;
  }
  if (data.levels) {
    await ready;
    const at = module._malloc(data.levels.byteLength);
    module.HEAPF32.set(data.levels, at / 4);
    const mismatches = module._vortelle_web_level_mismatches(at, data.levels.length);
    module._free(at);
    self.postMessage({ id: data.id, mismatches });
    return;
  }
  try {
    await ready;
    const started = performance.now();
    const buffer = paint(data);
    self.postMessage({ id: data.id, buffer, ms: performance.now() - started }, [buffer]);
  } catch (e) {
    self.postMessage({ id: data.id, error: String(e?.message ?? e) });
  }
};
