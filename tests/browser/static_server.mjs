// A plain static file server for the web edition's test and benchmark:
// python3's http.server, which sends no headers of its own (no cross-origin
// isolation), over a copy of the site in a scratch folder, on loopback, on a
// port of its choosing; stopped by its pid.

import { spawn } from 'node:child_process';
import { cpSync, rmSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { temporaryFolder } from './harness.mjs';

export async function startStaticServer(site) {
  const folder = temporaryFolder('vortelle-web-');
  cpSync(site, folder, { recursive: true });
  const child = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '0'], { cwd: folder, stdio: ['ignore', 'pipe', 'pipe'] });
  const line = await new Promise((resolveLine, reject) => {
    createInterface({ input: child.stdout }).once('line', resolveLine);
    child.once('exit', (code) => reject(new Error(`the static server exited with ${code}`)));
  });
  const port = /port (\d+)/.exec(line)?.[1];
  if (!port) throw new Error(`the static server printed no port: ${line}`);
  return {
    url: `http://127.0.0.1:${port}/`,
    async stop() {
      const exited = new Promise((done) => child.once('exit', done));
      process.kill(child.pid, 'SIGTERM');
      await exited;
      rmSync(folder, { recursive: true, force: true });
    },
  };
}
