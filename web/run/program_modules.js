// @ts-check
// The programs' compiled WebAssembly modules, compiled once a page. The page as one file carries
// its programs, as base64 in blocks of their own; served as a folder, it downloads them, compiled
// from the bytes rather than the stream, so that a host that serves .wasm files under another
// media type serves them well enough.

async function download(name) {
  const response = await fetch(`${name}.wasm`);
  if (!response.ok) {
    throw new Error(`${name}.wasm: ${response.status} ${response.statusText}`.trim());
  }
  return response.arrayBuffer();
}

const carried = (name) => document.getElementById(`${name}.wasm`);

// The bytes of each program: carried in the page, or downloaded.
export function programBytes(name) {
  const block = carried(name);
  return block
    ? Promise.resolve(Uint8Array.from(atob(block.textContent.trim()), (c) => c.charCodeAt(0)))
    : download(name);
}

// `load(name)` gives a promise of a program's bytes.
export class ProgramModules {
  constructor(load = programBytes) {
    this.load = load;
    this.modules = new Map();
  }

  // A failure is not kept, so that trying again loads again.
  compiled(name) {
    if (!this.modules.has(name)) {
      const module = (async () => WebAssembly.compile(await this.load(name)))();
      module.catch(() => this.modules.delete(name));
      this.modules.set(name, module);
    }
    return this.modules.get(name);
  }
}
