// The page in Debian's headless Chromium, driven through its DevTools protocol:
//   node page_chromium.js CASE BUILD_WEB_DIR DIGESTS
// CASE is one of
//   whole   the served page, started with a click, played to its end: the canvas at fixed
//           instants shows the Linux capture's pictures, the pace over 60 s and the whole length
//           within 1%, the music audible at libxmp's level and in step with the pictures
//   escape  the served page, started with a key; Escape held ends it at once with status 1
//   file    the single-file page opened from disk plays the capture's pictures
// DIGESTS is what build/bin/show-digests prints.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [which, dir, digestsPath] = process.argv.slice(2);
const capture = {rgba: [], levels: [], musicMs: -1};
for (const line of fs.readFileSync(digestsPath, 'utf8').split('\n')) {
  const f = line.split(' ');
  if (f[0] === 'frame') capture.rgba[+f[1]] = f[3];
  else if (f[0] === 'level') capture.levels[+f[1]] = +f[2];
  else if (f[0] === 'music') capture.musicMs = +f[1];
}
const kShowMs = 262230;

let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok:   ' : 'FAIL: ') + what);
  if (!ok) failures += 1;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The capture's instant nearest to show time `ms` whose picture has this digest, or -1.
function matchInstant(digest, ms, windowMs) {
  let best = -1;
  const from = Math.max(0, Math.floor((ms - windowMs) / 20));
  const to = Math.min(capture.rgba.length - 1, Math.ceil((ms + windowMs) / 20));
  for (let i = from; i <= to; ++i)
    if (capture.rgba[i] === digest && (best < 0 || Math.abs(i * 20 - ms) < Math.abs(best * 20 - ms)))
      best = i;
  return best;
}

function serve(root) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
  const server = http.createServer((req, res) => {
    const name = path.join(root, path.normalize(decodeURIComponent(req.url.split('?')[0])));
    fs.readFile(name.endsWith('/') ? name + 'index.html' : name, (err, data) => {
      if (err) {
        res.writeHead(404);
        res.end();
        return;
      }
      res.writeHead(200, {'Content-Type': types[path.extname(name)] || 'application/octet-stream'});
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'invitation-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: false,  // the flag is among the arguments, as given
    ignoreDefaultArgs: ['--enable-automation'],
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--autoplay-policy=no-user-gesture-required', '--user-data-dir=' + profile,
      '--window-size=1400,1000'],
  });
  return {browser, profile};
}

const state = (page) => page.evaluate(() => ({
  state: invitation.state, status: invitation.status, console: invitation.console,
  pictures: invitation.pictures, opening: invitation.opening, lastPicture: invitation.lastPicture,
  now: performance.now(), soundStart: invitation.soundStart, audio: invitation.audio,
}));

async function waitFor(page, what, test, ms) {
  const until = Date.now() + ms;
  for (;;) {
    const s = await state(page);
    if (test(s)) return s;
    if (Date.now() > until) {
      check(false, what + ' within ' + ms / 1000 + ' s (state ' + s.state + ')');
      return null;
    }
    await sleep(50);
  }
}

// The canvas and the show time of the picture on it, in one look.
const look = (page) => page.evaluate(() => ({
  digest: invitation.canvasDigest(), shownAt: invitation.lastPicture - invitation.opening,
  at: performance.now() - invitation.opening, scale: document.getElementById('screen').style.width,
}));

async function samplePictures(page, instants) {
  let matched = 0, sample = null, last = null;
  for (const t of instants) {
    const s0 = await state(page);
    if (s0.state !== 'playing') break;
    await sleep(Math.max(0, t - (s0.now - s0.opening)));
    sample = await look(page);
    const i = matchInstant(sample.digest, sample.shownAt, 1000);
    if (i >= 0) matched += 1;
    else console.log('  the canvas at ' + (sample.at / 1000).toFixed(2) + ' s is no capture picture near ' + (sample.shownAt / 1000).toFixed(2) + ' s');
    last = {sample, instant: i};
  }
  return {matched, last};
}

