// Numbers as the command line reads and writes them, so that the web
// edition's texts, presets and commands are the ones `vortelle` gives.

// A finite decimal number filling the text (spaces around it aside): no hex,
// no "Infinity", no empty text. null otherwise.
export function readDecimal(text) {
  const trimmed = String(text).trim().replace(/^\+/, '');
  if (!/^-?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(trimmed)) return null;
  const value = Number(trimmed);
  return Number.isFinite(value) ? value : null;
}

export function readWhole(text) {
  const trimmed = String(text).trim().replace(/^\+/, '');
  if (!/^-?\d+$/.test(trimmed)) return null;
  const value = Number(trimmed);
  return Number.isSafeInteger(value) ? value : null;
}

// Why a text is not a number, in the command line's words.
export function whyNotANumber(text, wholeOnly) {
  const trimmed = String(text).trim();
  if (trimmed === '') return 'is empty: a number is needed';
  const base = /^[+-]?0([xob])/i.exec(trimmed);
  if (base) return `is ${{ x: 'hex', o: 'octal', b: 'binary' }[base[1].toLowerCase()]}: write numbers in decimal`;
  if (wholeOnly && readDecimal(trimmed) !== null) return 'is not a whole number';
  if (/^[+-]?(inf(inity)?|nan)$/i.test(trimmed)) return 'is not a finite number';
  return wholeOnly ? 'is not a whole number' : 'is not a number';
}

// The decimal digits and exponent of a number's shortest round-trip form.
function digitsOf(x, precision) {
  const [mantissa, exponent] = (precision ? Math.abs(x).toExponential(precision - 1) : Math.abs(x).toExponential()).split('e');
  let digits = mantissa.replace('.', '');
  while (digits.length > 1 && digits.endsWith('0')) digits = digits.slice(0, -1);
  return { digits, exponent: Number(exponent) };
}

function fixedForm({ digits, exponent }) {
  if (exponent < 0) return `0.${'0'.repeat(-exponent - 1)}${digits}`;
  if (digits.length <= exponent + 1) return digits + '0'.repeat(exponent + 1 - digits.length);
  return `${digits.slice(0, exponent + 1)}.${digits.slice(exponent + 1)}`;
}

// std::to_chars's shortest form: plain or scientific, whichever is shorter,
// plain on a tie ("1e+05", "0.001", "123.5").
function charsForm(sign, parts) {
  const { digits, exponent } = parts;
  const scientific = `${digits[0]}${digits.length > 1 ? `.${digits.slice(1)}` : ''}e${exponent < 0 ? '-' : '+'}${String(Math.abs(exponent)).padStart(2, '0')}`;
  const fixed = fixedForm(parts);
  return sign + (scientific.length < fixed.length ? scientific : fixed);
}

// The fewest digits that read back as the same float.
function floatDigits(x) {
  const f = Math.fround(x);
  for (let p = 1; p < 9; p++) {
    if (Math.fround(Number(Math.abs(f).toPrecision(p))) === Math.abs(f)) return digitsOf(f, p);
  }
  return digitsOf(f, 9);
}

const signOf = (x) => (x < 0 || Object.is(x, -0) ? '-' : '');

// FormatNumber: the shortest text that reads back as the same double.
export function formatNumber(x) {
  return x === 0 ? `${signOf(x)}0` : charsForm(signOf(x), digitsOf(x));
}

// FormatFloat: the same for the float nearest x.
export function formatFloat(x) {
  const f = Math.fround(x);
  return f === 0 ? `${signOf(f)}0` : charsForm(signOf(f), floatDigits(f));
}

// A double as nlohmann's JSON writes it: shortest digits, always a point or
// an exponent ("3.0", "0.6", "1.52587890625e-05", "1e+16").
export function jsonNumber(x) {
  if (x === 0) return `${signOf(x)}0.0`;
  const { digits, exponent } = digitsOf(x);
  const n = exponent + 1; // where the point goes, after n digits
  let text;
  if (digits.length <= n && n <= 15) text = `${digits}${'0'.repeat(n - digits.length)}.0`;
  else if (n > 0 && n <= 15) text = `${digits.slice(0, n)}.${digits.slice(n)}`;
  else if (n > -4 && n <= 0) text = `0.${'0'.repeat(-n)}${digits}`;
  else {
    const e = n - 1;
    text = `${digits[0]}${digits.length > 1 ? `.${digits.slice(1)}` : ''}e${e < 0 ? '-' : '+'}${String(Math.abs(e)).padStart(2, '0')}`;
  }
  return signOf(x) + text;
}

// The host's 16.16 fixed point of a value: nearest 1/65536, halves away from
// zero; null when it does not fit.
export const fixedMin = -32768;
export const fixedMax = 2147483647 / 65536;
export function toFixed(value) {
  if (!Number.isFinite(value)) return null;
  const scaled = value * 65536;
  const rounded = Math.sign(scaled) * Math.round(Math.abs(scaled));
  return rounded < -2147483648 || rounded > 2147483647 ? null : rounded + 0;
}
