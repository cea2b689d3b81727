/*
 * The Console window's preferences on the application object: where the
 * stand-alone window stands, its font, the post queue's capacity, the
 * drain's chunk and the row limit, and the two view options.  A refused
 * value answers the generic error and keeps the old one.
 */
#include "vyl/internal/atom.h"
#include "vyl/internal/console.h"
#include "vyl/internal/console_hooks.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/preferences.h"

namespace {

/* The saved rectangle of the stand-alone window; no side below this. */
double s_rect[4] = {730, 100, 575, 480};
constexpr double k_smallest_side = 100;
t_symbol *s_fontname = nullptr; // null: the default, Arial
t_atom_long s_fontsize = 12;
char s_showtime = 0;
char s_onlyerrors = 0;

// Gives a getter room for n atoms: the caller's array when it holds at least n, otherwise a new
// block from sysmem_newptr. On entry *count is the capacity; on return it is n, or 0 when the
// allocation failed and the result is null. A caller with room for 4 that asks for one value keeps
// its array and gets a count of 1.
t_atom *answer(long *count, t_atom **atoms, long n)
{
    if (!*atoms || *count < n)
        *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * size_t(n)));
    *count = *atoms ? n : 0;
    return *atoms;
}

// Shared by the getters of whole numbers; an error here means only that no atom could be
// allocated.
t_kernel_err answer_long(long *count, t_atom **atoms, t_atom_long value)
{
    t_atom *a = answer(count, atoms, 1);
    if (!a)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setlong(a, value);
    return KERNEL_ERR_NONE;
}

/* The open stand-alone window's place, else the saved one. */
t_kernel_err rect_get(t_object *, t_object *, long *count, t_atom **atoms)
{
    t_atom *a = answer(count, atoms, 4);
    if (!a)
        return KERNEL_ERR_OUT_OF_MEM;
    double shown[4];
    // The hook is asked once, so all four numbers come from the same source. It may be unset, and
    // shown is read only when it reported an open window.
    const bool open = g_console_hooks.window_rect && g_console_hooks.window_rect(shown);
    for (int i = 0; i < 4; ++i)
        atom_setfloat(a + i, open ? shown[i] : s_rect[i]);
    return KERNEL_ERR_NONE;
}

// Changes the saved rectangle only. While the hook reports an open window, rect_get goes on
// answering that window's place.
t_kernel_err rect_set(t_object *, t_object *, long count, t_atom *atoms)
{
    // Checked before anything is written, so a short list leaves the old rectangle whole.
    if (count < 4 || !atoms)
        return KERNEL_ERR_GENERIC;
    for (int i = 0; i < 4; ++i)
        s_rect[i] = atom_getfloat(atoms + i);
    // Elements 2 and 3 are the sides; 730 100 50 480 is stored as 730 100 100 480. The position is
    // not limited.
    for (int side = 2; side < 4; ++side)
        if (s_rect[side] < k_smallest_side)
            s_rect[side] = k_smallest_side;
    return KERNEL_ERR_NONE;
}

t_kernel_err fontname_get(t_object *, t_object *, long *count, t_atom **atoms)
{
    t_atom *a = answer(count, atoms, 1);
    if (!a)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setsym(a, vylwindow_getfontname());
    return KERNEL_ERR_NONE;
}

// The size of 0 tells vylwindow_setfont to keep the current size. A missing or empty name changes
// nothing and still answers KERNEL_ERR_NONE.
t_kernel_err fontname_set(t_object *, t_object *, long count, t_atom *atoms)
{
    vylwindow_setfont(count > 0 && atoms ? atom_getsym(atoms) : nullptr, 0);
    return KERNEL_ERR_NONE;
}

t_kernel_err fontsize_get(t_object *, t_object *, long *count, t_atom **atoms)
{
    return answer_long(count, atoms, s_fontsize);
}

