// The show's texts: the scroller line, the page of the bump-lit text panel and the web address.
#include "show/texts.h"

// The scroller line ends in two blank cells: the two zero bytes after its 4011 characters, the
// second of them the literal's own terminator. Upper-case letters and the signs % # [ ] have
// no glyph and scroll past as gaps, which the coder's caps-lock joke relies on.
const char scroll_text[4013] =
    "yo and welcome to the official invitation for vinyl dusk 2001 ...         [vinyl dusk "
    "2001] is a brand new demoparty for everybody who still thinks that a good 4 channel "
    "tune and a fast rotozoomer beat any shiny new game. it takes place from friday the 17th "
    "to sunday the 19th of august 2001 in the old tram depot of tindrholm, right down by the "
    "harbour. doors open friday at 12:00, the big screen lights up at 20:00 and we kick you "
    "out sunday at 16:00 ...              [the place] the depot is an old brick hall with "
    "room for 450 sceners, 230 volt and a real chair for every one of you. there is a 6 x 4 "
    "metre screen, a 4 kw sound system tuned by our musician himself, a 2 mbit line to the "
    "net and a 100 mbit party network. sleeping is upstairs in the quiet room: bring a "
    "mattress and a sleeping bag. showers are in the basement, the pizza man knows where we "
    "live, and the coffee is free all weekend ...             [entrance] 25$ at the door for "
    "sceners, 15$ if you bring a released production, free for grannies and anyone who can "
    "still code in assembler on a calculator. pay at the door, no preorders ...             "
    "[competitions] pc demo (max 10 mb, windows or dos, no mp3 players hidden in the exe "
    "please) ... pc 64k intro ... pc 4k intro ... oldschool demo (c64, amiga 500 or atari "
    "st: bring your own machine, we bring the tape) ... tracked music (xm, it or mod, 32 "
    "channels max) ... mp3 music (max 5 minutes) ... freestyle graphics ... raytraced "
    "graphics ... wild compo (anything that moves, ticks or burns) ... fast music and fast "
    "graphics on saturday. all entries have to be delivered before saturday 22:00 to the "
    "compo desk, on a floppy or a cd-r, with an info file. the orgas can and will reject "
    "entries that crash twice or show things that your mum should not see ...             "
    "[the vinyl compo] our own special: make a tune that sounds good at 33 and at 45 rpm. "
    "the winner is pressed on a real seven inch record that goes to every visitor by mail "
    "...             [prizes] 4000$ in cash in total, plus hardware from our friendly "
    "sponsors: three soundcards, a graphics tablet, a box of floppies. every compo with five "
    "entries or more gets three prizes ...             [rules] no smoking in the hall. no "
    "alcohol for those under 18. no fire extinguisher compo, we mean it. no leeching mp3 on "
    "the party net, we watch the switch and we know your ip. respect the neighbours when you "
    "go outside at 4 in the morning, they fish early. and please take your trash with you: "
    "the depot is a museum for the rest of the year ...             [how to get there] take "
    "the train to tindrholm central, then bus 7 to the harbour, or walk 15 minutes along the "
    "water. you cannot miss it: look for the big neon record on the roof. there is parking "
    "for 80 cars behind the hall. ...             [contact] all news, the party rules and "
    "the compo rules are on www.vinyldusk.example, and we live in #vinyldusk on irc. write "
    "to orgas (at) vinyldusk.example for anything else ...             [a note from the "
    "coder] somebody left caps lock on while typing this scroller: ARGH. the font has no "
    "capital letters, so you did not even see it. OK, nobody saw that. moving on ...         "
    "    [greetings] hi and hugs fly out to: velvet badgers - cobalt herring - soggy toast "
    "crew - static walrus - the grumpy oscilloscopes - moonlit sauna - zinc and marmalade - "
    "teapot deluxe - ninja pancake - the lazy lighthouse - kelp division - pixel pudding - "
    "radio mollusc - fjordwerk 9 - nullpointer brothers - cardboard empire - blue anorak - "
    "the quiet mice - tape loop society - and everybody we forgot: come to the party and "
    "complain in person ...             [credits] this invitation was brought to you by: "
    "code by plinth, graphics by velour, music by lumpfish, text by the tram conductor, "
    "coffee by the kettle. 100% made in the dark of a basement, no pixels were hurt ...      "
    "       still reading? you have more time than we do. go and make a demo for the party "
    "instead! see you at vinyl dusk, tindrholm, 17-19 august 2001 ... wrap ....."
    "\0";

