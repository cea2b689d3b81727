/*
 * The box setters that store a value and tell the views: the scripting
 * name, made unique in the patcher (the patcher's name table hears of it
 * through box events), the background, presentation and click flags, the
 * focus and caption requests, and the refresh of the text field from the
 * box's text.
 */
#include <algorithm>
#include <new>
#include <string>

#include "jbox_internal.h"
#include "vyl/internal/atombuf.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jbox.h"
#include "vyl/critical.h"
#include "vyl/scheduler.h"
#include "vyl/systhread.h"

namespace {

void tell(t_jbox *b, const char *event)
{
    jpatcher_boxnotify(b->b_patcher, &b->b_ob, gensym(event));
}

} // namespace

t_kernel_err jbox_setname(t_jbox *b, t_symbol *name)
{
    if (!b)
        return KERNEL_ERR_INVALID_PTR;
    if (!name)
        name = _sym_(nothing);
    if (name == b->b_name)
        return KERNEL_ERR_NONE;
    t_symbol *given = name;
    if (name != _sym_(nothing) && b->b_patcher && jpatcher_getnamedbox(b->b_patcher, name)) {
        given = vyl::boxes::unique_name(b->b_patcher, name, &b->b_ob);
        if (!given)
            return KERNEL_ERR_GENERIC;
        if (jpatcher_getnamedbox(b->b_patcher, given) == &b->b_ob || given == b->b_name)
            return KERNEL_ERR_NONE;
        jpatcher_appendnamechange(b->b_patcher, name, given);
    }
    if (b->b_name && b->b_name != _sym_(nothing))
        tell(b, "varname_unset");
    b->b_name = given;
    tell(b, "varname_set");
    return KERNEL_ERR_NONE;
}

void jbox_setbackground(t_jbox *b, long on)
{
    char value = on ? 1 : 0;
    if (!b || value == (b->b_background ? 1 : 0))
        return;
    b->b_background = value;
    jbox_sendtoback(b);
    tell(b, "background");
}

void jbox_setignoreclick(t_jbox *b, long on)
{
    if (!b)
        return;
    char old = b->b_ignoreclick;
    b->b_ignoreclick = on ? 1 : 0;
    tell(b, "ignoreclick");
    if (old || b->b_ignoreclick)
        object_attr_setdisabled(&b->b_ob, vyl::boxes::syms().annotation, b->b_ignoreclick);
}

void jbox_setpresentation(t_jbox *b, long on)
{
    if (!b)
        return;
    char value = on ? 1 : 0;
    if (value == (b->b_presentation ? 1 : 0)) {
        b->b_presentation = value;
        return;
    }
    b->b_presentation = value;
    if (value) {
        t_rect r = b->b_patching_rect;
        jbox_setrect(b, _sym_(presentation_rect), r.x, r.y, r.width, r.height);
    } else {
        b->b_presentation_rect = t_rect{0, 0, 0, 0};
    }
    tell(b, "presentation");
}

void jbox_grabfocus(t_jbox *b)
{
    if (b && b->b_patcher)
        object_method(b->b_patcher, gensym("grabfocus"), &b->b_ob);
}

t_symbol *vyl::boxes::unique_name(t_object *patcher, t_symbol *requested, t_object *self)
{
    // Names past this length are refused rather than cut: a cut name could
    // meet another box's and the box would answer to a name it never had.
    constexpr size_t longest = 511;
    std::string tried = requested->s_name;
    if (tried.size() > longest)
        return nullptr;
    for (long i = 1;; ++i) {
        if (!tried.empty() && tried.back() == ']') {
            size_t open = tried.rfind('[');
            if (open != std::string::npos)
                tried.resize(open);
        }
        tried += "[" + std::to_string(i) + "]";
        if (tried.size() > longest)
            return nullptr;
        t_symbol *candidate = gensym(tried.c_str());
        t_object *holder = jpatcher_getnamedbox(patcher, candidate);
        if (!holder || holder == self)
            return candidate;
    }
}

/* Out of memory, the text is empty. */
std::string vyl::boxes::text_of_atoms(t_atombuf *atoms, long flags)
{
    try {
        std::string text = vyl::binbuf::text_of_atombuf(atoms, flags);
        text.resize(std::min(text.size(), text.find('\0')));
        return text;
    } catch (const std::bad_alloc &) {
        return {};
    }
}

/* The atoms may change on the timer thread, so with the lock asked for
   they are read inside the caller's mutex or, without one, inside the
   timer critical region of the box's scheduler (the default region,
   the global scheduler's, when it has none). */
void jbox_updatetextfield_lock(t_jbox *b, long uselock, t_systhread_mutex mutex)
{
    // A field that waits takes the atoms when it is made.
    if (!b || !b->b_textatoms || (b->b_state & vyl::boxes::k_state_textfield_waits))
        return;
    const long flags = object_classname(&b->b_ob) == _sym_(newobj) ? 3 : 0;
    std::string text;
    if (!uselock) {
        text = vyl::boxes::text_of_atoms(b->b_textatoms, flags);
    } else if (mutex) {
        systhread_mutex_lock(mutex);
        text = vyl::boxes::text_of_atoms(b->b_textatoms, flags);
        systhread_mutex_unlock(mutex);
    } else {
        t_scheduler *s = scheduler_fromobject(&b->b_ob);
        const t_critical region = s ? scheduler_get_timer_critical(s) : CRITICAL_DEFAULT;
        critical_enter(region);
        text = vyl::boxes::text_of_atoms(b->b_textatoms, flags);
        critical_exit(region);
    }
    jbox_settext(b, text.c_str());
}

void jbox_updatetextfield_lockmutex(t_jbox *b, t_systhread_mutex mutex)
{
    jbox_updatetextfield_lock(b, 1, mutex);
}

void jbox_updatetextfield_safe(t_jbox *b, long uselock)
{
    jbox_updatetextfield_lock(b, uselock, nullptr);
}

void jbox_updatetextfield(t_jbox *b)
{
    jbox_updatetextfield_lock(b, 0, nullptr);
}
