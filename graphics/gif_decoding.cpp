/*
 * Reading GIF bytes into a toolkit image: the first picture of the file,
 * placed on its logical screen, transparent where it does not cover the
 * screen or where its graphic control names a transparent colour.  Every
 * length, count and code is checked against what is left of the bytes and
 * of the tables before it is used, so a damaged file gives no image or a
 * picture cut where its data stops, never a read out of bounds.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics_internal.h"

namespace {

constexpr int kMostCodes = 4096; /* 12-bit codes */

bool acceptable(unsigned width, unsigned height)
{
    return width > 0 && height > 0 && width <= JGRAPHICS_SURFACE_MAX_SIDE && height <= JGRAPHICS_SURFACE_MAX_SIDE &&
           static_cast<unsigned long>(width) * height <= static_cast<unsigned long>(JGRAPHICS_SURFACE_MAX_PIXELS);
}

/* The bytes, read front to back; a read past the end fails and sticks. */
class Bytes {
public:
    Bytes(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    bool ok() const { return ok_; }
    size_t left() const { return size_ - at_; }
    uint8_t byte()
    {
        if (at_ >= size_) {
            ok_ = false;
            return 0;
        }
        return data_[at_++];
    }
    unsigned word()
    {
        unsigned low = byte();
        return low | unsigned(byte()) << 8;
    }
    const uint8_t *take(size_t n)
    {
        if (n > left()) {
            ok_ = false;
            at_ = size_;
            return nullptr;
        }
        const uint8_t *from = data_ + at_;
        at_ += n;
        return from;
    }
    /* A chain of sub-blocks, each a length byte and that many bytes, ended
       by a length of 0; `into` receives their bytes when given, as far as
       the file has them. */
    void sub_blocks(std::vector<uint8_t> *into)
    {
        for (uint8_t n = byte(); ok_ && n; n = byte()) {
            const size_t have = n < left() ? n : left();
            if (into)
                into->insert(into->end(), data_ + at_, data_ + at_ + have);
            at_ += have;
            ok_ = have == n;
        }
    }

private:
    const uint8_t *data_;
    size_t size_;
    size_t at_ = 0;
    bool ok_ = true;
};

using Palette = std::vector<juce::PixelARGB>;

Palette read_palette(Bytes &in, unsigned flags)
{
    Palette colours;
    if (!(flags & 0x80))
        return colours;
    const size_t count = size_t(2) << (flags & 7);
    const uint8_t *rgb = in.take(count * 3);
    for (size_t k = 0; rgb && k < count; ++k)
        colours.emplace_back(255, rgb[3 * k], rgb[3 * k + 1], rgb[3 * k + 2]);
    return colours;
}

/* Variable-length codes read from the low bits of each byte up. */
class Codes {
public:
    explicit Codes(const std::vector<uint8_t> &data) : data_(data) {}
    /* -1 once the data runs out. */
    int next(int width)
    {
        while (bits_ < width) {
            if (at_ >= data_.size())
                return -1;
            buffer_ |= uint32_t(data_[at_++]) << bits_;
            bits_ += 8;
        }
        const int code = int(buffer_ & ((1u << width) - 1));
        buffer_ >>= width;
        bits_ -= width;
        return code;
    }

private:
    const std::vector<uint8_t> &data_;
    size_t at_ = 0;
    uint32_t buffer_ = 0;
    int bits_ = 0;
};

/* The colour indexes of the picture, in the order the data gives them, at
   most `wanted`; fewer when the data ends or holds a code it may not. */
std::vector<uint8_t> decompress(const std::vector<uint8_t> &data, int least, size_t wanted)
{
    std::vector<uint8_t> out;
    out.reserve(wanted < (size_t(1) << 20) ? wanted : size_t(1) << 20);
    const int clear = 1 << least, end = clear + 1;
    uint16_t prefix[kMostCodes];
    uint8_t suffix[kMostCodes], first[kMostCodes];
    for (int k = 0; k < clear; ++k) {
        prefix[k] = 0;
        suffix[k] = first[k] = uint8_t(k);
    }
    std::vector<uint8_t> string; // one code's indexes, last first
    Codes codes(data);
    int width = least + 1, next = clear + 2, previous = -1;
    while (out.size() < wanted) {
        const int code = codes.next(width);
        if (code < 0 || code == end)
            break;
        if (code == clear) {
            width = least + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (previous < 0) {
            if (code >= clear)
                break; // the first code after a clear must be a colour
            out.push_back(uint8_t(code));
            previous = code;
            continue;
        }
        if (code > next || (code == next && next >= kMostCodes))
            break;
        // A code not made yet (the next one) is the previous string and
        // its own first index.
        const int known = code == next ? previous : code;
        string.clear();
        for (int c = known; c >= clear; c = prefix[c])
            string.push_back(suffix[c]);
        string.push_back(uint8_t(known < clear ? known : first[known]));
        const uint8_t head = string.back();
        if (code == next)
            string.insert(string.begin(), head);
        for (auto k = string.rbegin(); k != string.rend() && out.size() < wanted; ++k)
            out.push_back(*k);
        if (next < kMostCodes) {
            prefix[next] = uint16_t(previous);
            suffix[next] = head;
            first[next] = previous < clear ? uint8_t(previous) : first[previous];
            ++next;
            if (next == 1 << width && width < 12)
                ++width;
        }
        previous = code;
    }
    return out;
}

/* The rows of an interlaced picture come in four passes. */
std::vector<unsigned> row_order(unsigned height, bool interlaced)
{
    std::vector<unsigned> rows;
    rows.reserve(height);
    if (!interlaced) {
        for (unsigned y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    const unsigned starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (unsigned y = starts[pass]; y < height; y += steps[pass])
            rows.push_back(y);
    return rows;
}

struct Frame {
    unsigned left, top, width, height;
    bool interlaced;
    Palette local;
    int least;
    std::vector<uint8_t> data;
};

/* Skips extensions up to the first picture, keeping the transparent index
   its graphic control names (-1 when none). */
bool find_frame(Bytes &in, Frame &frame, int &transparent)
{
    for (;;) {
        const uint8_t introducer = in.byte();
        if (!in.ok() || introducer == 0x3b)
            return false;
        if (introducer == 0x21) {
            const uint8_t label = in.byte();
            std::vector<uint8_t> body;
            in.sub_blocks(label == 0xf9 ? &body : nullptr);
            if (label == 0xf9 && body.size() >= 4)
                transparent = (body[0] & 1) ? body[3] : -1;
            continue;
        }
        if (introducer != 0x2c)
            return false;
        frame.left = in.word();
        frame.top = in.word();
        frame.width = in.word();
        frame.height = in.word();
        const unsigned flags = in.byte();
        frame.interlaced = (flags & 0x40) != 0;
        frame.local = read_palette(in, flags);
        frame.least = in.byte();
        in.sub_blocks(&frame.data);
        return in.ok() || !frame.data.empty();
    }
}

} // namespace

namespace vyl::graphics {

juce::Image read_gif(const void *bytes, size_t size)
{
    Bytes in(static_cast<const uint8_t *>(bytes), size);
    const uint8_t *signature = in.take(6);
    if (!signature || (std::memcmp(signature, "GIF87a", 6) != 0 && std::memcmp(signature, "GIF89a", 6) != 0))
        return {};
    const unsigned width = in.word(), height = in.word(), flags = in.byte();
    in.byte(); // the background colour: the screen stays transparent
    in.byte(); // the pixel aspect ratio
    const Palette global = read_palette(in, flags);
    if (!in.ok() || !acceptable(width, height))
        return {};
    Frame frame;
    int transparent = -1;
    if (!find_frame(in, frame, transparent) || frame.least < 2 || frame.least > 8 ||
        (frame.width && !acceptable(frame.width, frame.height)))
        return {};
    const Palette &colours = frame.local.empty() ? global : frame.local;
    // Rows below the screen are never shown: a picture that comes top to
    // bottom is read only down to the screen's last row.
    const unsigned shown = frame.interlaced || frame.top >= height ? frame.height
                           : std::min(frame.height, height - frame.top);
    const std::vector<uint8_t> indexes =
        decompress(frame.data, frame.least, static_cast<size_t>(frame.width) * shown);
    juce::Image image(juce::Image::ARGB, int(width), int(height), true, juce::SoftwareImageType());
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
    const std::vector<unsigned> rows = row_order(frame.height, frame.interlaced);
    // A colour the palette lacks shows black, as other readers show it.
    const juce::PixelARGB black(255, 0, 0, 0);
    for (size_t k = 0; k < indexes.size(); ++k) {
        const unsigned x = frame.left + unsigned(k % frame.width), y = frame.top + rows[k / frame.width];
        if (x >= width || y >= height || indexes[k] == transparent)
            continue;
        *reinterpret_cast<juce::PixelARGB *>(pixels.getPixelPointer(int(x), int(y))) =
            indexes[k] < colours.size() ? colours[indexes[k]] : black;
    }
    return image;
}

} // namespace vyl::graphics
