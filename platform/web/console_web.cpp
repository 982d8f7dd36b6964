// The page has no terminal: like the show started without one, it does not wait for keys, and
// what it prints appears on the page.
#include "show/console.h"

void wait_console_key() {}
