/* The browser platform's timer: the library's callbacks run from the page's clock.
 *
 * Other platforms call _handle_timer_tick from a thread; here the catch-up after every sleep
 * steps the clock a millisecond at a time to the page's time. A millisecond of the page is the
 * library's own MSEC_TO_TIMER(1), so a 1 ms callback runs exactly once per millisecond of the
 * page (TIMERS_PER_SECOND would make it 1000.15 times a second). The sound is mixed at every
 * step, as its interrupt would, so a stream refilled from a timer callback never runs dry. */

#include <math.h>

#include "allegro.h"
#include "allegro/internal/aintern.h"
#include "allegro/platform/aintweb.h"

#ifndef ALLEGRO_WEB
   #error something is wrong with the makefile
#endif


static int web_timer_init(void);
static void web_timer_exit(void);
static void web_rest(unsigned int time, AL_METHOD(void, callback, (void)));


TIMER_DRIVER timer_web =
{
   TIMER_WEB,
   empty_string,
   empty_string,
   "Page clock",
   web_timer_init,
   web_timer_exit,
   NULL, NULL,   /* install_int, remove_int */
   NULL, NULL,   /* install_param_int, remove_param_int */
   NULL, NULL,   /* can_simulate_retrace, simulate_retrace */
   web_rest
};


/* The page time, in whole milliseconds, up to which the callbacks have run. */
static double timer_clock;



static int web_timer_init(void)
{
   timer_clock = floor(_web_now());
   return 0;
}



static void web_timer_exit(void)
{
}



void _web_timer_catch_up(double now)
{
   while (timer_clock + 1.0 <= now) {
      timer_clock += 1.0;
      _handle_timer_tick(MSEC_TO_TIMER(1));
      _web_sound_catch_up(timer_clock);
   }
}



/* A sleep to the deadline; with a callback, it is called between slices as the library's own
 * rest_callback would call it in its loop. */
static void web_rest(unsigned int time, AL_METHOD(void, callback, (void)))
{
   double deadline = _web_now() + time;

   if (!callback) {
      _web_sleep_until(deadline);
      return;
   }
   while (_web_now() < deadline) {
      callback();
      _web_sleep_until(MIN(deadline, _web_now() + 1.0));
   }
}
