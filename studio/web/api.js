// The server's API: every request carries the per-run token the server wrote
// into the page, and every failure becomes an Error with the server's one line.
// The web edition gives the page another back-end before its modules run
// (useBackend): a function that answers the same requests with the same
// Responses, so the page cannot tell the two apart.

const token = document.querySelector('meta[name="vortelle-token"]')?.content ?? '';
let send = (path, init) => fetch(path, init);
let describeFailure = () => 'the studio server does not answer (was it stopped?)';

// backend(path, init) → Promise<Response>; describe(error) → the one line
// for a request it could not answer at all.
export function useBackend(backend, describe) {
  send = backend;
  describeFailure = describe;
}

export class ApiError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

async function failure(response) {
  let message = `${response.status} ${response.statusText}`.trim();
  try {
    const body = await response.json();
    if (body && typeof body.error === 'string') message = body.error;
  } catch {
    // Not JSON: the status line is all there is.
  }
  return new ApiError(response.status, message);
}

async function request(method, path, body) {
  const init = { method, headers: { 'X-Vortelle-Token': token } };
  if (body !== undefined) {
    init.headers['Content-Type'] = 'application/json';
    init.body = JSON.stringify(body);
  }
  let response;
  try {
    response = await send(path, init);
  } catch (e) {
    throw new ApiError(0, describeFailure(e));
  }
  if (!response.ok) throw await failure(response);
  return response;
}

export async function getJson(path) {
  return (await request('GET', path)).json();
}

export async function postJson(path, body) {
  return (await request('POST', path, body)).json();
}

// One gray picture: {width, height, gray: Uint8Array}, or null when a newer
// request in the same lane superseded this one (normal, and silent).
export async function renderGray(body) {
  let response;
  try {
    response = await request('POST', '/api/render', body);
  } catch (e) {
    if (e.status === 409) return null;
    throw e;
  }
  const width = Number(response.headers.get('X-Width'));
  const height = Number(response.headers.get('X-Height'));
  const gray = new Uint8Array(await response.arrayBuffer());
  if (gray.length !== width * height) {
    throw new ApiError(0, `the server sent ${gray.length} bytes for a ${width}×${height} picture`);
  }
  return { width, height, gray };
}
