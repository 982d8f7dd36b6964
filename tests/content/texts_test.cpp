// The texts' forms: their lengths, line structure and character sets, as the scenes rely on them.
#include "show/texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The characters that have a glyph in the font strip.
constexpr std::string_view glyph_chars = "abcdefghijklmnopqrstuvwxyz0123456789().;,':!?+-*/=|$_";

// A zero byte never counts as a glyph character, whatever the set holds.
bool has_glyph(char c) {
    return c != '\0' && glyph_chars.find(c) != std::string_view::npos;
}

// Starts with one empty line and opens a new one at each line feed, so n line feeds give n + 1
// lines: "\nab" gives "" and "ab", and a trailing line feed leaves an empty last line.
std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

// Views exactly the first 4011 bytes and then reads the two bytes after them, so the text must
// span at least 4013 bytes: 4011 characters with no zero byte or line feed among them, then two
// zero bytes.
TEST(ScrollText, IsOneLineOf4011CharactersEndedByTwoZeroBytes) {
    std::string_view line(scroll_text, 4011);
    EXPECT_EQ(line.find('\0'), std::string_view::npos);
    EXPECT_EQ(line.find('\n'), std::string_view::npos);
    EXPECT_EQ(scroll_text[4011], '\0');
    EXPECT_EQ(scroll_text[4012], '\0');
    EXPECT_EQ(std::count(line.begin(), line.end(), ' '), 887);
}

// Capitals and the four signs %, #, [ and ] are tallied on their own; anything else that is
// neither a space nor a glyph character goes into strangers, so a failure prints the offending
// characters themselves.
TEST(ScrollText, UsesTheFontPlusSixCapitalsAndAFewBlankSigns) {
    std::string_view line(scroll_text, 4011);
    int capitals = 0, blank_signs = 0;
    std::string strangers;
    for (char c : line) {
        if (std::isupper(static_cast<unsigned char>(c))) {
            ++capitals;
        } else if (std::strchr("%#[]", c)) {
            ++blank_signs;
        } else if (c != ' ' && !has_glyph(c)) {
            strangers += c;
        }
    }
    EXPECT_EQ(capitals, 6);
    EXPECT_GT(blank_signs, 0);
    EXPECT_EQ(strangers, "");
}

TEST(ScrollText, NamesThePartyAndItsAddress) {
    std::string_view line(scroll_text, 4011);
    EXPECT_NE(line.find("vinyl dusk 2001"), std::string_view::npos);
    EXPECT_NE(line.find(std::string_view(web_address, 21)), std::string_view::npos);
}

TEST(BlockText, Holds64LinesOfAtMost19CharactersAfterALeadingLineFeed) {
    std::string_view page(block_text, 1074);
    EXPECT_EQ(page.front(), '\n');
    std::vector<std::string> lines = split_lines(page);
    ASSERT_EQ(lines.size(), 64u);
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_LE(lines[i].size(), 19u) << "line " << i;
}

TEST(BlockText, DrawnPartHolds57LineFeedsSoItEndsInLine58) {
    std::string_view drawn(block_text, 1000);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), '\n'), 57);
    // The 58th line is still being drawn when the count runs out, so the last row of the page
    // shows text, not an empty line.
    EXPECT_NE(drawn.back(), '\n');
}

TEST(BlockText, UsesOnlyLowerCaseDigitsSpacesAndTheFontsPunctuation) {
    std::string strangers;
    for (char c : std::string_view(block_text, 1074)) {
        if (c != '\n' && c != ' ' && !has_glyph(c)) strangers += c;
    }
    EXPECT_EQ(strangers, "");
}

TEST(WebAddress, Is21LowerCaseLettersAndDots) {
    std::string_view address(web_address, 21);
    for (char c : address)
        EXPECT_TRUE(c == '.' || (c >= 'a' && c <= 'z')) << int(c);
    EXPECT_NE(address.front(), '.');
    EXPECT_NE(address.back(), '.');
}

} // namespace
