// What `vortelle studio`'s server works out for the page, worked out here from
// the module's parameter table (in `vortelle info --json`'s form) by the
// command line's rules: the effect's summary, a look's values as the host
// receives them, presets in the --save-preset format, the equivalent command.

import {
  fixedMax, fixedMin, formatFloat, formatNumber, jsonNumber, readDecimal, readWhole, toFixed, whyNotANumber,
} from './number_text.js';

export class InputError extends Error {}

export const defaultFrame = { width: 1920, height: 1080, fit: 'stretch' };
export const limits = { previewSide: 4096, previewPixels: 8388608, frameSide: 30000, body: 65536, loopFrames: 3600 };

const settable = (info) => info.params.filter((p) => ['float', 'int', 'angle', 'point', 'popup'].includes(p.type));

// The size the effect renders a frame at: the frame, or for cover the square
// on its longer side (points are pixels of this size).
export function renderSize(frame) {
  const side = Math.max(frame.width, frame.height);
  return frame.fit === 'cover' ? { width: side, height: side } : { width: frame.width, height: frame.height };
}

function defaultValue(param, size) {
  if (param.type === 'point') return [(param.defaultPercent[0] / 100) * size.width, (param.defaultPercent[1] / 100) * size.height];
  if (param.type === 'popup') return [param.items.indexOf(param.default) + 1, 0];
  return [param.default, 0];
}

// The text of a value, as the studio shows it (float sliders in single precision).
function lookText(param, [x, y]) {
  switch (param.type) {
    case 'float': return formatFloat(x);
    case 'popup': return Number.isInteger(x) && x >= 1 && x <= param.items.length ? param.items[x - 1] : formatNumber(x);
    case 'point': return `${formatNumber(x)},${formatNumber(y)}`;
    default: return formatNumber(x);
  }
}

function describeAccepted(param) {
  switch (param.type) {
    case 'float': return `${formatFloat(param.validMin)} to ${formatFloat(param.validMax)}`;
    case 'int': return `${formatNumber(param.validMin)} to ${formatNumber(param.validMax)}`;
    case 'popup': {
      const items = param.items.map((item, i) => (i === 0 ? '' : i + 1 === param.items.length ? ' or ' : ', ') + item).join('');
      return `${items} (or 1 to ${param.items.length})`;
    }
    default: return 'any angle in degrees';
  }
}

// The command line's reading of one option's text: [x, y], or InputError
// with the reason alone.
export function parseValue(param, text) {
  const number = (t) => {
    const v = readDecimal(t);
    if (v === null) throw new InputError(whyNotANumber(t, false));
    return v;
  };
  const fixed = (v, unit) => {
    if (toFixed(v) === null) {
      throw new InputError(`is outside the range the host can hold, ${formatNumber(fixedMin)} to ${formatNumber(fixedMax)} ${unit}`);
    }
  };
  const outside = () => new InputError(`is outside the valid range ${describeAccepted(param)}`);
  switch (param.type) {
    case 'float': {
      const v = number(text);
      // The range is declared in single precision: "0.1" is inside one from 0.1f.
      const f = Math.fround(v);
      if (!Number.isFinite(f) || f < Math.fround(param.validMin) || f > Math.fround(param.validMax)) throw outside();
      return [v, 0];
    }
    case 'int': {
      const v = readWhole(text);
      if (v === null) throw new InputError(whyNotANumber(text, true));
      if (v < param.validMin || v > param.validMax) throw outside();
      return [v, 0];
    }
    case 'popup': {
      const wanted = String(text).trim().toLowerCase();
      const at = param.items.findIndex((item) => item.toLowerCase() === wanted);
      if (at >= 0) return [at + 1, 0];
      const n = readWhole(wanted);
      if (n !== null && n >= 1 && n <= param.items.length) return [n, 0];
      throw new InputError(`is not one of ${describeAccepted(param)}`);
    }
    case 'angle': {
      const v = number(text);
      fixed(v, 'degrees');
      return [v, 0];
    }
    case 'point': {
      const parts = String(text).split(',');
      if (parts.length !== 2) throw new InputError('is not a point: write X,Y in pixels');
      const [x, y] = parts.map(number);
      fixed(x, 'pixels');
      fixed(y, 'pixels');
      return [x, y];
    }
    default:
      throw new InputError('cannot be set here');
  }
}

