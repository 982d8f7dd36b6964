// The show's built-in texts. None of them is zero-terminated: callers pass the counts.
#pragma once

// The scroller line: 4011 characters on one line, then two zero bytes that draw as blank cells.
extern const char scroll_text[4013];

// The page that scrolls up the bump-lit text panel: 64 lines of at most 19 characters, starting
// with a line feed; the show draws its first 1000 characters.
extern const char block_text[1074];

// The party's web address, written into the logo before the last zoom.
extern const char web_address[21];
