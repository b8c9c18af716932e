// Runs a wasm32-wasi command program in Node with the given arguments and returns its exit code, what it
// wrote to standard output, and its memory as it was left.
import { readFileSync } from 'node:fs';
import { WASI } from 'node:wasi';

const modules = new Map();

export function runWasiCommand(path, args) {
  if (!modules.has(path)) modules.set(path, new WebAssembly.Module(readFileSync(path)));
  let output = '';
  const wasi = new WASI({ version: 'preview1', args: [path, ...args], returnOnExit: true });
  const imports = wasi.getImportObject();
  const decoder = new TextDecoder();
  const instance = new WebAssembly.Instance(modules.get(path), {
    ...imports,
    wasi_snapshot_preview1: {
      ...imports.wasi_snapshot_preview1,
      // Collect standard output in memory rather than through a file descriptor.
      fd_write(fd, iovs, count, written) {
        const view = new DataView(instance.exports.memory.buffer);
        let total = 0;
        for (let i = 0; i < count; i++) {
          const pointer = view.getUint32(iovs + 8 * i, true);
          const length = view.getUint32(iovs + 8 * i + 4, true);
          if (fd === 1) output += decoder.decode(new Uint8Array(instance.exports.memory.buffer, pointer, length));
          total += length;
        }
        view.setUint32(written, total, true);
        return 0;
      },
    },
  });
  const code = wasi.start(instance);
  return { code, output: output.trim(), memory: new Uint8Array(instance.exports.memory.buffer) };
}
