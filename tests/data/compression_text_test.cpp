// Compressed patcher text: its exact layout, reading it back from text
// that was reflowed or wrapped in markup, the headless form, and refusing
// missing, damaged, cut or oversized data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compression_internal.h"
#include "vyl/internal/compression.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jsonreader.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/vyl.h"

namespace {

const std::string kBegin = "----------begin_vyl5_patcher----------";
const std::string kEnd = "-----------end_vyl5_patcher-----------";

// A handle freed with the test.
struct Handle {
    // The destructor also runs when an ASSERT leaves the test early. text() reads up to the first
    // NUL, so it suits encoded text; decoded bytes, which may hold NULs, go through bytes_of.
    t_handle h = sysmem_newhandle(0);
    ~Handle() { sysmem_freehandle(h); }
    std::string text() const { return std::string(*h); }
};

std::string compressed(const std::string &bytes)
{
    Handle out;
    EXPECT_EQ(compression_compressjson(bytes.data(), static_cast<long>(bytes.size()), out.h), KERNEL_ERR_NONE);
    return out.text();
}

std::string headless(const std::string &bytes)
{
    Handle out;
    EXPECT_EQ(compression_compressjson_headless(bytes.data(), static_cast<long>(bytes.size()), out.h),
              KERNEL_ERR_NONE);
    return out.text();
}

// The bytes of a handle filled by a decompressor: all but the NUL that
// terminates them.
std::string bytes_of(const Handle &out)
{
    const auto size = static_cast<size_t>(sysmem_handlesize(out.h));
    EXPECT_GE(size, 1u);
    EXPECT_EQ((*out.h)[size - 1], '\0') << "the bytes are NUL-terminated";
    return std::string(*out.h, size - 1);
}

// The result and, on success, the bytes.
std::pair<t_kernel_err, std::string> decompressed(const std::string &text)
{
    Handle out;
    const t_kernel_err err = compression_decompressjson(text.data(), static_cast<long>(text.size()), out.h);
    // The bytes are read on success alone: after a failure the handle may still be empty, without
    // the NUL that bytes_of expects.
    return {err, err == KERNEL_ERR_NONE ? bytes_of(out) : std::string()};
}

// Drops the carriage returns. "a\rb\r" gives "a" and "b" and leaves from at 4, the text's size;
// characters after the last return would leave it short and fail the check.
std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t cr; (cr = text.find('\r', from)) != std::string::npos; from = cr + 1)
        lines.push_back(text.substr(from, cr - from));
    EXPECT_EQ(from, text.size()) << "every line ends with a carriage return";
    return lines;
}

std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    // The search goes on behind the inserted text. Replacing "\r" by "\r\n" would otherwise find
    // the same return again and never end.
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// Bytes that do not compress well, so the encoded text spans many lines.
std::string noise(size_t n)
{
    std::string bytes;
    uint32_t state = 12345;
    for (size_t i = 0; i < n; i++) {
        // A linear congruential generator with a fixed seed, wrapping at 32 bits, so each run gets
        // the same bytes. The top eight bits are taken because the low ones repeat after short
        // periods.
        state = state * 1103515245u + 12345u;
        bytes += static_cast<char>(state >> 24);
    }
    return bytes;
}

} // namespace

TEST(CompressedText, LayoutOfASmallPatcher)
{
    Handle out;
    ASSERT_EQ(compression_compressjson("{}", 2, out.h), KERNEL_ERR_NONE);
    const std::string text = out.text();
    const auto lines = lines_of(text);
    ASSERT_EQ(lines.size(), 5u) << text;
    EXPECT_EQ(lines[0], "<pre><code>");
    EXPECT_EQ(lines[1], kBegin);
    EXPECT_EQ(lines[3], kEnd);
    EXPECT_EQ(lines[4], "</code></pre>");
    const std::string &data = lines[2];
    const size_t point = data.find('.');
    ASSERT_NE(point, std::string::npos);
    const long count = std::stol(data.substr(0, point));
    // The count is of compressed bytes, and six bits go into a character, rounded up: 8 bytes are
    // 64 bits, and (64 + 5) / 6 gives 11 characters.
    EXPECT_EQ(static_cast<long>(data.size() - point - 1), (8 * count + 5) / 6);

    const auto n = static_cast<t_ptr_int>(data.size());
    // This is the size of the handle, not the length of the text in it, and it is part of the
    // layout: a fixed 115 bytes, the data, and one more for each further sixty characters.
    EXPECT_EQ(sysmem_handlesize(out.h), n + (n + 12) / 60 + 115);
    EXPECT_EQ(headless("{}"), data) << "the headless text is the data line alone";
}

