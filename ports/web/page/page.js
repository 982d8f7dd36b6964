// The page around the show: the sound's way out, the canvas's size, full screen, the click that
// starts it all, and the show's console. window.invitation tells the page's state to whoever
// looks (the tests do).
'use strict';

const invitation = {
  state: 'loading',  // loading, waiting (for the click), playing, ended
  status: null,      // the show's exit status
  console: '',       // what it printed, ISO-8859-1
  pictures: 0,       // copies to the canvas since the start
  opening: -1,       // page time of the first picture after the start
  lastPicture: -1,   // page time of the latest picture
  startedAt: -1,     // page time of the click
  audio: [],         // the worklet's reports, about two a second
  soundStart: -1,    // page time at which the first sound left the worklet
  soundStartFrame: -1,  // its frame among the mixer's frames
  heard: [],         // [page time, mixer frame heard then], about four a second
  delays: [],        // [page time, soundDelay], as each report updates it
  scenes: [],        // [scene, page time of its start]
  scenesShown: [],   // [scene, page time the canvas reached its start]
  soundDelay: 0,     // how long after the show starts a sound it is heard, in ms
  onCanvas: -1,      // page time at which the show made the picture the canvas shows
  closedAt: -1,      // page time at which the show closed its screen
};
window.invitation = invitation;

// The canvas's picture back in the show's 16-bit pixels (the library widens 5 and 6 bits by
// tables that keep them as the top bits), digested as show-capture --digests does: FNV-1a 64 over
// the pixels, row by row. What the tests compare with the Linux show's pictures.
invitation.canvasDigest = function() {
  const c = document.getElementById('screen');
  const bytes = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  // The 64-bit state in two 32-bit halves; the prime is 2^40 + 0x1b3.
  let hi = 0xcbf29ce4, lo = 0x84222325;
  for (let i = 0; i < bytes.length; i += 4) {
    lo = (lo ^ ((bytes[i] >> 3) << 11 | (bytes[i + 1] >> 2) << 5 | bytes[i + 2] >> 3)) >>> 0;
    const low = lo * 0x1b3;
    const carry = Math.floor(low / 4294967296);
    hi = (hi * 0x1b3 + carry + ((lo << 8) >>> 0)) >>> 0;
    lo = low >>> 0;
  }
  const hex = (v) => ('0000000' + v.toString(16)).slice(-8);
  return hex(hi) + hex(lo);
};

function workletUrl() {
  // The single-file page carries the worklet's code inline. Opened from disk, the page's origin
  // is opaque and a blob: URL of it cannot be loaded as the worklet's module; a data: URL can.
  const inline = document.getElementById('worklet-source');
  if (inline) return 'data:text/javascript;charset=utf-8,' + encodeURIComponent(inline.textContent);
  return 'audio_worklet.js';
}

// The library's sound driver mixes ahead of the page's clock by leadMs, enough for the page's
// busiest moments and a busy machine's pauses; the pictures are held back as long as the sound
// is found to follow (presentPicture). The worklet keeps no more than that and a margin.
let soundPlays = null;  // called at each of the worklet's reports
async function prepareSound() {
  const leadMs = 300;
  try {
    const ctx = new AudioContext({sampleRate: 44100, latencyHint: 'interactive'});
    await ctx.audioWorklet.addModule(workletUrl());
    const node = new AudioWorkletNode(ctx, 'invitation-sound',
      {numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2]});
    node.connect(ctx.destination);
    node.port.postMessage({limitFrames: Math.round((leadMs + 200) * ctx.sampleRate / 1000)});
    let mixed = 0;  // frames the mixer has made, in the worklet's numbering
    let meantBase = null;  // page time the show's doings at the mixer's frame 0 were done at
    node.port.onmessage = (e) => {
      const r = e.data;
      // Context time to the page time it is heard at, through the browser's own pairing of the
      // two clocks at the output.
      // The report has just arrived: its context time against the context's current one,
      // plus the output's latency, is when it is heard. (getOutputTimestamp would pair the two
      // clocks at the output, but headless Chromium's is not on the page's clock.)
      const heardAt = (contextTime) => performance.now() + (contextTime - ctx.currentTime +
        (ctx.outputLatency || ctx.baseLatency || 0)) * 1000;
      if (r.firstSound >= 0 && invitation.soundStart < 0) {
        invitation.soundStart = heardAt(r.firstSound);
        invitation.soundStartFrame = r.firstSoundFrame;
      }
      const heard = [heardAt(r.at), r.frame];
      invitation.heard.push(heard);
      invitation.audio.push(r);
      // How late the sound follows the show: when the frame is heard against when the show did
      // what it holds.
      if (meantBase !== null && r.played > 0) {
        invitation.soundDelay = heard[0] - (meantBase + heard[1] * 1000 / ctx.sampleRate);
        invitation.delays.push([heard[0], invitation.soundDelay]);
        if (soundPlays) soundPlays();
      }
    };
    return {
      ctx, leadMs,
      open: (rate) => rate === ctx.sampleRate,
      running: () => ctx.state === 'running',
      push: (samples, meant) => {
        if (meantBase === null) meantBase = meant - mixed * 1000 / ctx.sampleRate;
        // Counted before the transfer, which leaves the array empty.
        mixed += samples.length / 2;
        node.port.postMessage(samples, [samples.buffer]);
      },
      close: () => { ctx.close(); },
    };
  } catch (e) {
    console.warn('no sound: ' + e);
    return null;
  }
}

