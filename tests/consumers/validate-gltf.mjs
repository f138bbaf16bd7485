// Runs the Khronos glTF validator over GLB files and fails on any error or
// warning. By default the texture images are named, not shipped: the
// validator's IO_ERROR for an image it cannot load is the one issue set
// aside. With --shipped the images are read beside each file, and an
// IO_ERROR counts, except for an image named by --missing NAME (given for
// each); with --embedded no image may be outside the file, so every
// IO_ERROR counts.
// Usage: node validate-gltf.mjs [--shipped [--missing NAME]... | --embedded] FILE.glb...
//        (exit 77: validator missing)
import { readFile } from 'node:fs/promises';
import { basename, dirname, join } from 'node:path';

const kError = 0, kWarning = 1;

let validator;
try {
  validator = await import('gltf-validator');
} catch {
  console.log('SKIPPED: the glTF validator is not installed (npm install in tests/consumers)');
  process.exit(77);
}

let mode = 'named';
const missing = new Set(), files = [];
const args = process.argv.slice(2);
for (let k = 0; k < args.length; ++k) {
  if (args[k] === '--shipped' || args[k] === '--embedded') mode = args[k].slice(2);
  else if (args[k] === '--missing') missing.add(args[++k]);
  else files.push(args[k]);
}

// The image at the URI, read beside the file; rejected with its decoded
// name, which the IO_ERROR's message then holds.
function externalResource(file) {
  return async (uri) => {
    const name = decodeURIComponent(uri);
    if (mode !== 'shipped') throw `image ${name} is not shipped`;
    try {
      return new Uint8Array(await readFile(join(dirname(file), name)));
    } catch {
      throw `image ${name} is not beside the file`;
    }
  };
}

// Whether an issue is set aside: in the default mode every IO_ERROR, with
// --shipped those of the images named missing.
function setAside(issue) {
  if (issue.code !== 'IO_ERROR') return false;
  if (mode === 'named') return true;
  return mode === 'shipped' && [...missing].some((name) => issue.message.includes(`image ${name} is not`));
}

let failed = false;
for (const file of files) {
  const report = await validator.validateBytes(new Uint8Array(await readFile(file)), {
    uri: basename(file),
    maxIssues: 0,
    externalResourceFunction: externalResource(file),
  });
  const counted = report.issues.messages.filter((issue) => !setAside(issue));
  const bad = counted.filter((issue) => issue.severity === kError || issue.severity === kWarning);
  const notShipped = report.issues.messages.length - counted.length;
  console.log(`${basename(file)}: ${bad.length} errors and warnings, ${counted.length - bad.length} infos and hints, ` +
              `${notShipped} images not shipped`);
  for (const issue of counted) console.log(`  ${issue.severity} ${issue.code} ${issue.pointer ?? ''}: ${issue.message}`);
  if (bad.length > 0) failed = true;
}
process.exit(failed ? 1 : 0);
