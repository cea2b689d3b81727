/*
 * The MD5 digest of bytes as 32 lowercase hexadecimal digits, through
 * libcrypto.
 */
#include <openssl/evp.h>

#include <cstdio>

#include "vyl/internal/compression.h"

namespace {

// Hashes the input in one call and writes the digest as text into a new block that the caller
// owns; empty input is refused, and *text is set only on success.
constexpr size_t kBytes = 16;
constexpr size_t kDigits = 2 * kBytes;

} // namespace

t_kernel_err md5_hash(const char *bytes, long length, char **text)
{
    if (!bytes || !text || length <= 0)
        return KERNEL_ERR_GENERIC;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!EVP_Digest(bytes, static_cast<size_t>(length), digest, &size, EVP_md5(), nullptr) || size != kBytes)
        return KERNEL_ERR_GENERIC;
    char *block = sysmem_newptr(kDigits + 1);
    if (!block)
        return KERNEL_ERR_GENERIC;
    // Each round writes two digits and a terminator that the next round overwrites; the last
    // terminator lands at index 32, the extra byte.
    for (size_t i = 0; i < kBytes; i++)
        std::snprintf(block + 2 * i, 3, "%02x", digest[i]);
    *text = block;
    return KERNEL_ERR_NONE;
}
