// The page in Debian's headless Chromium (its DevTools protocol) and Firefox (WebDriver BiDi):
//   node page_browser.js BROWSER CASE BUILD_WEB_DIR REFERENCE_DIR
// BROWSER is chromium or firefox; CASE one of
//   whole    the served page, started with a click, played to its end
//   stretch  the same for the first scenes, then Escape (how long: STRETCH_S, default 75)
//   escape   the served page, started with a key; Escape held ends it at once with status 1
//   file     the single-file page opened from disk, clicked, with its sound
//   silent   no sound device: the show starts on the click in silence and says so
//   pack     the pack missing from the server or damaged on the way: the show refuses it
// whole and stretch hold the page to the capture as seen and heard from outside it: a watcher in
// the page digests the canvas at every display frame (what reached it, when), and the music is
// recorded from the sound server's sink the browser plays into (sound_server.js). The pictures
// must be the capture's, at its pace and length within 0.5%, every scene must start on the
// canvas within 50 ms of its section of the tune as recorded, and the music must be libxmp's.
// REFERENCE_DIR holds what tools/test_web.sh writes from the Linux build (reference.js).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {serve} = require('./static_server.js');
const puppeteer = require('puppeteer-core');

const reference = require('./reference.js');
const soundServer = require('./sound_server.js');

const [browserName, which, dir, refDir] = process.argv.slice(2);
const ref = reference.load(refDir);
const rate = soundServer.rate;
const firstInstant = 0;
const lastInstant = ref.frames.length - 1;
// The capture's last change of picture: the show holds its last picture to its end.
let lastChange = lastInstant;
while (lastChange > 0 && ref.frames[lastChange - 1] === ref.frames[lastChange]) --lastChange;

let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok:   ' : 'FAIL: ') + what);
  if (!ok) failures += 1;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function launch(env) {
  if (browserName === 'firefox') {
    // Puppeteer speaks WebDriver BiDi to Firefox; the browser is Debian's, not a download.
    return {browser: await puppeteer.launch({browser: 'firefox', executablePath: '/usr/bin/firefox-esr',
      headless: true, env, args: ['--width=1400', '--height=1000']}), profile: null};
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'invitation-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium', env,
    headless: false,  // the flag is among the arguments, as given
    ignoreDefaultArgs: ['--enable-automation'],
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--user-data-dir=' + profile, '--window-size=1400,1000'],
  });
  return {browser, profile};
}

