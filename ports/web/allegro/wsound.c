/* The browser platform's digital sound: the library's mixer, run from the page's clock, into an
 * AudioWorklet (web.js and audio_worklet.js).
 *
 * The mixer makes one block at every millisecond step of the catch-up that is due, so its output
 * keeps a fixed lead over the page's clock; the worklet plays the blocks as they come. The lead
 * covers the longest time the program runs without sleeping. Nothing is mixed until the page's
 * audio runs (browsers start it only after a person's gesture): the mixer's clock starts then. */

#include <math.h>
#include <stdint.h>

#include "allegro.h"
#include "allegro/internal/aintern.h"
#include "allegro/platform/aintweb.h"

#ifndef ALLEGRO_WEB
   #error something is wrong with the makefile
#endif

/* From web.js. */
extern int web_audio_open(int rate);
extern int web_audio_running(void);
/* With the page time the show's doings at the block's first frame were done at. */
extern void web_audio_push(const int16_t *samples, int frames, double meant);
extern void web_audio_close(void);
extern double web_audio_lead_ms(void);

#define WEB_MIX_FRAMES 256


static int web_digi_detect(int input);
static int web_digi_init(int input, int voices);
static void web_digi_exit(int input);
static int web_digi_buffer_size(void);


DIGI_DRIVER digi_web =
{
   DIGI_WEB,
   empty_string,
   empty_string,
   "Web Audio",
   0,
   0,
   MIXER_MAX_SFX,
   MIXER_DEF_SFX,

   web_digi_detect,
   web_digi_init,
   web_digi_exit,
   NULL,
   NULL,

   NULL,
   NULL,
   web_digi_buffer_size,
   _mixer_init_voice,
   _mixer_release_voice,
   _mixer_start_voice,
   _mixer_stop_voice,
   _mixer_loop_voice,

   _mixer_get_position,
   _mixer_set_position,

   _mixer_get_volume,
   _mixer_set_volume,
   _mixer_ramp_volume,
   _mixer_stop_volume_ramp,

   _mixer_get_frequency,
   _mixer_set_frequency,
   _mixer_sweep_frequency,
   _mixer_stop_frequency_sweep,

   _mixer_get_pan,
   _mixer_set_pan,
   _mixer_sweep_pan,
   _mixer_stop_pan_sweep,

   _mixer_set_echo,
   _mixer_set_tremolo,
   _mixer_set_vibrato,
   0, 0,
   0,
   0,
   0,
   0,
   0,
   0
};


static int sound_on;
static double mix_start = -1.0;   /* page time of the first mixed frame */
static int64_t frames_mixed;
static int16_t mix_buffer[WEB_MIX_FRAMES * 2];



static int web_digi_detect(int input)
{
   if (input) {
      ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text("Input is not supported"));
      return FALSE;
   }
   return web_audio_open(0);
}



static int web_digi_init(int input, int voices)
{
   static char desc[256];
   char tmp[64];

   if (input || !web_audio_open(44100)) {
      ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text("The page has no sound"));
      return -1;
   }
   _sound_bits = 16;
   _sound_stereo = TRUE;
   _sound_freq = 44100;

   digi_web.voices = voices;
   if (_mixer_init(WEB_MIX_FRAMES * 2, _sound_freq, _sound_stereo, TRUE, &digi_web.voices)) {
      ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text("Error initializing mixer"));
      web_audio_close();
      return -1;
   }
   uszprintf(desc, sizeof(desc), get_config_text("%d bits, %d bps, %s"), _sound_bits,
             _sound_freq, uconvert_ascii("stereo", tmp));
   digi_web.desc = desc;
   mix_start = -1.0;
   frames_mixed = 0;
   sound_on = TRUE;
   return 0;
}



static void web_digi_exit(int input)
{
   if (input)
      return;
   sound_on = FALSE;
   _mixer_exit();
   web_audio_close();
}



static int web_digi_buffer_size(void)
{
   return WEB_MIX_FRAMES;
}



void _web_sound_catch_up(double now)
{
   int64_t due;
   double lead;

   if (!sound_on || !web_audio_running())
      return;
   if (mix_start < 0)
      mix_start = now;
   lead = web_audio_lead_ms();
   due = (int64_t)floor((now - mix_start + lead) * _sound_freq / 1000.0);
   while (frames_mixed < due) {
      _mix_some_samples((uintptr_t)mix_buffer, 0, TRUE);
      web_audio_push(mix_buffer, WEB_MIX_FRAMES,
                     mix_start - lead + frames_mixed * 1000.0 / _sound_freq);
      frames_mixed += WEB_MIX_FRAMES;
   }
}
