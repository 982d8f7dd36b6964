// The sound's last step: plays the blocks the library's mixer sends, in order, and says how loud
// they were and which of the mixer's frames it played when. A queue longer than the page asks
// for (the page was in the background, say) is cut, so the music stays near the pictures; the
// frames it cut still count, so the page's numbering of the mixer's frames stays the worklet's.
class InvitationSound extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = [];
    this.offset = 0;   // frames of queue[0] already played
    this.queued = 0;   // frames waiting
    this.maxQueued = 44100;
    this.received = 0;  // the mixer's frames received, the cut ones too
    this.played = 0;   // frames played from the mixer, silence not counted
    this.cut = 0;      // frames cut from an overlong queue
    this.firstSound = -1;       // context time of the first sound
    this.firstSoundFrame = -1;  // and its frame among the mixer's
    this.sum = 0;
    this.count = 0;
    this.peak = 0;
    this.starved = 0;
    this.reported = false;
    this.port.onmessage = (e) => {
      const m = e.data;
      if (m.limitFrames) {
        this.maxQueued = m.limitFrames;
        return;
      }
      // The page hidden: the music waits where it is, as the pictures do.
      if (m.hold !== undefined) {
        this.held = m.hold;
        return;
      }
      this.queue.push(m);
      this.queued += m.length / 2;
      this.received += m.length / 2;
      while (this.queued > this.maxQueued && this.queue.length > 1) {
        const dropped = this.queue[0].length / 2 - this.offset;
        this.queued -= dropped;
        this.cut += dropped;
        this.queue.shift();
        this.offset = 0;
      }
    };
  }

  process(inputs, outputs) {
    // The mixer's frame this quantum starts with: the ones received and not yet played follow it.
    const frame = this.received - this.queued;
    const left = outputs[0][0], right = outputs[0][1] || outputs[0][0];
    let i = 0;
    while (!this.held && i < left.length && this.queue.length) {
      const block = this.queue[0];
      for (; i < left.length && this.offset < block.length / 2; ++i, ++this.offset) {
        const l = block[2 * this.offset], r = block[2 * this.offset + 1];
        left[i] = l / 32768;
        right[i] = r / 32768;
        this.sum += l * l + r * r;
        this.peak = Math.max(this.peak, Math.abs(l), Math.abs(r));
        if (this.firstSound < 0 && (l !== 0 || r !== 0)) {
          this.firstSound = currentTime + i / sampleRate;
          this.firstSoundFrame = frame + i;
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
    if (i < left.length && this.played > 0 && !this.held) this.starved += left.length - i;
    for (; i < left.length; ++i) left[i] = right[i] = 0;
    // The first report once a tenth of a second of the mixer's sound has played (the page waits
    // for it to start the show; an output that has just started may play one block and stall),
    // then about four a second.
    if (this.count >= sampleRate / 4 || (!this.reported && this.played >= sampleRate / 10)) {
      this.reported = true;
      this.port.postMessage({rms: Math.sqrt(this.sum / (2 * Math.max(1, this.count))),
        peak: this.peak, frames: this.count, played: this.played, starved: this.starved,
        cut: this.cut, upTo: this.received - this.queued,
        firstSound: this.firstSound, firstSoundFrame: this.firstSoundFrame,
        // Which of the mixer's frames played at which context time: how the music and the
        // pictures are seen to keep in step.
        frame, at: currentTime});
      this.sum = this.count = this.peak = 0;
    }
    return true;
  }
}

registerProcessor('invitation-sound', InvitationSound);
