// Writes the show's tune: make_tune OUTPUT.xm
#include "tools/tune/tune.h"

#include <cstdio>
#include <exception>
#include <fstream>

// Exit code 2 means bad usage and 1 means a failed build or write; compose_tune and write_xm run
// inside the try, so a std::invalid_argument from write_xm is reported here.
int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_tune OUTPUT.xm\n");
        return 2;
    }
    try {
        const std::vector<uint8_t> bytes = write_xm(compose_tune());
        std::ofstream out(argv[1], std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // A file that failed to open leaves the stream bad, so this one check covers both a failed
        // open and a short write.
        if (!out) {
            std::fprintf(stderr, "make_tune: cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "make_tune: %s\n", e.what());
        return 1;
    }
    return 0;
}
