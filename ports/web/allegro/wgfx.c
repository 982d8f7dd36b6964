/* The browser platform's screen: a memory bitmap that reaches the page's <canvas> whenever the
 * program sleeps and its picture has changed. Drawing to the screen is drawing to memory, as
 * with every linear frame buffer the library knows; the copy converts to the canvas's RGBA with
 * the library's own colour tables, so a pixel means on the page what getr/getg/getb say. */

#include <stdint.h>
#include <string.h>

#include "allegro.h"
#include "allegro/internal/aintern.h"
#include "allegro/platform/aintweb.h"

#ifndef ALLEGRO_WEB
   #error something is wrong with the makefile
#endif

/* From web.js. */
extern int web_canvas_open(int w, int h);
extern void web_canvas_close(void);
extern void web_canvas_show(const uint32_t *rgba, int w, int h, uint32_t digest_lo,
                            uint32_t digest_hi, double drawn);
extern int web_canvas_wants_digest(void);


static BITMAP *web_gfx_init(int w, int h, int v_w, int v_h, int color_depth);
static void web_gfx_exit(BITMAP *b);


GFX_DRIVER gfx_web =
{
   GFX_WEB,
   empty_string,
   empty_string,
   "Page canvas",
   web_gfx_init,
   web_gfx_exit,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   0, 0,     /* physical screen size */
   TRUE,     /* linear */
   0, 0, 0, 0,
   TRUE      /* windowed: the canvas is a window in the page */
};


static BITMAP *web_screen;
static unsigned char *screen_pixels;   /* the screen's memory */
static unsigned char *shown_pixels;    /* what the canvas shows, to see a change */
static uint32_t *canvas_pixels;        /* RGBA for the canvas */
static uint32_t *rgba16;               /* 16-bit pixel to RGBA, by the current layout */
static int screen_bytes;



static BITMAP *web_gfx_init(int w, int h, int v_w, int v_h, int color_depth)
{
   int pitch = w * BYTES_PER_PIXEL(color_depth);
   int c;

   if (v_w > w || v_h > h || w < 1 || h < 1 || w > 4096 || h > 4096) {
      ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE,
               get_config_text("The canvas has no virtual screen larger than itself"));
      return NULL;
   }

   screen_bytes = pitch * h;
   screen_pixels = _AL_MALLOC_ATOMIC(screen_bytes);
   shown_pixels = _AL_MALLOC_ATOMIC(screen_bytes);
   canvas_pixels = _AL_MALLOC_ATOMIC(w * h * 4);
   if (color_depth == 15 || color_depth == 16)
      rgba16 = _AL_MALLOC_ATOMIC(65536 * 4);
   if (!screen_pixels || !shown_pixels || !canvas_pixels ||
       ((color_depth == 15 || color_depth == 16) && !rgba16) || !web_canvas_open(w, h)) {
      web_gfx_exit(NULL);
      ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text("Cannot open the canvas"));
      return NULL;
   }
   memset(screen_pixels, 0, screen_bytes);
   /* Unlike any picture, so that the first sleep shows the screen. */
   memset(shown_pixels, 0xA5, screen_bytes);

   if (rgba16) {
      for (c = 0; c < 65536; c++)
         rgba16[c] = getr_depth(color_depth, c) | getg_depth(color_depth, c) << 8 |
                     getb_depth(color_depth, c) << 16 | 0xFF000000u;
   }

   web_screen = _make_bitmap(w, h, (uintptr_t)screen_pixels, &gfx_web, color_depth, pitch);
   if (!web_screen) {
      web_gfx_exit(NULL);
      return NULL;
   }
   gfx_web.w = w;
   gfx_web.h = h;
   return web_screen;
}



static void web_gfx_exit(BITMAP *b)
{
   (void)b;
   /* The last picture reaches the page before the canvas closes, as it reaches a window. */
   if (web_screen)
      _web_show_screen();
   web_canvas_close();
   web_screen = NULL;
   _AL_FREE(screen_pixels);
   _AL_FREE(shown_pixels);
   _AL_FREE(canvas_pixels);
   _AL_FREE(rgba16);
   screen_pixels = shown_pixels = NULL;
   canvas_pixels = rgba16 = NULL;
}



/* FNV-1a over the 16-bit pixels, a row at a time: the digest the tests compare with the
 * pictures other builds of the same program put on their screens. */
static void digest16(BITMAP *b, uint32_t *lo, uint32_t *hi)
{
   uint64_t hash = 14695981039346656037ull;
   int x, y;

   for (y = 0; y < b->h; y++) {
      const uint16_t *row = (const uint16_t *)b->line[y];
      for (x = 0; x < b->w; x++)
         hash = (hash ^ row[x]) * 1099511628211ull;
   }
   *lo = (uint32_t)hash;
   *hi = (uint32_t)(hash >> 32);
}



void _web_show_screen(void)
{
   BITMAP *b = web_screen;
   int depth, x, y;
   uint32_t lo = 0, hi = 0;
   uint32_t *out;

   if (!b || memcmp(screen_pixels, shown_pixels, screen_bytes) == 0)
      return;
   memcpy(shown_pixels, screen_pixels, screen_bytes);

   depth = bitmap_color_depth(b);
   out = canvas_pixels;
   for (y = 0; y < b->h; y++) {
      if (rgba16) {
         const uint16_t *row = (const uint16_t *)b->line[y];
         for (x = 0; x < b->w; x++)
            *out++ = rgba16[row[x]];
      }
      else {
         for (x = 0; x < b->w; x++) {
            int c = getpixel(b, x, y);
            *out++ = getr_depth(depth, c) | getg_depth(depth, c) << 8 |
                     getb_depth(depth, c) << 16 | 0xFF000000u;
         }
      }
   }
   if (rgba16 && web_canvas_wants_digest())
      digest16(b, &lo, &hi);
   /* The picture is the program's state when it last woke, whatever its drawing took since:
    * held for the sound from then, it meets the music the mixer made from the same state. */
   web_canvas_show(canvas_pixels, b->w, b->h, lo, hi, _web_woke_at());
}
