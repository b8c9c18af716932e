// The signing module's loader: a classic script (no modules, no imports) that defines one global, the
// class VltrLoader. The page creates a loader, instantiates "vltr.wasm" with `loader.importObject` and
// hands the instance to `loader.run`, which starts the module, sets `vltrWallet` on the global object and
// dispatches "vltr-wallet-ready" there. The same file runs unchanged in Node (for the module's tests),
// whose global object must then offer `dispatchEvent`.
//
// Wire format of a call: the function name and one JSON array with an element per argument passed:
//   "..."                    a page string, as it is
//   null                     null
//   {"undefined":true}       undefined
//   {"boolean":true|false}
//   {"number":"<String(n)>"} (String(-0) is "0"; the module reads "0" and "NaN" as falsy)
//   {"bigint":true}          a big integer, which the module refuses with "bad type"
//   {"symbol":true}
//   {"object":true}, {"function":true}
// The request argument of signTransfer and signCall, when it is an object or a function, carries its
// fields instead: {"object":{...}}, each field read in the function's order and written as a string (a
// page string, or the descriptive text of any other value such as "<number: 5>"), null, {"bigint":true},
// or left out when it is undefined. The answer is the envelope's JSON; it becomes a new plain object.
(function () {
  'use strict';

  // The request fields each signing function reads, in its order.
  const REQUEST_FIELDS = {
    signTransfer: ['to', 'chainId', 'nonce', 'tip', 'feeCap', 'gas', 'value'],
    signCall: ['from', 'to', 'data', 'chainId', 'nonce', 'tip', 'feeCap', 'gas', 'value'],
  };
  const RANDOM_CHUNK = 65536; // the most crypto.getRandomValues fills at once

  const WASI_SUCCESS = 0;
  const WASI_EBADF = 8;

  function describe(value) {
    switch (typeof value) {
      case 'string': return value;
      case 'undefined': return '<undefined>';
      case 'boolean': return '<boolean: ' + value + '>';
      case 'number': return '<number: ' + String(value) + '>';
      case 'symbol': return '<symbol>';
      case 'function': return '<function>';
      default: return value === null ? '<null>' : '<object>';
    }
  }

  function tagged(value) {
    switch (typeof value) {
      case 'string': return value;
      case 'undefined': return { undefined: true };
      case 'boolean': return { boolean: value };
      case 'number': return { number: String(value) };
      case 'bigint': return { bigint: true };
      case 'symbol': return { symbol: true };
      case 'function': return { function: true };
      default: return value === null ? null : { object: true };
    }
  }

  function requestTag(request, fields) {
    const kind = typeof request;
    if (request === null || (kind !== 'object' && kind !== 'function')) return tagged(request);
    const read = {};
    for (const name of fields) {
      const value = request[name];
      if (value === undefined) continue;
      read[name] = value === null ? null : typeof value === 'bigint' ? { bigint: true } : describe(value);
    }
    return kind === 'function' ? { function: read } : { object: read };
  }

  function argumentsJson(name, args) {
    const fields = REQUEST_FIELDS[name];
    const list = [];
    for (let i = 0; i < args.length; i++) list.push(fields && i === 0 ? requestTag(args[0], fields) : tagged(args[i]));
    return JSON.stringify(list);
  }

  class VltrLoader {
    constructor() {
      this.instance = null;
      const loader = this;
      const bytes = (pointer, length) => new Uint8Array(loader.instance.exports.memory.buffer, pointer, length);
      const view = () => new DataView(loader.instance.exports.memory.buffer);
      const pending = { 1: '', 2: '' };
      const decoder = new TextDecoder();
      this.importObject = {
        wasi_snapshot_preview1: {
          random_get(pointer, length) {
            for (let done = 0; done < length; done += RANDOM_CHUNK) {
              crypto.getRandomValues(bytes(pointer + done, Math.min(RANDOM_CHUNK, length - done)));
            }
            return WASI_SUCCESS;
          },
          // Standard output and error go to the console, a line at a time.
          fd_write(fd, iovs, count, written) {
            const memory = view();
            let total = 0;
            for (let i = 0; i < count; i++) {
              const pointer = memory.getUint32(iovs + 8 * i, true);
              const length = memory.getUint32(iovs + 8 * i + 4, true);
              if (fd === 1 || fd === 2) pending[fd] += decoder.decode(bytes(pointer, length));
              total += length;
            }
            for (const stream of [1, 2]) {
              const lines = pending[stream].split('\n');
              pending[stream] = lines.pop();
              for (const line of lines) (stream === 1 ? console.log : console.error)(line);
            }
            view().setUint32(written, total, true);
            return WASI_SUCCESS;
          },
          // The module opens no files: there is nothing to close or seek.
          fd_close() {
            return WASI_EBADF;
          },
          fd_seek() {
            return WASI_EBADF;
          },
          proc_exit(code) {
            throw new Error('the signing module exited with code ' + code);
          },
        },
      };
    }

    run(instance) {
      this.instance = instance;
      const exports = instance.exports;
      exports._initialize();
      exports.vltr_start();
      const encoder = new TextEncoder();
      const decoder = new TextDecoder();

      // Writes `data` into a new module buffer; the caller releases it.
      const place = (data) => {
        const pointer = exports.vltr_alloc(data.length);
        new Uint8Array(exports.memory.buffer, pointer, data.length).set(data);
        return pointer;
      };

      // The functions and the bound on a call's argument JSON are the module's to say.
      const descriptionLength = exports.vltr_describe();
      const module = JSON.parse(decoder.decode(new Uint8Array(exports.memory.buffer, exports.vltr_result(),
        descriptionLength)));
      exports.vltr_result_release();

      const call = (name, args) => {
        const nameBytes = encoder.encode(name);
        const argumentBytes = encoder.encode(argumentsJson(name, args));
        if (argumentBytes.length > module.maxArgumentsBytes) {
          argumentBytes.fill(0);
          return { ok: false, error: module.argumentsTooLarge };
        }
        const namePointer = place(nameBytes);
        const argumentsPointer = place(argumentBytes);
        argumentBytes.fill(0);
        try {
          const length = exports.vltr_call(namePointer, nameBytes.length, argumentsPointer, argumentBytes.length);
          // The call may have grown memory, which detaches every earlier view: read through new ones.
          const answer = new Uint8Array(exports.memory.buffer, exports.vltr_result(), length);
          return JSON.parse(decoder.decode(answer));
        } finally {
          new Uint8Array(exports.memory.buffer, argumentsPointer, argumentBytes.length).fill(0);
          exports.vltr_release(argumentsPointer);
          exports.vltr_release(namePointer);
          exports.vltr_result_release();
        }
      };

      const wallet = {};
      for (const name of module.functions) {
        wallet[name] = function () {
          return call(name, arguments);
        };
      }
      globalThis.vltrWallet = wallet;
      globalThis.dispatchEvent(new Event('vltr-wallet-ready'));
    }
  }

  globalThis.VltrLoader = VltrLoader;
})();
