/*
 * Who a patcher is and where it is stored: its parent and top-level
 * patcher, its holding box, its file name, folder, path and file type, a
 * one-line description, the object that makes its boxes' objects, and the
 * few fields the box layer reads that no attribute shows.  The outlets-disabled flag is
 * kept here too: the kernel asks for it on whatever object stands for the
 * top patcher, so it lives in the extension table, not the record.
 */
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "jpatcher_messages.h"
#include "jpatcher_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jpatcher.h"

using vyl::patcher::as_patcher;

namespace {

t_symbol *sym_outletsdisabled()
{
    static t_symbol *const s = gensym("outletsdisabled");
    return s;
}

/* A field of the patcher's record, or `none` for what is not a patcher. */
template <typename T>
T field(t_object *patcher, T t_jpatcher::*member, T none)
{
    t_jpatcher *x = as_patcher(patcher);
    return x ? x->*member : none;
}

/* The text of a box as message text. */
std::string box_text(t_object *box)
{
    long count = 0;
    t_atom *atoms = nullptr;
    std::string text;
    if (object_attr_getvalueof(box, gensym("boxatoms"), &count, &atoms) == KERNEL_ERR_NONE && count > 0) {
        std::vector<char> buffer(static_cast<size_t>(count) * 64 + 1);
        atoms_totext_sized(buffer.data(), buffer.size(), static_cast<short>(count > 32767 ? 32767 : count), atoms);
        text = buffer.data();
    }
    sysmem_freeptr(atoms);
    return text;
}

t_symbol *empty_or(t_symbol *s)
{
    return s ? s : _sym_(nothing);
}

} // namespace

t_symbol *vyl::patcher::file_folder_pathname(short path)
{
    // A folder of the path table has its path name; folder 0 (no file)
    // has none, and collectives' folders come with the collective layer.
    char text[MAX_PATH_CHARS];
    if (path >= 0 || path_topathname(path, "", text) != 0)
        return _sym_(nothing);
    return gensym(text);
}

t_object *jpatcher_getparentpatcher(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x)
        return nullptr;
    if (x->p_box)
        return jbox_get_patcher(x->p_box);
    if (x->p_assoc) {
        t_object *parent = nullptr;
        object_method(x->p_assoc, gensym("parentpatcher"), &parent);
        return parent;
    }
    return as_patcher(x->p_creatingpatcher) ? x->p_creatingpatcher : nullptr;
}

t_object *jpatcher_get_parentpatcher(t_object *patcher)
{
    return jpatcher_getparentpatcher(patcher);
}

t_object *jpatcher_get_toppatcher(t_object *patcher)
{
    t_object *top = patcher;
    // A nesting chain is short; the bound guards a chain looped by hand.
    for (int depth = 0; depth < 4096; ++depth) {
        t_object *parent = jpatcher_getparentpatcher(top);
        if (!parent || parent == top)
            break;
        top = parent;
    }
    return top;
}

t_symbol *jpatcher_get_patcherid(t_object *patcher)
{
    return field<t_symbol *>(patcher, &t_jpatcher::p_patcherid, nullptr);
}

short jpatcher_get_path(t_object *patcher)
{
    return field(patcher, &t_jpatcher::p_path, short(0));
}

t_symbol *jpatcher_getfilepath(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x)
        return _sym_(nothing);
    t_symbol *folder = vyl::patcher::file_folder_pathname(x->p_path);
    if (x->p_path < 0 && folder != _sym_(nothing)) {
        char text[4096];
        std::snprintf(text, sizeof text, "%s/%s", folder->s_name, x->p_filename->s_name);
        return gensym(text);
    }
    return empty_or(x->p_filename);
}

t_symbol *jpatcher_getpathname(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    return x ? vyl::patcher::file_folder_pathname(x->p_path) : _sym_(nothing);
}

t_symbol *jpatcher_getfiletype(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !x->p_classnamespace || x->p_classnamespace == _sym_(box) ||
        x->p_classnamespace == _sym_(nothing))
        return gensym("JSON");
    const char *ns = x->p_classnamespace->s_name;
    if (std::strlen(ns) < 5)
        return gensym("JSON");
    char code[5] = {ns[4], static_cast<char>(std::toupper(static_cast<unsigned char>(ns[0]))),
                    static_cast<char>(std::toupper(static_cast<unsigned char>(ns[1]))),
                    static_cast<char>(std::toupper(static_cast<unsigned char>(ns[2]))), 0};
    return gensym(code);
}