// The encoded data is a zlib stream at level 9 in the memory-block base-64
// form: the byte count, a point, then 6-bit groups taken from the low bits
// up; texts written by earlier versions read back the same.
TEST(CompressedText, KnownBytesHaveKnownData)
{
    // In the second case 8 bytes follow the count as 11 characters. A point is also a data
    // character, so the first one alone ends the count.
    const struct {
        std::string bytes, data;
    } cases[] = {
        {"{\"patcher\":{\"boxes\":[]}}", "32.3o8pVoBRrjjyH0hTxppUJo7qH0hUxpnis1ZA.r1xHzJ"},
        {"", "8.3o8......D."},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(headless(c.bytes), c.data);
        Handle out;
        ASSERT_EQ(compression_decompressjson_headless(c.data.data(), static_cast<long>(c.data.size()), out.h),
                  KERNEL_ERR_NONE);
        EXPECT_EQ(bytes_of(out), c.bytes);
    }
}

TEST(CompressedText, DataLinesHoldSixtyCharacters)
{
    const std::string bytes = noise(3000);
    const auto lines = lines_of(compressed(bytes));
    const std::string data = headless(bytes);
    // Ensures at least two full data lines, so the loop below meets both full lines and the last
    // one.
    ASSERT_GT(data.size(), 120u);
    const size_t full = data.size() / 60, rest = data.size() % 60;
    // Two lines stand before the data and two after it, hence the 4; a remainder adds one shorter
    // line.
    ASSERT_EQ(lines.size(), 4 + full + (rest ? 1 : 0));
    std::string joined;
    for (size_t i = 2; i + 2 < lines.size(); i++) {
        // i + 3 == lines.size() holds for the last data line, the one line that may be shorter.
        // When the data divides evenly by 60, rest is 0 and that line must be full as well.
        EXPECT_EQ(lines[i].size(), i + 3 == lines.size() && rest ? rest : 60u) << i;
        joined += lines[i];
    }
    EXPECT_EQ(joined, data);
}

TEST(CompressedText, ReadsBackThroughReflowAndMarkup)
{
    const std::string bytes = "{\"patcher\":{\"boxes\":[" + std::string(500, ' ') + "]}}" + noise(700);
    const std::string text = compressed(bytes);
    // The data spans several lines, so the replaced line ends and indents fall inside it and have
    // to be skipped while decoding.
    const std::string variants[] = {
        text,
        replaced(text, "\r", "\r\n"),
        replaced(text, "\r", "\n   "),
        "Look at this:\n<div class=\"quote\">" + text + "</div>\nThanks!",
        text.substr(text.find(kBegin)), // without the wrapping lines
        text.substr(0, text.find(kEnd)), // no end marker: reads what follows the begin marker
    };
    for (const std::string &variant : variants) {
        const auto result = decompressed(variant);
        EXPECT_EQ(result.first, KERNEL_ERR_NONE) << variant.substr(0, 80);
        // Comparing inside EXPECT_TRUE keeps the raw bytes out of a failure message.
        EXPECT_TRUE(result.second == bytes) << variant.substr(0, 80);
    }
    EXPECT_EQ(compression_istextcompressedjson(text.data(), static_cast<long>(text.size())), 1);
    // The begin marker alone is enough to be recognised, even with no data after it; the end
    // marker alone, tested further down, is not.
    EXPECT_EQ(compression_istextcompressedjson(kBegin.data(), static_cast<long>(kBegin.size())), 1);
}

TEST(CompressedText, EdgeContentsReadBack)
{
    // The length 14 takes in the literal's own final NUL. Such a NUL is content and comes back in
    // addition to the terminator: the one-NUL string fills a handle of two bytes.
    for (const std::string &bytes : {std::string(), std::string("ends in a NUL\0", 14), std::string(1, '\0')}) {
        const auto result = decompressed(compressed(bytes));
        EXPECT_EQ(result.first, KERNEL_ERR_NONE);
        EXPECT_TRUE(result.second == bytes) << bytes.size();
    }
}

TEST(CompressedText, MissingDamagedOrCutDataIsRefused)
{
    const std::string bytes = noise(2000);
    const std::string text = compressed(bytes);
    const auto lines = lines_of(text);
    std::string flipped = text;
    // The carriage return after the marker is offset 0, so offset 40 is the character at index 39
    // of the first data line, well behind the count and its point.
    const size_t inside = text.find(kBegin) + kBegin.size() + 40;
    // Picks a letter that differs from the one there, so the text is changed whatever it held.
    flipped[inside] = flipped[inside] == 'A' ? 'B' : 'A';
    std::string cut = text;
    // lines[5] is the fourth data line. It goes together with its carriage return, so the layout
    // stays regular and the data is merely too short for its count.
    cut.erase(cut.find(lines[5]), lines[5].size() + 1);
    // In order: no text, plain JSON, no begin marker, one changed character, a lost line, a count
    // far beyond the data, a count of 40 before characters from the middle of the stream, and data
    // without a count.
    const std::string cases[] = {
        "",
        "{\"patcher\":{}}",
        kEnd + "\r" + lines[2] + "\r",
        flipped,
        cut,
        kBegin + "\r999999999999." + lines[3] + "\r" + kEnd,
        kBegin + "\r40." + lines[3] + "\r" + kEnd,
        kBegin + "\rABCDEF\r" + kEnd,
    };
    for (const std::string &c : cases) {
        Handle out;
        sysmem_resizehandle(out.h, 3);
        // Three bytes without a NUL, hence the comparison by length. They must survive, so a
        // decompressor may write to the handle only after the whole text has proved good.
        std::memcpy(*out.h, "old", 3);
        EXPECT_EQ(compression_decompressjson(c.data(), static_cast<long>(c.size()), out.h), KERNEL_ERR_GENERIC)
            << c.substr(0, 80);
        EXPECT_EQ(std::string(*out.h, 3), "old") << "the handle is left untouched";
    }
    EXPECT_EQ(compression_istextcompressedjson(kEnd.data(), static_cast<long>(kEnd.size())), 0);
    EXPECT_EQ(compression_istextcompressedjson(nullptr, 10), 0);
    EXPECT_EQ(compression_decompressjson(text.data(), static_cast<long>(text.size()), nullptr), KERNEL_ERR_GENERIC);
}