// The show's pictures go up as late as its sound is heard: the mixer works ahead of the page's
// clock and the browser's audio output adds its own latency, so a picture shown at once would
// come before its music.
const pictures = [];  // [due, ImageData or null, time made, scene or 0], oldest first
const spare = [];     // ImageData put up or passed over, for the next pictures: a new one of
                      // 1.2 MB every 20 ms would keep the collector busy enough to starve the sound
let presenting = null;
function presentPictures() {
  presenting = null;
  const now = performance.now();
  let latest = null;
  while (pictures.length && pictures[0][0] <= now) {
    const next = pictures.shift();
    // A scene's start is on the canvas from here, whether or not its first pictures differ
    // from the last scene's last.
    if (next[3]) {
      invitation.scenesShown.push([next[3], now]);
      continue;
    }
    if (latest) spare.push(latest[1]);
    latest = next;
  }
  if (latest) {
    const c = document.getElementById('screen');
    c.getContext('2d').putImageData(latest[1], 0, 0);
    invitation.onCanvas = latest[2];
    spare.push(latest[1]);
  }
  if (pictures.length) presenting = setTimeout(presentPictures, pictures[0][0] - now);
}
function presentPicture(rgba, w, h, time) {
  let image = spare.pop();
  if (!image || image.width !== w || image.height !== h) image = new ImageData(w, h);
  image.data.set(rgba);
  present([time + invitation.soundDelay, image, time, 0]);
}
function presentSceneStart(scene, time) {
  invitation.scenes.push([scene, time]);
  present([time + invitation.soundDelay, null, time, scene]);
}
function present(entry) {
  pictures.push(entry);
  if (!presenting) presenting = setTimeout(presentPictures, Math.max(0, pictures[0][0] - performance.now()));
}

function fitCanvas() {
  // The largest whole multiple that fits, so every pixel of the show is a square of pixels.
  const c = document.getElementById('screen');
  const k = Math.max(1, Math.floor(Math.min(innerWidth / c.width, innerHeight / c.height)));
  c.style.width = c.width * k + 'px';
  c.style.height = c.height * k + 'px';
}

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.documentElement.requestFullscreen().catch(() => {});
}

async function startInvitation() {
  const canvas = document.getElementById('screen');
  const out = document.getElementById('console');
  const sound = await prepareSound();
  // Until the worklet reports, the sound's delay as the browser states it.
  if (sound) invitation.soundDelay = sound.leadMs + (sound.ctx.outputLatency || sound.ctx.baseLatency || 0) * 1000;
  invitation.sound = () => (sound ? sound.ctx.state : 'none');
  const Module = {
    canvas,
    webAudio: sound,
    startRequested: false,
    // ISO-8859-1 bytes, one at a time.
    stdout: (b) => { invitation.console += String.fromCharCode(b & 0xFF); out.textContent = invitation.console; },
    stderr: (b) => { invitation.console += String.fromCharCode(b & 0xFF); out.textContent = invitation.console; },
    onCanvasOpen: () => { canvas.style.visibility = 'visible'; fitCanvas(); },
    onCanvasClose: () => {
      invitation.closedAt = performance.now();
      pictures.length = 0;
      spare.length = 0;
      canvas.style.visibility = 'hidden';
    },
    onScene: presentSceneStart,
    presentPicture,
    onWaitingForStart: (waiting) => {
      if (waiting) invitation.state = 'waiting';
    },
    onPicture: (p) => {
      invitation.lastPicture = p.time;
      if (invitation.startedAt < 0) return;
      if (invitation.opening < 0) invitation.opening = p.time;
      invitation.pictures += 1;
    },
    onExit: (status) => {
      invitation.status = status;
      invitation.state = 'ended';
      document.getElementById('stage').style.cursor = 'default';
    },
  };
  if (window.invitationWasm) Module.wasmBinary = window.invitationWasm;

  let starting = false;
  const start = () => {
    if (invitation.state !== 'waiting' || starting) return;
    starting = true;
    invitation.startedAt = performance.now();
    invitation.state = 'playing';
    const go = () => {
      soundPlays = null;
      Module.startRequested = true;
    };
    if (!sound) {
      go();
      return;
    }
    // The show starts once the mixer's sound is heard, with the measure of how late it follows
    // (a browser that keeps its sound off still gets the show, in silence, after a second).
    soundPlays = go;
    setTimeout(() => { if (!Module.startRequested) go(); }, 1000);
    // Browsers let sound start only here, in the visitor's own gesture.
    sound.ctx.resume();
  };
  document.getElementById('stage').addEventListener('click', start);
  addEventListener('keydown', (e) => {
    if (e.code === 'KeyF' && !e.repeat) {
      toggleFullscreen();
      return;
    }
    if (e.code !== 'Escape') start();
  });
  document.getElementById('fullscreen').addEventListener('click', (e) => {
    e.stopPropagation();
    toggleFullscreen();
  });
  addEventListener('resize', fitCanvas);
  document.addEventListener('fullscreenchange', fitCanvas);
  fitCanvas();
  createInvitation(Module);
}