const state = (page) => page.evaluate(() => ({
  state: invitation.state, status: invitation.status, console: invitation.console,
  soundDelay: invitation.soundDelay, scenes: invitation.scenes, now: performance.now(),
  startedAt: invitation.startedAt, opening: invitation.opening,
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
    await sleep(100);
  }
}

// Runs in the page: at every display frame, the canvas's pixels turned back to the show's 16 bits
// (the library widens 5 and 6 bits keeping them as the top bits) and digested as show-capture
// --digests does (FNV-1a 64 over the pixels, row by row); a change is logged with its time, and
// so is the canvas's going. The test's own eyes: nothing of the page's code is used.
function watchCanvas() {
  const c = document.getElementById('screen');
  const context = c.getContext('2d');
  const log = [];
  let last = null;
  const digest = (from = context) => {
    const bytes = from.getImageData(0, 0, c.width, c.height).data;
    const pixels = new Uint32Array(bytes.buffer, bytes.byteOffset, bytes.length >> 2);
    // The 64-bit state in halves and integer arithmetic only: the prime is 2^40 + 0x1b3, and the
    // low half times 0x1b3 is taken in 16-bit limbs. A display frame's budget must stay the page's.
    let hi = 0xcbf29ce4 | 0, lo = 0x84222325 | 0;
    for (let i = 0; i < pixels.length; ++i) {
      const v = pixels[i];  // red, green, blue, alpha from the lowest byte up
      lo ^= (v & 0xf8) << 8 | (v >>> 5) & 0x7e0 | (v >>> 19) & 0x1f;
      const low = Math.imul(lo & 0xffff, 0x1b3), high = Math.imul(lo >>> 16, 0x1b3);
      const middle = (low >>> 16) + (high & 0xffff);
      hi = (middle >>> 16) + (high >>> 16) + Math.imul(hi, 0x1b3) + (lo << 8) | 0;
      lo = middle << 16 | low & 0xffff;
    }
    return ('0000000' + (hi >>> 0).toString(16)).slice(-8) + ('0000000' + (lo >>> 0).toString(16)).slice(-8);
  };
  const tick = () => {
    // Dated when the canvas is read: what it shows then was put there before.
    const now = performance.now();
    const d = c.style.visibility === 'hidden' ? 'hidden' : digest();
    if (d !== last) log.push([now, d]);
    last = d;
    if (window.canvasWatch.on) requestAnimationFrame(tick);
  };
  const empty = document.createElement('canvas');
  empty.width = c.width;
  empty.height = c.height;
  window.canvasWatch = {log, on: true, digest, blank: digest(empty.getContext('2d')), pressedAt: -1};
  // When the visitor's press reached the page (the driver's round trips before it under a
  // loaded machine are no part of the page's delay).
  for (const type of ['pointerdown', 'keydown'])
    addEventListener(type, (e) => { if (canvasWatch.pressedAt < 0) canvasWatch.pressedAt = e.timeStamp; }, true);
  tick();
}

// Starts the watcher once the page waits for its visitor; the start screen must be on the canvas.
// The watcher goes in as a script of the page's own: Firefox runs a function the driver evaluates
// ten to twenty times slower (40 ms a digest), which would leave the page no time of its own.
async function watchStartScreen(page, what) {
  await page.addScriptTag({content: '(' + watchCanvas + ')();'});
  const w = await page.evaluate(() => ({first: canvasWatch.log[0], blank: canvasWatch.blank,
    visible: document.getElementById('screen').style.visibility}));
  check(w.first && w.first[1] !== w.blank && w.visible === 'visible', what + ': the start screen is on the canvas when the page waits');
}

// Page time at which the press that started the show reached the page.
async function pressed(page) {
  const at = await page.evaluate(() => canvasWatch.pressedAt);
  check(at >= 0, 'the press reached the page');
  return at;
}

// Node's clock minus the page's, from the closest of a few round trips.
async function clockOffset(page) {
  let best = null;
  for (let i = 0; i < 5; ++i) {
    const before = soundServer.now();
    const pageNow = await page.evaluate(() => performance.now());
    const after = soundServer.now();
    if (!best || after - before < best.trip) best = {trip: after - before, offset: (before + after) / 2 - pageNow};
  }
  return best.offset;
}

// The watcher's log against the capture: each picture that reached the canvas placed at the
// capture's instant that has it, nearest to where the show had got to. The show's opening frame
// goes up at once and stays while the first scene gets its music ready, which takes the capture
// no time: it is not placed, `opening` is when it reached the canvas.
function placePictures(log, after) {
  const placed = [];  // [page time, instant]
  const foreign = [];
  let opening = -1;
  let lead = null;    // page time minus show time of the latest placed picture
  for (const [t, d] of log) {
    // The start screen stays until the show's first picture.
    if (t < after || d === 'hidden' || (lead === null && d === log[0][1])) continue;
    if (lead === null && d === ref.frames[0]) {
      if (opening < 0) opening = t;
      continue;
    }
    let best = -1;
    const guess = lead === null ? 0 : (t - lead) / 20;
    const span = lead === null ? 100 : 50;  // the first within 2 s of the start, then within 1 s
    for (let i = Math.max(firstInstant, Math.floor(guess - span)); i <= Math.min(lastInstant, Math.ceil(guess + span)); ++i)
      if (ref.frames[i] === d && (best < 0 || Math.abs(i - guess) < Math.abs(best - guess))) best = i;
    // After a pause (a hidden tab) the show goes on from elsewhere: the nearest anywhere.
    for (let i = firstInstant; best < 0 && lead !== null && i <= lastInstant; ++i)
      if (ref.frames[i] === d && (best < 0 || Math.abs(i - guess) < Math.abs(best - guess))) best = i;
    for (let i = best; best >= 0 && i <= lastInstant; ++i)
      if (ref.frames[i] === d && Math.abs(i - guess) < Math.abs(best - guess)) best = i;
    if (best < 0) {
      foreign.push(t);
      continue;
    }
    placed.push([t, best]);
    lead = t - best * 20;
  }
  return {placed, foreign, opening};
}

// The pictures placed against the capture's own changes of picture over the instants they span:
// a canvas that skipped or froze shows fewer. Returns a line for a check and whether it holds:
// at least `showMs` of the show seen, and 80% of the capture's changes (the watcher looks once a
// display frame, so two changes within one are seen as one).
function seenEnough(placed, foreign, showMs, what) {
  const from = placed.length ? placed[0][1] : 0, to = placed.length ? placed[placed.length - 1][1] : 0;
  let changes = 1;
  for (let i = from + 1; i <= to; ++i) if (ref.frames[i] !== ref.frames[i - 1]) changes += 1;
  const ok = placed.length > 0 && (to - from) * 20 >= showMs && placed.length >= 0.8 * changes && foreign.length === 0;
  check(ok, what + ': ' + placed.length + ' pictures on the canvas are the capture\'s (of its ' + changes +
    ' over ' + ((to - from) / 50).toFixed(1) + ' s), ' + foreign.length + ' are not');
  return ok;
}

// When each scene's start reached the canvas: the first picture of the scene that differs from
// the last scene's last pictures, less its place in the scene. Only pictures placed within the
// scene's first two seconds count (a scene may show a picture seen long before).
function sceneStarts(placed) {
  const starts = [];
  for (let k = 1; k < ref.scenes.length; ++k) {
    const s = Math.round(ref.scenes[k] / 20);
    const before = new Set(ref.frames.slice(Math.max(0, s - 25), s));
    const first = new Map();
    for (let j = s; j < Math.min(s + 100, ref.frames.length); ++j)
      if (!before.has(ref.frames[j]) && !first.has(ref.frames[j])) first.set(ref.frames[j], j);
    let seen = null;
    for (const [t, i] of placed) {
      if (i < s || i >= s + 100 || !first.has(ref.frames[i])) continue;
      seen = t - (first.get(ref.frames[i]) * 20 - ref.scenes[k]);
      break;
    }
    starts.push([k, seen]);
  }
  return starts;
}

// Plays the served page from a click for `ms` (or to its end), watched and recorded.
async function watchedRun(page, sound, ms) {
  await page.goto(url + '/index.html');
  const waiting = await waitFor(page, 'the click-to-start screen', (s) => s.state === 'waiting', 30000);
  if (!waiting) return;
  check(waiting.console === '', 'nothing printed before the start: ' + JSON.stringify(waiting.console));
  const size = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect().width);
  check(size === 1280, 'the canvas at twice its size in a 1400x1000 window (' + size + ' px)');
  await watchStartScreen(page, 'the served page');
  const stopRecording = sound.record();
  await sleep(500);
  await page.click('#screen');
  const clickAt = await pressed(page);
  const to = ms ? Date.now() + ms : Infinity;
  for (;;) {
    const s = await state(page);
    if (s.state === 'ended' || Date.now() >= to) break;
    await sleep(500);
  }
  if (ms) {
    await page.keyboard.down('Escape');
    if (await waitFor(page, 'the end on Escape', (s) => s.state === 'ended', 2000))
      check((await state(page)).status === 1, 'Escape ends the stretch with status 1');
    await page.keyboard.up('Escape');
  }
  await sleep(300);
  const offset = await clockOffset(page);
  const recording = await stopRecording();
  const end = await page.evaluate(() => {
    canvasWatch.on = false;
    return {log: canvasWatch.log, status: invitation.status, console: invitation.console,
      soundDelay: invitation.soundDelay, made: invitation.scenes, delays: invitation.delays,
      audio: invitation.audio.length ? invitation.audio[invitation.audio.length - 1] : null};
  });
  return {clickAt, offset, recording, end, ms};
}