namespace {

// The page as it reads, with the terminator that every string literal carries; the page itself
// has none.
constexpr char block_page[] = "\n"
                              "   == vinyl dusk ==\n"
                              "a demoparty in 2001\n"
                              "-------------------\n"
                              "friday 17 august to\n"
                              "sunday 19 august at\n"
                              "the old tram depot,\n"
                              "tindrholm harbour.\n"
                              "doors open at 12:00\n"
                              "\n"
                              "entrance: 25$, only\n"
                              "15$ if you bring a\n"
                              "released production\n"
                              "\n"
                              " ** competitions **\n"
                              "pc demo (max 10 mb)\n"
                              "pc 64k intro\n"
                              "pc 4k intro\n"
                              "oldschool demo\n"
                              "tracked music (xm)\n"
                              "mp3 music (5 min)\n"
                              "freestyle graphics\n"
                              "raytraced graphics\n"
                              "wild compo (any)\n"
                              "fast music + gfx\n"
                              "and the vinyl compo\n"
                              "sounds good at 33\n"
                              "and 45 rpm? you win\n"
                              "\n"
                              "   *** prizes ***\n"
                              "4000$ in cash, plus\n"
                              "soundcards, disks\n"
                              "and a record press!\n"
                              "-------------------\n"
                              "*** bring along ***\n"
                              "your own computer\n"
                              "a 10 m net cable\n"
                              "a power strip\n"
                              "a sleeping bag and\n"
                              "your finest prods\n"
                              "-------------------\n"
                              "*** we give you ***\n"
                              "450 seats, 230 volt\n"
                              "a 6 x 4 m screen\n"
                              "4 kw of loud sound\n"
                              "2 mbit to the net\n"
                              "free coffee 24/7 :)\n"
                              "-------------------\n"
                              "deadline for every\n"
                              "entry is saturday\n"
                              "at 22:00 sharp!\n"
                              "-------------------\n"
                              "no smoking inside,\n"
                              "no extinguisher\n"
                              "compo, no whining.\n"
                              "-------------------\n"
                              "info and rules at:\n"
                              "vinyldusk.example\n"
                              "-------------------\n"
                              "   see you there!\n"
                              "\n"
                              " be there or be\n"
                              "square!\n"
                              ":)";
// The copy into block_text below reads indices 0 to 1073, so this ties the page literal to exactly
// 1074 characters. Changing the page's length means changing 1074 here, the size of block_text
// both here and in texts.h, and the tail of its copy list; the build then stops at this assert
// until all of them agree.
static_assert(sizeof block_page == 1074 + 1);

// Kept in the unnamed namespace like block_page, so outside this file only the copy web_address is
// seen, which has no terminator; the literal itself keeps its terminator at index 21.
constexpr char address[] = "www.vinyldusk.example";
// 21 is the count the copy list of web_address is built for: one TEXT_16 from index 0, one TEXT_4
// from 16 and the single element at 20. A longer or shorter address needs that list and both
// declared sizes changed along with this number.
static_assert(sizeof address == 21 + 1);

} // namespace

// C++ does not let a string literal fill a char array that has no room for its terminator, so
// these two are spelled out element by element from the literals above.
#define TEXT_4(s, i) s[i], s[i + 1], s[i + 2], s[i + 3]
// Each macro lists four runs of the one below it, so TEXT_16(s, i) expands to s[i] through s[i +
// 15]; for example TEXT_16(block_page, 1056) yields elements 1056 to 1071. The index arguments
// only add, so i may be any constant expression.
#define TEXT_16(s, i) TEXT_4(s, i), TEXT_4(s, i + 4), TEXT_4(s, i + 8), TEXT_4(s, i + 12)
// TEXT_64(s, i) covers s[i] to s[i + 63], four TEXT_16 runs at steps of 16.
#define TEXT_64(s, i) TEXT_16(s, i), TEXT_16(s, i + 16), TEXT_16(s, i + 32), TEXT_16(s, i + 48)
// TEXT_256(s, i) covers s[i] to s[i + 255], 64 TEXT_4 expansions in all. A length is spelled out
// largest run first: 256s, then 64s, 16s, 4s and single elements.
#define TEXT_256(s, i) TEXT_64(s, i), TEXT_64(s, i + 64), TEXT_64(s, i + 128), TEXT_64(s, i + 192)

// The list covers every index once and in order: four TEXT_256 runs for 0 to 1023, three TEXT_16
// runs for 1024 to 1071, then 1072 and 1073 by hand, 1024 + 48 + 2 = 1074 elements. The literal's
// terminator at index 1074 is left out, so the page ends without a zero byte. Every element is
// read from a constexpr array at a constant index, so the initializer is a constant expression and
// block_text is filled before any code that reads it runs.
const char block_text[1074] = {
    TEXT_256(block_page, 0),   TEXT_256(block_page, 256), TEXT_256(block_page, 512),
    TEXT_256(block_page, 768), TEXT_16(block_page, 1024), TEXT_16(block_page, 1040),
    TEXT_16(block_page, 1056), block_page[1072],          block_page[1073],
};

// Copies indices 0 to 15, 16 to 19 and 20 of the address, 21 elements, and leaves out the
// terminator at index 21; as with block_text, the initializer is constant, so the array is filled
// before any scene runs.
const char web_address[21] = {TEXT_16(address, 0), TEXT_4(address, 16), address[20]};

#undef TEXT_256
#undef TEXT_64
#undef TEXT_16
#undef TEXT_4
