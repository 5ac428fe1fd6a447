// Undo and redo over looks. A change is shown at once (`show`) and becomes an
// undo step only when committed, so a slider dragged through a hundred values
// is one step: its input events show, its change event commits.

export function createHistory(initialLook, keyOf) {
  return { past: [], future: [], committed: initialLook, current: initialLook, keyOf };
}

export function show(history, look) {
  history.current = look;
}

// Makes the current look a step; returns false when nothing changed.
export function commit(history) {
  if (history.keyOf(history.current) === history.keyOf(history.committed)) return false;
  history.past.push(history.committed);
  history.future = [];
  history.committed = history.current;
  return true;
}

export function undo(history) {
  commit(history);
  if (history.past.length === 0) return null;
  history.future.push(history.committed);
  history.committed = history.current = history.past.pop();
  return history.current;
}

export function redo(history) {
  commit(history);
  if (history.future.length === 0) return null;
  history.past.push(history.committed);
  history.committed = history.current = history.future.pop();
  return history.current;
}

export function canUndo(history) {
  return history.past.length > 0 || history.keyOf(history.current) !== history.keyOf(history.committed);
}

export function canRedo(history) {
  return history.future.length > 0;
}
