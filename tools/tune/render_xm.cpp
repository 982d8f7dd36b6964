// Renders an XM file through libxmp, played once, to a 16-bit stereo WAV at 44.1 kHz:
// render_xm INPUT.xm OUTPUT.wav
#include <xmp.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

// Little-endian, least significant byte first, as RIFF headers are stored.
void put32(std::ofstream &out, uint32_t v) {
    const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    out.write(bytes, 4);
}

void put16(std::ofstream &out, uint16_t v) {
    const char bytes[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    out.write(bytes, 2);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: render_xm INPUT.xm OUTPUT.wav\n");
        return 2;
    }
    constexpr int rate = 44100;
    xmp_context context = xmp_create_context();
    if (xmp_load_module(context, argv[1]) != 0) {
        std::fprintf(stderr, "render_xm: libxmp cannot load %s\n", argv[1]);
        return 1;
    }
    // Format flags 0 give libxmp's default output of signed 16-bit interleaved stereo, which is
    // what the WAV header below declares.
    xmp_start_player(context, rate, 0);
    std::vector<int16_t> pcm;
    std::vector<int16_t> buffer(2048);
    // The size argument is in bytes, so 2048 samples are 4096 bytes or 1024 stereo frames; the
    // loop argument 1 makes libxmp return nonzero once the module has played through once, which
    // ends the loop.
    while (xmp_play_buffer(context, buffer.data(), static_cast<int>(buffer.size() * 2), 1) == 0)
        pcm.insert(pcm.end(), buffer.begin(), buffer.end());
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);

    std::ofstream out(argv[2], std::ios::binary);
    // Two bytes per 16-bit sample.
    const auto data_bytes = static_cast<uint32_t>(pcm.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size counts everything after this field: 36 header bytes ("WAVE", the 24-byte fmt
    // chunk, the "data" id and its size) plus the samples.
    put32(out, 36 + data_bytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 2);
    put32(out, rate);
    // Byte rate is rate × 4 (two channels × two bytes), and the block align below is 4.
    put32(out, rate * 4);
    put16(out, 4);
    put16(out, 16);
    out.write("data", 4);
    put32(out, data_bytes);
    out.write(reinterpret_cast<const char *>(pcm.data()), static_cast<std::streamsize>(data_bytes));
    if (!out) {
        std::fprintf(stderr, "render_xm: cannot write %s\n", argv[2]);
        return 1;
    }
    // pcm interleaves left and right, so pcm.size() / 2 is the frame count; e.g. 441000 samples
    // give 220500 frames and 5.000 s.
    std::printf("%s: %.3f s\n", argv[2], static_cast<double>(pcm.size() / 2) / rate);
    return 0;
}
