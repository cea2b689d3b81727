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

using vyl::fuzz::require;

namespace {

std::string s_text;
long s_changes = 1;

long box_count(t_object *patcher)
{
    long n = 0;
    for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
        ++n;
    return n;
}

long check_cords(t_object *patcher, void *)
{
    for (t_object *line = jpatcher_get_firstline(patcher); line; line = jpatchline_get_nextline(line))
        require(jbox_get_patcher(jpatchline_get_box1(line)) == patcher &&
                jbox_get_patcher(jpatchline_get_box2(line)) == patcher);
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
    static t_systemclip_hooks hooks{};
    hooks.get_text = [](long *length) {
        *length = static_cast<long>(s_text.size());
        char *copy = sysmem_newptr(static_cast<t_ptr_int>(s_text.size() + 1));
        std::memcpy(copy, s_text.c_str(), s_text.size() + 1);
        return copy;
    };
    hooks.change_number = [] { return s_changes; };
    systemclip_sethooks(&hooks);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    s_text.assign(reinterpret_cast<const char *>(data), size);
    ++s_changes;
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
