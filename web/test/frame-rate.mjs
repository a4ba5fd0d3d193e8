// Frames a second of the web build in headless Chromium (its software renderer), each scene
// on its own page at a phone's size, counted by the game over 5 s after 1 s to settle.
//   node web/test/frame-rate.mjs SITE_FOLDER [SCENE...]     (default: every scene)
// A measurement to report, not a test: it never fails on a number.
import fs from 'node:fs';
import path from 'node:path';
import {createRequire} from 'node:module';
import {fileURLToPath} from 'node:url';
import {serve} from '../serve.mjs';

const [site, ...asked] = process.argv.slice(2);
if (!site) {
  console.error('usage: node web/test/frame-rate.mjs SITE_FOLDER [SCENE...]');
  process.exit(2);
}
const modules = process.env.RAGTAP_WEB_TEST_MODULES || path.dirname(fileURLToPath(import.meta.url));
const puppeteer = createRequire(path.resolve(modules, 'package.json'))('puppeteer-core');
const here = path.dirname(fileURLToPath(import.meta.url));
const scenes = asked.length ? asked
  : fs.readdirSync(path.join(here, '..', '..', 'assets', 'scenes')).filter((f) => f.endsWith('.json')).map((f) => f.slice(0, -5)).sort();
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

const server = await serve(site, '127.0.0.1', 0);
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
  args: [...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []), '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
try {
  for (const ratio of [1, 2]) {
    for (const scene of scenes) {
      const page = await browser.newPage();
      await page.setViewport({width: 412, height: 915, deviceScaleFactor: ratio, isMobile: true, hasTouch: true});
      await page.goto(`http://127.0.0.1:${server.address().port}/?scene=${scene}`);
      await page.waitForFunction(() => window.Module && Module.ragtapRunning && Module._ragtap_frames() > 5, {timeout: 30000});
      await sleep(1000);
      const [f0, t0] = await page.evaluate(() => [Module._ragtap_frames(), performance.now()]);
      await sleep(5000);
      const [f1, t1] = await page.evaluate(() => [Module._ragtap_frames(), performance.now()]);
      const size = await page.evaluate(() => `${Module.canvas.width}x${Module.canvas.height}`);
      console.log(`${scene.padEnd(14)} ${size.padEnd(10)} ${((f1 - f0) * 1000 / (t1 - t0)).toFixed(1)} frames a second`);
      await page.close();
    }
  }
} finally {
  await browser.close();
  server.close();
}
