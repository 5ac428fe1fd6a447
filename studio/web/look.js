// The look: the frame and the effect's values as the command line's texts,
// {frame: {width, height, fit}, values: {option: text}}. A look holds only the
// values that differ from their defaults, in declaration order, so two equal
// looks have the same JSON, which keys the caches and the undo history.

// The shortest decimal text of a number, as the command line reads it.
export function numberText(x) {
  return Object.is(x, -0) ? '0' : String(x);
}

// A slider's value rounded to the decimals the parameter shows.
export function roundedText(param, x) {
  const decimals = param.kind === 'float' ? param.precision ?? 2 : param.kind === 'angle' ? 2 : 0;
  return numberText(Number(Number(x).toFixed(decimals)));
}

export function parsePoint(text) {
  const parts = String(text).split(',');
  if (parts.length !== 2 || parts.some((p) => p.trim() === '')) return null;
  const xy = parts.map(Number);
  return xy.every(Number.isFinite) ? xy : null;
}

// The default of a parameter for a frame: points are declared in percent of it.
export function defaultText(param, frame) {
  if (param.kind !== 'point') return param.default;
  const [px, py] = param.defaultPercent;
  return `${numberText((px * frame.width) / 100)},${numberText((py * frame.height) / 100)}`;
}

function sameText(param, a, b) {
  if (a === b) return true;
  switch (param.kind) {
    case 'popup':
      return a.toLowerCase() === b.toLowerCase();
    case 'point': {
      const pa = parsePoint(a);
      const pb = parsePoint(b);
      return pa !== null && pb !== null && pa[0] === pb[0] && pa[1] === pb[1];
    }
    default:
      return a.trim() !== '' && b.trim() !== '' && Number(a) === Number(b);
  }
}

// A popup's item spelled as declared, when the text names one in any case.
function canonicalText(param, text) {
  if (param.kind !== 'popup') return text;
  return param.items.find((item) => item.toLowerCase() === text.toLowerCase()) ?? text;
}

export function valueText(effect, look, param) {
  return look.values[param.option] ?? defaultText(param, look.frame);
}

export function defaultLook(effect) {
  return { frame: { ...effect.frame }, values: {} };
}

// The look with defaults left out and values in declaration order; values of
// options the effect does not declare are kept (the server names them).
export function normalizeLook(effect, look) {
  const frame = {
    width: Number(look.frame?.width ?? effect.frame.width),
    height: Number(look.frame?.height ?? effect.frame.height),
    fit: look.frame?.fit ?? effect.frame.fit,
  };
  const values = {};
  for (const param of effect.params) {
    const text = look.values?.[param.option];
    if (text === undefined) continue;
    const canonical = canonicalText(param, String(text));
    if (!sameText(param, canonical, defaultText(param, frame))) values[param.option] = canonical;
  }
  for (const [option, text] of Object.entries(look.values ?? {})) {
    if (!effect.params.some((p) => p.option === option)) values[option] = String(text);
  }
  return { frame, values };
}

export function withValue(effect, look, option, text) {
  return normalizeLook(effect, { frame: look.frame, values: { ...look.values, [option]: text } });
}

export function withFrame(effect, look, frame) {
  return normalizeLook(effect, { frame: { ...look.frame, ...frame }, values: look.values });
}

export function lookKey(look) {
  return JSON.stringify(look);
}

// The address form: the frame's size (a studio may start with another, so a
// bookmark must name it), its fit when not stretch, and option=text pairs for
// the values that differ from the defaults.
export function lookToHash(effect, look) {
  const pairs = new URLSearchParams();
  pairs.append('width', String(look.frame.width));
  pairs.append('height', String(look.frame.height));
  if (look.frame.fit !== 'stretch') pairs.append('fit', look.frame.fit);
  for (const [option, text] of Object.entries(look.values)) pairs.append(option, text);
  const text = pairs.toString();
  return text === '' ? '' : `#${text}`;
}

// The look an address names, and a line for each pair that names nothing.
export function lookFromHash(effect, hash) {
  const pairs = new URLSearchParams(hash.replace(/^#/, ''));
  const frame = { ...effect.frame };
  const values = {};
  const problems = [];
  for (const [key, text] of pairs) {
    if (key === 'width' || key === 'height') {
      const n = Number(text);
      if (Number.isInteger(n) && n >= 1 && n <= effect.limits.frameSide) frame[key] = n;
      else problems.push(`${key} ${text} in the address is not a whole number from 1 to ${effect.limits.frameSide}`);
    } else if (key === 'fit') {
      if (text === 'stretch' || text === 'cover') frame.fit = text;
      else problems.push(`fit ${text} in the address is neither stretch nor cover`);
    } else if (effect.params.some((p) => p.option === key)) {
      values[key] = text;
    } else {
      problems.push(`the address names ${key}, which is not an option of ${effect.effect}`);
    }
  }
  return { look: normalizeLook(effect, { frame, values }), problems };
}
