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
  soundDecidedAt: -1,  // page time the music was let start (the sound heard, or given up)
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

// The show's clock: the page's, stopped while the page is hidden. Browsers slow a hidden page's
// timers to a crawl while its sound may play on, so a show left running there would come back
// with its pictures seconds behind its music. Like a video player it pauses, pictures and sound
// together, and goes on where it was when it is seen again.
let pausedAt = -1, pausedFor = 0;
const showClock = () => (pausedAt >= 0 ? pausedAt : performance.now()) - pausedFor;
invitation.paused = [];  // [page time, hidden or seen again]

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
      const heardAt = (contextTime) => showClock() + (contextTime - ctx.currentTime +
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
    let given_up = false;
    return {
      ctx, leadMs,
      open: (rate) => rate === ctx.sampleRate,
      // Once the page has given up on it, a context that starts late stays unheard: its music
      // would begin from the tune's start wherever the pictures are.
      running: () => !given_up && ctx.state === 'running',
      giveUp: () => {
        given_up = true;
        if (ctx.state !== 'closed') ctx.close().catch(() => {});
      },
      push: (samples, meant) => {
        if (meantBase === null) meantBase = meant - mixed * 1000 / ctx.sampleRate;
        // Counted before the transfer, which leaves the array empty.
        mixed += samples.length / 2;
        node.port.postMessage(samples, [samples.buffer]);
      },
      close: () => { if (ctx.state !== 'closed') ctx.close().catch(() => {}); },
      // The output keeps running, playing silence: one stopped and started again comes back
      // with another latency than the one it states.
      hold: (on) => node.port.postMessage({hold: on}),
    };
  } catch (e) {
    console.warn('no sound: ' + e);
    return null;
  }
}

// The show's pictures go up as late as its sound is heard: the mixer works ahead of the page's
// clock and the browser's audio output adds its own latency, so a picture shown at once would
// come before its music. Each is held by the delay as last measured when its time comes, so that
// when the output stalls (as it does once more just after it starts) the pictures wait for it.
const pictures = [];  // [held for the sound, ImageData or null, time made, scene or 0], oldest first
const due = (entry) => entry[2] + (entry[0] ? invitation.soundDelay : 0);
// From the first scene's start, which starts the music. The start screen and the show's opening
// frame, which stays up while the first scene gets ready, have no sound to wait for: the
// opening frame goes up as soon as it is made, and the first scene's pictures as late as their
// music is heard.
let soundFollows = false;
let waitingShown = null;   // set while the start screen is on its way to the canvas
const spare = [];     // ImageData put up or passed over, for the next pictures: a new one of
                      // 1.2 MB every 20 ms would keep the collector busy enough to starve the sound
let presenting = null;
function presentPictures() {
  presenting = null;
  const now = showClock();
  let latest = null;
  while (pictures.length && due(pictures[0]) <= now) {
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
    if (waitingShown) waitingShown();
    spare.push(latest[1]);
  }
  if (pictures.length) presenting = setTimeout(presentPictures, Math.max(1, due(pictures[0]) - now));
}
function presentPicture(rgba, w, h, time) {
  let image = spare.pop();
  if (!image || image.width !== w || image.height !== h) image = new ImageData(w, h);
  image.data.set(rgba);
  present([soundFollows, image, time, 0]);
}
function presentSceneStart(scene, time) {
  soundFollows = true;
  invitation.scenes.push([scene, time]);
  present([true, null, time, scene]);
}
function present(entry) {
  pictures.push(entry);
  if (!presenting) presenting = setTimeout(presentPictures, Math.max(0, due(pictures[0]) - showClock()));
}

// The canvas's size in the screen's own pixels (devicePixelRatio of them to a CSS pixel): the
// largest whole multiple of the show's that fits, so that every pixel of the show is a square of
// the same device pixels; where that would leave much of a small screen (a phone's) unused, the
// largest size that fits, aspect kept. Either way without smoothing.
function fitCanvas() {
  const c = document.getElementById('screen');
  const ratio = devicePixelRatio || 1;
  const room = {w: Math.round(innerWidth * ratio), h: Math.round(innerHeight * ratio)};
  const most = Math.min(room.w / c.width, room.h / c.height);
  const whole = Math.floor(most);
  const scale = whole >= 1 && whole >= 0.75 * most ? whole : most;
  const w = Math.floor(c.width * scale), h = Math.floor(c.height * scale);
  // Placed on whole device pixels too, centred.
  c.style.width = w / ratio + 'px';
  c.style.height = h / ratio + 'px';
  c.style.left = Math.floor((room.w - w) / 2) / ratio + 'px';
  c.style.top = Math.floor((room.h - h) / 2) / ratio + 'px';
}

function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
    return;
  }
  // A phone turns to landscape in full screen, where its browser allows it.
  document.documentElement.requestFullscreen().then(() => {
    if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
  }).catch(() => {});
}