function judge(run, whole) {
  const {clickAt, offset, recording, end} = run;
  if (whole) {
    check(end.status === 0, 'exit status ' + end.status);
    check(end.console === '2  0', 'the page shows the counts: ' + JSON.stringify(end.console));
  }
  const {placed, foreign, opening} = placePictures(end.log, clickAt);
  const lastSeen = placed.length ? placed[placed.length - 1][1] : 0;
  seenEnough(placed, foreign, whole ? lastChange * 20 - 1000 : run.ms - 10000, 'up to the capture\'s instant ' + lastSeen);
  if (foreign.length) console.log('  the first picture not the capture\'s ' + (foreign[0] - clickAt).toFixed(0) + ' ms after the click');
  if (placed.length < 2) return;
  check(opening >= 0 && opening - clickAt < 1000, 'the show\'s first picture on the canvas ' +
    (opening - clickAt).toFixed(0) + ' ms after the click, the first scene\'s ' + (placed[0][0] - clickAt).toFixed(0) + ' ms');
  const [t0, i0] = placed[0];
  // Pace: the show's time against the page's from its first picture to the last of the first
  // minute (or of the stretch), as a person watching would time it.
  const minute = placed.filter(([, i]) => i * 20 <= 60000);
  const [t1, i1] = minute[minute.length - 1];
  const pace = (t1 - t0) / ((i1 - i0) * 20);
  check(Math.abs(pace - 1) <= 0.005, 'pace over the first ' + ((i1 - i0) / 50).toFixed(1) + ' s: ' + pace.toFixed(4));
  if (whole) {
    const hidden = end.log.find(([, d]) => d === 'hidden');
    const length = hidden ? hidden[0] - (t0 - i0 * 20) : NaN;
    const want = lastInstant * 20;
    check(Math.abs(length - want) <= 0.005 * want, 'the show lasted ' + (length / 1000).toFixed(2) +
      ' s on the canvas, the capture ' + (want / 1000).toFixed(2) + ' s');
  }

  // The music as recorded against libxmp's rendering. The page time of a recorded frame:
  const tune = ref.tune, tuneFirst = reference.firstSound(tune);
  const rec = recording.samples;
  const recPage = (frame) => recording.startMs + frame * 1000 / rate - offset;
  const recFrame = (pageMs) => Math.round((pageMs + offset - recording.startMs) * rate / 1000);
  const recFirst = reference.firstSound(rec);
  check(recFirst >= 0 && recPage(recFirst) > clickAt, 'silent before the click; the music heard ' +
    (recFirst >= 0 ? (recPage(recFirst) - clickAt).toFixed(0) + ' ms after it' : 'never'));
  if (recFirst < 0) return;
  const heardFrames = rec.length / 2 - recFirst;
  const span = Math.min(heardFrames, tune.length / 2 - tuneFirst) - rate;
  const level = reference.rms(rec, recFirst, span) / reference.rms(tune, tuneFirst, span);
  check(span > (whole ? 200 : 30) * rate && level > 0.97 && level < 1.03, 'the music at ' + level.toFixed(3) +
    ' of libxmp\'s level over ' + (span / rate).toFixed(0) + ' s');

  // In step: where the tune is in the recording when each scene's start reaches the canvas,
  // against the scene's section of the tune. Every scene on the canvas is compared.
  // A stretch compares the scenes that started two seconds before its last picture.
  const starts = sceneStarts(placed).filter(([k]) => whole || ref.scenes[k] + 2000 < lastSeen * 20);
  const offsets = [];
  let compared = 0, worst = 0, worstScene = 0;
  for (const [k, t] of starts) {
    let off = NaN;
    if (t !== null && k > 1) {
      const at = recFrame(t);
      const want = Math.round((ref.scenes[k] - ref.musicMs) * rate / 1000);
      const place = soundServer.tunePlace(rec, at, tune, want, Math.round(0.5 * rate));
      if (place.frame >= 0 && place.error < 0.01) off = (place.frame - want) * 1000 / rate;
    } else if (k === 1 && t !== null) {
      // The tune's first sound, against the first scene's start.
      off = recPage(recFirst) - (t + tuneFirst * 1000 / rate);
    }
    offsets.push(k + ':' + (Number.isFinite(off) ? off.toFixed(0) : 'none'));
    if (Number.isFinite(off)) compared += 1;
    if (!(Math.abs(off) <= Math.abs(worst))) { worst = off; worstScene = k; }
  }
  console.log('  the tune heard at each scene\'s start on the canvas, against its section (ms): ' + offsets.join(' '));
  const wanted = whole ? 14 : starts.length;
  check(compared === wanted && wanted > 1 && Math.abs(worst) <= 50,
    compared + ' of ' + wanted + ' scene starts compared with the tune as heard, all within 50 ms (the farthest: scene ' + worstScene + ', ' +
    (Number.isFinite(worst) ? worst.toFixed(0) + ' ms' : 'not found') + ')');
  // What the page held its pictures back by, and what reached the canvas.
  const shown = new Map(starts);
  const held = end.made.filter(([k]) => shown.get(k)).map(([k, t]) => (shown.get(k) - t).toFixed(0));
  if (end.audio) console.log('  the worklet: ' + end.audio.played + ' frames played, ' + end.audio.starved + ' starved, ' + end.audio.cut + ' cut');
  const every = Math.max(1, Math.floor(end.delays.length / 12));
  console.log('  the sound\'s delay (s after the click: ms): ' + end.delays.filter((_, j) => j % every === 0)
    .map(([t, d]) => ((t - clickAt) / 1000).toFixed(0) + ':' + d.toFixed(0)).join(' '));
  console.log('  the page held its pictures ' + end.soundDelay.toFixed(0) + ' ms for the sound; scene starts reached the canvas ' +
    held.join(' ') + ' ms after the show made them');
}

