// Binary data in atoms: the 6-bit text with its own alphabet and bit
// order, the bit-field helpers, and the record kept under a dictionary key.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "atom_fixtures.h"
#include "vyl/vyl.h"
#include "vyl/internal/atomarray.h"

namespace {

// Turns bytes into 6-bit text and back, and checks each layer by itself before the whole path. The
// encoder is compared with known texts, the bit-field helpers with single bytes, and the decoder
// with records built by hand from a count, a tag and a text. The last test sends bytes through a
// dictionary entry and decodes what comes out. Decoded data arrives in a block that the caller
// frees with sysmem_freeptr.
std::string encoded(const std::string &bytes)
{
    char *text = bytes_atoms_encode(bytes.data(), static_cast<long>(bytes.size()));
    // A null result becomes readable text, since a std::string must not be built from a null
    // pointer; the comparison then fails and shows it.
    std::string result = text ? text : "<null>";
    sysmem_freeptr(text);
    return result;
}

// A record as binarydata_appendtodictionary makes it, from a given text.
t_atomarray *record(t_atom_long count, const char *text)
{
    t_atom atoms[] = {long_atom(count), sym_atom("tag"), obj_atom(string_new(text))};
    t_atomarray *x = atomarray_new(3, atoms);
    // With this flag, freeing the record also frees the string object in its third atom, so the
    // tests free nothing but the record.
    atomarray_flags(x, ATOMARRAY_FLAG_FREECHILDREN);
    return x;
}

} // namespace

