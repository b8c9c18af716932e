// Copies the built page's index.html with one script more, the load report, as the first element of its
// head: it then sees every change the page's own scripts make.
//   node with_load_report.mjs IN OUT
import { readFileSync, writeFileSync } from 'node:fs';

const [input, output] = process.argv.slice(2);
const html = readFileSync(input, 'utf8');
if (!html.includes('<head>')) {
  console.error(`${input} has no <head> to put the load report's script in`);
  process.exit(1);
}
writeFileSync(output, html.replace('<head>', '<head>\n<script src="load-report.js"></script>'));
