// Plays the web build in headless Chromium as a phone would: by touch, on a portrait screen
// at twice the CSS pixel ratio. Run by `make test`: node web/test/play.mjs SITE_FOLDER
// (puppeteer-core from RAGTAP_WEB_TEST_MODULES/node_modules when set, else from beside
// this file; see package.json).
//
// Each stage kind is opened from the menu by a tap, played to its clear by touch (a failed
// play played again, up to four), and must show LEVEL2 after its reload, keep level 2 across
// a reload of the page, and show the character. Then the page's own problems: no WebGL2, storage refused, storage full, and
// playing offline from the service worker's files.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {createRequire} from 'node:module';
import {fileURLToPath} from 'node:url';
import {serve} from '../serve.mjs';
import {decodePng} from './png.mjs';

const site = process.argv[2];
if (!site || !fs.existsSync(path.join(site, 'index.html'))) {
  console.error('usage: node web/test/play.mjs SITE_FOLDER (the folder make web-build fills)');
  process.exit(2);
}
const modules = process.env.RAGTAP_WEB_TEST_MODULES || path.dirname(fileURLToPath(import.meta.url));
const puppeteer = createRequire(path.resolve(modules, 'package.json'))('puppeteer-core');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const phone = {width: 412, height: 915, deviceScaleFactor: 2, isMobile: true, hasTouch: true};
const reference = {width: 1080, height: 1920};
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

let server, origin, browser, scratch;

test.before(async () => {
  server = await serve(site, '127.0.0.1', 0);
  origin = `http://127.0.0.1:${server.address().port}/`;
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'ragtap-browser-'));
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: path.join(scratch, 'profile'),
    // Chromium refuses to run as root inside its sandbox.
    args: [...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
           '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
});

test.after(async () => {
  await browser?.close();
  server?.closeAllConnections();
  server?.close();
  if (scratch) fs.rmSync(scratch, {recursive: true, force: true});
});

// A phone page, in `context` (each test has one of its own, with storage of its own).
async function openPage(context, query = '', prepare = null) {
  const page = await context.newPage();
  await page.setViewport(phone);
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  if (prepare) await page.evaluateOnNewDocument(prepare);
  page.problems = problems;
  await page.goto(origin + query);
  return page;
}

async function waitRunning(page, scene) {
  await page.waitForFunction((s) => window.Module && Module.ragtapRunning && Module._ragtap_frames() > 5 &&
                                    Module.UTF8ToString(Module._ragtap_scene()) === s, {timeout: 30000}, scene);
}

// Reference pixels (1080 x 1920, from the bottom left) to the page's CSS pixels, through the
// bars the game keeps around its portrait screen.
async function toPage(page, x, y) {
  const box = await page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return {left: r.left, top: r.top, width: Math.floor(r.width), height: Math.floor(r.height)};
  });
  const scale = Math.min(box.width / reference.width, box.height / reference.height);
  const w = Math.max(1, Math.floor(reference.width * scale + 0.5)), h = Math.max(1, Math.floor(reference.height * scale + 0.5));
  const left = box.left + Math.floor((box.width - w) / 2), bottom = box.top + box.height - Math.floor((box.height - h) / 2);
  return {x: left + x * w / reference.width, y: bottom - y * h / reference.height};
}

// The game's own view of a node: its label text, its rectangle in reference pixels.
const probe = (page, what, node) => page.evaluate((w, n) => Module.ccall('ragtap_' + w, 'string', ['string'], [n]), what, node);

async function tapNode(page, node) {
  const rect = (await probe(page, 'rect', node)).split(' ').map(Number);
  assert.equal(rect.length, 4, `no button "${node}" on the screen`);
  const p = await toPage(page, rect[0] + rect[2] / 2, rect[1] + rect[3] / 2);
  await page.touchscreen.tap(p.x, p.y);
}