TEST(BinaryData, EncodingUsesItsOwnAlphabetLeastSignificantBitFirst)
{
    struct Case {
        std::string bytes;
        const char *text;
    };
    // Byte 0x01 gives its low six bits first, value 1, written "A", then its two high bits, value
    // 0, written ".". Byte 0xff splits into 63, written "+", and 3, written "C". Zero bytes need
    // the explicit length to get into the string.
    const Case cases[] = {
        {std::string("\x01", 1), "A."},
        {std::string("\xff", 1), "+C"},
        {"abc", "gI1X"},
        {"", ""},
        {std::string(3, '\0'), "...."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(encoded(c.bytes), c.text) << c.text;
    // The length is the bit count divided by 6 and rounded up, with no padding: 4 bytes are 32
    // bits, and 37 / 6 gives 6 characters.
    for (long n : {1L, 2L, 3L, 4L, 5L, 6L, 100L})
        EXPECT_EQ(static_cast<long>(encoded(std::string(static_cast<size_t>(n), 'x')).size()), (8 * n + 5) / 6) << n;
}

TEST(BinaryData, BitRangesReadAndWriteFieldsAcrossBytes)
{
    unsigned char bytes[3] = {0, 0, 0};
    // Six bits from bit 6 cover the two high bits of byte 0 and the four low bits of byte 1, hence
    // 0xc0 and 0x0f.
    setBitRange(bytes, 3, 6, 6, 0x3f);
    EXPECT_EQ(bytes[0], 0xc0);
    EXPECT_EQ(bytes[1], 0x0f);
    EXPECT_EQ(getBitRange(bytes, 3, 6, 6), 0x3fu);
    EXPECT_EQ(getBitRange(bytes, 3, 4, 4), 0xcu);
    setBitRange(bytes, 3, 7, 2, 0);
    EXPECT_EQ(bytes[0], 0x40) << "only the field's bits change";
    EXPECT_EQ(bytes[1], 0x0e);
    // The block ends at bit 23, so of the eight bits from bit 20 four fit, in the upper half of
    // byte 2.
    setBitRange(bytes, 3, 20, 8, 0xff);
    EXPECT_EQ(bytes[2], 0xf0) << "bits past the block are dropped";
    EXPECT_EQ(getBitRange(bytes, 3, 20, 8), 0xfu) << "reading stops at the end of the block";
    EXPECT_EQ(getBitRange(bytes, 3, 0, 0), 0u);
}

TEST(BinaryData, DecodesWhatItEncodes)
{
    std::string bytes;
    for (int i = 0; i < 256; i++)
        bytes += static_cast<char>(i);
    for (size_t n : {size_t(1), size_t(2), size_t(3), size_t(255), size_t(256)}) {
        // Taking the tail gives even the one-byte case a high value, 0xff; the zero byte comes in
        // at 256. The lengths leave 1, 2 and 0 bytes after whole groups of three.
        const std::string part = bytes.substr(bytes.size() - n);
        t_atomarray *x = record(static_cast<t_atom_long>(n), encoded(part).c_str());
        char *data = nullptr;
        long size = 0;
        t_symbol *tag = nullptr;
        ASSERT_EQ(atomarray_decodebinarydata(&x->ob, &data, &size, &tag), KERNEL_ERR_NONE) << n;
        EXPECT_EQ(std::string(data, static_cast<size_t>(size)), part) << n;
        EXPECT_EQ(tag, gensym("tag"));
        sysmem_freeptr(data);
        object_free(x);
    }
}

TEST(BinaryData, MalformedRecordsAreRefused)
{
    struct Case {
        const char *what;
        t_atom_long count;
        const char *text;
        long result;
        std::string bytes;
    };
    // A count of 1 reads "A." and ignores the "AAAA" after it, while a count of 3 gets one byte
    // from "A." and zeros for the other two.
    const Case cases[] = {
        {"a blank in the text", 2, "A. ", -1, ""},
        {"a byte count of 0", 0, "A.", -1, ""},
        {"a negative byte count", -3, "A.", -1, ""},
        {"a byte count past any block a record may ask for", t_atom_long{1} << 40, "A.", -1, ""},
        {"a text longer than the bytes", 1, "A.AAAA", 0, std::string("\x01", 1)},
        {"a text shorter than the bytes", 3, "A.", 0, std::string("\x01\0\0", 3)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        t_atomarray *x = record(c.count, c.text);
        // Neither starting value is a valid answer, so a refused record has to reset both the
        // pointer and the size to pass.
        char *data = reinterpret_cast<char *>(1);
        long size = 9;
        t_symbol *tag = nullptr;
        EXPECT_EQ(atomarray_decodebinarydata(&x->ob, &data, &size, &tag), c.result);
        if (c.result == 0) {
            EXPECT_EQ(std::string(data, static_cast<size_t>(size)), c.bytes);
            sysmem_freeptr(data);
        } else {
            EXPECT_EQ(data, nullptr);
            EXPECT_EQ(size, 0);
        }
        object_free(x);
    }

    char *data = nullptr;
    long size = 0;
    t_symbol *tag = nullptr;
    t_atom two[] = {long_atom(1), sym_atom("tag")};
    t_atomarray *short_record = atomarray_new(2, two);
    EXPECT_EQ(atomarray_decodebinarydata(&short_record->ob, &data, &size, &tag), KERNEL_ERR_GENERIC);
    // The third atom is a long, which holds no text to decode, although the count of three atoms
    // is right.
    t_atom no_object[] = {long_atom(1), sym_atom("tag"), long_atom(5)};
    t_atomarray *symbol_record = atomarray_new(3, no_object);
    EXPECT_EQ(atomarray_decodebinarydata(&symbol_record->ob, &data, &size, &tag), KERNEL_ERR_GENERIC);
    EXPECT_EQ(atomarray_decodebinarydata(&symbol_record->ob, nullptr, &size, &tag), KERNEL_ERR_GENERIC);
    EXPECT_EQ(atomarray_decodebinarydata(nullptr, &data, &size, &tag), KERNEL_ERR_GENERIC);
    object_free(short_record);
    object_free(symbol_record);
}

TEST(BinaryData, RoundTripThroughADictionary)
{
    // The first byte is zero, so the length 11 must be given; without it the string would end up
    // empty.
    const std::string bytes("\x00\x10\xff\x7fpayload", 11);
    t_dictionary *d = dictionary_new();
    ASSERT_EQ(binarydata_appendtodictionary(bytes.data(), static_cast<long>(bytes.size()), gensym("blob"),
                                            gensym("png"), d),
              KERNEL_ERR_NONE);
    t_object *array = nullptr;
    ASSERT_EQ(dictionary_getatomarray(d, gensym("blob"), &array), KERNEL_ERR_NONE);
    auto *x = reinterpret_cast<t_atomarray *>(array);
    ASSERT_EQ(x->ac, 3);
    EXPECT_EQ(atom_getlong(x->av), 11);
    // Reading the entry turned the string object into a symbol of its
    // text; the record still decodes.
    EXPECT_TRUE(atomisstring(x->av + 2) || x->av[2].a_type == ATOMTYPE_SYM);

    char *data = nullptr;
    long size = 0;
    t_symbol *tag = nullptr;
    ASSERT_EQ(atomarray_decodebinarydata(array, &data, &size, &tag), KERNEL_ERR_NONE);
    EXPECT_EQ(std::string(data, static_cast<size_t>(size)), bytes);
    EXPECT_EQ(tag, gensym("png"));
    sysmem_freeptr(data);
    EXPECT_EQ(binarydata_appendtodictionary(bytes.data(), 1, gensym("k"), gensym("t"), nullptr), KERNEL_ERR_GENERIC);
    object_free(d);
}
