// The sound's last step: plays the blocks the library's mixer sends, in order, and says how loud
// they were. A queue longer than the mixer's lead (the page was in the background, say) is cut
// to the lead, so the music stays with the pictures.
class InvitationSound extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = [];
    this.offset = 0;   // frames of queue[0] already played
    this.queued = 0;   // frames waiting
    this.maxQueued = 44100;
    this.played = 0;   // frames played from the mixer, silence not counted
    this.firstSound = -1;       // context time of the first sound
    this.firstSoundFrame = -1;  // and its frame among those played
    this.sum = 0;
    this.count = 0;
    this.peak = 0;
    this.starved = 0;
    this.port.onmessage = (e) => {
      const m = e.data;
      if (m.limitFrames) {
        this.maxQueued = m.limitFrames;
        return;
      }
      this.queue.push(m);
      this.queued += m.length / 2;
      while (this.queued > this.maxQueued && this.queue.length > 1) {
        this.queued -= this.queue[0].length / 2 - this.offset;
        this.queue.shift();
        this.offset = 0;
      }
    };
  }

  process(inputs, outputs) {
    const playedBefore = this.played;
    const left = outputs[0][0], right = outputs[0][1] || outputs[0][0];
    let i = 0;
    while (i < left.length && this.queue.length) {
      const block = this.queue[0];
      for (; i < left.length && this.offset < block.length / 2; ++i, ++this.offset) {
        const l = block[2 * this.offset], r = block[2 * this.offset + 1];
        left[i] = l / 32768;
        right[i] = r / 32768;
        this.sum += l * l + r * r;
        this.peak = Math.max(this.peak, Math.abs(l), Math.abs(r));
        if (this.firstSound < 0 && (l !== 0 || r !== 0)) {
          this.firstSound = currentTime + i / sampleRate;
          this.firstSoundFrame = this.played + i;
        }
      }
      this.count += i;
      if (this.offset >= block.length / 2) {
        this.queue.shift();
        this.offset = 0;
      }
    }
    this.queued = Math.max(0, this.queued - i);
    this.played += i;
    if (i < left.length && this.played > 0) this.starved += left.length - i;
    for (; i < left.length; ++i) left[i] = right[i] = 0;
    if (this.count >= sampleRate / 2) {
      this.port.postMessage({rms: Math.sqrt(this.sum / (2 * this.count)), peak: this.peak,
        frames: this.count, played: this.played, starved: this.starved,
        firstSound: this.firstSound, firstSoundFrame: this.firstSoundFrame, time: currentTime,
        // Which of the mixer's frames played at which context time: how the music and the
        // pictures are seen to keep in step.
        frame: playedBefore, at: currentTime});
      this.sum = this.count = this.peak = 0;
    }
    return true;
  }
}

registerProcessor('invitation-sound', InvitationSound);