uint32_t jpatcher_filetype(t_object *patcher)
{
    const char *code = jpatcher_getfiletype(patcher)->s_name;
    uint32_t value = 0;
    for (int k = 0; k < 4; ++k)
        value = (value << 8) | static_cast<unsigned char>(code[k] ? code[k] : ' ');
    return value;
}

void jpatcher_filename(t_object *patcher, const char *name, short path)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !name)
        return;
    x->p_path = path;
    char base[2048];
    std::snprintf(base, sizeof base, "%s", name);
    if (char *dot = std::strrchr(base, '.'))
        *dot = 0;
    x->p_name = gensym(base);
    // A patcher converted from an old text file keeps that file as its
    // source; it has no file of the current form until it is saved.
    if (x->p_converted)
        x->p_oldfilename = gensym(name);
    else
        x->p_filename = gensym(name);
    vyl::patcher::filewatch_follow_file(x);
    // Its windows show the new name and file.
    jpatcher_patchernotify(&x->p_ob, gensym("filepath"));
    jpatcher_patchernotify(&x->p_ob, _sym_(title));
}

void jpatcher_getdescription(t_object *patcher, char *text, long size)
{
    if (!text || size < 1)
        return;
    text[0] = 0;
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !x->p_box)
        return;
    t_symbol *cls = object_classname(x->p_box);
    auto out = static_cast<size_t>(size);
    if (cls != _sym_(newobj)) {
        std::snprintf(text, out, "%s %s", cls ? cls->s_name : "", x->p_filename->s_name);
    } else if (x->p_filename != _sym_(nothing)) {
        std::snprintf(text, out, "abstraction %s", x->p_filename->s_name);
    } else {
        std::string words = box_text(x->p_box);
        size_t blank = words.find(' ');
        std::snprintf(text, out, "subpatcher %s", blank == std::string::npos ? "" : words.c_str() + blank + 1);
    }
}

t_object *jpatcher_getclassfactory(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || x->p_classnamespace == _sym_(box) || x->p_classnamespace == _sym_(nothing))
        return _sym_(pound_N)->s_thing;
    return vyl::patcher::classfactory_for(x->p_classnamespace);
}

long jpatcher_get_visibleviewcount(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    return x ? static_cast<long>(x->p_visibleviews) : 0;
}

void jpatcher_set_visibleviewcount(t_object *patcher, long count)
{
    if (t_jpatcher *x = as_patcher(patcher))
        x->p_visibleviews = count; // a count gone negative is reported where it is read
}

long jpatcher_addvisibleview(t_object *patcher, long delta)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x)
        return 0;
    // Never below 0, in one step, however the views' showing and hiding
    // interleave with readers on other threads.
    t_atom_long was = x->p_visibleviews.load();
    t_atom_long now = 0;
    do
        now = was + delta < 0 ? 0 : was + delta;
    while (!x->p_visibleviews.compare_exchange_weak(was, now));
    return static_cast<long>(now);
}

char jpatcher_get_createhidden(t_object *patcher)
{
    return field(patcher, &t_jpatcher::p_hidenext, char(0));
}

t_symbol *jpatcher_get_classnamespace(t_object *patcher)
{
    if (t_jpatcher *x = as_patcher(patcher))
        return x->p_classnamespace;
    static t_symbol *const classnamespace = gensym("classnamespace");
    return patcher ? object_attr_getsym(patcher, classnamespace) : nullptr;
}

char jpatcher_get_outletsdisabled(t_object *patcher)
{
    t_atom_long value = 0;
    if (patcher)
        object_obex_lookuplong(patcher, sym_outletsdisabled(), &value);
    return value ? 1 : 0;
}

void jpatcher_set_outletsdisabled(t_object *patcher, char value)
{
    if (patcher)
        object_obex_storelong(patcher, sym_outletsdisabled(), value ? 1 : 0);
}
