/* Configuration of the browser platform: WebAssembly through Emscripten, one thread, the page's
 * clock, canvas, key events and Web Audio. Modelled on the library's PSP port. */
#ifndef ALWEBCFG_H
#define ALWEBCFG_H

#ifndef SCAN_DEPEND
   #include <fcntl.h>
   #include <unistd.h>
#endif

/* The program's own main is the entry: the page starts it, nothing needs to run first. */
#define ALLEGRO_NO_MAGIC_MAIN
#undef END_OF_MAIN
#define END_OF_MAIN() void *_mangled_main_address;

#define ALLEGRO_HAVE_DIRENT_H   1
#define ALLEGRO_HAVE_INTTYPES_H 1
#define ALLEGRO_HAVE_STDINT_H   1
#define ALLEGRO_HAVE_SYS_TIME_H 1
#define ALLEGRO_HAVE_SYS_STAT_H 1

#define ALLEGRO_PLATFORM_STR  "Web"
#define ALLEGRO_USE_CONSTRUCTOR
#define ALLEGRO_LITTLE_ENDIAN

#ifndef ALLEGRO_NO_ASM
   #define ALLEGRO_NO_ASM
#endif

#define ALLEGRO_EXTRA_HEADER     "allegro/platform/alweb.h"
#define ALLEGRO_INTERNAL_HEADER  "allegro/platform/aintweb.h"

#endif
