// The studio's API (studio/API.md) answered in the browser: the same requests
// and Responses as `vortelle studio`'s server, with the module painting on
// workers instead of the plug-in. Exports are downloads.

import { commandText, InputError, renderSize } from './effect_model.js';
import { grayPng } from './png.js';

function json(status, body) {
  return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });
}
const refuse = (status, line) => json(status, { error: line });

function wholeNumber(body, key, low, high) {
  const v = body?.[key];
  if (!Number.isInteger(v) || v < low || v > high) throw new InputError(`${key} must be a whole number from ${low} to ${high}`);
  return v;
}

// The frame's rows and columns of the picture rendered at its render size
// (cover crops the square's centre).
function cropOf(frame) {
  const size = renderSize(frame);
  return { ...size, top: Math.floor((size.height - frame.height) / 2), rows: frame.height,
    left: Math.floor((size.width - frame.width) / 2), columns: frame.width };
}

export function createBackend({ model, pool, save }) {
  const lanes = new Map(); // lane → newest ticket
  let ticketCount = 0;
  let queue = Promise.resolve();
  const jobs = new Map();
  let jobCount = 0;

  // One frame at a time over all the workers; a request its lane has since
  // superseded is dropped before it paints.
  function enqueue(lane, ticket, work) {
    const run = queue.then(() => (lanes.get(lane) === ticket ? work() : null));
    queue = run.catch(() => {});
    return run;
  }

  async function render(body) {
    const { frame, values } = model.lookValues(body.look ?? {});
    const width = wholeNumber(body, 'width', 1, model.summary.limits.previewSide);
    const height = wholeNumber(body, 'height', 1, model.summary.limits.previewSide);
    if (width * height > model.summary.limits.previewPixels) {
      throw new InputError(`a preview holds at most ${model.summary.limits.previewPixels} pixels`);
    }
    const lane = body.lane ?? 'preview';
    if (!/^(preview|play|explore-([0-9]|1[0-5]))$/.test(lane)) {
      throw new InputError(`lane must be preview, play or explore-0 to explore-15, not ${JSON.stringify(lane)}`);
    }
    const shape = { width, height, fit: frame.fit };
    let shown = model.scaledTo(values, frame, shape);
    if (body.loopFrame !== undefined) {
      const frames = wholeNumber(body.loopFrame, 'frames', 1, model.summary.limits.loopFrames);
      const index = wholeNumber(body.loopFrame, 'index', 0, frames - 1);
      shown = model.loopFrame(shown, index, frames);
    }
    const host = model.hostValues(shown);
    const ticket = ++ticketCount;
    lanes.set(lane, ticket);
    const painted = await enqueue(lane, ticket, () => pool.paint({ values: host, depth: 8, form: 'gray8', ...cropOf(shape) }));
    if (painted === null) return refuse(409, 'superseded');
    return new Response(painted.pixels, {
      status: 200,
      headers: { 'Content-Type': 'application/octet-stream', 'X-Width': String(width), 'X-Height': String(height) },
    });
  }

  // The command line an export runs, checked as the server checks it.
  function exportArguments(body) {
    const kind = body.kind ?? 'image';
    if (kind !== 'image' && kind !== 'loop') throw new InputError('kind must be "image" or "loop"');
    if (typeof body.path !== 'string' || body.path.trim() === '') throw new InputError('the export needs a path');
    const path = body.path.trim();
    if (!path.toLowerCase().endsWith('.png')) {
      throw new InputError(`the export path ${JSON.stringify(path)} does not end in .png: the web edition writes PNG images`);
    }
    if (body.format !== undefined && body.format !== 'png') throw new InputError(`the web edition writes PNG, not ${body.format}`);
    model.lookValues(body.look ?? {}); // a bad value is refused now
    const args = ['vortelle', kind === 'loop' ? 'loop' : 'render', ...model.lookArguments(body.look ?? {}), `--output=${path}`];
    if (body.depth !== undefined) args.push(`--depth=${wholeNumber(body, 'depth', 8, 32)}`);
    if (kind === 'loop') args.push(`--frames=${wholeNumber(body, 'frames', 1, model.summary.limits.loopFrames)}`);
    return { kind, path, args };
  }

  // The image at the look's own frame size and the chosen depth, as a PNG.
  async function exportImage(look, depth) {
    const { frame, values } = model.lookValues(look);
    const painted = await pool.paint({ values: model.hostValues(values), depth, form: depth === 16 ? 'gray16' : 'gray8', ...cropOf(frame) });
    const samples = depth === 16 ? new Uint16Array(painted.pixels) : new Uint8Array(painted.pixels);
    return grayPng(frame.width, frame.height, depth, samples);
  }

  async function startExport(body) {
    const { kind, path, args } = exportArguments(body);
    if (kind !== 'image') {
      throw new InputError(`the web edition exports images; for the loop, run: ${commandText(args)}`);
    }
    const depth = body.depth ?? 8;
    if (depth !== 8 && depth !== 16) throw new InputError('PNG holds 8 or 16 bits per channel');
    if ([...jobs.values()].some((j) => j.state === 'running')) return refuse(409, 'an export is running');
    const id = ++jobCount;
    const name = path.split('/').pop();
    const job = { job: id, state: 'running', done: 0, total: 1, path: name };
    jobs.set(id, job);
    exportImage(body.look, depth).then((blob) => {
      if (job.state !== 'running') return;
      save(name, blob);
      Object.assign(job, { state: 'done', done: 1 });
    }, (e) => Object.assign(job, { state: 'failed', error: e.message }));
    return json(202, { job: id, command: commandText(args) });
  }

  async function loadPreset(body) {
    if (typeof body.name === 'string') {
      const name = body.name.toLowerCase();
      if (!model.summary.looks.includes(name)) {
        throw new InputError(`no look is called ${JSON.stringify(body.name)}; the looks are ${model.summary.looks.join(', ')}`);
      }
      const response = await fetch(`looks/${name}.json`);
      if (!response.ok) throw new InputError(`the look ${name} could not be read from this site (${response.status})`);
      return json(200, model.readPreset(await response.text(), `preset ${name}`));
    }
    if (typeof body.text !== 'string') throw new InputError("the preset's text (or a look's name) is missing");
    return json(200, model.readPreset(body.text, 'the preset'));
  }

  async function route(method, path, body) {
    if (method === 'GET' && path === '/api/effect') return json(200, model.summary);
    const status = /^\/api\/export\/(\d+)(\/cancel)?$/.exec(path);
    if (status) {
      const job = jobs.get(Number(status[1]));
      if (!job) return refuse(404, 'no such export');
      if (status[2] && method === 'POST') {
        if (job.state === 'running') job.state = 'canceled';
        return json(200, {});
      }
      return json(200, job);
    }
    if (method !== 'POST') return refuse(404, 'no such request');
    switch (path) {
      case '/api/render': return render(body);
      case '/api/command': return json(200, { command: commandText(exportArguments(body).args) });
      case '/api/export': return startExport(body);
      case '/api/preset/save': {
        const depth = body.depth === undefined ? undefined : wholeNumber(body, 'depth', 8, 32);
        return json(200, { text: model.presetText(body.look ?? {}, depth) });
      }
      case '/api/preset/load': return loadPreset(body);
      default: return refuse(404, 'no such request');
    }
  }

  // fetch's signature: (path, init) → Promise<Response>.
  return async (path, init = {}) => {
    let body;
    if (init.body !== undefined) {
      try {
        body = JSON.parse(init.body);
      } catch {
        return refuse(400, 'the request body is not JSON');
      }
      if (body === null || typeof body !== 'object' || Array.isArray(body)) return refuse(400, 'the request body is not a JSON object');
    }
    try {
      return await route(init.method ?? 'GET', path, body);
    } catch (e) {
      if (e instanceof InputError) return refuse(400, e.message);
      throw e;
    }
  };
}
