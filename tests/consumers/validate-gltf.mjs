// Runs the Khronos glTF validator over GLB files and fails on any error or
// warning. The texture images are named, not shipped: the validator's
// IO_ERROR for an image it cannot load is the one issue set aside.
// Usage: node validate-gltf.mjs FILE.glb...   (exit 77: validator missing)
import { readFile } from 'node:fs/promises';
import { basename } from 'node:path';

const kError = 0, kWarning = 1;

let validator;
try {
  validator = await import('gltf-validator');
} catch {
  console.log('SKIPPED: the glTF validator is not installed (npm install in tests/consumers)');
  process.exit(77);
}

let failed = false;
for (const file of process.argv.slice(2)) {
  const report = await validator.validateBytes(new Uint8Array(await readFile(file)), {
    uri: basename(file),
    maxIssues: 0,
    externalResourceFunction: (uri) => Promise.reject(`image ${decodeURIComponent(uri)} is not shipped`),
  });
  const counted = report.issues.messages.filter((issue) => issue.code !== 'IO_ERROR');
  const bad = counted.filter((issue) => issue.severity === kError || issue.severity === kWarning);
  const notShipped = report.issues.messages.length - counted.length;
  console.log(`${basename(file)}: ${bad.length} errors and warnings, ${counted.length - bad.length} infos and hints, ` +
              `${notShipped} images not shipped`);
  for (const issue of counted) console.log(`  ${issue.severity} ${issue.code} ${issue.pointer ?? ''}: ${issue.message}`);
  if (bad.length > 0) failed = true;
}
process.exit(failed ? 1 : 0);
