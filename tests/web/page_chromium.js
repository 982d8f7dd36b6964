// The page in Debian's headless Chromium, driven through its DevTools protocol:
//   node page_chromium.js CASE BUILD_WEB_DIR REFERENCE_DIR
// CASE is one of
//   whole   the served page, started with a click, played to its end: the canvas at fixed
//           instants shows the Linux capture's pictures, the pace over 60 s and the whole length
//           within 1%, the music audible at libxmp's level, every scene starting within 50 ms
//           of its section of the tune as heard
//   escape  the served page, started with a key; Escape held ends it at once with status 1
//   file    the single-file page opened from disk plays the capture's pictures
// REFERENCE_DIR holds what tools/test_web.sh writes from the Linux build (reference.js).
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const reference = require('./reference.js');

const [which, dir, refDir] = process.argv.slice(2);
const ref = reference.load(refDir);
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
  const to = Math.min(ref.frames.length - 1, Math.ceil((ms + windowMs) / 20));
  for (let i = from; i <= to; ++i)
    if (ref.frames[i] === digest && (best < 0 || Math.abs(i * 20 - ms) < Math.abs(best * 20 - ms)))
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

// The page's state; the sound's records, which grow all show long, only when asked for: copying
// them at every look would take the page's thread from the show.
const state = (page, records = false) => page.evaluate((records) => ({
  state: invitation.state, status: invitation.status, console: invitation.console,
  pictures: invitation.pictures, opening: invitation.opening, lastPicture: invitation.lastPicture,
  now: performance.now(), soundStart: invitation.soundStart, soundStartFrame: invitation.soundStartFrame,
  soundDelay: invitation.soundDelay, closedAt: invitation.closedAt, played: invitation.audio.some((r) => r.played > 0),
  ...(records ? {audio: invitation.audio, heard: invitation.heard, scenes: invitation.scenesShown,
    delays: invitation.delays, made: invitation.scenes} : {}),
}), records);

async function waitFor(page, what, test, ms) {
  const until = Date.now() + ms;
  for (;;) {
    const s = await state(page);
    if (test(s)) return s;
    if (Date.now() > until) {
      check(false, what + ' within ' + ms / 1000 + ' s (state ' + s.state + ', ' + await page.evaluate(() => invitation.sound()) + ')');
      return null;
    }
    await sleep(50);
  }
}