async function escape(page) {
  await page.goto(url + '/index.html');
  if (!await waitFor(page, 'the click-to-start screen', (s) => s.state === 'waiting', 30000)) return;
  await watchStartScreen(page, 'a key');
  await page.keyboard.press('Enter');
  const pressedAt = await pressed(page);
  if (!await waitFor(page, 'the show started', (s) => s.opening >= 0, 5000)) return;
  await sleep(3000);
  const {placed, foreign} = placePictures(await page.evaluate(() => canvasWatch.log), pressedAt);
  seenEnough(placed, foreign, 1000, 'a key starts it');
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

async function fromDisk(page, sound) {
  await page.goto('file://' + path.resolve(dir, 'invitation.html'));
  if (!await waitFor(page, 'the click-to-start screen from disk', (s) => s.state === 'waiting', 30000)) return;
  await watchStartScreen(page, 'from disk');
  const stopRecording = sound.record();
  await page.click('#screen');
  const clickAt = await pressed(page);
  await sleep(5000);
  const {placed, foreign} = placePictures(await page.evaluate(() => canvasWatch.log), clickAt);
  seenEnough(placed, foreign, 2000, 'the single-file page');
  await page.keyboard.press('Escape');
  const {samples} = await stopRecording();
  const first = reference.firstSound(samples);
  check(first >= 0, 'the single-file page plays its music into the sound device');
}

// No sound device (the browser is pointed at no sound server), or none the page can use.
async function silent(page) {
  await page.goto(url + '/index.html');
  if (!await waitFor(page, 'the click-to-start screen', (s) => s.state === 'waiting', 30000)) return;
  await watchStartScreen(page, 'no sound');
  await page.click('#screen');
  const clickAt = await pressed(page);
  await sleep(12000);
  const s = await state(page);
  const {placed, foreign, opening} = placePictures(await page.evaluate(() => canvasWatch.log), clickAt);
  seenEnough(placed, foreign, 10000, 'in silence');
  if (placed.length < 2) return;
  const [t0, i0] = placed[0], [t1, i1] = placed[placed.length - 1];
  check(opening >= 0 && opening - clickAt <= 1000 && t0 - clickAt <= 1000, 'the first picture ' +
    (opening - clickAt).toFixed(0) + ' ms after the click, the first scene\'s ' + (t0 - clickAt).toFixed(0) + ' ms');
  const pace = (t1 - t0) / ((i1 - i0) * 20);
  check(Math.abs(pace - 1) <= 0.005, 'pace in silence over ' + ((t1 - t0) / 1000).toFixed(1) + ' s: ' + pace.toFixed(4));
  check(s.console === 'b\xe4\xe4\xe4p, de bidde knas med ditt ljudkort\n',
    'the page says there is no sound in one line: ' + JSON.stringify(s.console));
  const shownLine = await page.evaluate(() => {
    const r = document.getElementById('console').getBoundingClientRect();
    return {top: r.top, height: r.height, lines: document.getElementById('console').innerText.trim().split('\n').length};
  });
  check(shownLine.lines === 1 && shownLine.top === 0, 'the line at the top of the page (' + JSON.stringify(shownLine) + ')');
  await page.keyboard.press('Escape');
}

// What the server answers in place of the built files (static_server.js).
const served = {};

// The pack missing from the server, or changed on the way: the show refuses to start, with its
// own message and status 2 as the native show, after the page's line on a file that is missing.
async function pack(page) {
  const stored = zlib.gunzipSync(fs.readFileSync(path.join(dir, 'invitation.pack')));
  const changed = Buffer.from(stored);
  changed[changed.length >> 1] ^= 0x10;
  const refusal = 'the resource pack appended to the executable is ';
  for (const [what, body, says] of [['missing', null, 'invitation.pack: 404 Not Found\n'],
    ['changed', zlib.gzipSync(changed), '']]) {
    served['/invitation.pack'] = body;
    await page.goto(url + '/index.html');
    const end = await waitFor(page, 'the end with the pack ' + what, (s) => s.state === 'ended', 30000);
    if (!end) continue;
    check(end.status === 2 && end.console.startsWith(says) && end.console.includes(refusal) &&
      end.console.includes(what === 'missing' ? 'missing or damaged' : 'damaged: '),
      'the pack ' + what + ': status ' + end.status + ', ' + JSON.stringify(end.console));
  }
}

// Where the tune heard is against the picture on the canvas, at each picture change in
// [from, to) (page times), in ms: the canvas's picture of instant i goes with the tune at
// i * 20 ms less the music's start.
function inStep(placed, recording, offset, from, to) {
  const tune = ref.tune, rec = recording.samples;
  const recFrame = (pageMs) => Math.round((pageMs + offset - recording.startMs) * rate / 1000);
  const out = [];
  let next = from;
  for (const [t, i] of placed) {
    if (t < next) continue;
    if (t >= to) break;
    const want = Math.round((i * 20 - ref.musicMs) * rate / 1000);
    const place = soundServer.tunePlace(rec, recFrame(t), tune, want, Math.round(1.5 * rate), 2048);
    out.push([t, place.frame >= 0 && place.error < 0.01 ? (place.frame - want) * 1000 / rate : NaN]);
    next = t + 250;
  }
  return out;
}

// The tab hidden for 10 s (another tab in front) and shown again: within a second pictures and
// music are in step again. The page pauses both while hidden.
async function hidden(page, sound, browser) {
  // The other tab is opened before the show starts: Firefox, its main thread busy with the show,
  // at times never finishes opening one (the driver's call timed out after three minutes).
  const other = await browser.newPage();
  await page.bringToFront();
  await page.goto(url + '/index.html');
  if (!await waitFor(page, 'the click-to-start screen', (s) => s.state === 'waiting', 30000)) return;
  await watchStartScreen(page, 'hidden');
  const stopRecording = sound.record();
  await page.click('#screen');
  const clickAt = await pressed(page);
  await sleep(6000);
  await other.bringToFront();
  await sleep(10000);
  await page.bringToFront();
  await sleep(6000);
  const offset = await clockOffset(page);
  const recording = await stopRecording();
  const end = await page.evaluate(() => ({log: canvasWatch.log, paused: invitation.paused}));
  check(end.paused.length >= 2 && end.paused[0][1] === true && end.paused[1][1] === false,
    'the page saw itself hidden and shown: ' + JSON.stringify(end.paused));
  if (end.paused.length < 2) return;
  const back = end.paused[1][0];
  const {placed, foreign} = placePictures(end.log, clickAt);
  check(foreign.length === 0, 'every picture on the canvas is the capture\'s (' + foreign.length + ' are not)');
  const before = inStep(placed, recording, offset, back - 5000 - (back - end.paused[0][0]), end.paused[0][0] - 200);
  const after = inStep(placed, recording, offset, back + 1000, back + 5500);
  const show = (list) => list.map(([t, o]) => ((t - back) / 1000).toFixed(1) + 's:' + (Number.isFinite(o) ? o.toFixed(0) : 'none')).join(' ');
  console.log('  the tune against the pictures before hiding: ' + show(before));
  console.log('  and from a second after showing again: ' + show(after));
  // In step: at least ten measures, each within 50 ms. A sample whose stretch of recording matches
  // the tune nowhere (a click of the sound server's, say) is shown as none; two such are let pass,
  // more fail.
  const good = (list) => list.filter(([, o]) => Number.isFinite(o)).length >= 10 &&
    list.filter(([, o]) => !Number.isFinite(o)).length <= 2 &&
    list.every(([, o]) => !Number.isFinite(o) || Math.abs(o) <= 50);
  check(good(before), 'in step before the tab was hidden');
  check(good(after), 'in step again within a second of the tab being shown');
  await page.keyboard.press('Escape');
}

// The canvas's size in device pixels and its place, and how it is scaled.
const geometry = (page) => page.evaluate(() => {
  const c = document.getElementById('screen'), r = c.getBoundingClientRect(), k = devicePixelRatio;
  return {w: r.width * k, h: r.height * k, x: r.left * k, y: r.top * k, roomW: innerWidth * k,
    roomH: innerHeight * k, ratio: k, rendering: getComputedStyle(c).imageRendering};
});
// Layout is in 64ths of a CSS pixel: sizes and places read back that finely.
const near = (a, b, ratio = 1) => Math.abs(a - b) <= ratio / 64 + 1e-6;

function checkFit(g, what) {
  const fits = g.x >= -0.01 && g.y >= -0.01 && g.x + g.w <= g.roomW + 0.01 && g.y + g.h <= g.roomH + 0.01;
  const aspect = Math.abs(g.w * 3 - g.h * 4) <= 4;
  const multiple = Math.round(g.w / 640);
  const whole = multiple >= 1 && near(g.w, 640 * multiple, g.ratio) && near(g.h, 480 * multiple, g.ratio);
  const largest = g.w >= g.roomW - 4 || g.h >= g.roomH - 3;
  const onPixels = [g.x, g.y, g.w, g.h].every((v) => near(v, Math.round(v), g.ratio));
  check(fits && aspect && (whole || largest) && onPixels && g.rendering !== 'auto',
    what + ': the canvas ' + g.w.toFixed(2) + 'x' + g.h.toFixed(2) + ' device pixels at ' + g.x.toFixed(2) + ',' +
    g.y.toFixed(2) + ' in ' + g.roomW + 'x' + g.roomH + (whole ? ', ' + multiple + ' times the show' : ', the largest that fits') +
    ', ' + g.rendering);
  return whole;
}

// A phone in Chromium's emulation (touch, 390x844 at scale 3) in both orientations: a tap starts
// the show and its sound, the canvas fits the screen.
async function phone(page, sound) {
  for (const [w, h, name] of [[390, 844, 'portrait'], [844, 390, 'landscape']]) {
    await page.setViewport({width: w, height: h, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: w > h});
    await page.goto(url + '/index.html');
    if (!await waitFor(page, 'the tap-to-start screen', (s) => s.state === 'waiting', 30000)) return;
    checkFit(await geometry(page), name);
    await watchStartScreen(page, name);
    const stopRecording = sound.record();
    await page.tap('#screen');
    const tapAt = await pressed(page);
    await sleep(4000);
    const {placed, foreign} = placePictures(await page.evaluate(() => canvasWatch.log), tapAt);
    seenEnough(placed, foreign, 1500, name + ': a tap starts it');
    const {samples} = await stopRecording();
    check(reference.firstSound(samples) >= 0, name + ': the music plays');
  }
}

// Desktop windows at device pixel ratios 1.25 and 1.5 (Windows laptops): whole multiples of
// device pixels, on whole device pixels.
async function ratios(page) {
  for (const [k, want] of [[1, 2], [1.25, 2], [1.5, 3], [2, 4]]) {
    await page.setViewport({width: 1400, height: 1000, deviceScaleFactor: k});
    await page.goto(url + '/index.html');
    if (!await waitFor(page, 'the click-to-start screen', (s) => s.state === 'waiting', 30000)) return;
    const g = await geometry(page);
    check(checkFit(g, 'device pixel ratio ' + k) && near(g.w, 640 * want, k), 'at ratio ' + k + ', ' + want + ' device pixels to the show\'s');
  }
}

let url = '';
(async () => {
  const server = await serve(dir, served);
  url = 'http://127.0.0.1:' + server.address().port;
  // Every case but the silent one has a sound device; the silent one points the browser at a
  // server that is not there, as on a machine without sound.
  const sound = ['silent', 'ratios', 'pack'].includes(which) ? null : await soundServer.start();
  const env = sound ? sound.env : {...process.env, PULSE_SERVER: 'unix:/nonexistent/native'};
  const {browser, profile} = await launch(env);
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1400, height: 1000});
    // Both browsers play into a stand-in device of their own when no sound server answers, which
    // the page cannot tell from sound; a browser without Web Audio is the case of no sound.
    if (which === 'silent')
      await page.evaluateOnNewDocument(() => { delete window.AudioContext; });
    page.on('pageerror', (e) => check(false, 'page error: ' + e.message));
    page.on('console', (m) => { if (m.type() === 'error' || m.text().startsWith('no sound')) console.log('  page says: ' + m.text()); });
    if (which === 'whole') judge(await watchedRun(page, sound, 0), true);
    else if (which === 'stretch') judge(await watchedRun(page, sound, 1000 * +(process.env.STRETCH_S || 75)), false);
    else await ({escape, file: fromDisk, silent, hidden, phone, ratios, pack})[which](page, sound, browser);
  } catch (e) {
    check(false, String(e && e.stack || e));
  } finally {
    await browser.close();
    server.close();
    if (sound) sound.stop();
    if (profile) fs.rmSync(profile, {recursive: true, force: true});
  }
  console.log(browserName + ' ' + which + ': ' + (failures ? failures + ' failed' : 'passed'));
  process.exit(failures ? 1 : 0);
})();
