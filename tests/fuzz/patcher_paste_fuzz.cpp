// Fuzzes pasting clipboard text into a patcher, as the editor's Paste does:
// the input is the clipboard's text (patcher JSON, plain or compressed,
// old-form patcher text or message text), pasted through the patcher's
// controller into an empty patcher of the system's own box classes.
// Besides the memory checkers: every cord joins two boxes of its own
// patcher, the patcher saves, one undo takes the paste back whole and a
// redo makes as many boxes again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "patcher_checks.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/systemclip.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

using vyl::fuzz::box_count;
using vyl::fuzz::require;

namespace {

long check_cords(t_object *patcher, void *)
{
    vyl::fuzz::require_own_cords(patcher);
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_kernel();
    scheduler_init();
    sched_init();
    defer_init();
    jpatcher_api_init();
    g_kernel_hooks.post = [](t_object *, long, long, const char *) {};
    vyl::fuzz::hold_clipboard_text();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vyl::fuzz::set_clipboard_text(data, size);
    auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    require(patcher != nullptr);
    t_object *controller = jpatcher_get_controller(patcher);
    require(controller != nullptr);
    jpatchercontroller_paste(controller);
    long result = 0;
    jpatcher_traverse(patcher, check_cords, nullptr, &result);
    t_dictionary *saved = dictionary_new();
    require(jpatcher_appendtodictionary(patcher, saved) == 0);
    object_free(saved);
    const long pasted = box_count(patcher);
    if (pasted > 0) {
        jpatchercontroller_undo(controller);
        require(box_count(patcher) == 0);
        jpatchercontroller_redo(controller);
        require(box_count(patcher) == pasted);
    }
    object_free(patcher);
    return 0;
}
