/*
 * Turns a 16-bit bitmap into PNG files. picture_rgb widens each pixel to three bytes, and
 * write_png hands that buffer to libpng's simplified write interface. write_png_whole writes under
 * a ".part" name and renames it, so the final path never holds a half-written image. Each writer
 * returns an empty string on success and a message on failure, and still_path names a frame's
 * still inside a folder.
 */
#include "capture/capture.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// Rows are read through the bitmap's line pointers as 16-bit pixels, so the picture must be a
// 16-bit bitmap. The result is packed with no row padding, w × h × 3 bytes: 640×480 gives 921600.
std::vector<unsigned char> picture_rgb(BITMAP *picture) {
    std::vector<unsigned char> rgb(static_cast<size_t>(picture->w) * picture->h * 3);
    unsigned char *out = rgb.data();
    for (int y = 0; y < picture->h; ++y) {
        const auto *row = reinterpret_cast<const std::uint16_t *>(picture->line[y]);
        for (int x = 0; x < picture->w; ++x) {
            // The library's own widening, so a still matches what its screen drivers show.
            *out++ = static_cast<unsigned char>(getr16(row[x]));
            *out++ = static_cast<unsigned char>(getg16(row[x]));
            *out++ = static_cast<unsigned char>(getb16(row[x]));
        }
    }
    return rgb;
}

std::string write_png(BITMAP *picture, const std::string &path) {
    const std::vector<unsigned char> rgb = picture_rgb(picture);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture->w);
    image.height = static_cast<png_uint_32>(picture->h);
    image.format = PNG_FORMAT_RGB;
    // Four times faster than the default, for files about a third larger: a user asking for
    // every frame of a scene should not wait for zlib.
    image.flags = PNG_IMAGE_FLAG_FAST;
    // A row stride of 0 tells libpng that the rows are packed at width times three bytes. On
    // failure, libpng's own message is kept when it wrote one, and the partial file is deleted.
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
        std::string why = image.message[0] ? image.message : "cannot write a PNG";
        png_image_free(&image);
        std::remove(path.c_str());
        return "cannot write " + path + ": " + why;
    }
    return "";
}

std::string write_png_whole(BITMAP *picture, const std::string &path) {
    const std::string partial = path + ".part";
    if (std::string e = write_png(picture, partial); !e.empty()) return e;
    // The rename replaces `path` only once the whole image is in the partial file. errno is saved
    // first, because remove may change it.
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        const int why = errno;
        std::remove(partial.c_str());
        return "cannot write " + path + ": " + std::strerror(why);
    }
    return "";
}

std::string still_path(const std::string &dir, std::int64_t frame) {
    char name[32];
    // Six zero-padded digits make names sort in frame order up to 999999: frame 42 gives
    // "frame-000042.png".
    std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(frame));
    return dir + "/" + name;
}
