// The large preview: a canvas as big as its area allows in device pixels,
// with the frame's shape, redrawn live. One preview request is at the server
// at a time; changes made meanwhile replace one another in `pending`, so the
// newest look is the next one rendered and stale ones are never sent.

import { renderGray } from './api.js';
import { lookKey, parsePoint, valueText, withValue } from './look.js';

// The preview size for a frame in an area of availWidth × availHeight device
// pixels: the frame's aspect, never larger than the frame or the limits.
export function fitPreview(frame, availWidth, availHeight, limits) {
  const scale = Math.min(
    availWidth / frame.width, availHeight / frame.height, 1,
    limits.previewSide / frame.width, limits.previewSide / frame.height,
    Math.sqrt(limits.previewPixels / (frame.width * frame.height)));
  return {
    width: Math.max(1, Math.min(limits.previewSide, Math.floor(frame.width * scale + 1e-9))),
    height: Math.max(1, Math.min(limits.previewSide, Math.floor(frame.height * scale + 1e-9))),
  };
}

// Gray bytes to the canvas, sized to them.
export function drawGray(canvas, picture) {
  const { width, height, gray } = picture;
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  const image = new ImageData(width, height);
  const rgba = new Uint32Array(image.data.buffer);
  // Little-endian ABGR words: opaque gray.
  for (let i = 0; i < gray.length; i++) rgba[i] = 0xff000000 | (gray[i] * 0x010101);
  canvas.getContext('2d').putImageData(image, 0, 0);
}

// Draws a picture and tells whoever watches (tests, the benchmark) what is on
// screen: data-look, data-loop-frame and data-frames-drawn on the canvas, and
// a `vortelle:drawn` event once the picture has been painted.
export function present(canvas, picture, info) {
  drawGray(canvas, picture);
  const dpr = window.devicePixelRatio || 1;
  canvas.style.width = `${picture.width / dpr}px`;
  canvas.style.height = `${picture.height / dpr}px`;
  canvas.dataset.look = lookKey(info.look);
  canvas.dataset.loopFrame = info.loopFrame ? `${info.loopFrame.index}/${info.loopFrame.frames}` : '';
  canvas.dataset.framesDrawn = String(Number(canvas.dataset.framesDrawn || 0) + 1);
  const detail = { ...info, width: picture.width, height: picture.height, drawnAt: performance.now() };
  canvas.dispatchEvent(new CustomEvent('vortelle:drawn', { detail, bubbles: true }));
}

const stageMargin = 20;
const retryMs = 1000;

// `stale` is told a one-line reason while the picture on the canvas is not
// the look the controls show (the request failed), and null once it is.
export function createPreview({ canvas, stage, effect, report, ok, stale }) {
  let inFlight = null;
  let pending = null;
  let wanted = null; // the newest job asked for
  let lastShown = null; // the key of the picture on the canvas
  let paused = false; // while the loop plays, the player draws
  let retry = null; // while the server does not answer, the newest look is asked for again

  // The stage keeps a margin of `stageMargin` CSS pixels around the picture.
  function sizeFor(frame) {
    const dpr = window.devicePixelRatio || 1;
    const width = Math.max(1, stage.clientWidth - 2 * stageMargin) * dpr;
    const height = Math.max(1, stage.clientHeight - 2 * stageMargin) * dpr;
    return fitPreview(frame, width, height, effect.limits);
  }

  function jobKey(job) {
    return `${lookKey(job.look)}@${job.width}x${job.height}`;
  }

  function failed(e) {
    report(e.message);
    stale(e.message);
    // No answer may pass (a server busy or suspended for a while); a refusal will not.
    if (e.status === 0 && retry === null) {
      retry = setTimeout(() => {
        retry = null;
        if (!inFlight && !paused && wanted) send(wanted);
      }, retryMs);
    }
  }

  async function send(job) {
    inFlight = job;
    job.requestStart = performance.now();
    try {
      const picture = await renderGray({ look: job.look, width: job.width, height: job.height, lane: 'preview' });
      if (picture && !paused) {
        present(canvas, picture, { look: job.look, changedAt: job.changedAt, requestStart: job.requestStart });
        lastShown = jobKey(job);
        if (job === wanted) stale(null);
        ok();
      }
    } catch (e) {
      lastShown = null;
      failed(e);
    } finally {
      inFlight = null;
      if (pending) {
        const next = pending;
        pending = null;
        send(next);
      }
    }
  }

  // Shows `look`; changedAt is when the user made the change (performance.now()).
  function request(look, changedAt = performance.now()) {
    const job = { look, ...sizeFor(look.frame), changedAt };
    const key = jobKey(job);
    wanted = job;
    if (inFlight) {
      pending = jobKey(inFlight) === key ? null : job;
      return;
    }
    if (paused || key === lastShown) return;
    send(job);
  }

  return {
    request,
    sizeFor,
    pause() {
      paused = true;
      pending = null;
    },
    resume(look) {
      paused = false;
      lastShown = null;
      request(look);
    },
  };
}

// Dragging the preview, or the arrow keys on it, moves the offset so that
// the picture follows the pointer.
export function attachOffsetDrag(canvas, effect, { current, show, commit }) {
  const param = effect.params.find((p) => p.role === 'offset') ?? effect.params.find((p) => p.kind === 'point');
  if (!param) return;
  const pointOf = (l) => parsePoint(valueText(effect, l, param)) ?? [0, 0];
  // The sampler reads the noise at the pixel plus the offset, so the picture
  // follows the pointer when the offset moves against it.
  const moved = (l, start, dx, dy) =>
    withValue(effect, l, param.option, `${Math.round(start[0] - dx)},${Math.round(start[1] - dy)}`);
  let drag = null;

  canvas.addEventListener('pointerdown', (e) => {
    if (e.button !== 0) return;
    canvas.setPointerCapture(e.pointerId);
    canvas.focus();
    drag = { x: e.clientX, y: e.clientY, start: pointOf(current()) };
  });
  canvas.addEventListener('pointermove', (e) => {
    if (!drag) return;
    const l = current();
    const perPixelX = l.frame.width / canvas.clientWidth;
    const perPixelY = l.frame.height / canvas.clientHeight;
    show(moved(l, drag.start, (e.clientX - drag.x) * perPixelX, (e.clientY - drag.y) * perPixelY));
  });
  const end = () => {
    if (!drag) return;
    drag = null;
    commit(current());
  };
  canvas.addEventListener('pointerup', end);
  canvas.addEventListener('pointercancel', end);

  const keys = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
  canvas.addEventListener('keydown', (e) => {
    const direction = keys[e.key];
    if (!direction || e.ctrlKey || e.metaKey || e.altKey) return;
    e.preventDefault();
    const step = e.shiftKey ? 100 : 10;
    const l = current();
    const next = moved(l, pointOf(l), direction[0] * step, direction[1] * step);
    show(next);
    commit(next);
  });
}