export function createModel(info, looks) {
  const params = settable(info);
  const optionOf = (p) => p.option.slice(2);
  const byOption = new Map(params.map((p) => [optionOf(p), p]));
  const phase = params.find((p) => p.index === info.roles.phase);

  function checkFrame(frame) {
    const f = { ...defaultFrame, ...(frame ?? {}) };
    for (const key of ['width', 'height']) {
      if (!Number.isInteger(f[key]) || f[key] < 1 || f[key] > limits.frameSide) {
        throw new InputError(`the frame's ${key} must be a whole number from 1 to ${limits.frameSide}`);
      }
    }
    const fit = String(f.fit).toLowerCase();
    if (fit !== 'stretch' && fit !== 'cover') throw new InputError(`--fit '${f.fit}' is not stretch or cover`);
    return { width: f.width, height: f.height, fit };
  }

  function defaults(frame) {
    const size = renderSize(frame);
    return new Map(params.map((p) => [p.index, defaultValue(p, size)]));
  }

  // The look's values, by parameter index, as the command line reads them.
  function lookValues(look) {
    const frame = checkFrame(look.frame);
    const values = defaults(frame);
    for (const [option, text] of Object.entries(look.values ?? {})) {
      const param = byOption.get(option);
      if (!param) throw new InputError(`the effect has no option --${option}`);
      if (typeof text !== 'string') throw new InputError(`--${option}: ${JSON.stringify(text)} is not text`);
      try {
        values.set(param.index, parseValue(param, text));
      } catch (e) {
        if (e instanceof InputError) throw new InputError(`--${option} '${text}' ${e.message}`);
        throw e;
      }
    }
    return { frame, values };
  }

  // The numbers the module's paint takes: 2 per parameter index, as the
  // host's records hold them (angles and points in 16.16 fixed point).
  function hostValues(values) {
    const out = new Float64Array(2 * (Math.max(...params.map((p) => p.index)) + 1));
    for (const p of params) {
      const [x, y] = values.get(p.index);
      if (p.type === 'angle' || p.type === 'point') {
        const fx = toFixed(x), fy = toFixed(y);
        if (fx === null || fy === null) throw new InputError(`"${p.name}" value does not fit the host's fixed-point range`);
        out[2 * p.index] = fx;
        out[2 * p.index + 1] = p.type === 'point' ? fy : 0;
      } else if (p.type === 'float') {
        out[2 * p.index] = x;
      } else {
        if (!Number.isInteger(x)) throw new InputError(`"${p.name}" value is not a whole number the host can hold`);
        out[2 * p.index] = x;
      }
    }
    return out;
  }

  // The look rendered at another size (the preview's): points scale with it.
  function scaledTo(values, from, to) {
    const a = renderSize(from), b = renderSize(to);
    const sx = b.width / a.width, sy = b.height / a.height;
    if (sx === 1 && sy === 1) return values;
    const scaled = new Map(values);
    for (const p of params) if (p.type === 'point') scaled.set(p.index, [values.get(p.index)[0] * sx, values.get(p.index)[1] * sy]);
    return scaled;
  }

  // Frame `index` of a `frames`-frame loop, as `vortelle loop` turns it.
  function loopFrame(values, index, frames) {
    const turned = new Map(values);
    turned.set(phase.index, [values.get(phase.index)[0] + (360 * index) / frames, 0]);
    return turned;
  }

  // The options that differ from the defaults, as --name=text words.
  function lookArguments(look) {
    const frame = checkFrame(look.frame);
    const args = [`--width=${frame.width}`, `--height=${frame.height}`];
    if (frame.fit !== 'stretch') args.push(`--fit=${frame.fit}`);
    const dephaults = defaults(frame);
    for (const p of params) {
      const text = look.values?.[optionOf(p)];
      if (text === undefined) continue;
      try {
        if (lookText(p, parseValue(p, text)) === lookText(p, dephaults.get(p.index))) continue;
      } catch {
        // an unreadable text stays, for the command line to explain
      }
      args.push(`--${optionOf(p)}=${text}`);
    }
    return args;
  }

  const summary = {
    effect: info.name,
    effectVersion: info.version,
    vortelle: info.vortelle,
    frame: { ...defaultFrame },
    params: params.map((p) => {
      const d = defaultValue(p, renderSize(defaultFrame));
      const param = { option: optionOf(p), name: p.name, kind: p.type, default: lookText(p, d) };
      if ('validMin' in p) {
        Object.assign(param, { validMin: p.validMin, validMax: p.validMax, sliderMin: p.sliderMin, sliderMax: p.sliderMax });
        param.precision = p.precision ?? 0;
      }
      if (p.type === 'angle' || p.type === 'point') param.hostRange = { min: fixedMin, max: fixedMax, step: 1 / 65536 };
      if (p.type === 'popup') param.items = p.items;
      if (p.type === 'point') Object.assign(param, { defaultPercent: p.defaultPercent, role: 'offset' });
      if (p.index === info.roles.phase) param.role = 'phase';
      if (p.index === info.roles.seed) param.role = 'seed';
      return param;
    }),
    limits,
    exports: [{ format: 'png', extension: '.png', extensions: ['.png'], video: false, depths: [8, 16], compressions: [] }],
    looks,
  };

  // Byte for byte what `vortelle render ... --save-preset FILE` writes.
  function presetText(look, depth) {
    const { frame, values } = lookValues(look);
    const lines = ['{', '  "Frame": {', `    "Width": ${frame.width},`, `    "Height": ${frame.height},`];
    if (depth) lines.push(`    "Depth": ${depth},`);
    lines.push(`    "Fit": "${frame.fit}"`, '  },');
    params.forEach((p, i) => {
      const [x, y] = values.get(p.index);
      const end = i + 1 === params.length ? '' : ',';
      const key = `  ${JSON.stringify(p.name)}: `;
      if (p.type === 'point') lines.push(`${key}[`, `    ${jsonNumber(x)},`, `    ${jsonNumber(y)}`, `  ]${end}`);
      else if (p.type === 'popup') lines.push(`${key}${JSON.stringify(lookText(p, [x, y]))}${end}`);
      else if (p.type === 'int') lines.push(`${key}${x}${end}`);
      else if (p.type === 'float') lines.push(`${key}${jsonNumber(Number(formatFloat(x)))}${end}`);
      else lines.push(`${key}${jsonNumber(x)}${end}`);
    });
    lines.push('}');
    return `${lines.join('\n')}\n`;
  }

  // A preset's look (every settable value, as texts) and its depth.
  function readPreset(text, source) {
    let json;
    try {
      json = JSON.parse(text);
    } catch (e) {
      throw new InputError(`${source} is not valid JSON: ${e.message}`);
    }
    if (json === null || typeof json !== 'object' || Array.isArray(json)) {
      throw new InputError(`${source} is not a JSON object of parameter values, like {"Scale": 3}`);
    }
    const frame = { ...defaultFrame };
    let depth;
    const given = [];
    for (const [name, value] of Object.entries(json)) {
      if (name === 'Frame') {
        const where = `${source}, "Frame"`;
        if (value === null || typeof value !== 'object' || Array.isArray(value)) {
          throw new InputError(`${where}: ${JSON.stringify(value)} is not an object of frame settings (Width, Height, Depth, Fit)`);
        }
        for (const [key, v] of Object.entries(value)) {
          const whole = (low, high) => {
            if (!Number.isInteger(v) || v < low || v > high) {
              throw new InputError(`${where}, '${key}': ${JSON.stringify(v)} is not a whole number from ${low} to ${high}`);
            }
            return v;
          };
          if (key === 'Width') frame.width = whole(1, limits.frameSide);
          else if (key === 'Height') frame.height = whole(1, limits.frameSide);
          else if (key === 'Depth') {
            depth = whole(8, 32);
            if (![8, 16, 32].includes(depth)) throw new InputError(`${where}, "Depth": ${v} is not 8, 16 or 32`);
          } else if (key === 'Fit') {
            if (v !== 'stretch' && v !== 'cover') throw new InputError(`${where}, "Fit": ${JSON.stringify(v)} is not "stretch" or "cover"`);
            frame.fit = v;
          } else {
            throw new InputError(`${where}: unknown setting '${key}'; the frame settings are Width, Height, Depth and Fit`);
          }
        }
        continue;
      }
      const param = params.find((p) => p.name === name);
      if (!param) throw new InputError(`${source}: unknown parameter '${name}'`);
      const where = `${source}, "${name}": ${JSON.stringify(value)}`;
      let valueText;
      if (typeof value === 'string') valueText = value;
      else if (typeof value === 'number') valueText = formatNumber(value);
      else if (Array.isArray(value) && value.length === 2 && value.every((v) => typeof v === 'number')) {
        valueText = `${formatNumber(value[0])},${formatNumber(value[1])}`;
      } else throw new InputError(`${where} is not a number, a name or [x, y]`);
      try {
        given.push([param.index, parseValue(param, valueText)]);
      } catch (e) {
        if (e instanceof InputError) throw new InputError(`${where} ${e.message}`);
        throw e;
      }
    }
    const values = defaults(frame);
    for (const [index, value] of given) values.set(index, value);
    const look = { frame, values: Object.fromEntries(params.map((p) => [optionOf(p), lookText(p, values.get(p.index))])) };
    return depth ? { look, depth } : { look };
  }

  return { info, params, summary, lookValues, hostValues, scaledTo, loopFrame, lookArguments, presetText, readPreset };
}

// A command line's words, quoted for a POSIX shell where needed, with
// --name=value written as --name value (and --output as -o).
export function commandText(args) {
  const quoted = (word) => (word !== '' && /^[A-Za-z0-9\-_.,/:=+@%]+$/.test(word) ? word : `'${word.replaceAll("'", "'\\''")}'`);
  return args.map((arg) => {
    const equals = arg.indexOf('=');
    if (arg.startsWith('--') && equals >= 0 && equals + 1 < arg.length && arg[equals + 1] !== '-') {
      const name = arg.slice(0, equals) === '--output' ? '-o' : arg.slice(0, equals);
      return `${name} ${quoted(arg.slice(equals + 1))}`;
    }
    return quoted(arg);
  }).join(' ');
}
