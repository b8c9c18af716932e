// The ledgers kept in a JSON file between runs, written atomically (a temporary file in the same
// folder, then renamed over the target).
import fs from 'node:fs';
import path from 'node:path';

const FORMAT = 1;

export class StateFile {
  constructor(file) {
    this.file = path.resolve(file);
  }

  /** The saved ledgers by chain ID, or none when the file does not exist yet. */
  load() {
    let text;
    try {
      text = fs.readFileSync(this.file, 'utf8');
    } catch (e) {
      if (e.code === 'ENOENT') return {};
      throw e;
    }
    const json = JSON.parse(text);
    if (json.format !== FORMAT || typeof json.chains !== 'object') throw new Error(`${this.file}: not a devnet state file`);
    return json.chains;
  }

  save(chains) {
    const tmp = `${this.file}.${process.pid}.tmp`;
    fs.mkdirSync(path.dirname(this.file), { recursive: true });
    fs.writeFileSync(tmp, JSON.stringify({ format: FORMAT, chains }));
    fs.renameSync(tmp, this.file);
  }
}
