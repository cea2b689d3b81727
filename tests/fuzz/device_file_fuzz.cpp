// Fuzzes the device file reader with arbitrary bytes as a device file
// held in memory: every block is read in turn (each must lie inside the
// input), then the patcher block, JSON or a frozen device's collective,
// is made into a patcher inside a device load.  Whatever the bytes hold,
// no device load may be left running and no collective left mounted.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "vyl/internal/console.h"
#include "vyl/internal/device_load.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/xpcoll.h"
#include "vyl/memory.h"

namespace {

using vyl::fuzz::require;

/* Every block in turn; the patcher block's data, or NULL. */
t_handle read_blocks(t_filehandle file, size_t size)
{
    t_handle patcher = nullptr;
    uint64_t consumed = 0;
    for (;;) {
        unsigned long type = 0, length = 0;
        t_handle data = nullptr;
        if (loader_loadavyd_nextblock_oftype(file, &type, &length, &data) != 0) {
            require(data == nullptr);
            return patcher;
        }
        consumed += 8 + length;
        require(consumed <= size && uint64_t(sysmem_handlesize(data)) == length);
        if (type == vyl_fourcc("ptch") && !patcher)
            patcher = data;
        else
            sysmem_freehandle(data);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = [] {
        vyl::fuzz::start_in_temp_home("vyl-device-fuzz");
        startup_application();
        return true;
    }();
    (void)started;
    t_handle block = sysmem_newhandle(t_ptr_int(size));
    if (size)
        std::memcpy(*block, data, size);
    t_filehandle file = nullptr;
    require(sysfile_openhandle(block, SYSFILE_OWNED, &file) == 0);
    t_handle patcher_block = read_blocks(file, size);
    sysfile_close(file);
    if (patcher_block) {
        t_dictionary *info = dictionary_new();
        dictionary_appendsym(info, gensym("name"), gensym("input.avyd"));
        t_object *patcher = nullptr;
        {
            vyl::EventScope device(EVENTCONTEXT_CLASS_LOADING, EVENTCONTEXT_VARIANT_AVYD, 0, info);
            patcher = lowload_jpatcher_fromavyd_data(gensym("input.avyd"), *patcher_block,
                                                     long(sysmem_handlesize(patcher_block)), nullptr);
        }
        if (patcher)
            object_free(patcher);
        object_free(info);
        sysmem_freehandle(patcher_block);
    }
    require(!fileutils_get_avyd_info() && !loader_inload() && loader_nesting() == 0);
    require(xpcoll_registry_at(0) == nullptr);
    vyl::console::clear();
    return 0;
}
