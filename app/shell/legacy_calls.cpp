/*
 * The old functions of vyl/legacycalls.h: a thin layer over the key state
 * and the modifier bits, reports for the routines that are gone, and the
 * single-copy class.
 */
#include "vyl/legacycalls.h"

#include "vyl/internal/appshell_hooks.h"
#include "vyl/internal/class.h"
#include "vyl/internal/keystate.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/modifierkeys.h"

namespace {

bool held(long bit)
{
    return (jkeyboard_getcurrentmodifiers() & bit) != 0;
}

t_class *s_onecopy_class = nullptr;

} // namespace

long CmdPeriodDown(void)
{
    return cocoa_utils_cmdperioddown();
}

long OptionKeyDown(void)
{
    return held(MODIFIER_OPTION);
}

long CtrlKeyDown(void)
{
    return held(MODIFIER_CONTROL);
}

long AnyKeyDown(void)
{
    return 0;
}

long CurrentOptionKeysDown(void)
{
    struct Bit {
        long modifier;
        long old;
    };
    constexpr Bit bits[] = {{MODIFIER_COMMAND, 256},
                            {MODIFIER_SHIFT, 512},
                            {MODIFIER_CAPSLOCK, 1024},
                            {MODIFIER_OPTION, 2048},
                            {MODIFIER_CONTROL, 4096}};
    const long now = jkeyboard_getcurrentmodifiers();
    long mask = 0;
    for (const Bit &bit : bits)
        if (now & bit.modifier)
            mask |= bit.old;
    return mask;
}

long IsKeyDown(long code)
{
    return cocoa_utils_keydown(code);
}

long IsLeftMouseButtonDown(void)
{
    return cocoa_utils_leftmousebuttondown();
}

void wind_setcursor(short shape)
{
    static const char *const names[] = {"arrowcursor", "waitcursor",   "editcursor",    "handcursor",
                                        "crosscursor", "pencilcursor", "blankcursor",   "fourgrowcursor",
                                        "twogrowcursor", "diaggrowcursor"};
    if (shape >= 1 && shape <= 10)
        bug("%s: not supported", names[shape - 1]);
}

void movecursor(int32_t point)
{
    const auto packed = static_cast<uint32_t>(point);
    if (g_appshell_hooks.move_pointer)
        g_appshell_hooks.move_pointer(static_cast<int16_t>(packed >> 16), static_cast<int16_t>(packed & 0xFFFF));
}

t_handle newhandle(long size)
{
    return sysmem_newhandle(size);
}

int32_t growhandle(t_handle handle, long size)
{
    return sysmem_resizehandle(handle, size) == KERNEL_ERR_NONE ? 0 : -1;
}

void disposhandle(t_handle handle)
{
    sysmem_freehandle(handle);
}

void plug_setloopfun(void *, method)
{
    bug("plug_setloopfun: no longer supported in vyl 5.");
}

void CopyFromGWorld(void *, void *)
{
    bug("CopyFromGWorld: no longer supported");
}

void *GWorldFromPict(void *)
{
    bug("GWorldFromPict: no longer supported");
    return nullptr;
}

void drawstr(const char *)
{
    bug("drawstr: no longer supported");
}

void vylupdatechecker_init(void) {}

void vylupdatechecker_startcheck(void) {}

void *vylupdatechecker_new(void)
{
    return nullptr;
}

void onecopy_init(void)
{
    if (s_onecopy_class)
        return;
    t_class *c = class_new("onecopy", as_method(onecopy_new), as_method(onecopy_free), sizeof(t_object), nullptr, 0);
    class_register(gensym("box"), c);
    s_onecopy_class = c;
}

void *onecopy_new(void)
{
    onecopy_init();
    return object_alloc(s_onecopy_class);
}

void onecopy_free(void *) {}
