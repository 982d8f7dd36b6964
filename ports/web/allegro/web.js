// The page's side of the library's browser platform (an Emscripten JS library). Everything the
// page or a test may put in place is read from Module:
//   Module.webClock  {now(), virtual, advance(ms)}: a test's virtual clock; else performance.now()
//   Module.canvas    the <canvas> the screen is copied to (none under node)
//   Module.onPicture ({time, digest}) after each copy; Module.wantDigest asks for the digest
//   Module.presentPicture (rgba, w, h, time): puts the picture on the canvas itself, when it
//                    likes; rgba is a view of the module's memory, valid only during the call;
//                    time is when the program woke to draw it
//   Module.webAudio  {open(rate), running(), push(Int16Array, meant), close(), leadMs}: the sound's
//                    sink; meant is the page time of the show's doings at the block's first frame
//   Module.webKeys   the queue of key events; listening fills it from the page's key events
mergeInto(LibraryManager.library, {
  $webPlatform: {
    keysListening: false,
    onKey: null,
    context: null,
    image: null,
    nowMs: function() {
      return Module.webClock ? Module.webClock.now() : performance.now();
    },
  },

  web_clock_now__deps: ['$webPlatform'],
  web_clock_now: function() {
    return webPlatform.nowMs();
  },

  // The C library's clocks (the show's std::chrono::steady_clock among them) read the same
  // clock, so that a test's virtual clock is the only time the program sees.
  emscripten_get_now__deps: ['$webPlatform'],
  emscripten_get_now: function() {
    return webPlatform.nowMs();
  },

  web_clock_is_virtual: function() {
    return Module.webClock && Module.webClock.virtual ? 1 : 0;
  },

  web_clock_advance: function(ms) {
    Module.webClock.advance(ms);
  },

  web_keyboard_listen__deps: ['$webPlatform'],
  web_keyboard_listen: function(on) {
    if (!Module.webKeys) Module.webKeys = [];
    if (typeof window === 'undefined' || !!on === webPlatform.keysListening) return;
    if (!webPlatform.onKey) {
      webPlatform.onKey = function(e) {
        if (e.repeat && e.type === 'keydown') return;
        var ascii = e.key && e.key.length === 1 ? e.key.charCodeAt(0) & 0xFF :
          ({Escape: 27, Enter: 13, Backspace: 8, Tab: 9})[e.key] || 0;
        Module.webKeys.push({code: e.code, down: e.type === 'keydown', ascii: ascii});
        // Keys the show answers are its own; the browser's shortcuts stay the browser's.
        if (e.code === 'Escape' || e.code === 'Space' || e.code.indexOf('Arrow') === 0)
          e.preventDefault();
      };
    }
    var f = on ? window.addEventListener : window.removeEventListener;
    f.call(window, 'keydown', webPlatform.onKey);
    f.call(window, 'keyup', webPlatform.onKey);
    webPlatform.keysListening = !!on;
  },

  web_next_key: function(code, size, ascii) {
    var q = Module.webKeys;
    if (!q || !q.length) return -1;
    var k = q.shift();
    stringToUTF8(k.code || '', code, size);
    HEAP32[ascii >> 2] = k.ascii | 0;
    return k.down ? 1 : 0;
  },

  web_canvas_open__deps: ['$webPlatform'],
  web_canvas_open: function(w, h) {
    var c = Module.canvas;
    if (c) {
      c.width = w;
      c.height = h;
      webPlatform.context = c.getContext('2d');
      if (!webPlatform.context) return 0;
      webPlatform.image = webPlatform.context.createImageData(w, h);
    }
    if (Module.onCanvasOpen) Module.onCanvasOpen(w, h);
    return 1;
  },

  web_canvas_close__deps: ['$webPlatform'],
  web_canvas_close: function() {
    if (webPlatform.context) {
      webPlatform.context.fillStyle = '#000';
      webPlatform.context.fillRect(0, 0, Module.canvas.width, Module.canvas.height);
    }
    webPlatform.context = null;
    webPlatform.image = null;
    if (Module.onCanvasClose) Module.onCanvasClose();
  },

  web_canvas_wants_digest: function() {
    return Module.wantDigest ? 1 : 0;
  },

  web_canvas_show__deps: ['$webPlatform'],
  web_canvas_show: function(rgba, w, h, lo, hi, drawn) {
    if (webPlatform.image && Module.presentPicture) {
      // The page puts it up when its sound is heard (page.js).
      Module.presentPicture(HEAPU8.subarray(rgba, rgba + w * h * 4), w, h, drawn);
    } else if (webPlatform.image) {
      webPlatform.image.data.set(HEAPU8.subarray(rgba, rgba + w * h * 4));
      webPlatform.context.putImageData(webPlatform.image, 0, 0);
    }
    if (Module.onPicture) {
      var hex = function(v) { return ('0000000' + (v >>> 0).toString(16)).slice(-8); };
      Module.onPicture({time: webPlatform.nowMs(), digest: Module.wantDigest ? hex(hi) + hex(lo) : ''});
    }
  },

  web_audio_open: function(rate) {
    var a = Module.webAudio;
    if (!a) return 0;
    return rate ? (a.open(rate) ? 1 : 0) : 1;
  },

  web_audio_running: function() {
    return Module.webAudio && Module.webAudio.running() ? 1 : 0;
  },

  web_audio_lead_ms: function() {
    return Module.webAudio && Module.webAudio.leadMs || 60;
  },

  web_audio_push: function(samples, frames, meant) {
    Module.webAudio.push(HEAP16.slice(samples >> 1, (samples >> 1) + frames * 2), meant);
  },

  web_audio_close: function() {
    if (Module.webAudio) Module.webAudio.close();
  },
});
