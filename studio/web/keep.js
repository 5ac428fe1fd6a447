// Keep: exports through the command line's own code (image, frames of the
// loop, video loop) with progress and cancel, the equivalent command line,
// and presets in the command line's JSON.

import { getJson, postJson } from './api.js';
import { withFrame } from './look.js';

const pollMs = 150;

function byId(id) {
  return document.getElementById(id);
}

function defaultPath(kind, format) {
  return kind === 'frames' ? `exports/look_####${format.extension}` : `exports/look${format.extension}`;
}

// The path's extension, lower case, with its dot ('' for none).
function extensionOf(path) {
  return (/\.[^./]*$/.exec(path)?.[0] ?? '').toLowerCase();
}

export function createKeep({ effect, current, settings, adopt, report, ok }) {
  const kind = byId('export-kind');
  const format = byId('export-format');
  const depth = byId('export-depth');
  const path = byId('export-path');
  const start = byId('export-start');
  const cancel = byId('export-cancel');
  const progress = byId('export-progress');
  const status = byId('export-status');
  const commandText = byId('command-text');
  let autoPath = '';
  let job = null;
  // A depth given, by a preset loaded or by the user: kept in saved presets,
  // and chosen again whenever the format offers it.
  let givenDepth = null;

  const formatsFor = (k) => effect.exports.filter((f) => f.video === (k === 'video'));
  const chosenFormat = () => effect.exports.find((f) => f.format === format.value);

  function fillFormats() {
    const formats = formatsFor(kind.value);
    format.replaceChildren(...formats.map((f) => new Option(f.format.toUpperCase(), f.format)));
    fillDepths();
  }

  function fillDepths() {
    const f = chosenFormat();
    const depths = f && !f.video ? f.depths : [];
    const chosen = depth.value;
    depth.replaceChildren(...depths.map((d, i) => new Option(`${d}-bit`, String(d))));
    if (depths.map(String).includes(chosen)) depth.value = chosen;
    if (depths.includes(givenDepth)) depth.value = String(givenDepth);
    depth.disabled = depths.length <= 1;
    if (f && (path.value === '' || path.value === autoPath)) {
      autoPath = defaultPath(kind.value, f);
      path.value = autoPath;
    } else if (f) {
      path.value = withExtension(path.value, f);
    }
  }

  // The path ending in the format's extension: a format's extension is
  // replaced, any other text after a dot is kept and the extension added.
  function withExtension(text, f) {
    const extension = extensionOf(text);
    if (f.extensions.includes(extension)) return text;
    const known = effect.exports.some((other) => other.extensions.includes(extension));
    return (known ? text.slice(0, -extension.length) : text) + f.extension;
  }

  // A typed path that names another format of this kind chooses that format.
  function followPath() {
    const extension = extensionOf(path.value.trim());
    const named = formatsFor(kind.value).find((f) => f.extensions.includes(extension));
    if (named && named.format !== format.value) {
      format.value = named.format;
      fillDepths();
    }
  }

  // What /api/export and /api/command take for the look on screen.
  function exportBody() {
    const f = chosenFormat();
    const body = { look: current(), kind: kind.value === 'image' ? 'image' : 'loop', path: path.value.trim() };
    // The server refuses a path whose extension names another format.
    if (f) body.format = f.format;
    // The default depth (the first) is left to the command line.
    if (f && !f.video && depth.value !== '' && Number(depth.value) !== f.depths[0]) body.depth = Number(depth.value);
    if (body.kind === 'loop') {
      const { frames, fps } = settings();
      body.frames = frames;
      // Frame files have no rate; only a video takes one.
      if (f?.video) body.fps = fps;
    }
    return body;
  }

  function setRunning(running) {
    start.disabled = running;
    cancel.disabled = !running;
    kind.disabled = format.disabled = path.disabled = running;
    if (!running) fillDepths();
    else depth.disabled = true;
  }

  async function poll(id) {
    while (job === id) {
      let state;
      try {
        state = await getJson(`/api/export/${id}`);
      } catch (e) {
        report(e.message);
        break;
      }
      progress.max = Math.max(1, state.total || 1);
      progress.value = state.done || 0;
      if (state.state === 'running') {
        status.textContent = `Exporting ${state.path}: ${state.done} of ${state.total}`;
        await new Promise((resolve) => setTimeout(resolve, pollMs));
        continue;
      }
      status.dataset.state = state.state;
      if (state.state === 'done') {
        // A small image can finish before it counts any band.
        progress.value = progress.max;
        status.textContent = `Wrote ${state.path}`;
      }
      else if (state.state === 'canceled') status.textContent = `Canceled; nothing was written to ${state.path}`;
      else {
        status.textContent = `Export failed: ${state.error}`;
        report(`export failed: ${state.error}`);
      }
      break;
    }
    if (job === id) {
      job = null;
      setRunning(false);
    }
  }

  start.addEventListener('click', async () => {
    status.dataset.state = 'starting';
    status.textContent = '';
    progress.value = 0;
    try {
      const answer = await postJson('/api/export', exportBody());
      commandText.value = answer.command;
      job = answer.job;
      status.dataset.state = 'running';
      setRunning(true);
      ok();
      poll(answer.job);
    } catch (e) {
      status.dataset.state = 'failed';
      status.textContent = `Export refused: ${e.message}`;
      report(e.message);
    }
  });

  cancel.addEventListener('click', async () => {
    if (job === null) return;
    try {
      await postJson(`/api/export/${job}/cancel`, {});
    } catch (e) {
      report(e.message);
    }
  });

  byId('command-copy').addEventListener('click', async () => {
    let command;
    try {
      command = (await postJson('/api/command', exportBody())).command;
    } catch (e) {
      report(e.message);
      return;
    }
    commandText.value = command;
    commandText.select();
    try {
      await navigator.clipboard.writeText(command);
      status.textContent = 'Command copied';
    } catch {
      status.textContent = 'The clipboard is not available here: the command is selected in the box below';
    }
  });

  byId('preset-save').addEventListener('click', async () => {
    try {
      const { text } = await postJson('/api/preset/save', { look: current(), ...(givenDepth && { depth: givenDepth }) });
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
      link.download = 'look.json';
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
      ok();
    } catch (e) {
      report(e.message);
    }
  });

  // A preset from a file or a look by name: its look, and its depth for the
  // export when it holds one.
  // A preset file brings its own frame; a look that ships keeps the frame the
  // page has, as options given on the command line win over a --preset's.
  async function loadPreset(label, request, keepFrame = false) {
    try {
      const { look, depth: presetDepth } = await postJson('/api/preset/load', await request());
      adopt(keepFrame ? withFrame(effect, look, current().frame) : look);
      if (presetDepth) {
        givenDepth = presetDepth;
        fillDepths();
      }
      ok();
    } catch (e) {
      report(`${label}: ${e.message}`);
    }
  }

  const file = byId('preset-file');
  byId('preset-load').addEventListener('click', () => file.click());
  file.addEventListener('change', async () => {
    const chosen = file.files[0];
    file.value = '';
    if (!chosen) return;
    await loadPreset(chosen.name, async () => ({ text: await chosen.text() }));
  });

  // The looks that ship, loaded by name through the same preset reader.
  const looks = byId('preset-look');
  looks.replaceChildren(new Option('Load a look…', ''), ...(effect.looks || []).map((name) => new Option(name, name)));
  // .row's grid would override the hidden attribute.
  if (!(effect.looks || []).length) byId('looks-row').style.display = 'none';
  looks.addEventListener('change', async () => {
    const name = looks.value;
    looks.value = '';
    if (!name) return;
    await loadPreset(name, async () => ({ name }), true);
  });

  // A path the user typed stays, its extension following the format; the
  // default one follows the kind and format.
  kind.addEventListener('change', fillFormats);
  format.addEventListener('change', fillDepths);
  path.addEventListener('change', followPath);
  depth.addEventListener('change', () => {
    givenDepth = Number(depth.value);
  });
  fillFormats();
}
