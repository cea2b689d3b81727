/*
 * The names of documentation: which reference page documents a class name
 * (the object-name table's help name, the multichannel wrappers' pages,
 * an object's own "refpagename"), and the older help-file questions an
 * object answers.
 */
#include <cstring>

#include "vyl/internal/common_symbols.h"
#include "vyl/internal/learning_text.h"
#include "vyl/internal/object.h"
#include "vyl/internal/refpage_hooks.h"
#include "vyl/internal/symbol.h"
#include "vyl/attr_args.h"
#include "vyl/mess.h"
#include "vyl/obex.h"
#include "vyl/refpage.h"

namespace {

// Turns a class name, with or without an object of it, into the name of its reference page. Both
// public lookups meet in objname2objname, which asks the installed hooks for a help name and may
// then let the object's own "refpagename" method replace it. The hooks are one file-wide copy that
// starts empty, so until refpage_set_hooks is called a name comes back unchanged, apart from
// "jpatcher".
t_refpage_hooks s_hooks = {};

constexpr size_t k_help = 256;   // help names: 255 characters
constexpr size_t k_mc = 512;     // "mc." names: 511
constexpr size_t k_answer = 1024; // an object's answer: 1,023

bool answers_refpagename(t_object *x)
{
    return x && zgetfn(x, gensym("refpagename"));
}

/* The object's "refpagename" into a buffer of `size` bytes holding its
   current text; the answer is what the buffer then holds, cut to `limit`. */
std::string ask_refpagename(t_object *x, const std::string &current, size_t limit)
{
    char buffer[k_answer] = "";
    // The buffer starts zeroed and at most 1,023 bytes are copied, so the text stays terminated; a
    // method that writes nothing leaves the current name as the answer.
    std::strncpy(buffer, current.c_str(), sizeof buffer - 1);
    object_method(x, gensym("refpagename"), buffer);
    buffer[sizeof buffer - 1] = '\0';
    return vyl::learning::cut_text(buffer, limit);
}

t_symbol *objname2objname(t_symbol *name, t_object *x)
{
    if (!name)
        return name;
    const char *n = name->s_name;
    if (!std::strcmp(n, "qiv.qt.movie") || !std::strcmp(n, "qiv.qt.grab") || !std::strcmp(n, "qiv.qt.record"))
        return name;
    char help[k_answer] = "";
    // "jpatcher" becomes "patcher" only here, when no help name is to be had; a help name from the
    // hook wins over it.
    if (!s_hooks.helpname || !s_hooks.helpname(help, name))
        return std::strcmp(n, "jpatcher") == 0 ? gensym("patcher") : name;
    std::string h = vyl::learning::cut_text(help, k_help - 1);
    if (std::strncmp(n, "mc.", 3) == 0) {
        t_symbol *file = s_hooks.filename_for_helpname ? s_hooks.filename_for_helpname(gensym(h.c_str())) : nullptr;
        // For a help name "cycle~" whose file is "mc.wrapper~" the page is "mc.cycle~", and the
        // object is not asked.
        if (file && std::strcmp(file->s_name, "mc.wrapper~") == 0)
            return gensym(vyl::learning::cut_text("mc." + h, k_mc - 1).c_str());
        // Falls back to the name as given, not to the help name; the "mcs." case below falls back
        // to the help name instead.
        if (!answers_refpagename(x))
            return name;
        return gensym(ask_refpagename(x, h, k_answer - 1).c_str());
    }
    if (std::strncmp(n, "mcs.", 4) == 0)
        return gensym((answers_refpagename(x) ? ask_refpagename(x, h, k_answer - 1) : h).c_str());
    if (x) {
        char answer[k_answer] = "";
        object_getrefpagefilename(x, answer);
        if (answer[0])
            h = vyl::learning::cut_text(answer, k_answer - 1);
    }
    return gensym(h.c_str());
}

} // namespace

void refpage_set_hooks(const t_refpage_hooks *hooks)
{
    // The struct is copied, so the caller's need not outlive the call; null puts back the empty
    // hooks.
    s_hooks = hooks ? *hooks : t_refpage_hooks{};
}

const t_refpage_hooks &refpage_hooks()
{
    return s_hooks;
}

t_symbol *object_refpage_objname2objname(t_symbol *name)
{
    return objname2objname(name, nullptr);
}

t_symbol *object_refpage_objname2objname_ext(t_symbol *name, t_object *x)
{
    return objname2objname(name, x);
}

void object_getrefpagefilename(t_object *x, char *buf)
{
    if (!x || !buf)
        return;
    t_symbol *name_space = _sym_(box);
    t_object *patcher = nullptr;
    if (object_obex_lookup(x, gensym("#P"), &patcher) == KERNEL_ERR_NONE && patcher) {
        t_symbol *given = object_attr_getsym(patcher, gensym("classnamespace"));
        if (given && given->s_name[0])
            name_space = given;
    }
    object_getrefpagefilename_ext(x, name_space, buf);
}

long object_getrefpagefilename_ext(t_object *x, t_symbol *, char *buf)
{
    // Returns before the buffer is cleared, so a caller must set it to "" first, as
    // objname2objname does, to tell that there was no answer.
    if (!answers_refpagename(x) || !buf)
        return 0;
    buf[0] = '\0';
    return reinterpret_cast<long>(object_method(x, gensym("refpagename"), buf));
}

void object_gethelpfilename(t_object *, char *) {}

t_symbol *object_gethelpfiletab(t_object *)
{
    return gensym("");
}
