// A sound device for the browsers on a machine that has none: Debian's PulseAudio started as the
// test's own daemon with one null sink at 44.1 kHz, and a recording of what is played into it,
// each block stamped with the time it arrived. The recording is the music as heard, measured
// outside the page.
'use strict';
const {spawn, spawnSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const rate = 44100;
const now = () => performance.timeOrigin + performance.now();

// Starts the daemon; resolves to {env, record(), stop()}. env points a browser at it.
async function start() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'invitation-pulse-'));
  const socket = path.join(dir, 'native');
  const env = {...process.env, XDG_RUNTIME_DIR: dir, HOME: dir, PULSE_SERVER: 'unix:' + socket};
  const daemon = spawn('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1',
    '--use-pid-file=no', '--log-target=stderr', '--log-level=error', '--realtime=yes', '--high-priority=yes',
    '--load=module-null-sink sink_name=invitation rate=' + rate + ' channels=2',
    '--load=module-native-protocol-unix auth-anonymous=1 socket=' + socket],
  {env, stdio: ['ignore', 'ignore', 'pipe']});
  let log = '';
  daemon.stderr.on('data', (d) => { log += d; });
  // Not left behind by a test that ends without stop() (killed by a time limit, say).
  process.on('exit', () => daemon.kill());
  for (const signal of ['SIGTERM', 'SIGINT']) process.once(signal, () => process.exit(1));
  for (let i = 0; ; ++i) {
    if (spawnSync('pactl', ['info'], {env}).status === 0) break;
    if (i === 100 || daemon.exitCode !== null) throw new Error('the sound server did not start: ' + log);
    await new Promise((r) => setTimeout(r, 100));
  }
  const recorders = [];
  return {
    env,
    // The sink's monitor from now on: stop() gives {samples (Int16Array, stereo), startMs}, the
    // node time at which its first frame was played into the sink.
    record() {
      const rec = spawn('parec', ['-d', 'invitation.monitor', '--raw', '--format=s16le',
        '--rate=' + rate, '--channels=2', '--latency-msec=10'], {env, stdio: ['ignore', 'pipe', 'ignore']});
      recorders.push(rec);
      const chunks = [];
      let bytes = 0;
      // Every block arrives some time after its last frame was played: the earliest arrival
      // against the frames before it dates the recording's first frame.
      let startMs = Infinity;
      rec.stdout.on('data', (d) => {
        bytes += d.length;
        chunks.push(d);
        startMs = Math.min(startMs, now() - (bytes / 4) * 1000 / rate);
      });
      return () => new Promise((resolve) => {
        rec.on('close', () => {
          const all = Buffer.concat(chunks);
          const samples = new Int16Array(all.buffer.slice(all.byteOffset, all.byteOffset + (all.length & ~3)));
          resolve({samples, startMs});
        });
        rec.kill();
      });
    },
    stop() {
      for (const r of recorders) if (r.exitCode === null) r.kill();
      daemon.kill();
      fs.rmSync(dir, {recursive: true, force: true});
    },
  };
}

// Where in the tune (a frame of libxmp's rendering) the recording's frame `at` lies: the best
// match of the recording's next `span` frames against the tune within `search` frames of `guess`.
// Returns {frame, error}: error is the squared difference against the tune's own energy there
// (0 for the same samples; the browsers' float output rounds them by a unit at most).
function tunePlace(recording, at, tune, guess, search, span = 4096) {
  const mono = (s, i) => s[2 * i] + s[2 * i + 1];
  let best = {frame: -1, error: Infinity};
  const from = Math.max(0, guess - search), to = Math.min(tune.length / 2 - span, guess + search);
  if (at < 0 || at + span > recording.length / 2) return best;
  // A quiet stretch is held to the rounding of a loud one: its energy is taken as at least a
  // level of 32 a frame.
  let energy = 1024 * span;
  for (let i = 0, e = 0; i < span; ++i) energy = Math.max(energy, (e += mono(recording, at + i) ** 2));
  for (let f = from; f <= to; ++f) {
    let diff = 0;
    // A coarse look at every eighth frame first; the whole span only where it is close.
    for (let i = 0; i < span && diff < best.error * energy; i += 8) diff += 8 * (mono(recording, at + i) - mono(tune, f + i)) ** 2;
    if (diff >= best.error * energy) continue;
    diff = 0;
    for (let i = 0; i < span; ++i) diff += (mono(recording, at + i) - mono(tune, f + i)) ** 2;
    if (diff / energy < best.error) best = {frame: f, error: diff / energy};
  }
  return best;
}

module.exports = {start, tunePlace, rate, now};
