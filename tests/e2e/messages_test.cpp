// The start-up messages byte for byte, in ISO-8859-1. The end-to-end cases see messages 1 and 3
// on the real console; message 2 needs the module player to fail to install, which nothing
// outside the program can bring about, so its bytes are checked here.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StartupMessages, AreTheExactIso8859_1Bytes) {
    // ä is 0xE4 and å is 0xE5: one byte each, never the two bytes of UTF-8. Only the first
    // message ends its line, so the second and third run together when both appear.
    EXPECT_EQ(std::string(kMessageNoSound), "b\xE4\xE4\xE4p, de bidde knas med ditt ljudkort\n");
    EXPECT_EQ(std::string(kMessageNoPlayer), "Tuuuuut!, kan inte initialisera modulspelaren");
    EXPECT_EQ(std::string(kMessageNoModule),
              "jaha, \xE5 vad har du gjort med modul.xm d\xE5? tala om det \xE4r du sn\xE4ll!");
}

} // namespace