// The canvas and the show time of the picture on it, in one look.
const look = (page) => page.evaluate(() => ({
  digest: invitation.canvasDigest(), shownAt: invitation.onCanvas - invitation.opening,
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

  if (!await waitFor(page, 'the end of the show', (s) => s.state === 'ended', kShowMs + 60000)) return;
  const end = await state(page, true);
  check(end.status === 0, 'exit status ' + end.status);
  check(end.console === '2  0', 'the page shows the counts: ' + JSON.stringify(end.console));
  // The last scene's last pictures may not change, so its end is when the show closes its screen.
  const length = end.closedAt - end.opening;
  check(Math.abs(length - kShowMs) <= 0.01 * kShowMs, 'the show lasted ' + (length / 1000).toFixed(2) + ' s');

  // The sound: the worklet's reports, half a second each, against libxmp's rendering.
  const reports = end.audio;
  const peak = Math.max(0, ...reports.map((r) => r.peak));
  check(peak > 1000, 'the music is not silent (peak ' + peak + ')');
  const rate = 44100, tuneFirst = reference.firstSound(ref.tune);
  // The reports wholly inside the music, and libxmp's level over the same stretch of the tune
  // (the worklet numbers the mixer's frames; upTo follows the last it played).
  const inTune = reports.filter((r) => end.soundStartFrame >= 0 && r.upTo - r.frames > end.soundStartFrame);
  let got = 0, n = 0;
  for (const r of inTune) { got += r.rms * r.rms * r.frames; n += r.frames; }
  const from = inTune.length ? inTune[0].upTo - inTune[0].frames - end.soundStartFrame : 0;
  const pageRms = Math.sqrt(got / Math.max(1, n));
  const xmpRms = reference.rms(ref.tune, tuneFirst + from, n);
  check(n > 200 * rate && pageRms > 0.85 * xmpRms && pageRms < 1.15 * xmpRms,
    'the music at ' + (pageRms / xmpRms).toFixed(3) + ' of libxmp\'s level over ' + (n / rate).toFixed(0) + ' s');
  const lastReport = reports.length ? reports[reports.length - 1] : {starved: 0, cut: 0};
  const starved = lastReport.starved / 44.1;
  const waits = [];
  for (let i = 1; i < reports.length; ++i) {
    const ms = (reports[i].starved - reports[i - 1].starved) / 44.1;
    if (ms > 0) waits.push(((end.heard[i][0] - end.opening) / 1000).toFixed(1) + ' s: ' + ms.toFixed(0) + ' ms');
  }
  check(starved <= 50, 'the music waited ' + starved.toFixed(0) + ' ms for the mixer' +
    (waits.length ? ' (' + waits.join(', ') + ')' : ''));
  const delays = end.delays.map((d) => d[1]);
  console.log('  the sound followed the show by ' + Math.min(...delays).toFixed(0) + ' to ' +
    Math.max(...delays).toFixed(0) + ' ms; ' + (lastReport.cut / 44.1).toFixed(0) +
    ' ms of it cut from an overlong queue');

  // In step: when each scene's first picture reaches the canvas, the tune heard must be at that
  // scene's place in it. The mixer's frame heard at a page time comes from the nearest of the
  // worklet's reports.
  const heardTuneMs = (time) => {
    let best = null;
    for (const h of end.heard) if (!best || Math.abs(h[0] - time) < Math.abs(best[0] - time)) best = h;
    const frame = best[1] + (time - best[0]) * rate / 1000;
    return (frame - end.soundStartFrame + tuneFirst) * 1000 / rate;
  };
  let worst = 0, worstScene = 0;
  const offsets = [];
  check(end.scenes.length === 14, end.scenes.length + ' scene starts seen');
  for (const [scene, time] of end.scenes) {
    if (scene === 1 || end.soundStartFrame < 0 || !end.heard.length) continue;
    const off = heardTuneMs(time) - (ref.scenes[scene] - ref.musicMs);
    offsets.push(scene + ':' + off.toFixed(0));
    if (Math.abs(off) >= Math.abs(worst)) { worst = off; worstScene = scene; }
  }
  console.log('  the tune heard at each scene\'s start, against its section (ms): ' + offsets.join(' '));
  // Where the show itself fell behind its clock (a frame that took longer than its time).
  console.log('  the show\'s own scene starts against the capture\'s (ms): ' + end.made.map(([k, t]) =>
    k + ':' + (t - end.made[0][1] - (ref.scenes[k] - ref.scenes[1])).toFixed(0)).join(' '));
  console.log('  scenes on the page (s): ' + end.scenes.map(([k, t]) => k + ':' + ((t - end.scenes[0][1]) / 1000).toFixed(2)).join(' '));
  check(end.soundStartFrame >= 0 && Math.abs(worst) <= 50,
    'every scene starts within 50 ms of its section of the tune (the farthest: scene ' + worstScene + ', ' + worst.toFixed(0) + ' ms; the pictures ' + end.soundDelay.toFixed(0) + ' ms behind the show for the sound)');
  const late = end.soundStart - (end.scenes.length ? end.scenes[0][1] : 0) - tuneFirst * 1000 / rate;
  check(end.soundStart > 0 && Math.abs(late) <= 50,
    'the music starts ' + late.toFixed(0) + ' ms from the first scene\'s start');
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
  check(s.played, 'the single-file page plays its sound (audio ' + await page.evaluate(() => invitation.sound()) + ')');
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
    page.on('console', (m) => { if (m.type() === 'error' || m.text().startsWith('no sound')) console.log('  page says: ' + m.text()); });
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
