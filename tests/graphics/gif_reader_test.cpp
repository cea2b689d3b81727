// GIF files read into image surfaces: pictures made here by a small
// encoder (real compression, codes growing to 12 bits, the table full with
// and without a clear) read back pixel for pixel, transparency, interlaced
// rows, a picture smaller than its screen with a palette of its own, and
// damaged files: refused, or cut where their data stops.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vyl/jgraphics.h"

namespace {

using Bytes = std::vector<uint8_t>;

/* GIF's compression of colour indexes, with a clear when the table is full
   (or, without, codes that stop making entries). */
Bytes compress(const Bytes &indexes, int least, bool clear_when_full = true)
{
    // With least 2, the indexes {0, 1} become the codes 4 (clear), 0, 1 and 5 (end), each 3 bits
    // wide. Packed from the low bit up they make 0x0a44, stored as the bytes 0x44, 0x0a.
    Bytes out;
    uint32_t buffer = 0;
    int bits = 0;
    auto put = [&](int code, int width) {
        // At most 7 bits wait from earlier codes and a code has at most 12, so no more than 19 of
        // the buffer's 32 bits are in use.
        buffer |= uint32_t(code) << bits;
        bits += width;
        for (; bits >= 8; bits -= 8, buffer >>= 8)
            out.push_back(uint8_t(buffer));
    };
    const int clear = 1 << least, end = clear + 1;
    // The key is the code of a known string and the index that follows it; the value is the code
    // of the two together. Single indexes are their own codes and have no entry here.
    std::map<std::pair<int, int>, int> table;
    // next is the entry a reader would fill next. It lags one behind the table above, because a
    // reader can complete an entry only when it sees the following code.
    int width = least + 1, next = clear + 2;
    bool first = true; // the reader makes no entry for a clear's first code
    auto emit = [&](int code) {
        put(code, width);
        // The width must grow exactly where the reader's does. With least 2, next starts at 6; the
        // second code after a clear makes it 7 and the third 8, which is 1 << 3, so the fourth
        // goes out in 4 bits.
        if (!first && next < 4096 && ++next == 1 << width && width < 12)
            ++width;
        first = false;
    };
    // This goes through put, not emit: a clear makes no entry, and first must still be set for the
    // code after it.
    put(clear, width);
    int prefix = -1;
    for (uint8_t index : indexes) {
        if (prefix < 0) {
            prefix = index;
            continue;
        }
        // While the string and the new index together have a code, nothing is written and that
        // code becomes the prefix, so the longest known string goes out.
        auto found = table.find({prefix, index});
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        emit(prefix);
        // Entries are numbered in the order they are made, after clear and end: with least 2 the
        // first is 6, and 4,090 entries fill the table. Without a clear the size then stays put,
        // so code remains 4096 and the old entries go on being used.
        const int code = int(table.size()) + clear + 2;
        if (code < 4096)
            table[{prefix, index}] = code;
        else if (clear_when_full) {
            // The clear itself still has the old width. Only after it do table, width, next and
            // first go back to their starting values, and all of them must, or writer and reader
            // would fall out of step.
            put(clear, width);
            table.clear();
            width = least + 1;
            next = clear + 2;
            first = true;
        }
        prefix = index;
    }
    // The last string is still unwritten here. With no indexes prefix is still -1, and only clear
    // and end are stored.
    if (prefix >= 0)
        emit(prefix);
    put(end, width);
    if (bits)
        out.push_back(uint8_t(buffer));
    return out;
}

// GIF stores its 16-bit numbers low byte first: 300 becomes 0x2c, 0x01.
void put_word(Bytes &b, unsigned v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// The palette always has 1 << bits entries of three bytes, with black after the colours given. At
// 8 bits that is 768 bytes, which the damaged-file test counts on for its offsets.
void put_palette(Bytes &b, const std::vector<uint32_t> &rgb, int bits)
{
    for (int k = 0; k < 1 << bits; ++k) {
        const uint32_t c = k < int(rgb.size()) ? rgb[size_t(k)] : 0;
        b.insert(b.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    }
}

struct Gif {
    unsigned width = 0, height = 0;
    std::vector<uint32_t> global; // 0xRRGGBB
    int transparent = -1;
    // A frame width or height of 0 stands for the screen's own, so only a smaller or shifted
    // picture has to set them.
    unsigned left = 0, top = 0, frame_width = 0, frame_height = 0;
    std::vector<uint32_t> local;
    bool interlaced = false;
    // Every index must be below 1 << least, since the codes from there on mean clear, end and
    // longer strings.
    int least = 2;
    Bytes indexes; // in the order they are stored
    bool clear_when_full = true;

    Bytes file() const
    {
        Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
        put_word(b, width);
        put_word(b, height);
        // The high bit announces a global palette and the low three bits hold its size: 7 means 2
        // to the power 7 + 1, or 256 entries, matching the 8 bits given to put_palette.
        b.push_back(global.empty() ? 0 : uint8_t(0x80 | 7));
        b.push_back(0);
        b.push_back(0);
        if (!global.empty())
            put_palette(b, global, 8);
        // The graphic control has to come before the image it applies to. Its flag byte 1 says
        // that the index near its end is transparent; files without one have their image
        // descriptor straight after the palette.
        if (transparent >= 0)
            b.insert(b.end(), {0x21, 0xf9, 4, 1, 0, 0, uint8_t(transparent), 0});
        b.push_back(0x2c);
        put_word(b, left);
        put_word(b, top);
        put_word(b, frame_width ? frame_width : width);
        put_word(b, frame_height ? frame_height : height);
        b.push_back(uint8_t((local.empty() ? 0 : 0x80 | 7) | (interlaced ? 0x40 : 0)));
        if (!local.empty())
            put_palette(b, local, 8);
        b.push_back(uint8_t(least));
        const Bytes data = compress(indexes, least, clear_when_full);
        // Compressed data is stored in sub-blocks of at most 255 bytes, each behind its length;
        // 300 bytes become blocks of 255 and 45. The zero length after the loop ends the chain.
        for (size_t at = 0; at < data.size(); at += 255) {
            const size_t n = std::min<size_t>(255, data.size() - at);
            b.push_back(uint8_t(n));
            b.insert(b.end(), data.begin() + long(at), data.begin() + long(at + n));
        }
        b.push_back(0);
        b.push_back(0x3b);
        return b;
    }
};

// The caller destroys the surface; a refused file gives null.
t_jsurface *read(const Bytes &file)
{
    return jgraphics_image_surface_create_from_filedata(file.data(), file.size());
}

/* 0xRRGGBB, or -1 for a transparent pixel. */
long rgb_or_clear(t_jsurface *s, int x, int y)
{
    t_jrgba c;
    jgraphics_image_surface_get_pixel(s, x, y, &c);
    if (c.alpha == 0)
        return -1;
    // Adding 0.5 rounds to the nearest level, so a channel that comes back a hair under its value
    // is not cut to the level below. The result is never negative, which keeps -1 free for
    // transparent pixels.
    return long(c.red * 255 + 0.5) << 16 | long(c.green * 255 + 0.5) << 8 | long(c.blue * 255 + 0.5);
}

const std::vector<uint32_t> k_colours = {0xff0000, 0x00ff00, 0x0000ff, 0xffffff};

TEST(GifReader, PicturesReadBackPixelForPixel)
{
    struct Case {
        const char *what;
        unsigned width, height;
        int least;
        bool clear_when_full;
    };
    const Case cases[] = {
        {"a few pixels", 3, 2, 2, true},
        {"codes growing to 12 bits and a full table cleared", 200, 150, 2, true},
        {"a full table that makes no more entries", 200, 150, 2, false},
        {"eight-bit indexes", 64, 64, 8, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Gif gif;
        gif.width = c.width;
        gif.height = c.height;
        gif.least = c.least;
        gif.clear_when_full = c.clear_when_full;
        std::vector<uint32_t> palette;
        // Red equals the index, so all 256 colours differ and a wrong index cannot pass as the
        // right one. Entry 3, for example, is 0x03fc15.
        for (int k = 0; k < 256; ++k)
            palette.push_back(uint32_t(k) << 16 | uint32_t(255 - k) << 8 | uint32_t(k * 7 % 256));
        gif.global = palette;
        // A code size of 2 leaves room for the indexes 0 to 3 only.
        const unsigned colours = c.least == 8 ? 256 : 4;
        for (unsigned y = 0; y < c.height; ++y)
            for (unsigned x = 0; x < c.width; ++x)
                gif.indexes.push_back(uint8_t((x * x + y * 3 + (x / 7) * (y / 5)) % colours));
        t_jsurface *s = read(gif.file());
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(jgraphics_image_surface_get_width(s), int(c.width));
        ASSERT_EQ(jgraphics_image_surface_get_height(s), int(c.height));
        // Mismatches are counted, so a broken reader gives one failure for each case and not up to
        // 30,000.
        int wrong = 0;
        for (unsigned y = 0; y < c.height; ++y)
            for (unsigned x = 0; x < c.width; ++x)
                wrong += rgb_or_clear(s, int(x), int(y)) != long(palette[gif.indexes[y * c.width + x]]);
        EXPECT_EQ(wrong, 0);
        jgraphics_surface_destroy(s);
    }
}

// Two files another program wrote of one 23 by 17 picture of six
// colours, once in rows and once interlaced.
const uint8_t k_written[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x17, 0x00, 0x11, 0x00, 0xf2, 0x00, 0x00, 0x28, 0x50, 0x78, 0xff, 0x00,
    0x00, 0x00, 0xff, 0x00, 0xff, 0xff, 0x00, 0x00, 0x00, 0xff, 0x00, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x17, 0x00, 0x11, 0x00,
    0x00, 0x03, 0x72, 0x18, 0x52, 0x53, 0xa2, 0xcc, 0xc1, 0xf6, 0x56, 0xa3, 0x53, 0x5a, 0x1d, 0x6b, 0xae, 0xdd,
    0x97, 0x61, 0x04, 0x50, 0x00, 0x03, 0x31, 0x04, 0x13, 0x40, 0x08, 0x44, 0x00, 0xb0, 0x96, 0x0b, 0xcb, 0xc1,
    0x40, 0x9a, 0xa8, 0xba, 0x9f, 0xa9, 0x55, 0xeb, 0x15, 0x9b, 0x4d, 0x72, 0x2a, 0xe2, 0xcc, 0x82, 0x4c, 0xc1,
    0x30, 0xab, 0x19, 0x4f, 0x25, 0x89, 0xca, 0x4e, 0xc7, 0xa0, 0x32, 0x9b, 0x7c, 0x4a, 0x34, 0xa0, 0xc9, 0x26,
    0x22, 0x8e, 0x74, 0x30, 0x60, 0x05, 0xba, 0x12, 0xb6, 0x8c, 0x1b, 0x93, 0x12, 0x76, 0xb6, 0xb2, 0xc8, 0xa5,
    0x39, 0x89, 0x2d, 0xb9, 0xc2, 0xec, 0x83, 0x71, 0x3c, 0x38, 0x75, 0x0c, 0x77, 0x83, 0x12, 0x4d, 0x53, 0x13,
    0x56, 0x44, 0x8b, 0x38, 0x4a, 0x18, 0x89, 0x27, 0x09, 0x00, 0x3b,
};
const uint8_t k_written_interlaced[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x17, 0x00, 0x11, 0x00, 0xf2, 0x00, 0x00, 0x28, 0x50, 0x78, 0xff, 0x00,
    0x00, 0x00, 0xff, 0x00, 0xff, 0xff, 0x00, 0x00, 0x00, 0xff, 0x00, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x17, 0x00, 0x11, 0x00,
    0x40, 0x03, 0x73, 0x18, 0x52, 0x53, 0xa2, 0xcc, 0xc1, 0xf6, 0x56, 0x9b, 0x61, 0x10, 0x2d, 0x08, 0xc0, 0x1a,
    0x47, 0x4c, 0x43, 0xf0, 0x11, 0x1d, 0x40, 0x05, 0xd9, 0x06, 0x14, 0x9f, 0x05, 0xa0, 0xe3, 0x37, 0xac, 0x1e,
    0x1c, 0x4e, 0xf9, 0x67, 0xf3, 0x2f, 0x1f, 0xcb, 0x22, 0x21, 0x56, 0x22, 0xc7, 0x8b, 0xa5, 0x25, 0x8a, 0x31,
    0x98, 0xb4, 0x09, 0x11, 0xb9, 0x2a, 0x56, 0x80, 0x30, 0x53, 0x06, 0x2b, 0x5c, 0x19, 0x27, 0x45, 0xa4, 0x02,
    0x17, 0xdc, 0x4d, 0x66, 0x1d, 0x2d, 0x59, 0xb7, 0x19, 0x32, 0xd0, 0xb5, 0x8c, 0xa4, 0xe4, 0x83, 0x6d, 0xe6,
    0xda, 0xb2, 0xc4, 0x0a, 0x91, 0x46, 0x22, 0x55, 0x15, 0x47, 0x7e, 0x0d, 0x80, 0x12, 0x70, 0x3b, 0x2b, 0x88,
    0x1b, 0x2b, 0x4c, 0x41, 0x23, 0x16, 0x74, 0x01, 0x34, 0x09, 0x00, 0x3b,
};

TEST(GifReader, FilesOfAnotherEncoderReadAsItsPicture)
{
    // The expected picture is computed as colours, so the order of the palette in the files does
    // not matter. At x 5, y 4 the sum is 25 + 12 + 1 = 38, and 38 % 6 = 2 picks 0x0000ff.
    const uint32_t colours[] = {0xff0000, 0x00ff00, 0x0000ff, 0xffff00, 0x00ffff, 0x285078};
    for (const Bytes &file : {Bytes(std::begin(k_written), std::end(k_written)),
                              Bytes(std::begin(k_written_interlaced), std::end(k_written_interlaced))}) {
        t_jsurface *s = read(file);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(jgraphics_image_surface_get_width(s), 23);
        ASSERT_EQ(jgraphics_image_surface_get_height(s), 17);
        int wrong = 0;
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 23; ++x)
                wrong += rgb_or_clear(s, x, y) != long(colours[(x * x + 3 * y + (x / 4) * (y / 3)) % 6]);
        EXPECT_EQ(wrong, 0);
        jgraphics_surface_destroy(s);
    }
}

TEST(GifReader, TransparencyInterlacingAndAPictureSmallerThanItsScreen)
{
    // Index 1 is green in the palette, so reading -1 there shows that the transparent index wins
    // over its colour.
    Gif clear;
    clear.width = 2;
    clear.height = 1;
    clear.global = k_colours;
    clear.transparent = 1;
    clear.indexes = {0, 1};
    t_jsurface *s = read(clear.file());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(rgb_or_clear(s, 0, 0), 0xff0000);
    EXPECT_EQ(rgb_or_clear(s, 1, 0), -1) << "the graphic control's transparent colour";
    jgraphics_surface_destroy(s);

    // Stored rows 0, 8 | 4 | 2, 6 | 1, 3, 5, 7, each row's index its row.
    Gif interlaced;
    interlaced.width = 1;
    interlaced.height = 9;
    // The indexes go up to 8. A code size of 3 would not do, because 8 would then be the clear
    // code.
    interlaced.least = 4;
    interlaced.global = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    interlaced.interlaced = true;
    interlaced.indexes = {0, 8, 4, 2, 6, 1, 3, 5, 7};
    s = read(interlaced.file());
    ASSERT_NE(s, nullptr);
    // Colour k has the value k, so each pixel tells which stored row landed there. Rows left in
    // stored order would show 8 at row 1.
    for (int y = 0; y < 9; ++y)
        EXPECT_EQ(rgb_or_clear(s, 0, y), y) << "row " << y;
    jgraphics_surface_destroy(s);

    Gif small;
    small.width = 4;
    small.height = 3;
    small.global = k_colours;
    small.local = {0x123456, 0x654321};
    small.left = 2;
    small.top = 1;
    small.frame_width = 3; // its last column lies beyond the screen
    small.frame_height = 2;
    // Row 1 stores 0, 1, 0 and row 2 stores 1, 0, 1, for the columns 2 to 4. The index for column
    // 4 must be read and dropped: if it were left for the next pixel, (3, 2) would come out as
    // 0x654321.
    small.indexes = {0, 1, 0, 1, 0, 1};
    s = read(small.file());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(rgb_or_clear(s, 0, 0), -1) << "outside the picture";
    EXPECT_EQ(rgb_or_clear(s, 2, 1), 0x123456) << "the picture's own palette";
    EXPECT_EQ(rgb_or_clear(s, 3, 1), 0x654321);
    EXPECT_EQ(rgb_or_clear(s, 3, 2), 0x123456);
    EXPECT_EQ(rgb_or_clear(s, 1, 2), -1);
    jgraphics_surface_destroy(s);
}

TEST(GifReader, DamagedFilesAreRefusedOrCutWhereTheirDataStops)
{
    Gif good;
    good.width = 8;
    good.height = 8;
    good.global = k_colours;
    // The last pixel has index 63 % 3 = 0, which is red in the undamaged file. Finding (7, 7)
    // transparent further down therefore shows a cut and not the picture itself.
    for (int k = 0; k < 64; ++k)
        good.indexes.push_back(uint8_t(k % 3));
    const Bytes whole = good.file();
    auto changed = [&](size_t at, uint8_t value) {
        Bytes b = whole;
        b[at] = value;
        return b;
    };
    // The signature takes 6 bytes and the screen 7. From the descriptor on, its mark, four words
    // and flags fill 10 bytes, so the code size is at descriptor + 10 and the first block's length
    // at descriptor + 11.
    const size_t descriptor = 13 + 256 * 3; // header, screen, palette
    const struct {
        const char *what;
        Bytes file;
    } refused[] = {
        {"another signature", changed(4, '8')},
        {"a header cut short", Bytes(whole.begin(), whole.begin() + 9)},
        {"a palette cut short", Bytes(whole.begin(), whole.begin() + 100)},
        {"no picture, only the trailer", [&] {
             Bytes b(whole.begin(), whole.begin() + long(descriptor));
             b.push_back(0x3b);
             return b;
         }()},
        {"a screen of no width", changed(6, 0)},
        {"a screen wider than any surface", [&] {
             Bytes b = whole;
             // Bytes 6 and 7 are the screen's width, low byte first, so these two make 0x9c50.
             b[6] = 0x50; // 40,016
             b[7] = 0x9c;
             return b;
         }()},
        {"a code size of 9", changed(descriptor + 10, 9)},
        {"a block that is no block", changed(descriptor, 0x99)},
    };
    for (const auto &row : refused) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(read(row.file), nullptr);
    }

    // Data that stops, or a code the table does not have yet, ends the
    // picture there: what came before is shown, the rest is transparent.
    const size_t data = descriptor + 12; // the first sub-block's bytes
    // Three data bytes hold the clear, the 3-bit codes 0, 1, 2 and the 4-bit codes 6, 8, 7: 24
    // bits that stand for nine pixels, row 0 and one pixel of row 1.
    const struct {
        const char *what;
        Bytes file;
    } cut[] = {
        {"the data ends in its first block", Bytes(whole.begin(), whole.begin() + long(data + 3))},
        {"a code beyond the table", [&] {
             Bytes b = whole;
             // Four good bytes leave 13 as the next free entry, and the following 4-bit code of
             // all ones is 15, which no entry can have yet. The block terminator and the trailer
             // stay as they were.
             for (size_t k = data + 4; k < whole.size() - 2; ++k)
                 b[k] = 0xff;
             return b;
         }()},
    };
    for (const auto &row : cut) {
        SCOPED_TRACE(row.what);
        t_jsurface *s = read(row.file);
        // Unlike the refused files, these must give a surface, since the header and some pixels
        // were readable.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(rgb_or_clear(s, 0, 0), 0xff0000);
        EXPECT_EQ(rgb_or_clear(s, 7, 7), -1);
        jgraphics_surface_destroy(s);
    }
}

} // namespace
