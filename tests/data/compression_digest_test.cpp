// The MD5 text of bytes and standard base64 through the single-line
// filter, with the results of known inputs.
#include <gtest/gtest.h>

#include <string>

#include "vyl/internal/compression.h"
#include "vyl/vyl.h"

namespace {

std::string md5_of(const std::string &bytes)
{
    char *text = nullptr;
    EXPECT_EQ(md5_hash(bytes.data(), static_cast<long>(bytes.size()), &text), KERNEL_ERR_NONE);
    // Without a text the placeholder makes the caller's comparison fail instead of reading through
    // a null pointer.
    if (!text)
        return "<none>";
    // 32 digits and the NUL. The block belongs to the caller, so it is copied and then freed.
    EXPECT_EQ(sysmem_ptrsize(text), 33u);
    std::string digits = text;
    sysmem_freeptr(text);
    return digits;
}

} // namespace

TEST(Digest, Md5IsThirtyTwoLowercaseHexDigits)
{
    EXPECT_EQ(md5_of("a"), "0cc175b9c0f1b6a831c399e269772661");
    EXPECT_EQ(md5_of("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    // A NUL and a high byte go in by length. The expected digest is not spelled out; the check is
    // that no character falls outside the lowercase hex digits.
    EXPECT_EQ(md5_of(std::string("\0\xff", 2)).find_first_not_of("0123456789abcdef"), std::string::npos);

    char *text = nullptr;
    // A length of 0 is refused, not hashed as empty input, and text stays null.
    EXPECT_EQ(md5_hash("a", 0, &text), KERNEL_ERR_GENERIC);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(md5_hash(nullptr, 3, &text), KERNEL_ERR_GENERIC);
    EXPECT_EQ(md5_hash("a", 1, nullptr), KERNEL_ERR_GENERIC);
}

TEST(Base64, EncodesOnOneLine)
{
    struct Case {
        std::string bytes;
        const char *text;
    };
    // Three bytes fill four characters; two bytes need one "=" and one byte needs two. The bytes
    // FB FF split into the groups 62, 63 and 60, giving "+", "/" and "8", so both characters
    // beyond letters and digits occur.
    const Case cases[] = {
        {"abc", "YWJj"},
        {"ab", "YWI="},
        {"a", "YQ=="},
        {std::string("\xfb\xff", 2), "+/8="},
    };
    for (const Case &c : cases) {
        char *text = nullptr;
        long length = 0;
        ASSERT_EQ(b64_encode_nonl(c.bytes.data(), static_cast<long>(c.bytes.size()), &text, &length),
                  KERNEL_ERR_NONE);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(length, static_cast<long>(std::string(c.text).size()) + 1) << "the length counts the NUL";
        sysmem_freeptr(text);
    }

    const std::string hundred(100, 'z');
    char *text = nullptr;
    long length = 0;
    ASSERT_EQ(b64_encode_nonl(hundred.data(), 100, &text, &length), KERNEL_ERR_NONE);
    // 100 bytes make 34 groups of three, the last one padded, and 34 * 4 is 136.
    EXPECT_EQ(std::string(text).size(), 136u);
    EXPECT_EQ(std::string(text).find('\n'), std::string::npos);
    sysmem_freeptr(text);

    ASSERT_EQ(b64_doencode(hundred.data(), 100, &text, &length, 1), KERNEL_ERR_NONE);
    EXPECT_NE(std::string(text).find('\n'), std::string::npos) << "with the flag the filter breaks lines";
    sysmem_freeptr(text);
}

TEST(Base64, DecodesWhatItEncodes)
{
    std::string bytes;
    // The cast keeps the low eight bits. As 7 is odd, the first 256 steps give each byte value
    // once, NUL included.
    for (int i = 0; i < 300; i++)
        bytes += static_cast<char>(i * 7);
    char *text = nullptr;
    long length = 0;
    ASSERT_EQ(b64_encode_nonl(bytes.data(), static_cast<long>(bytes.size()), &text, &length), KERNEL_ERR_NONE);
    char *decoded = nullptr;
    long size = 0;
    // The encoder's length counts the NUL, so one is taken off to pass the characters alone.
    ASSERT_EQ(b64_unencode_nonl(text, length - 1, &decoded, &size), KERNEL_ERR_NONE);
    EXPECT_EQ(size, 300);
    EXPECT_TRUE(std::string(decoded, static_cast<size_t>(size)) == bytes);
    // 300 bytes are encoded as 400 characters, so the block is larger than its content; size, not
    // the block, tells how many bytes are valid.
    EXPECT_GE(sysmem_ptrsize(decoded), static_cast<size_t>(length - 1)) << "a block as long as the text";
    sysmem_freeptr(decoded);
    sysmem_freeptr(text);

    // Empty text decodes successfully to 0 bytes, whereas a null text or a null result slot is an
    // error.
    ASSERT_EQ(b64_unencode_nonl("", 0, &decoded, &size), KERNEL_ERR_NONE);
    EXPECT_EQ(size, 0);
    sysmem_freeptr(decoded);
    EXPECT_EQ(b64_unencode_nonl("YWJj", 4, nullptr, &size), KERNEL_ERR_GENERIC);
    EXPECT_EQ(b64_unencode_nonl(nullptr, 4, &decoded, &size), KERNEL_ERR_GENERIC);
}
