// Fuzzes the collective reader with arbitrary bytes as a collective held in
// memory, as a ".vyf" file or a frozen device from anywhere would be:
// mounting reads the directory, then every entry is opened and read whole.
// A directory that is accepted must describe only bytes inside the input.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/xpcoll.h"
#include "vyl/memory.h"

namespace {

using vyl::fuzz::require;

void read_every_entry(t_xpcoll *x, size_t size)
{
    for (const auto &e : x->c_contents->entries) {
        require(uint64_t(e->e_offset) + e->e_size <= size);
        t_filehandle f = nullptr;
        require(xpcoll_openentry(x, e.get(), &f) == 0);
        t_handle bytes = nullptr;
        require(sysfile_readtohandle(f, &bytes) == 0);
        require(uint64_t(sysmem_handlesize(bytes)) == e->e_size);
        sysmem_freehandle(bytes);
        sysfile_close(f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = (vyl::fuzz::start_in_temp_home("vyl-collective-fuzz"), true);
    (void)started;
    t_handle block = sysmem_newhandle(t_ptr_int(size));
    if (size)
        std::memcpy(*block, data, size);
    t_filehandle file = nullptr;
    require(sysfile_openhandle(block, SYSFILE_OWNED, &file) == 0);
    t_xpcoll *x = xpcoll_opensysfile("input.vyf", vyl_fourcc("vy@c"), file, 0, 0, nullptr);
    if (!x) {
        sysfile_close(file); // refused: the file is still ours
        return 0;
    }
    xpcoll_reference(x);
    read_every_entry(x, size);
    xpcoll_dereference(x); // the last reference frees it, with the file
    return 0;
}