// A finger drawn from a to b (reference pixels) over `steps` moves of one display frame each.
async function stroke(page, a, b, steps, holdMs = 0) {
  const start = await toPage(page, a[0], a[1]);
  await page.touchscreen.touchStart(start.x, start.y);
  await sleep(50);
  for (let i = 1; i <= steps; ++i) {
    const p = await toPage(page, a[0] + (b[0] - a[0]) * i / steps, a[1] + (b[1] - a[1]) * i / steps);
    await page.touchscreen.touchMove(p.x, p.y);
    await sleep(17);
  }
  await sleep(holdMs);
  await page.touchscreen.touchEnd();
}

async function waitLabel(page, expected, timeout) {
  await page.waitForFunction((e) => Module.ccall('ragtap_text', 'string', ['string'], ['LevelLabel']) === e,
                             {timeout}, expected);
}

// Plays the stage until it clears, as a player would: a play that fails (the physics of a
// walk or a throw goes one way or the other with the frames a touch falls on, which a browser
// does not keep to) is played again once the stage has reloaded, up to four plays.
async function playToClear(page, stage) {
  // 'clear', 'failed' while the stage's failed banner shows, or '' while neither.
  const outcome = () => {
    const text = (node) => Module.ccall('ragtap_text', 'string', ['string'], [node]);
    if (text('LevelLabel') === 'LEVEL2') return 'clear';
    return text('FailedLabel') === 'STAGE FAILED' ? 'failed' : '';
  };
  for (let play = 1; ; ++play) {
    // The scene's start hooks run in the frame after its load.
    await waitLabel(page, 'LEVEL1', 10000);
    await sleep(500);
    await stage.play(page);
    const seen = await (await page.waitForFunction(outcome, {timeout: 60000})).jsonValue();
    if (seen === 'clear') return;
    assert.ok(play < 4, `${stage.scene} failed ${play} plays in a row`);
    // The banner stays until the stage has reloaded.
    await page.waitForFunction(() => Module.ccall('ragtap_text', 'string', ['string'], ['FailedLabel']) === '', {timeout: 30000});
  }
}

// Pixels of the character's colour (its material is 0.95, 0.75, 0.2, shaded by the light).
async function characterPixels(page, file) {
  await page.screenshot({path: file});
  const {pixels} = decodePng(fs.readFileSync(file));
  let n = 0;
  for (let i = 0; i < pixels.length; i += 4) {
    const r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
    if (r > 90 && b < 0.45 * r && g > 0.6 * r && g < 0.95 * r) ++n;
  }
  return n;
}

const stages = [
  {
    scene: 'draw_walker', what: 'legs drawn on the panel walk the cart to the goal',
    play: (page) => stroke(page, [300, 300], [720, 300], 20),
  },
  {
    scene: 'tire', what: 'the tire slung a quarter up knocks the character onto the goal',
    play: (page) => stroke(page, [540, 400], [540, 437.5], 4, 300),
  },
];

for (const stage of stages) {
  test(`${stage.scene}: opened by a tap in the menu, ${stage.what}, and the level stays 2 across a reload`, async () => {
    const context = await browser.createBrowserContext();
    const page = await openPage(context);
    await waitRunning(page, 'menu');
    const gl = await page.evaluate(() => {
      const c = Module.canvas;
      return {webgl2: !!c.getContext('webgl2'), width: c.width, height: c.height, css: c.getBoundingClientRect().width,
              touchAction: getComputedStyle(c).touchAction};
    });
    assert.ok(gl.webgl2, 'the game draws with WebGL2');
    assert.equal(gl.width, Math.floor(gl.css * phone.deviceScaleFactor), 'the canvas is sized at the pixel ratio');
    assert.equal(gl.touchAction, 'none', 'the browser keeps its gestures off the canvas');

    await tapNode(page, stage.scene);
    await waitRunning(page, stage.scene);
    await playToClear(page, stage);
    await sleep(300);
    const seen = await characterPixels(page, path.join(scratch, `${stage.scene}.png`));
    assert.ok(seen > 300, `the character shows on the screen (${seen} pixels of its colour)`);

    await page.reload();
    await waitRunning(page, 'menu');
    assert.equal(await probe(page, 'text', 'LevelLabel'), 'LEVEL2', 'the stored level is still 2 after a reload');
    await tapNode(page, stage.scene);
    await waitRunning(page, stage.scene);
    await waitLabel(page, 'LEVEL2', 5000);
    assert.deepEqual(page.problems, []);
    await context.close();
  });
}

