// The console of the show: the terminal it was started from.
#pragma once

// Waits for one key from the terminal on standard input, or from the library's keyboard, whichever
// comes first. With no terminal on standard input nobody can answer, and it returns at once.
void wait_console_key();
