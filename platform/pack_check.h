// Start-up's own reading of the resource pack appended to an executable. The library's datafile
// loader trusts every length it reads (and frees memory twice when an object fails to load), so
// it is only ever handed a pack that this reading has walked end to end with every size checked
// against what is there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The record our pack script writes just before the appended block: "crc." and the CRC-32 of the
// block (chunk header through trailer), little-endian as gzip and zlib write it. The library
// reads only the trailer and the bytes it points back to, so the record stays invisible to it.
constexpr char kPackSumMagic[4] = {'c', 'r', 'c', '.'};
constexpr size_t kPackSumBytes = 8;

// An unpacked datafile larger than this is refused before it is unpacked: the show's is 3 MiB.
constexpr size_t kPackMaxUnpacked = size_t(64) << 20;

struct PackCheck {
    // False when there is no appended pack to speak of: no trailer, a trailer whose length points
    // outside the file, or a chunk header that does not account for the bytes before the trailer.
    bool found = false;
    // "" when the library may load the pack; otherwise one line naming what is wrong (the object
    // by index and name where known, and the field).
    std::string fault;
    // The unpacked datafile from its "ALL." on, as far as it could be unpacked.
    std::vector<unsigned char> datafile;
};

// `file` ends with the appended pack (usually it is the whole executable). Without
// `verify_checksum` the record is not looked at: the fuzzer's damaged packs reach the loader.
PackCheck check_appended_pack(std::span<const unsigned char> file, bool verify_checksum = true);

struct DatafileCheck {
    // "" when the library's loader reads nothing but what is there.
    std::string fault;
    // A module object that libxmp's own test does not take, named; not a fault of the pack's
    // structure (the player then has no music), but what a damaged pack most often shows.
    std::string module_refused;
};

// The unpacked datafile alone, from its "ALL." on.
DatafileCheck check_datafile(std::span<const unsigned char> datafile);

// Whether `module` opens as an XM does ("Extended Module: "), the only kind the pack carries.
// libxmp is handed nothing else: asked about any bytes, it runs every format's probe over them,
// and some probes write out of bounds on bytes they mistake for their own format.
bool is_xm_module(std::span<const unsigned char> module);

// CRC-32 with the polynomial of zlib, gzip and PNG.
uint32_t pack_crc32(std::span<const unsigned char> bytes);
