// The browser's processor use, all its processes, while the page plays against what the same
// browser spends on a page that only animates a canvas:
//   node bench/web/browser_cpu.js BROWSER BUILD_WEB_DIR [SECONDS]
// BROWSER is chromium or firefox, launched headless as tests/web/page_browser.js launches them and
// playing into a sound server of their own (tests/web/sound_server.js). Each page is measured over
// SECONDS (default 20) from /proc: the processor time of the browser's whole process tree, as a
// share of one core. The pages:
//   idle     a blank page
//   canvas   a 640x480 canvas shown at twice its size without smoothing, one pixel of it changed
//            and put up at every display frame: the least a canvas animation costs
//   show     the invitation, clicked and played from its tenth second on
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const tests = path.join(__dirname, '..', '..', 'tests', 'web');
const puppeteer = require(path.join(tests, 'node_modules', 'puppeteer-core'));
const soundServer = require(path.join(tests, 'sound_server.js'));
const {serve} = require(path.join(tests, 'static_server.js'));

const [browserName, dir, secondsArg] = process.argv.slice(2);
const seconds = +(secondsArg || 20);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const ticksPerSecond = 100;  // the kernel's USER_HZ, which /proc counts in

const canvasPage = `<!doctype html><html><body style="margin:0;background:#000">
<canvas id="c" width="640" height="480" style="width:1280px;height:960px;image-rendering:pixelated"></canvas>
<script>
const x = document.getElementById('c').getContext('2d');
const image = x.createImageData(640, 480);
let n = 0;
const frame = () => {
  image.data[(n++ % (640 * 480)) * 4 + 3] = 255;
  x.putImageData(image, 0, 0);
  requestAnimationFrame(frame);
};
requestAnimationFrame(frame);
</script></body></html>`;


// Processor ticks (user and system) of a process and all its descendants, from /proc.
function treeTicks(root) {
  const stats = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let text;
    try {
      text = fs.readFileSync('/proc/' + entry + '/stat', 'utf8');
    } catch (e) {
      continue;  // gone meanwhile
    }
    const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
    stats.set(+entry, {ppid: +fields[1], ticks: +fields[11] + +fields[12]});
  }
  const inTree = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, s] of stats)
      if (!inTree.has(pid) && inTree.has(s.ppid)) { inTree.add(pid); grew = true; }
  }
  let ticks = 0;
  for (const pid of inTree) if (stats.has(pid)) ticks += stats.get(pid).ticks;
  return {ticks, processes: inTree.size};
}

// The tree's use over the measured time, per process alive at both ends: processes that come or
// go meanwhile are counted from the look that sees them.
async function measure(root) {
  const before = treeTicks(root);
  const t0 = Date.now();
  await sleep(seconds * 1000);
  const after = treeTicks(root);
  const elapsed = (Date.now() - t0) / 1000;
  return {share: (after.ticks - before.ticks) / ticksPerSecond / elapsed, processes: after.processes};
}

async function launch(env) {
  if (browserName === 'firefox') {
    return puppeteer.launch({browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true, env,
      args: ['--width=1400', '--height=1000']});
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'invitation-chromium-'));
  const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', env, headless: false,
    ignoreDefaultArgs: ['--enable-automation'],
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--user-data-dir=' + profile, '--window-size=1400,1000']});
  browser.on('disconnected', () => fs.rmSync(profile, {recursive: true, force: true}));
  return browser;
}

(async () => {
  // The show beside the two pages it is measured against.
  const server = await serve(dir, {'/canvas.html': canvasPage,
                                   '/idle.html': '<!doctype html><html><body></body></html>'});
  const url = 'http://127.0.0.1:' + server.address().port;
  const sound = await soundServer.start();
  const browser = await launch(sound.env);
  const root = browser.process().pid;
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1400, height: 1000});
    const results = [];
    for (const which of ['idle', 'canvas', 'show']) {
      if (which === 'show') {
        await page.goto(url + '/index.html');
        while ((await page.evaluate(() => invitation.state)) !== 'waiting') await sleep(100);
        await page.click('#screen');
      } else {
        await page.goto(url + '/' + which + '.html');
      }
      await sleep(10000);  // past the start and the first scene's loading
      const m = await measure(root);
      const note = which === 'show' ? ' (sound ' + await page.evaluate(() => invitation.sound()) + ', state ' +
        await page.evaluate(() => invitation.state) + ')' : '';
      results.push(which + ': ' + (100 * m.share).toFixed(1) + '% of a core, ' + m.processes + ' processes' + note);
      console.log(browserName + ' ' + results[results.length - 1]);
    }
  } finally {
    await browser.close();
    server.close();
    sound.stop();
  }
  process.exit(0);
})();
