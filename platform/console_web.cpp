// The page has no terminal: like the show started without one, it does not wait for keys, and
// what it prints appears on the page.
#include "platform/console.h"

void wait_console_key() {}
