// Copies the built page's index.html with one script more, the load report, before the end of its head.
//   node with_load_report.mjs IN OUT
import { readFileSync, writeFileSync } from 'node:fs';

const [input, output] = process.argv.slice(2);
const html = readFileSync(input, 'utf8');
if (!html.includes('</head>')) {
  console.error(`${input} has no </head> to put the load report's script before`);
  process.exit(1);
}
writeFileSync(output, html.replace('</head>', '<script src="load-report.js" defer></script>\n</head>'));
