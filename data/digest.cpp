/*
 * The MD5 digest of bytes as 32 lowercase hexadecimal digits, through the
 * toolkit's MD5.
 */
#include <juce_cryptography/juce_cryptography.h>

#include <cstring>

#include "vyl/internal/compression.h"

namespace {

constexpr size_t kDigits = 32;

} // namespace

t_kernel_err md5_hash(const char *bytes, long length, char **text)
{
    if (!bytes || !text || length <= 0)
        return KERNEL_ERR_GENERIC;
    const std::string digits =
        juce::MD5(bytes, static_cast<size_t>(length)).toHexString().toLowerCase().toStdString();
    if (digits.size() != kDigits)
        return KERNEL_ERR_GENERIC;
    char *block = sysmem_newptr(kDigits + 1);
    if (!block)
        return KERNEL_ERR_GENERIC;
    std::memcpy(block, digits.c_str(), kDigits + 1);
    *text = block;
    return KERNEL_ERR_NONE;
}
