// Fuzzes the readers of compressed patcher text with arbitrary bytes, as
// pasted from the clipboard: the wrapped and the headless form.  Besides
// the memory checkers, a successful read must leave NUL-terminated bytes
// in the handle, and a failed one must leave the handle as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "vyl/internal/compression.h"
#include "vyl/internal/startup.h"
#include "vyl/vyl.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/symbol.h"

namespace {

using vyl::fuzz::require;

void check_reader(t_kernel_err (*reader)(const char *, long, t_handle), const char *text, long length)
{
    t_handle h = sysmem_newhandle(1);
    (*h)[0] = 'x';
    const t_kernel_err err = reader(text, length, h);
    const t_ptr_int size = sysmem_handlesize(h);
    if (err == KERNEL_ERR_NONE)
        require(size >= 1 && (*h)[size - 1] == '\0');
    else
        require(err == KERNEL_ERR_GENERIC && size == 1 && (*h)[0] == 'x');
    sysmem_freehandle(h);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t length)
{
    static const bool started = [] {
        startup_hooks_install();
        mess_init();
        utils_init();
        return true;
    }();
    (void)started;
    const auto *text = reinterpret_cast<const char *>(bytes);
    const long n = static_cast<long>(length);
    check_reader(compression_decompressjson, text, n);
    check_reader(compression_decompressjson_headless, text, n);
    compression_istextcompressedjson(text, n);
    return 0;
}
