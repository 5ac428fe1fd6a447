// Just enough of a browser for the page's modules in node: elements that
// keep their attributes, children and listeners; a canvas that draws
// nothing; animation frames run by the test; fetch answered by the test.
class FakeElement {
  constructor(tag) {
    this.tag = tag;
    this.attributes = {};
    this.children = [];
    this.listeners = {};
    this.style = {};
    this.dataset = {};
    this.value = '';
    this.textContent = '';
    const classes = new Set();
    this.classList = {
      toggle: (name, on) => (on ? classes.add(name) : classes.delete(name)),
      contains: (name) => classes.has(name),
    };
  }
  setAttribute(name, value) {
    this.attributes[name] = value;
    if (name === 'id') this.id = value;
  }
  append(...nodes) {
    this.children.push(...nodes);
  }
  addEventListener(type, listener) {
    (this.listeners[type] ??= []).push(listener);
  }
  dispatchEvent() {
    return true;
  }
  getContext() {
    return { putImageData() {} };
  }
  // The descendant with this id.
  find(id) {
    if (this.id === id) return this;
    for (const child of this.children) {
      const found = child instanceof FakeElement ? child.find(id) : null;
      if (found) return found;
    }
    return null;
  }
}

export const frames = []; // the callbacks of requestAnimationFrame, in order
export const fetched = []; // the JSON bodies fetch was given
let answer = () => ({ width: 1, height: 1 }); // the picture's size for a request

export function answerFetch(sizeFor) {
  answer = sizeFor;
}

globalThis.window = { devicePixelRatio: 1 };
globalThis.document = {
  activeElement: null,
  createElement: (tag) => new FakeElement(tag),
  querySelector: (selector) => (selector === 'meta[name="vortelle-token"]' ? { content: 'token' } : null),
};
globalThis.ImageData = class {
  constructor(width, height) {
    this.data = new Uint8ClampedArray(width * height * 4);
  }
};
globalThis.requestAnimationFrame = (callback) => frames.push(callback);
globalThis.fetch = async (path, init) => {
  const body = JSON.parse(init.body);
  fetched.push(body);
  const { width, height } = answer(body);
  return {
    ok: true,
    headers: { get: (name) => String(name === 'X-Width' ? width : height) },
    arrayBuffer: async () => new ArrayBuffer(width * height),
  };
};

export function element(tag) {
  return new FakeElement(tag);
}
