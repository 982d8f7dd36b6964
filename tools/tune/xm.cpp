/*
 * Turns an XmModule into the bytes of an XM 1.04 file. write_xm checks the module's shape, then
 * writes the header and the 256-entry order table, then every pattern and every instrument in
 * turn, all through one Writer that appends little-endian values to a byte vector. Patterns are
 * packed cell by cell, and each instrument carries one 16-bit sample stored as deltas. Any failed
 * check throws std::invalid_argument, so the caller never receives a partial file.
 */
#include "tools/tune/xm.h"

#include <algorithm>
#include <stdexcept>

namespace {

// All multi-byte XM fields are little-endian, so u16 and u32 are built from u8 low byte first.
struct Writer {
    std::vector<uint8_t> bytes;

    void u8(unsigned v) { bytes.push_back(static_cast<uint8_t>(v)); }
    void u16(unsigned v) {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void u32(uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    // Writes exactly width bytes with no terminator: s is cut to width or padded, e.g. "make_tune"
    // in 20 gets 11 spaces.
    void text(const std::string &s, size_t width, char pad) {
        for (size_t i = 0; i < width; ++i)
            u8(i < s.size() ? static_cast<uint8_t>(s[i]) : pad);
    }
    void zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
};

void write_pattern(Writer &w, const XmPattern &p) {
    std::vector<uint8_t> packed;
    for (const XmCell &c : p.cells) {
        const uint8_t fields[5] = {c.note, c.instrument, c.volume, c.effect, c.param};
        uint8_t mask = 0;
        for (int i = 0; i < 5; ++i)
            if (fields[i] != 0) mask |= static_cast<uint8_t>(1u << i);
        if (mask == 0x1F) {
            // All five present: the unpacked form is one byte shorter.
            packed.insert(packed.end(), fields, fields + 5);
            continue;
        }
        // Packed form: a flag byte with bit 7 set, then only the nonzero fields in order; a cell
        // with note 49 and instrument 1 becomes 0x83, 49, 1.
        packed.push_back(static_cast<uint8_t>(0x80 | mask));
        for (int i = 0; i < 5; ++i)
            if (mask & (1u << i)) packed.push_back(fields[i]);
    }
    // A pattern of empty cells only may be stored without data.
    if (std::all_of(packed.begin(), packed.end(), [](uint8_t b) { return b == 0x80; }))
        packed.clear();
    // Pattern header: its own length 9, packing type 0, row count and packed data size.
    w.u32(9);
    w.u8(0);
    w.u16(static_cast<unsigned>(p.rows));
    w.u16(static_cast<unsigned>(packed.size()));
    w.bytes.insert(w.bytes.end(), packed.begin(), packed.end());
}

void write_envelope_points(Writer &w, const XmEnvelope &e) {
    // Always 12 points (48 bytes); unused slots are written as zeros.
    for (size_t i = 0; i < 12; ++i) {
        if (i < e.points.size()) {
            w.u16(e.points[i].tick);
            w.u16(e.points[i].value);
        } else {
            w.u32(0);
        }
    }
}

void write_instrument(Writer &w, const XmInstrument &in) {
    if (in.volume_envelope.points.size() > 12) throw std::invalid_argument("envelope too long");
    // Instrument header size 263, counted from this field through the 22 padding bytes below.
    w.u32(263);
    w.text(in.name, 22, 0);
    w.u8(0);
    w.u16(1);
    // Sample header size 40: three 32-bit lengths, six single bytes and the 22-byte name.
    w.u32(40);
    w.zeros(96); // every note plays sample 0
    write_envelope_points(w, in.volume_envelope);
    // The panning envelope is always empty.
    write_envelope_points(w, XmEnvelope{});
    const auto points = static_cast<unsigned>(in.volume_envelope.points.size());
    w.u8(points);
    w.u8(0);
    const int sustain = in.volume_envelope.sustain;
    w.u8(sustain >= 0 ? static_cast<unsigned>(sustain) : 0);
    w.u8(0);
    w.u8(0);
    w.zeros(3);
    // Envelope type bits: 1 turns it on and 2 adds the sustain point, so 0 with no points, 3 with
    // sustain and 1 without.
    w.u8(points == 0 ? 0 : (sustain >= 0 ? 3 : 1));
    w.u8(0);
    w.u8(0); // sine
    w.u8(in.vibrato_sweep);
    w.u8(in.vibrato_depth);
    w.u8(in.vibrato_rate);
    w.u16(in.fadeout);
    w.zeros(22);

    // Sample header: lengths and loop points in bytes, 16-bit.
    const auto frames = static_cast<uint32_t>(in.sample.size());
    w.u32(frames * 2);
    // XM lengths and loop points are in bytes, so frame counts are doubled; with no loop, the loop
    // start is written as 0.
    w.u32(in.loop_length ? in.loop_start * 2 : 0);
    w.u32(in.loop_length * 2);
    w.u8(in.volume);
    w.u8(static_cast<uint8_t>(in.finetune));
    // 0x10 marks 16-bit sample data, and bit 0 turns on a forward loop.
    w.u8(0x10 | (in.loop_length ? 1 : 0));
    w.u8(in.panning);
    w.u8(static_cast<uint8_t>(in.relative_note));
    w.u8(0);
    w.text(in.name, 22, 0);

    // Deltas wrap in 16 bits by design; unsigned arithmetic keeps that well defined.
    uint16_t previous = 0;
    // Each value is stored as the difference from the previous one; e.g. 32767 followed by -32767
    // stores 0x0002 (0x8001 − 0x7FFF).
    for (int16_t s : in.sample) {
        const auto value = static_cast<uint16_t>(s);
        w.u16(static_cast<uint16_t>(value - previous));
        previous = value;
    }
}

} // namespace

std::vector<uint8_t> write_xm(const XmModule &m) {
    // These are the format's limits: 1..256 order entries, an even 2..32 channels, at most 256
    // patterns and 128 instruments, and 1..256 rows per pattern.
    if (m.order.empty() || m.order.size() > 256) throw std::invalid_argument("order length");
    if (m.channels < 2 || m.channels > 32 || m.channels % 2)
        throw std::invalid_argument("channel count");
    if (m.patterns.size() > 256 || m.instruments.size() > 128)
        throw std::invalid_argument("too many patterns or instruments");
    for (const XmPattern &p : m.patterns)
        if (p.channels != m.channels || p.rows < 1 || p.rows > 256)
            throw std::invalid_argument("pattern shape");
    // Every order entry must name an existing pattern.
    for (uint8_t o : m.order)
        if (o >= m.patterns.size()) throw std::invalid_argument("order entry");

    Writer w;
    w.text("Extended Module: ", 17, ' ');
    w.text(m.name, 20, ' ');
    w.u8(0x1A);
    w.text("make_tune", 20, ' ');
    w.u16(0x0104);
    // Header size 276, counted from this field: eight 16-bit fields after it plus the 256-byte
    // order table.
    w.u32(276);
    w.u16(static_cast<unsigned>(m.order.size()));
    w.u16(0);
    w.u16(static_cast<unsigned>(m.channels));
    w.u16(static_cast<unsigned>(m.patterns.size()));
    w.u16(static_cast<unsigned>(m.instruments.size()));
    // Flags 1 selects the linear frequency table; the restart position above is 0.
    w.u16(1);
    w.u16(static_cast<unsigned>(m.speed));
    w.u16(static_cast<unsigned>(m.bpm));
    for (size_t i = 0; i < 256; ++i)
        w.u8(i < m.order.size() ? m.order[i] : 0);
    for (const XmPattern &p : m.patterns)
        write_pattern(w, p);
    for (const XmInstrument &in : m.instruments)
        write_instrument(w, in);
    return w.bytes;
}
