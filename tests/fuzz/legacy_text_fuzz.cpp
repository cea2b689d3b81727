// Fuzzes the texts of old documents and the launch argument text: the
// first byte picks a legacy encoding, and the rest is converted to UTF-8,
// re-encoded as if read as Mac Roman, and split as a launch's arguments.
// Conversions either fail with a status and no block, or give a
// zero-terminated block of valid length; splitting never makes more
// arguments than the text has bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "vyl/internal/fontinfo.h"
#include "vyl/internal/memory.h"

#include "sysprocess_internal.h"

using vyl::fuzz::require;

namespace {

const long kEncodings[] = {0, 1, 2, 3, 7, 25, 29, 0x0201, 0x0500, 0x0A02, 0x0C01, 0x08000100, 9999};

void check_block(long status, char *out)
{
    require((status == 0) == (out != nullptr));
    if (out)
        sysmem_freeptr(out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = (vyl::fuzz::start_kernel(), true);
    (void)started;
    if (size == 0)
        return 0;
    long encoding = kEncodings[data[0] % (sizeof kEncodings / sizeof kEncodings[0])];
    std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    char *out = nullptr;
    check_block(fontinfo_convert(nullptr, text.data(), static_cast<long>(text.size()), encoding, &out), out);
    out = nullptr;
    long status = fontinfo_reconvert(nullptr, text.data(), static_cast<long>(text.size()), encoding, &out);
    require(status != 0 || out);
    if (out)
        sysmem_freeptr(out);
    std::string zeroless = text.substr(0, text.find('\0'));
    require(vyl::files::split_arguments(zeroless.c_str()).size() <= zeroless.size());
    return 0;
}
