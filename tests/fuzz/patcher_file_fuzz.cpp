// Fuzzes the load of a patcher document from memory, the road a patcher
// file takes once read: the JSON text, the "patcher" entry, the patcher
// made from it, and the load state around an outermost load.  Besides the
// memory checkers, whatever the text holds, the load state must be back
// where it was after every input: no load running, nothing nested, the
// load depth at zero and no protected load.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "vyl/internal/loader.h"
#include "vyl/vyl.h"
#include "vyl/internal/console.h"
#include "vyl/internal/startup.h"

using vyl::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = [] {
        vyl::fuzz::start_kernel();
        startup_application();
        return true;
    }();
    (void)started;
    std::string text(reinterpret_cast<const char *>(data), size);
    t_object *patcher = lowload_jpatcher_frombuffer(text.data(), long(text.size()));
    require(!loader_inload() && loader_nesting() == 0 && g_jpatcher_loaddepth == 0 && !g_vyl_no_unlock);
    if (patcher)
        object_free(patcher);
    vyl::console::clear();
    return 0;
}
