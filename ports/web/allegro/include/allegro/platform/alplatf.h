/* The library's platform switch for the browser build: what its own build system would generate
 * into this file for a port named ALLEGRO_WEB (see ports/web/patches/allegro4.4). */
#define ALLEGRO_WEB

/* These are always defined now. */
#define ALLEGRO_NO_ASM
#define ALLEGRO_USE_C