// The module's pack and, in the single file, the module itself travel gzipped (a server's own
// compression of the pack would do no better, and many hosts do not compress a file of unknown
// type): fetched, or given inline as base64, and unpacked here. Bytes that arrive unpacked
// already (a server that sent the file with a gzip encoding of its own) are taken as they are.
async function gzippedFile(inline, url) {
  let bytes;
  if (inline) {
    bytes = Uint8Array.from(atob(inline), (c) => c.charCodeAt(0));
  } else {
    const response = await fetch(url);
    if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
    bytes = new Uint8Array(await response.arrayBuffer());
  }
  if (bytes[0] !== 0x1f || bytes[1] !== 0x8b) return bytes;
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

async function startInvitation() {
  const canvas = document.getElementById('screen');
  const out = document.getElementById('console');
  // The pack comes while the sound and the module get ready.
  const pack = gzippedFile(window.invitationPack, 'invitation.pack').then((bytes) => ({bytes}), (error) => ({error}));
  const sound = await prepareSound();
  // Until the worklet reports, the sound's delay as the browser states it.
  if (sound) invitation.soundDelay = sound.leadMs + (sound.ctx.outputLatency || sound.ctx.baseLatency || 0) * 1000;
  invitation.sound = () => (sound ? sound.ctx.state : 'none');
  const Module = {
    canvas,
    webClock: {now: showClock, virtual: false},
    webAudio: sound,
    startRequested: false,
    soundDecided: false,  // the show's music waits for it (the sound heard, or given up)
    // ISO-8859-1 bytes, one at a time.
    stdout: (b) => { invitation.console += String.fromCharCode(b & 0xFF); out.textContent = invitation.console; },
    stderr: (b) => { invitation.console += String.fromCharCode(b & 0xFF); out.textContent = invitation.console; },
    onCanvasOpen: () => { canvas.style.visibility = 'visible'; fitCanvas(); },
    onCanvasClose: () => {
      invitation.closedAt = showClock();
      pictures.length = 0;
      spare.length = 0;
      canvas.style.visibility = 'hidden';
    },
    onScene: presentSceneStart,
    presentPicture,
    // The page waits for its visitor once the start screen can be seen.
    onWaitingForStart: (waiting) => {
      waitingShown = waiting ? () => {
        waitingShown = null;
        invitation.state = 'waiting';
      } : null;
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
      document.body.classList.remove('playing');
      document.getElementById('stage').style.cursor = 'default';
    },
  };
  // The show reads its pack from the file the library takes for its executable. Without it the
  // show refuses to start with its own message, after the page's line on why it is missing.
  Module.preRun = [(m) => {
    m.addRunDependency('pack');
    pack.then(({bytes, error}) => {
      if (bytes) m.FS.writeFile('/invitation', bytes);
      else out.textContent = invitation.console += 'invitation.pack: ' + error.message + '\n';
      m.removeRunDependency('pack');
    });
  }];

  let starting = false;
  const start = () => {
    if (invitation.state !== 'waiting' || starting) return;
    starting = true;
    invitation.startedAt = performance.now();
    invitation.state = 'playing';
    // The show starts at once: its opening frame goes up while the first scene gets ready.
    Module.startRequested = true;
    const decided = () => {
      if (Module.soundDecided) return;
      soundPlays = null;
      invitation.soundDecidedAt = performance.now();
      Module.soundDecided = true;
    };
    document.body.classList.add('playing');
    if (!sound) {
      decided();
      return;
    }
    // The music starts once the mixer's sound is heard, with the measure of how late it follows
    // (the show waits for it as it starts the music). Where the sound cannot start (a browser
    // without Web Audio, or one that refuses it) the music is let go at once in silence and
    // the show writes its message for a machine without sound. A context still waiting for its
    // output after a few seconds is taken for no sound; one that runs but is not yet heard keeps
    // its sound, the pictures held by the stated latency. (Both browsers tested play into a
    // stand-in device of their own where the machine has none, so the page cannot tell that case
    // from sound.) The wait is long because a loaded machine's sound output can take over a
    // second to start, and giving up there would lose the music.
    const silent = (why) => {
      if (Module.soundDecided) return;
      console.warn('no sound: ' + why + ' (the sound is ' + sound.ctx.state + ')');
      sound.giveUp();
      invitation.soundDelay = 0;
      decided();
    };
    soundPlays = decided;
    setTimeout(() => {
      if (sound.ctx.state !== 'running') silent('none within 3 s');
      else decided();
    }, 3000);
    // Browsers let sound start only here, in the visitor's own gesture.
    sound.ctx.resume().then(() => { if (sound.ctx.state !== 'running') silent('not started'); }, silent);
  };
  document.getElementById('stage').addEventListener('click', start);
  // The sound's output takes a while to start; a press is already a gesture that may start it,
  // a tenth of a second or so before the click it belongs to.
  document.getElementById('stage').addEventListener('pointerdown', () => {
    if (sound && invitation.state === 'waiting') sound.ctx.resume().catch(() => {});
  });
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
  let soundHidden = false;
  document.addEventListener('visibilitychange', () => {
    if (document.hidden && pausedAt < 0) {
      pausedAt = performance.now();
      soundHidden = sound && sound.running();
      if (soundHidden) sound.hold(true);
    } else if (!document.hidden && pausedAt >= 0) {
      pausedFor += performance.now() - pausedAt;
      pausedAt = -1;
      if (soundHidden) sound.hold(false);
      soundHidden = false;
      if (pictures.length) {
        clearTimeout(presenting);
        presenting = setTimeout(presentPictures, 0);
      }
    }
    invitation.paused.push([performance.now(), document.hidden]);
  });
  addEventListener('resize', fitCanvas);
  // A change of ratio (the page zoomed, or moved to another screen) fires no resize.
  const watchRatio = () => matchMedia('(resolution: ' + devicePixelRatio + 'dppx)').addEventListener('change', () => {
    fitCanvas();
    watchRatio();
  }, {once: true});
  watchRatio();
  document.addEventListener('fullscreenchange', fitCanvas);
  fitCanvas();
  if (window.invitationWasm) Module.wasmBinary = await gzippedFile(window.invitationWasm);
  createInvitation(Module);
}
