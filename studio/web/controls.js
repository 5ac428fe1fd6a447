// The effect's controls, made from the parameter declarations the server
// reads from the plug-in, as vortelle's options are: a slider with a number
// box for numbers, degrees for angles, a select for the popup, X and Y for the
// point, and "New seed" beside the seed.

import { parsePoint, roundedText, valueText, withValue } from './look.js';

function element(tag, attributes = {}, children = []) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (name === 'text') node.textContent = value;
    else node.setAttribute(name, String(value));
  }
  node.append(...children);
  return node;
}

function angleOnDial(text) {
  const degrees = Number(text);
  return Number.isFinite(degrees) ? ((degrees % 360) + 360) % 360 : 0;
}

function rangeLine(param) {
  if (param.kind === 'float' || param.kind === 'int') {
    return `${param.option}: ${param.validMin} to ${param.validMax}, default ${param.default}`;
  }
  if (param.kind === 'angle') {
    const held = param.hostRange ? `${param.hostRange.min} to ${param.hostRange.max}` : 'any angle';
    return `${param.option}: degrees, ${held}, default ${param.default}`;
  }
  if (param.kind === 'popup') return `${param.option}: ${param.items.join(', ')}`;
  return `${param.option}: X,Y in pixels of the frame; also drag the preview`;
}

// True when the host's fixed-point numbers hold x: rounded to a multiple of
// the step (halves away from zero, as the host rounds), it lies in min..max.
function hostHolds(range, x) {
  const held = Math.sign(x) * Math.round(Math.abs(x) / range.step) * range.step;
  return held >= range.min && held <= range.max;
}

// The number a box holds, or a one-line reason it holds none.
function checkNumber(param, text) {
  const trimmed = text.trim();
  const x = Number(trimmed);
  if (trimmed === '' || !Number.isFinite(x)) return { error: `${param.name}: "${text}" is not a number` };
  if (param.kind === 'int' && !Number.isInteger(x)) return { error: `${param.name}: ${text} is not a whole number` };
  if ((param.kind === 'float' || param.kind === 'int') && (x < param.validMin || x > param.validMax)) {
    return { error: `${param.name}: ${text} is outside the valid range ${param.validMin} to ${param.validMax}` };
  }
  if (param.hostRange && !hostHolds(param.hostRange, x)) {
    const unit = param.kind === 'angle' ? 'degrees' : 'pixels';
    return { error: `${param.name}: ${text} is outside the range the host can hold, ${param.hostRange.min} to ${param.hostRange.max} ${unit}` };
  }
  return { text: trimmed };
}

// Builds the rows into `container`. `look()` gives the look shown now; a
// control calls `show(look)` for every step of a drag and `commit(look)` when
// the user lets go; `report(line)` shows a problem.
export function buildControls(container, effect, { look, show, commit, report }) {
  const updaters = [];
  let phaseInputs = null;

  for (const param of effect.params) {
    const id = `param-${param.option}`;
    const row = element('div', { class: `row param param-${param.kind}`, 'data-option': param.option });
    const label = element('label', { for: id, id: `${id}-label`, text: param.name, title: rangeLine(param) });
    row.append(label);
    const change = (text, final) => {
      const next = withValue(effect, look(), param.option, text);
      show(next);
      if (final) commit(next);
    };

    if (param.kind === 'popup') {
      const select = element('select', { id }, param.items.map((item) => element('option', { value: item, text: item })));
      select.addEventListener('change', () => change(select.value, true));
      row.append(select);
      updaters.push((l) => {
        const text = valueText(effect, l, param).toLowerCase();
        select.value = param.items.find((item) => item.toLowerCase() === text) ?? param.items[0];
      });
    } else if (param.kind === 'point') {
      const boxes = ['X', 'Y'].map((axis, i) => {
        const box = element('input', { type: 'number', id: i === 0 ? id : `${id}-y`, step: 'any',
          'aria-label': `${param.name} ${axis}`, class: 'point-box' });
        return box;
      });
      const commitPoint = () => {
        const x = checkNumber(param, boxes[0].value);
        const y = checkNumber(param, boxes[1].value);
        const bad = x.error ?? y.error;
        if (bad) {
          report(bad);
          updaters.forEach((u) => u(look()));
          return;
        }
        change(`${x.text},${y.text}`, true);
      };
      boxes.forEach((box) => box.addEventListener('change', commitPoint));
      row.append(element('span', { class: 'axis', 'aria-hidden': 'true', text: 'X' }), boxes[0],
        element('span', { class: 'axis', 'aria-hidden': 'true', text: 'Y' }), boxes[1]);
      updaters.push((l) => {
        const xy = parsePoint(valueText(effect, l, param)) ?? [0, 0];
        boxes.forEach((box, i) => {
          if (document.activeElement !== box || Number(box.value) !== xy[i]) box.value = String(xy[i]);
        });
      });
    } else {
      const isAngle = param.kind === 'angle';
      const step = param.kind === 'float' ? 10 ** -(param.precision ?? 2) : 1;
      const slider = element('input', {
        type: 'range', id: `${id}-slider`, 'aria-labelledby': `${id}-label`,
        min: isAngle ? 0 : param.sliderMin, max: isAngle ? 360 : param.sliderMax, step,
      });
      const box = element('input', {
        type: 'number', id, step: 'any', class: 'number-box',
        ...(isAngle ? {} : { min: param.validMin, max: param.validMax }),
      });
      slider.addEventListener('input', () => {
        const text = roundedText(param, slider.value);
        box.value = text;
        change(text, false);
      });
      slider.addEventListener('change', () => change(roundedText(param, slider.value), true));
      box.addEventListener('change', () => {
        const checked = checkNumber(param, box.value);
        if (checked.error) {
          report(checked.error);
          updaters.forEach((u) => u(look()));
          return;
        }
        change(checked.text, true);
      });
      row.append(slider, box);
      if (isAngle) row.append(element('span', { class: 'unit', text: '°' }));
      if (param.role === 'seed') {
        const button = element('button', { type: 'button', class: 'new-seed', text: 'New seed',
          title: 'A random seed from the valid range' });
        button.addEventListener('click', () => {
          const current = Number(valueText(effect, look(), param));
          const span = param.validMax - param.validMin + 1;
          let seed = current;
          while (seed === current && span > 1) seed = param.validMin + Math.floor(Math.random() * span);
          change(String(seed), true);
        });
        row.append(button);
      }
      const setShown = (text) => {
        slider.value = String(isAngle ? angleOnDial(text) : Number(text));
        if (document.activeElement !== box || Number(box.value) !== Number(text)) box.value = text;
      };
      if (param.role === 'phase') phaseInputs = { setShown, row };
      updaters.push((l) => setShown(valueText(effect, l, param)));
    }
    container.append(row);
  }

  return {
    update(l) {
      updaters.forEach((u) => u(l));
    },
    // While the loop plays, the phase control shows the phase on screen;
    // null gives it back to the look.
    showPhase(text) {
      if (!phaseInputs) return;
      phaseInputs.row.classList.toggle('playing', text !== null);
      if (text !== null) phaseInputs.setShown(text);
    },
  };
}
