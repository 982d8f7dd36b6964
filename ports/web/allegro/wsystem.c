/* The browser platform: system driver, driver lists, files, and the catch-up that stands in for
 * the threads and interrupts of other platforms.
 *
 * A page runs one thread and owns it only between the browser's events. So the library's timer
 * callbacks, the key events and the sound mixing all run when the program sleeps: every sleep
 * (rest(), and the yield of rest(0)) hands the page its picture, sleeps through Emscripten's
 * ASYNCIFY, then brings timer, keyboard and mixer up to the page's clock. A program that sleeps
 * between its frames sees the same library as elsewhere. */

#include <emscripten.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include "allegro.h"
#include "allegro/internal/aintern.h"
#include "allegro/platform/aintweb.h"

#ifndef ALLEGRO_WEB
   #error something is wrong with the makefile
#endif

/* The page clock and the sleep come from web.js: the page's performance.now() and a timeout, or
 * a test's virtual clock, which advances by exactly the time slept. */
extern double web_clock_now(void);
extern int web_clock_is_virtual(void);
extern void web_clock_advance(double ms);

/* The longest single sleep: the sound is mixed ahead by more than this. */
#define WEB_SLEEP_SLICE_MS 8.0


static int web_sys_init(void);
static void web_sys_exit(void);
static void web_get_executable_name(char *output, int size);
static void web_message(AL_CONST char *msg);
static void web_yield_timeslice(void);
static int web_desktop_color_depth(void);


SYSTEM_DRIVER system_web =
{
   SYSTEM_WEB,
   empty_string,
   empty_string,
   "Web page",
   web_sys_init,
   web_sys_exit,
   web_get_executable_name,
   NULL,  /* find_resource */
   NULL,  /* set_window_title */
   NULL,  /* set_close_button_callback: a page has no close button of its own */
   web_message,
   NULL,  /* assert */
   NULL,  /* save_console_state */
   NULL,  /* restore_console_state */
   NULL,  /* create_bitmap */
   NULL,  /* created_bitmap */
   NULL,  /* create_sub_bitmap */
   NULL,  /* created_sub_bitmap */
   NULL,  /* destroy_bitmap */
   NULL,  /* read_hardware_palette */
   NULL,  /* set_palette_range */
   NULL,  /* get_vtable */
   NULL,  /* set_display_switch_mode */
   NULL,  /* display_switch_lock */
   web_desktop_color_depth,
   NULL,  /* get_desktop_resolution: the page scales the canvas to its window itself */
   NULL,  /* get_gfx_safe_mode */
   web_yield_timeslice,
   NULL, NULL, NULL, NULL,  /* mutexes: there is one thread */
   NULL, NULL, NULL, NULL, NULL, NULL, NULL  /* the driver lists below */
};


_DRIVER_INFO _system_driver_list[] =
{
   { SYSTEM_WEB,     &system_web,     TRUE  },
   { SYSTEM_NONE,    &system_none,    FALSE },
   { 0,              NULL,            0     }
};

_DRIVER_INFO _timer_driver_list[] =
{
   { TIMER_WEB,      &timer_web,      TRUE  },
   { 0,              NULL,            0     }
};

_DRIVER_INFO _keyboard_driver_list[] =
{
   { KEYBOARD_WEB,   &keyboard_web,   TRUE  },
   { 0,              NULL,            0     }
};

_DRIVER_INFO _mouse_driver_list[] =
{
   { 0,              NULL,            0     }
};

_DRIVER_INFO _gfx_driver_list[] =
{
   { GFX_WEB,        &gfx_web,        TRUE  },
   { 0,              NULL,            0     }
};

BEGIN_DIGI_DRIVER_LIST
   { DIGI_WEB,       &digi_web,       TRUE  },
END_DIGI_DRIVER_LIST

BEGIN_MIDI_DRIVER_LIST
END_MIDI_DRIVER_LIST

BEGIN_JOYSTICK_DRIVER_LIST
END_JOYSTICK_DRIVER_LIST



static int web_sys_init(void)
{
   os_type = OSTYPE_UNKNOWN;
   return 0;
}



static void web_sys_exit(void)
{
}



/* The page's files live in Emscripten's memory file system; the pack is appended to this one. */
static void web_get_executable_name(char *output, int size)
{
   _al_sane_strncpy(output, WEB_EXECUTABLE_NAME, size);
}



static void web_message(AL_CONST char *msg)
{
   char tmp[ALLEGRO_MESSAGE_SIZE];
   fputs(uconvert(msg, U_CURRENT, tmp, U_ASCII, sizeof(tmp)), stderr);
   fflush(stderr);
}



static int web_desktop_color_depth(void)
{
   return 32;
}



/* rest(0): the page gets its picture and one turn of its event loop. */
static void web_yield_timeslice(void)
{
   _web_sleep_until(_web_now());
}



double _web_now(void)
{
   return web_clock_now();
}



void _web_catch_up(void)
{
   double now = _web_now();

   _web_keyboard_catch_up();
   if (timer_driver == &timer_web)
      _web_timer_catch_up(now);   /* interleaves the sound, a millisecond at a time */
   else
      _web_sound_catch_up(now);
}



static double woke_at = 0.0;

double _web_woke_at(void)
{
   return woke_at;
}



void _web_sleep_until(double deadline)
{
   double now;

   /* The browser paints only while the program sleeps: the picture goes out first. */
   _web_show_screen();

   if (web_clock_is_virtual()) {
      now = _web_now();
      while (now < deadline) {
         web_clock_advance(MIN(deadline - now, WEB_SLEEP_SLICE_MS));
         _web_catch_up();
         now = _web_now();
      }
      _web_catch_up();
      woke_at = _web_now();
      return;
   }

   /* Slices keep the sound fed; a timeout wakes no earlier than asked, so rounding up is what
    * keeps a sleep from ending before its deadline. */
   do {
      now = _web_now();
      emscripten_sleep((unsigned int)(MIN(MAX(deadline - now, 0.0), WEB_SLEEP_SLICE_MS) + 0.999));
      _web_catch_up();
   } while (_web_now() < deadline);
   woke_at = _web_now();
}



/* Files: Emscripten's file system is POSIX enough for the library's own packfile code. */
int _al_file_isok(AL_CONST char *filename)
{
   (void)filename;
   return TRUE;
}



uint64_t _al_file_size_ex(AL_CONST char *filename)
{
   struct stat s;
   char tmp[1024];

   if (stat(uconvert(filename, U_CURRENT, tmp, U_UTF8, sizeof(tmp)), &s) != 0) {
      *allegro_errno = errno;
      return 0;
   }
   return s.st_size;
}



time_t _al_file_time(AL_CONST char *filename)
{
   struct stat s;
   char tmp[1024];

   if (stat(uconvert(filename, U_CURRENT, tmp, U_UTF8, sizeof(tmp)), &s) != 0) {
      *allegro_errno = errno;
      return 0;
   }
   return s.st_mtime;
}



void _al_getdcwd(int drive, char *buf, int size)
{
   (void)drive;
   do_uconvert("/", U_ASCII, buf, U_CURRENT, size);
}



void _al_detect_filename_encoding(void)
{
}



/* Listing folders is not needed by anything the page runs. */
int al_findfirst(AL_CONST char *pattern, struct al_ffblk *info, int attrib)
{
   (void)pattern; (void)attrib;
   info->ff_data = NULL;
   *allegro_errno = ENOENT;
   return -1;
}



int al_findnext(struct al_ffblk *info)
{
   (void)info;
   *allegro_errno = ENOENT;
   return -1;
}



void al_findclose(struct al_ffblk *info)
{
   (void)info;
}
