// Explore: small pictures of looks next to the current one (the nearest
// seeds, and each flow type) to click, or press Enter on, and adopt. Tiles
// render only while the panel is open, after the look has settled, one after
// another so that they never hold up the large preview; each has its own lane.

import { renderGray } from './api.js';
import { lookKey, valueText, withValue } from './look.js';
import { drawGray, fitPreview } from './preview.js';

const neighbourSeeds = 6;
const settleMs = 150;

// The variations of a look: [{look, caption, current}].
export function variationsOf(effect, look) {
  const result = [];
  const seed = effect.params.find((p) => p.role === 'seed');
  if (seed) {
    const s = Number(valueText(effect, look, seed));
    const seeds = [];
    for (let d = 1; seeds.length < neighbourSeeds && d <= neighbourSeeds * 2; d++) {
      for (const candidate of [s - d, s + d]) {
        if (candidate >= seed.validMin && candidate <= seed.validMax && seeds.length < neighbourSeeds) seeds.push(candidate);
      }
    }
    seeds.sort((a, b) => a - b);
    for (const n of seeds) {
      result.push({ look: withValue(effect, look, seed.option, String(n)), caption: `${seed.name} ${n}`, current: false });
    }
  }
  const flow = effect.params.find((p) => p.kind === 'popup');
  if (flow) {
    const now = valueText(effect, look, flow).toLowerCase();
    for (const item of flow.items) {
      result.push({ look: withValue(effect, look, flow.option, item), caption: item, current: item.toLowerCase() === now });
    }
  }
  return result;
}

export function createExplore({ container, panel, effect, current, adopt, report }) {
  let shownKey = null;
  let generation = 0;
  let timer = 0;

  function tileSize(frame) {
    const dpr = window.devicePixelRatio || 1;
    const columns = 3;
    const gap = 8;
    const cssWidth = Math.max(40, (container.clientWidth - gap * (columns - 1)) / columns);
    return fitPreview(frame, cssWidth * dpr, (cssWidth * dpr * 3) / 4, effect.limits);
  }

  function build(look) {
    const variations = variationsOf(effect, look);
    // A tile adopted from the keyboard keeps the focus where it was.
    const focused = [...container.children].indexOf(document.activeElement);
    container.replaceChildren();
    return variations.map((variation, index) => {
      const canvas = document.createElement('canvas');
      canvas.className = 'tile-picture';
      const caption = document.createElement('span');
      caption.className = 'tile-caption';
      caption.textContent = variation.current ? `${variation.caption} (now)` : variation.caption;
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'tile';
      button.dataset.look = lookKey(variation.look);
      button.setAttribute('aria-label', `Adopt ${variation.caption}`);
      if (variation.current) button.setAttribute('aria-current', 'true');
      button.append(canvas, caption);
      button.addEventListener('click', () => adopt(variation.look));
      container.append(button);
      if (index === focused) button.focus();
      return { ...variation, canvas, lane: `explore-${index}` };
    });
  }

  async function renderTiles(look) {
    const mine = ++generation;
    const tiles = build(look);
    const size = tileSize(look.frame);
    const dpr = window.devicePixelRatio || 1;
    for (const tile of tiles) {
      if (mine !== generation) return;
      try {
        const picture = await renderGray({ look: tile.look, ...size, lane: tile.lane });
        if (!picture || mine !== generation) continue;
        drawGray(tile.canvas, picture);
        tile.canvas.style.width = `${picture.width / dpr}px`;
        tile.canvas.style.height = `${picture.height / dpr}px`;
      } catch (e) {
        report(e.message);
        return;
      }
    }
    if (mine === generation) container.dataset.tilesDrawn = lookKey(look);
  }

  function refresh() {
    clearTimeout(timer);
    if (!panel.open) return;
    const look = current();
    const key = lookKey(look);
    if (key === shownKey) return;
    timer = setTimeout(() => {
      shownKey = key;
      renderTiles(look);
    }, settleMs);
  }

  panel.addEventListener('toggle', () => {
    if (!panel.open) {
      shownKey = null;
      generation++;
    }
    refresh();
  });

  return { refresh };
}
