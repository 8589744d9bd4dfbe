// The page served as a user would serve it: by a real general-purpose static server with its own
// defaults (Python's http.server, Debian's busybox httpd), which knows nothing of this page. For
// the failure paths, a proxy in front of one of them answers chosen paths its own way: an error,
// a delay, other bytes.
import { spawn } from 'node:child_process';
import { createServer, request } from 'node:http';
import { createServer as createNetServer } from 'node:net';

const freePort = () =>
  new Promise((resolve) => {
    const server = createNetServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });

async function answering(url) {
  for (let tried = 0; tried < 100; tried++) {
    try {
      const response = await fetch(url);
      if (response.ok) {
        return;
      }
    } catch {
      // not listening yet
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`${url} never answered`);
}

// Serves `folder` with `kind` ('http.server' or 'busybox'); gives its URL and a stop.
export async function serve(kind, folder) {
  const port = await freePort();
  const command =
    kind === 'busybox'
      ? ['busybox', ['httpd', '-f', '-p', `127.0.0.1:${port}`, '-h', folder]]
      : ['python3', ['-m', 'http.server', '--bind', '127.0.0.1', '-d', folder, String(port)]];
  const server = spawn(...command, { stdio: 'ignore' });
  const url = `http://127.0.0.1:${port}/`;
  await answering(url);
  return { url, stop: () => server.kill() };
}

// A proxy to `upstream` where `rules` (a Map of path to { status, delayMs, body, times }) may
// answer a path otherwise; a rule with `times` holds that many times, then the path goes through.
export async function proxy(upstream) {
  const rules = new Map();
  const server = createServer(async (incoming, outgoing) => {
    const rule = rules.get(new URL(incoming.url, upstream).pathname);
    if (rule) {
      if (rule.times !== undefined && --rule.times <= 0) {
        rules.delete(new URL(incoming.url, upstream).pathname);
      }
      if (rule.delayMs) {
        await new Promise((resolve) => setTimeout(resolve, rule.delayMs));
      }
      if (rule.status || rule.body) {
        outgoing.writeHead(rule.status ?? 200, { 'Content-Type': 'application/octet-stream' });
        outgoing.end(rule.body ?? '');
        return;
      }
    }
    const forward = request(
      new URL(incoming.url, upstream),
      { method: incoming.method, headers: incoming.headers },
      (answer) => {
        outgoing.writeHead(answer.statusCode, answer.headers);
        answer.pipe(outgoing);
      },
    );
    forward.on('error', () => outgoing.destroy());
    incoming.pipe(forward);
  });
  const port = await freePort();
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${port}/`, rules, stop: () => new Promise((resolve) => server.close(resolve)) };
}
