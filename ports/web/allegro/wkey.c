/* The browser platform's keyboard: the page's key events, by their physical key (the DOM's
 * KeyboardEvent.code), queued by web.js and handed to the library after every sleep, where
 * other platforms' keyboard interrupts would have handed them. */

#include <string.h>

#include "allegro.h"
#include "allegro/internal/aintern.h"
#include "allegro/platform/aintweb.h"

#ifndef ALLEGRO_WEB
   #error something is wrong with the makefile
#endif

/* From web.js: the next queued event, its code into `code`; 1 pressed, 0 released, -1 none. */
extern int web_next_key(char *code, int size, int *ascii);
extern void web_keyboard_listen(int on);


static int web_keyboard_init(void);
static void web_keyboard_exit(void);


KEYBOARD_DRIVER keyboard_web =
{
   KEYBOARD_WEB,
   empty_string,
   empty_string,
   "Page keys",
   FALSE,   /* autorepeat: the page's own repeats are passed on */
   web_keyboard_init,
   web_keyboard_exit,
   NULL,    /* poll: events arrive with every catch-up */
   NULL, NULL, NULL, NULL, NULL, NULL
};


struct WEB_KEY { const char *code; int scancode; };

static const struct WEB_KEY named_keys[] =
{
   { "Escape", KEY_ESC },         { "Backquote", KEY_TILDE },     { "Minus", KEY_MINUS },
   { "Equal", KEY_EQUALS },       { "Backspace", KEY_BACKSPACE }, { "Tab", KEY_TAB },
   { "BracketLeft", KEY_OPENBRACE }, { "BracketRight", KEY_CLOSEBRACE },
   { "Enter", KEY_ENTER },        { "Semicolon", KEY_COLON },     { "Quote", KEY_QUOTE },
   { "Backslash", KEY_BACKSLASH }, { "IntlBackslash", KEY_BACKSLASH2 },
   { "Comma", KEY_COMMA },        { "Period", KEY_STOP },         { "Slash", KEY_SLASH },
   { "Space", KEY_SPACE },        { "Insert", KEY_INSERT },       { "Delete", KEY_DEL },
   { "Home", KEY_HOME },          { "End", KEY_END },             { "PageUp", KEY_PGUP },
   { "PageDown", KEY_PGDN },      { "ArrowLeft", KEY_LEFT },      { "ArrowRight", KEY_RIGHT },
   { "ArrowUp", KEY_UP },         { "ArrowDown", KEY_DOWN },      { "NumpadDivide", KEY_SLASH_PAD },
   { "NumpadMultiply", KEY_ASTERISK }, { "NumpadSubtract", KEY_MINUS_PAD },
   { "NumpadAdd", KEY_PLUS_PAD }, { "NumpadDecimal", KEY_DEL_PAD },
   { "NumpadEnter", KEY_ENTER_PAD }, { "PrintScreen", KEY_PRTSCR }, { "Pause", KEY_PAUSE },
   { "ShiftLeft", KEY_LSHIFT },   { "ShiftRight", KEY_RSHIFT },   { "ControlLeft", KEY_LCONTROL },
   { "ControlRight", KEY_RCONTROL }, { "AltLeft", KEY_ALT },      { "AltRight", KEY_ALTGR },
   { "MetaLeft", KEY_LWIN },      { "MetaRight", KEY_RWIN },      { "ContextMenu", KEY_MENU },
   { "ScrollLock", KEY_SCRLOCK }, { "NumLock", KEY_NUMLOCK },     { "CapsLock", KEY_CAPSLOCK },
   { NULL, 0 }
};



/* "KeyQ" is KEY_Q wherever the letter Q is printed on the key: scancodes are positions. */
static int scancode_of(const char *code)
{
   const struct WEB_KEY *k;
   int n;

   if (strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && !code[4])
      return KEY_A + (code[3] - 'A');
   if (strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && !code[6])
      return KEY_0 + (code[5] - '0');
   if (strncmp(code, "Numpad", 6) == 0 && code[6] >= '0' && code[6] <= '9' && !code[7])
      return KEY_0_PAD + (code[6] - '0');
   if (code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
      n = atoi(code + 1);
      if (n >= 1 && n <= 12)
         return KEY_F1 + n - 1;
   }
   for (k = named_keys; k->code; k++)
      if (strcmp(k->code, code) == 0)
         return k->scancode;
   return 0;
}



static int web_keyboard_init(void)
{
   web_keyboard_listen(TRUE);
   return 0;
}



static void web_keyboard_exit(void)
{
   web_keyboard_listen(FALSE);
}



void _web_keyboard_catch_up(void)
{
   char code[32];
   int ascii, down, scancode;

   if (keyboard_driver != &keyboard_web)
      return;
   while ((down = web_next_key(code, sizeof(code), &ascii)) >= 0) {
      scancode = scancode_of(code);
      if (!scancode)
         continue;
      if (down)
         _handle_key_press(ascii, scancode);
      else
         _handle_key_release(scancode);
   }
}