t_kernel_err fontsize_set(t_object *, t_object *, long count, t_atom *atoms)
{
    // The null name keeps the font; a missing, zero or negative size keeps the size.
    vylwindow_setfont(nullptr, count > 0 && atoms ? atom_getlong(atoms) : 0);
    return KERNEL_ERR_NONE;
}

t_kernel_err dequeuesize_get(t_object *, t_object *, long *count, t_atom **atoms)
{
    return answer_long(count, atoms, vylwindow_getdequeuesize());
}

t_kernel_err dequeuesize_set(t_object *, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    // The setting checks the range itself and its error is passed on: 127 is refused and the old
    // chunk stays.
    return vylwindow_setdequeuesize(long(atom_getlong(atoms)));
}

t_kernel_err queuesize_get(t_object *, t_object *, long *count, t_atom **atoms)
{
    return answer_long(count, atoms, vylwindow_getqueuesize());
}

t_kernel_err queuesize_set(t_object *, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    // An accepted capacity also resizes the queue of an existing global store at once.
    return vylwindow_setqueuesize(long(atom_getlong(atoms)));
}

t_kernel_err rowlimit_get(t_object *, t_object *, long *count, t_atom **atoms)
{
    return answer_long(count, atoms, vylwindow_getrowlimit());
}

t_kernel_err rowlimit_set(t_object *, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    // An accepted limit is applied to an existing global store straight away, not at the next
    // post.
    return vylwindow_setrowlimit(long(atom_getlong(atoms)));
}

} // namespace

void vylwindow_definepreferences(void)
{
    const char *category = "Console";
    preferences_define("vylwindow_rect", "atom", "Vyl Console Location", "rect", category, 0, as_method(rect_get),
                       as_method(rect_set), 0);
    preferences_define("vylwindow_fontname", "symbol", "Vyl Console Font Name", "font", category, 0,
                       as_method(fontname_get), as_method(fontname_set), 0);
    preferences_define("vylwindow_fontsize", "long", "Vyl Console Font Size", "", category, 0, as_method(fontsize_get),
                       as_method(fontsize_set), 0);
    preferences_define("vylwindow_dequeuesize", "long", "Vyl Console Dequeue Chunk Size", "", category, 0,
                       as_method(dequeuesize_get), as_method(dequeuesize_set), 0);
    preferences_define("vylwindow_queuesize", "long", "Vyl Console Queue Size", "", category, 0,
                       as_method(queuesize_get), as_method(queuesize_set), 0);
    preferences_define("vylwindow_rowlimit", "long", "Vyl Console Row Limit", "", category, 0,
                       as_method(rowlimit_get), as_method(rowlimit_set), 0);
    // The two options are bound to their bytes directly, without getter or setter, so the pointers
    // handed out below refer to the same values.
    preferences_defineoption("vylwindow_showtime", "Vyl Console Show Message Time", category, &s_showtime, nullptr, 0);
    preferences_defineoption("vylwindow_showonlyerrors", "Vyl Console Show Only Errors", category, &s_onlyerrors,
                             nullptr, 0);
}

// Unlike rect_get, this never asks for the open window's place.
void vylwindow_getsavedrect(double rect[4])
{
    for (int i = 0; i < 4; ++i)
        rect[i] = s_rect[i];
}

void vylwindow_setsavedrect(const double rect[4])
{
    for (int i = 0; i < 4; ++i)
        s_rect[i] = rect[i];
}

t_symbol *vylwindow_getfontname(void)
{
    return s_fontname ? s_fontname : gensym("Arial");
}

t_atom_long vylwindow_getfontsize(void)
{
    return s_fontsize;
}

// Each argument can be left out on its own: a null name with size 14 changes just the size. The
// empty name is recognised by comparing pointers, which relies on gensym returning one symbol per
// string.
void vylwindow_setfont(t_symbol *name, t_atom_long size)
{
    if (name && name != gensym(""))
        s_fontname = name;
    if (size > 0)
        s_fontsize = size;
}

char *vylwindow_onlyerrorspref(void)
{
    return &s_onlyerrors;
}

char *vylwindow_showtimepref(void)
{
    return &s_showtime;
}