test('without WebGL2 the page says why and loads nothing', async () => {
  const context = await browser.createBrowserContext();
  const page = await openPage(context, '', () => {
    const original = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : original.call(this, kind, ...rest);
    };
  });
  await page.waitForSelector('#problem:not([hidden])', {timeout: 10000});
  assert.match(await page.$eval('#problem', (e) => e.textContent), /WebGL2/);
  assert.equal(await page.evaluate(() => !!window.Module), false);
  await context.close();
});

test('refused storage: a message, and the game plays on', async () => {
  const context = await browser.createBrowserContext();
  const page = await openPage(context, '', () => {
    Object.defineProperty(window, 'indexedDB', {get() { throw new DOMException('refused here', 'SecurityError'); }});
  });
  await waitRunning(page, 'menu');
  assert.match(await page.$eval('#problem', (e) => e.textContent), /keeps no saved progress/);
  await tapNode(page, 'tire');
  await waitRunning(page, 'tire');
  assert.deepEqual(page.problems, []);
  await context.close();
});

test('full storage: a message, the game plays on, and what was kept stays', async () => {
  // A level kept before the storage fills up.
  const context = await browser.createBrowserContext();
  let page = await openPage(context);
  await waitRunning(page, 'menu');
  await page.evaluate(() => new Promise((done, fail) => {
    const r = indexedDB.open('ragtap', 1);
    r.onsuccess = () => {
      const tx = r.result.transaction('files', 'readwrite');
      tx.objectStore('files').put(new TextEncoder().encode('{"SLevel": 7}\n'), 'prefs.json');
      tx.oncomplete = () => { r.result.close(); done(); };
      tx.onabort = () => fail(tx.error);
    };
    r.onerror = () => fail(r.error);
  }));
  await page.close();

  page = await openPage(context, '', () => {
    IDBObjectStore.prototype.put = function () { throw new DOMException('no room', 'QuotaExceededError'); };
  });
  await waitRunning(page, 'menu');
  assert.equal(await probe(page, 'text', 'LevelLabel'), 'LEVEL7');
  await tapNode(page, 'tire'); // the stage's start event is a write
  await waitRunning(page, 'tire');
  await page.waitForSelector('#problem:not([hidden])', {timeout: 10000});
  assert.match(await page.$eval('#problem', (e) => e.textContent), /storage is full/);
  await stroke(page, [540, 400], [540, 437.5], 4, 300);
  await waitLabel(page, 'LEVEL8', 60000); // the game goes on, its level in memory
  await page.close();

  page = await openPage(context);
  await waitRunning(page, 'menu');
  assert.equal(await probe(page, 'text', 'LevelLabel'), 'LEVEL7', 'the level kept before is there');
  await context.close();
});

// Last: it takes the server down.
test('offline, the service worker serves the game it kept', async () => {
  const page = await openPage(browser.defaultBrowserContext());
  await waitRunning(page, 'menu');
  // Kept once the worker is active; it takes the page over (its next load) at once.
  await page.evaluate(() => navigator.serviceWorker.ready);
  server.closeAllConnections();
  await new Promise((done) => server.close(done));
  await page.reload();
  await waitRunning(page, 'menu');
  assert.ok(await page.evaluate(() => Module._ragtap_frames()) > 0);
  await page.close();
});
