// What the page's show is held to, as tools/test_web.sh writes it in one folder:
//   digests   show-capture --digests: "INDEX DIGEST" a 20 ms instant, FNV-1a 64 of the 16-bit pixels
//   timeline  show-capture --timeline: "scene N MS" at each scene's start, "end MS"
//   zz.wav    the tune as libxmp renders it (tools/tune/render_xm), 44.1 kHz 16-bit stereo
'use strict';
const fs = require('fs');
const path = require('path');

// The 16-bit samples of a WAV file's data chunk.
function wavSamples(file) {
  const b = fs.readFileSync(file);
  for (let at = 12; at + 8 <= b.length;) {
    const id = b.toString('latin1', at, at + 4), size = b.readUInt32LE(at + 4);
    if (id === 'data')
      return new Int16Array(b.buffer.slice(b.byteOffset + at + 8, b.byteOffset + at + 8 + size));
    at += 8 + size + (size & 1);
  }
  throw new Error(file + ' has no data chunk');
}

// Root mean square of interleaved stereo samples over [from, from + frames).
function rms(samples, from, frames) {
  let sum = 0, n = 0;
  for (let i = 2 * from; i < 2 * (from + frames) && i < samples.length; ++i, ++n)
    sum += samples[i] * samples[i];
  return n ? Math.sqrt(sum / n) : 0;
}

// The first stereo frame that is not silent, or -1.
function firstSound(samples) {
  for (let i = 0; i < samples.length; ++i)
    if (samples[i] !== 0) return i >> 1;
  return -1;
}

function load(dir) {
  const ref = {frames: [], scenes: [], endMs: -1};
  for (const line of fs.readFileSync(path.join(dir, 'digests'), 'utf8').split('\n')) {
    const f = line.split(' ');
    if (f.length === 2) ref.frames[+f[0]] = f[1];
  }
  for (const line of fs.readFileSync(path.join(dir, 'timeline'), 'utf8').split('\n')) {
    const f = line.split(' ');
    if (f[0] === 'scene') ref.scenes[+f[1]] = +f[2];
    else if (f[0] === 'end') ref.endMs = +f[1];
  }
  // Every scene and the end, or the page's checks would have nothing to hold a scene to.
  for (let k = 1; k <= 14; ++k)
    if (!Number.isFinite(ref.scenes[k])) throw new Error(path.join(dir, 'timeline') + ' has no start for scene ' + k);
  if (!Number.isFinite(ref.endMs) || ref.frames.length < 2 || ref.frames.includes(undefined))
    throw new Error(dir + ': the timeline has no end, or the digests miss an instant');
  // Scene 1 starts the music.
  ref.musicMs = ref.scenes[1];
  ref.tune = wavSamples(path.join(dir, 'zz.wav'));
  return ref;
}

module.exports = {load, rms, firstSound};
