// Fuzzes the text-file reader and the content sniffers with arbitrary file
// contents.  The first byte picks the reader's flags (its low four bits the
// line ending, bit 0x10 the file's own encoding, bit 0x20 a closing zero);
// the rest is the file, read through a memory handle and sniffed as data.
// What comes back must be UTF-8 unless the file's encoding was kept, hold
// no bare CR when a line ending other than CR was asked for, and carry
// the closing zero when asked.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "vyl/charset_convert.h"
#include "vyl/internal/fileformat.h"
#include "vyl/sysfile.h"
#include "vyl/vyl.h"

namespace {

using vyl::fuzz::require;

long flags_of(uint8_t byte)
{
    return (byte & 0x0F) | ((byte & 0x10) ? TEXT_ENCODING_USE_FILE : 0) | ((byte & 0x20) ? TEXT_NULL_TERMINATE : 0);
}

void read_text(const uint8_t *data, size_t size, long flags)
{
    t_handle contents = sysmem_newhandle(static_cast<t_ptr_int>(size));
    if (size)
        std::memcpy(*contents, data, size);
    t_filehandle file = nullptr;
    require(sysfile_openhandle(contents, 0, &file) == 0);
    t_handle text = sysmem_newhandle(0);
    t_kernel_err err = sysfile_readtextfile(file, text, 0, flags);
    sysfile_close(file);
    sysmem_freehandle(contents);
    if (err == 0 && sysmem_handlesize(text) > 0) {
        const size_t length = static_cast<size_t>(sysmem_handlesize(text));
        size_t body = length;
        if (flags & TEXT_NULL_TERMINATE) {
            require(length >= 1 && (*text)[length - 1] == '\0');
            --body;
        }
        if (!(flags & TEXT_ENCODING_USE_FILE))
            require(charset_isvalidutf8(*text, static_cast<long>(body), nullptr) || std::memchr(*text, 0, body));
        const bool cr_wanted = (flags & (TEXT_LB_MAC | TEXT_LB_PC)) && !(flags & TEXT_LB_NATIVE);
        if ((flags & 0x0F) && !cr_wanted)
            require(!std::memchr(*text, '\r', body));
    }
    sysmem_freehandle(text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_kernel();
    charset_init();
    fileformat_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    read_text(data + 1, size - 1, flags_of(data[0]));
    t_fourcc type = 0;
    fileformat_sniffdata(data + 1, size - 1, &type, nullptr, 0);
    const t_fourcc wanted[] = {vyl_fourcc("WAVE"), vyl_fourcc("TEXT")};
    fileformat_sniffdata(data + 1, size - 1, &type, wanted, 2);
    return 0;
}
