// The page's build of the show, played whole under node on a virtual clock (every sleep of the
// program advances it by exactly the time slept): each 20 ms instant's picture must be the Linux
// capture's, the tune must come through the library's mixer as libxmp renders it, sample by
// sample, and the show must end with status 0, having printed the two counts and nothing else.
//
//   node whole_show_node.js BUILD_WEB_DIR REFERENCE_DIR
// REFERENCE_DIR holds what tools/test_web.sh writes from the Linux build (reference.js).
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const reference = require('./reference.js');

const [dir, refDir] = process.argv.slice(2);
const expected = reference.load(refDir);

let failures = 0;
function check(ok, what) {
  if (!ok) {
    failures += 1;
    console.log('FAIL: ' + what);
  }
}

let now = 0;
const pictures = [];  // [page ms, 16-bit digest]
const bytes = [];
const audio = {blocks: [], frames: 0, firstAt: -1};
const rate = 44100;
const Module = {
  webClock: {virtual: true, now: () => now, advance: (ms) => { now += ms; }},
  wantDigest: true,
  onPicture: (p) => pictures.push([p.time, p.digest]),
  // The visitor's click, there from the start, and the sound playing.
  startRequested: true,
  soundDecided: true,
  webAudio: {
    leadMs: 60,
    open: (r) => r === rate,
    running: () => true,
    push: (samples) => {
      // Frame n of the mixer is meant for page time firstAt + n / rate.
      if (audio.firstAt < 0) audio.firstAt = now;
      audio.blocks.push(samples);
      audio.frames += samples.length / 2;
    },
    close: () => {},
  },
  stdout: (b) => bytes.push(b & 0xFF),
  stderr: (b) => bytes.push(b & 0xFF),
  wasmBinary: fs.readFileSync(path.join(dir, 'invitation.wasm')),
  // Where the page puts the pack it fetched.
  preRun: [(m) => m.FS.writeFile('/invitation',
    zlib.gunzipSync(fs.readFileSync(path.join(dir, 'invitation.pack'))))],
};

const started = Date.now();
// Called before the module ends the process with the show's status.
Module.onExit = (status) => {
  const seconds = (Date.now() - started) / 1000;
  check(status === 0, 'exit status ' + status + ', not 0');
  const printed = Buffer.from(bytes).toString('latin1');
  check(printed === '2  0', 'printed ' + JSON.stringify(printed) + ', not "2  0"');

  // The start screen is the first picture; the show's opening frame is the second.
  const shown = pictures.slice(1);
  const t0 = shown.length ? shown[0][0] : 0;
  let p = 0, wrong = 0, firstWrong = -1;
  for (let i = 0; i < expected.frames.length; ++i) {
    while (p + 1 < shown.length && shown[p + 1][0] - t0 <= i * 20) ++p;
    if (!shown.length || shown[p][1] !== expected.frames[i]) {
      if (firstWrong < 0) firstWrong = i;
      wrong += 1;
    }
  }
  check(expected.frames.length > 13000, 'the capture has ' + expected.frames.length + ' frames');
  check(wrong === 0, wrong + ' of ' + expected.frames.length + ' instants differ from the capture, the first at ' + firstWrong);
  const lastInstant = (expected.frames.length - 1) * 20;
  // The show ends when its last picture goes up; the capture holds that picture one instant.
  const length = now - t0;
  check(Math.ceil(length / 20) * 20 === lastInstant,
    'the show ended at ' + length + ' ms, the capture\'s last instant is ' + lastInstant + ' ms');

  // The tune through the mixer against libxmp's own rendering: its level over the first minute
  // from the first sound of each, and the instant the mixer meant that sound for.
  const mixed = new Int16Array(audio.frames * 2);
  let at = 0;
  for (const b of audio.blocks) {
    mixed.set(b, at);
    at += b.length;
  }
  const mixerFirst = reference.firstSound(mixed), tuneFirst = reference.firstSound(expected.tune);
  check(mixerFirst >= 0, 'the mixer made no sound');
  const ratio = reference.rms(mixed, mixerFirst, 60 * rate) / reference.rms(expected.tune, tuneFirst, 60 * rate);
  // Sample by sample: the mixer plays the tune's stream at its own rate, centred, at full
  // volume, so each of its samples is libxmp's scaled by the library's volume and pan tables (a
  // gain a little under one on each side), less its rounding: within 2.5 units, from the first
  // sound to where the show ends, a few milliseconds before the tune's last frame.
  const lag = mixerFirst - tuneFirst, tune = expected.tune;
  const frames = Math.min(tune.length / 2, mixed.length / 2 - lag);
  check(lag >= 0 && frames > tune.length / 2 - 0.1 * rate, 'the mixer played the tune to ' +
    (frames / rate).toFixed(2) + ' s of its ' + (tune.length / 2 / rate).toFixed(2) + ' s');
  for (const side of [0, 1]) {
    let tm = 0, tt = 0;
    for (let f = tuneFirst; f < frames; ++f) {
      tm += tune[2 * f + side] * mixed[2 * (f + lag) + side];
      tt += tune[2 * f + side] ** 2;
    }
    const gain = tm / tt;
    let off = 0, firstOff = -1, worst = 0;
    for (let f = tuneFirst; f < frames; ++f) {
      const d = Math.abs(mixed[2 * (f + lag) + side] - gain * tune[2 * f + side]);
      if (!(d <= 2.5)) {
        off += 1;
        if (firstOff < 0) firstOff = f;
      }
      if (!(d <= worst)) worst = d;
    }
    check(gain > 0.99 && gain < 1.01 && off === 0, (side ? 'right' : 'left') + ': the mixer\'s samples ' +
      gain.toFixed(4) + ' times libxmp\'s; ' + off + ' of ' + (frames - tuneFirst) +
      ' further than 2.5 units from it (the first at the tune\'s frame ' + firstOff + ', the farthest ' + worst.toFixed(2) + ')');
  }
  // The page shows each picture as late as the mixer works ahead, so that is how far the first
  // sound may lie after the pictures' time of it.
  const soundMs = audio.firstAt + mixerFirst * 1000 / rate - t0 - Module.webAudio.leadMs;
  const wantMs = expected.musicMs + tuneFirst * 1000 / rate;
  check(Math.abs(soundMs - wantMs) <= 50, 'the first sound is meant for ' + soundMs.toFixed(1) +
    ' ms of the show as seen, libxmp\'s for ' + wantMs.toFixed(1) + ' ms');

  console.log('whole show under node: ' + shown.length + ' pictures, ' +
    expected.frames.length + ' instants compared, ' + (length / 1000).toFixed(2) +
    ' s of show, music at ' + ratio.toFixed(3) + ' of libxmp\'s level, its first sound ' + (soundMs - wantMs).toFixed(1) + ' ms from libxmp\'s, in ' + seconds.toFixed(1) + ' s');
  process.exit(failures ? 1 : 0);
};
require(path.resolve(dir, 'invitation.js'))(Module);
