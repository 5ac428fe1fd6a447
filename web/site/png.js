// Gray PNG files written in the browser: one channel, 8 or 16 bits, the
// samples `vortelle render` writes (its 16-bit files widen the host's
// 0..32768 to 0..65535, rounding to nearest). Deflated by the browser's own
// CompressionStream, whose "deflate" is the zlib stream PNG holds.

const crcTable = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const out = new Uint8Array(12 + data.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, data.length);
  for (let i = 0; i < 4; i++) out[4 + i] = type.charCodeAt(i);
  out.set(data, 8);
  view.setUint32(8 + data.length, crc32(out.subarray(4, 8 + data.length)));
  return out;
}

// The host's 16-bit channel (0..32768) as a PNG sample (0..65535).
export function png16FromWorld16(value) {
  return value >= 32768 ? 65535 : Math.floor((value * 65535 + 16384) / 32768);
}

async function deflate(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// samples: Uint8Array (8 bits) or Uint16Array of the host's 16-bit channel.
export async function grayPng(width, height, depth, samples) {
  const sampleBytes = depth / 8;
  const stride = 1 + width * sampleBytes;
  const raw = new Uint8Array(stride * height); // filter byte 0 (none) before each row
  for (let y = 0; y < height; y++) {
    const row = y * stride + 1;
    for (let x = 0; x < width; x++) {
      const v = samples[y * width + x];
      if (depth === 8) {
        raw[row + x] = v;
      } else {
        const wide = png16FromWorld16(v);
        raw[row + 2 * x] = wide >> 8;
        raw[row + 2 * x + 1] = wide & 0xff;
      }
    }
  }
  const header = new Uint8Array(13);
  const view = new DataView(header.buffer);
  view.setUint32(0, width);
  view.setUint32(4, height);
  header.set([depth, 0, 0, 0, 0], 8); // bit depth, gray, deflate, adaptive filters, no interlace
  const signature = new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]);
  return new Blob([signature, chunk('IHDR', header), chunk('IDAT', await deflate(raw)), chunk('IEND', new Uint8Array(0))],
    { type: 'image/png' });
}
