// Fuzzes the clipboard class's readers of clipboard text: its kinds, the
// objects it counts, the copy text of an old-form copy, and the
// conversions to a dictionary and to message text.  Whatever the text,
// the count is 0, 1 or 2, a patcher kind says there is text, and a
// dictionary comes back only with success.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "patcher_checks.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/systemclip.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

using vyl::fuzz::require;

namespace {

long ask(t_object *clip, const char *message, void *a = nullptr, void *b = nullptr)
{
    return static_cast<long>(reinterpret_cast<t_ptr_int>(object_method(clip, gensym(message), a, b)));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_kernel();
    scheduler_init();
    jpatcher_api_init();
    clipboard_initclass();
    g_kernel_hooks.post = [](t_object *, long, long, const char *) {};
    vyl::fuzz::hold_clipboard_text();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vyl::fuzz::set_clipboard_text(data, size);
    auto *clip = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("clipboard"), 0, nullptr));
    require(clip != nullptr);
    const long types = ask(clip, "datatypes");
    require(!(types & (2 | 4 | 16)) || (types & 1));
    t_atom rv;
    atom_setlong(&rv, -1);
    object_method_typed(clip, gensym("objectcount"), 0, nullptr, &rv);
    require(atom_getlong(&rv) >= 0 && atom_getlong(&rv) <= 2);
    t_handle h = sysmem_newhandle(0);
    ask(clip, "getcopytext", h);
    sysmem_freehandle(h);
    t_dictionary *d = nullptr;
    const long parsed = ask(clip, "todictionary", &d);
    require((parsed == 0) == (d != nullptr));
    if (d)
        object_free(d);
    t_binbuf *b = binbuf_new();
    long flag = 1;
    ask(clip, "tobinbuf", b, &flag);
    require(flag == 0 || flag == 1);
    object_free(b);
    object_free(clip);
    return 0;
}
