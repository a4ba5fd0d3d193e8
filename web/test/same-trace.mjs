// The same scene, seed and input give the same trace, byte for byte, on the desktop and in
// the browser build: each script of web/test/traces/ (the scenario tests' plays) and of
// tests/playthrough/ is played by both, headless, and the traces compared, and the stored
// level and analytics events too.
//
//   node web/test/same-trace.mjs DESKTOP_RAGTAP NODE_RAGTAP_JS
//
// A script's first line is a comment with the rest of its command line ("# --frames 900");
// without --scene, the scene is the script's name up to its first dot (SCENE.clear.input).
import test from 'node:test';
import assert from 'node:assert/strict';
import {execFile} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {promisify} from 'node:util';

const run = promisify(execFile);
const [desktop, nodeBuild] = process.argv.slice(2);
if (!desktop || !nodeBuild) {
  console.error('usage: node web/test/same-trace.mjs DESKTOP_RAGTAP NODE_RAGTAP_JS');
  process.exit(2);
}
const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
// Every body of the character, and what carries or hits it in the stages.
const watch = ['Player', 'Hips', 'Spine', 'Head', 'UpperArm_L', 'UpperArm_R', 'LowerArm_L', 'LowerArm_R',
               'UpperLeg_L', 'UpperLeg_R', 'LowerLeg_L', 'LowerLeg_R', 'Boat', 'Chair', 'Seat', 'Cart', 'Balloon',
               'Tire', 'Leg', 'StartPoint', 'PivotL', 'PivotR', 'Weapon', 'GroundStroke', 'Figure'].join(',');

function scripts() {
  const found = [];
  for (const folder of [path.join(here, 'traces'), path.join(root, 'tests', 'playthrough')]) {
    if (!fs.existsSync(folder)) continue;
    for (const name of fs.readdirSync(folder).sort())
      if (name.endsWith('.input')) found.push(path.join(folder, name));
  }
  return found;
}

function commandLine(script) {
  const first = fs.readFileSync(script, 'utf8').split('\n')[0];
  const args = first.startsWith('#') ? first.slice(1).trim().split(/\s+/).filter(Boolean) : [];
  if (!args.includes('--scene')) args.unshift('--scene', path.basename(script).split('.')[0]);
  return args;
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'ragtap-same-trace-'));
test.after(() => fs.rmSync(scratch, {recursive: true, force: true}));

for (const script of scripts()) {
  const name = path.basename(script, '.input');
  test(name, async () => {
    const args = [...commandLine(script), '--headless', '--input', script, '--watch', watch];
    const traces = [], kept = [];
    for (const [label, program, prefix] of [['desktop', desktop, []], ['web', 'node', ['--no-experimental-fetch', nodeBuild]]]) {
      const dir = path.join(scratch, `${name}.${label}`);
      fs.mkdirSync(dir, {recursive: true});
      const trace = path.join(dir, 'trace.jsonl');
      await run(program, [...prefix, ...args, '--data-dir', dir, '--trace', trace],
                {env: {...process.env, SDL_VIDEODRIVER: 'offscreen'}, maxBuffer: 1 << 24});
      traces.push(fs.readFileSync(trace));
      kept.push(['prefs.json', 'analytics.jsonl'].map((f) => {
        const file = path.join(dir, f);
        return fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : null;
      }));
    }
    assert.ok(traces[0].length > 0, 'a trace was written');
    if (!traces[0].equals(traces[1])) {
      const a = traces[0].toString().split('\n'), b = traces[1].toString().split('\n');
      const line = a.findIndex((l, i) => l !== b[i]);
      assert.fail(`the traces part at step ${line + 1}:\n  desktop ${a[line]}\n  web     ${b[line]}`);
    }
    assert.deepEqual(kept[1], kept[0], 'the same level and events are kept');
  });
}
