// show-capture: the show as a video, stills or a contact sheet, with no display and no waiting.
#include "capture/capture.h"

#include <cstdio>

int main(int argc, char **argv) {
    CaptureOptions options;
    if (std::string error = parse_capture_options(argc, argv, options); !error.empty()) {
        std::fprintf(stderr, "show-capture: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(capture_usage().c_str(), stdout);
        return 0;
    }
    return run_capture(options);
}
