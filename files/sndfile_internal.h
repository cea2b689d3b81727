/*
 * What the sound-file header reader and writer share: four-character codes
 * and numbers in either byte order.
 */
#ifndef VYL_FILES_SNDFILE_INTERNAL_H
#define VYL_FILES_SNDFILE_INTERNAL_H

#include <cstdint>

#include "vyl/internal/sndfile.h"

namespace vyl::sndfile {

constexpr uint32_t code(const char *c)
{
    return soundfile_code(c);
}

inline uint32_t be32(const unsigned char *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
inline uint16_t be16(const unsigned char *p)
{
    return uint16_t(p[0] << 8 | p[1]);
}
inline uint32_t le32(const unsigned char *p)
{
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[0]);
}
inline uint16_t le16(const unsigned char *p)
{
    return uint16_t(p[1] << 8 | p[0]);
}

/* The standard sub-format identifiers of extensible WAVE files end in
   these twelve bytes after the format code's four. */
constexpr unsigned char k_subformat_tail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                                0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

} // namespace vyl::sndfile

#endif