async function whole(page) {
  await page.goto(url + '/index.html');
  const waiting = await waitFor(page, 'the click-to-start screen', (s) => s.state === 'waiting', 30000);
  if (!waiting) return;
  check(waiting.console === '', 'nothing printed before the start: ' + JSON.stringify(waiting.console));
  const start = await look(page);
  check(start.scale === '1280px', 'the canvas at twice its size in a 1400x1000 window (' + start.scale + ')');
  await page.click('#screen');
  const playing = await waitFor(page, 'the opening picture', (s) => s.opening >= 0, 10000);
  if (!playing) return;

  // Fixed instants: every 4.5 s for the first minute, then every 20 s.
  const instants = [];
  for (let t = 1500; t <= 60000; t += 4500) instants.push(t);
  instants.push(60500);
  const first = await samplePictures(page, instants);
  check(first.matched === instants.length, first.matched + ' of ' + instants.length + ' canvas pictures of the first minute are the capture\'s');
  if (first.last && first.last.instant >= 0) {
    const drift = first.last.instant * 20 - first.last.sample.shownAt;
    check(Math.abs(drift) <= 0.01 * first.last.sample.shownAt,
      'pace over the first minute: the picture of ' + (first.last.instant * 20 / 1000).toFixed(2) +
      ' s of the show shown at ' + (first.last.sample.shownAt / 1000).toFixed(2) + ' s');
  }
  const later = [];
  for (let t = 80000; t < kShowMs - 5000; t += 20000) later.push(t);
  const rest = await samplePictures(page, later);
  check(rest.matched === later.length, rest.matched + ' of ' + later.length + ' canvas pictures after the first minute are the capture\'s');

  const end = await waitFor(page, 'the end of the show', (s) => s.state === 'ended', kShowMs + 60000);
  if (!end) return;
  check(end.status === 0, 'exit status ' + end.status);
  check(end.console === '2  0', 'the page shows the counts: ' + JSON.stringify(end.console));
  const length = end.lastPicture - end.opening;
  check(Math.abs(length - kShowMs) <= 0.01 * kShowMs, 'the show lasted ' + (length / 1000).toFixed(2) + ' s');

  // The sound: the worklet's reports, half a second each.
  const reports = end.audio;
  const musicFrom = end.opening + capture.musicMs;
  const heard = reports.filter((r) => r.played > 0);
  const peak = Math.max(0, ...reports.map((r) => r.peak));
  check(peak > 1000, 'the music is not silent (peak ' + peak + ')');
  let got = 0, n = 0;
  for (const r of reports) { got += r.rms * r.rms * r.frames; n += r.frames; }
  let want = 0, m = 0;
  const firstS = Math.ceil(capture.musicMs / 1000), lastS = Math.floor(length / 1000);
  for (let s = firstS; s < lastS; ++s) if (capture.levels[s] !== undefined) { want += capture.levels[s] ** 2; m += 1; }
  // The worklet's reports span the music and the silence before it; libxmp's seconds only the
  // music: both as energy over the same show time.
  const pageRms = Math.sqrt(got / Math.max(1, n) * (heard.length ? (n / 44100) / ((length - capture.musicMs) / 1000) : 1));
  const xmpRms = Math.sqrt(want / Math.max(1, m));
  check(pageRms > 0.7 * xmpRms && pageRms < 1.4 * xmpRms,
    'the music at ' + (pageRms / xmpRms).toFixed(2) + ' of libxmp\'s level (' + pageRms.toFixed(0) + ' against ' + xmpRms.toFixed(0) + ')');
  const late = end.soundStart - musicFrom;
  check(end.soundStart > 0 && Math.abs(late) <= 50,
    'the music starts ' + late.toFixed(0) + ' ms from the first scene\'s start');
  const starved = reports.length ? reports[reports.length - 1].starved / 44.1 : 0;
  const audioMs = reports.length ? reports[reports.length - 1].played / 44.1 : 0;
  const behind = (end.lastPicture - end.soundStart) - audioMs;
  check(starved <= 50, 'the music waited ' + starved.toFixed(0) + ' ms for the mixer');
  console.log('  sound played ' + (audioMs / 1000).toFixed(2) + ' s to the last picture\'s ' +
    ((end.lastPicture - end.soundStart) / 1000).toFixed(2) + ' s (' + behind.toFixed(0) + ' ms)');
}

async function escape(page) {
  await page.goto(url + '/index.html');
  if (!await waitFor(page, 'the click-to-start screen', (s) => s.state === 'waiting', 30000)) return;
  await page.keyboard.press('Space');
  if (!await waitFor(page, 'the opening picture', (s) => s.opening >= 0, 10000)) return;
  await sleep(3000);
  const before = await look(page);
  check(matchInstant(before.digest, before.shownAt, 1000) >= 0, 'the canvas at ' + (before.at / 1000).toFixed(2) + ' s is the capture\'s');
  await page.keyboard.down('Escape');
  const t = Date.now();
  const end = await waitFor(page, 'the end on Escape', (s) => s.state === 'ended', 2000);
  await page.keyboard.up('Escape');
  if (!end) return;
  check(end.status === 1, 'Escape ends it with status ' + end.status + ' after ' + (Date.now() - t) + ' ms');
  check(end.console === '', 'nothing printed: ' + JSON.stringify(end.console));
  const hidden = await page.evaluate(() => document.getElementById('screen').style.visibility);
  check(hidden === 'hidden', 'the canvas is gone');
}

async function fromDisk(page) {
  await page.goto('file://' + path.resolve(dir, 'invitation.html'));
  if (!await waitFor(page, 'the click-to-start screen from disk', (s) => s.state === 'waiting', 30000)) return;
  await page.click('#screen');
  if (!await waitFor(page, 'the opening picture', (s) => s.opening >= 0, 10000)) return;
  const {matched} = await samplePictures(page, [1000, 2500, 4000]);
  check(matched === 3, matched + ' of 3 canvas pictures of the single-file page are the capture\'s');
  const s = await state(page);
  check(s.audio.length > 0 && s.audio.some((r) => r.played > 0), 'the single-file page plays its sound');
  await page.keyboard.press('Escape');
}

let url = '';
(async () => {
  const server = await serve(dir);
  url = 'http://127.0.0.1:' + server.address().port;
  const {browser, profile} = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1400, height: 1000});
    page.on('pageerror', (e) => check(false, 'page error: ' + e.message));
    await ({whole, escape, file: fromDisk})[which](page);
  } catch (e) {
    check(false, String(e && e.stack || e));
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  console.log(which + ': ' + (failures ? failures + ' failed' : 'passed'));
  process.exit(failures ? 1 : 0);
})();