TEST(CompressedText, OutputBeyondTheLimitIsRefused)
{
    const std::string zeros(1 << 16, '\0');
    const std::string data = headless(zeros);
    std::string out;
    // The limit is inclusive: 65536 bytes pass at a limit of 65536 and are refused at 65535.
    // Passing it as an argument tests the bound without producing COMPRESSION_MAX_OUTPUT bytes.
    EXPECT_TRUE(vyl::compression::decompress_text(data, out, zeros.size()));
    EXPECT_TRUE(out == zeros);
    EXPECT_FALSE(vyl::compression::decompress_text(data, out, zeros.size() - 1));
    EXPECT_EQ(COMPRESSION_MAX_OUTPUT, 256 * 1024 * 1024);
}

TEST(CompressedText, HeadlessRoundTrip)
{
    const std::string bytes = noise(500);
    const std::string data = headless(bytes);
    // With no dash in it the data cannot be mistaken for a marker line.
    EXPECT_EQ(data.find_first_of("\r\n-"), std::string::npos);
    const std::string spaced = "  " + data.substr(0, 30) + "\n" + data.substr(30) + "  ";
    Handle out;
    ASSERT_EQ(compression_decompressjson_headless(spaced.data(), static_cast<long>(spaced.size()), out.h),
              KERNEL_ERR_NONE);
    EXPECT_TRUE(bytes_of(out) == bytes);
    // A count of 12 bytes calls for (96 + 5) / 6 = 16 characters, and three are there.
    const std::string damaged = "12.ABC";
    EXPECT_EQ(compression_decompressjson_headless(damaged.data(), 6, out.h), KERNEL_ERR_GENERIC);
}

TEST(CompressedText, APatcherDictionaryTravelsAsCompressedText)
{
    t_dictionary *patcher = dictionary_new();
    t_dictionary *top = dictionary_new();
    dictionary_appendlong(patcher, gensym("fileversion"), 1);
    dictionary_appendsym(patcher, gensym("name"), gensym("a patcher"));
    // The inner dictionary is handed over to top, so just top is freed below.
    dictionary_appenddictionary(top, gensym("patcher"), reinterpret_cast<t_object *>(patcher));
    t_jsonwriter *writer = jsonwriter_new();
    ASSERT_EQ(jsonwriter_writedictionary(writer, reinterpret_cast<t_object *>(top)), KERNEL_ERR_NONE);
    t_handle json = nullptr;
    jsonwriter_getoutput(writer, &json);
    // Copied while the writer still exists, because the text is needed after it is freed.
    const std::string written = *json;
    object_free(writer);
    object_free(top);

    const auto result = decompressed(compressed(written));
    ASSERT_EQ(result.first, KERNEL_ERR_NONE);
    EXPECT_EQ(result.second, written);
    t_jsonreader *reader = jsonreader_new();
    t_atom parsed;
    // Starts without a value, so a parse that sets nothing cannot leave a stray object to be read
    // below.
    parsed.a_type = ATOMTYPE_NOTHING;
    ASSERT_EQ(jsonreader_parse(reader, result.second.c_str(), &parsed), KERNEL_ERR_NONE);
    object_free(reader);
    // The parsed dictionary outlives the reader and is freed by the test at the end; inner is
    // borrowed from it and is not freed separately.
    auto *read = static_cast<t_dictionary *>(atom_getobj(&parsed));
    ASSERT_NE(read, nullptr);
    t_object *inner = nullptr;
    ASSERT_EQ(dictionary_getdictionary(read, gensym("patcher"), &inner), KERNEL_ERR_NONE);
    t_atom_long version = 0;
    EXPECT_EQ(dictionary_getlong(reinterpret_cast<t_dictionary *>(inner), gensym("fileversion"), &version),
              KERNEL_ERR_NONE);
    EXPECT_EQ(version, 1);
    object_free(read);
}
