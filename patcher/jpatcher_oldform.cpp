/*
 * The old text form of patchers: message text whose "#N vpatcher" makes a
 * patcher that stays the thing of "#P" until its "pop", and whose "#P"
 * messages make its boxes ("newex", "message", "comment" ... with their
 * old position, width and font arguments), cords and window settings.
 * Text pasted into an open patcher binds "#PO", so that its first
 * "vpatcher" fills that patcher instead of making one.
 *
 * Text that breaks off before a "pop" would leave "#P" bound to a patcher
 * nobody owns: every evaluation ends the old-form patchers it made that
 * are still open, as their "pop" would, and frees the subpatchers that no
 * box took in.
 */
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "jpatcher_messages.h"
#include "jpatcher_vis.h"
#include "vyl/fontinfo.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jnewobj.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jpatcher.h"

namespace vyl::patcher {
namespace {

/* The legacy font number that stands for none. */
constexpr uint16_t k_no_font = 65535;

/* The old-form patchers this thread made, oldest first, until the
   evaluation that made them ends (null for one freed meanwhile). */
thread_local std::vector<t_jpatcher *> t_made;
/* The open evaluations, innermost last, each with the sweep of what "#N"
   made meanwhile that no box took, when it asked for one. */
thread_local std::vector<std::unique_ptr<OrphansFreed>> t_sweeps;

t_symbol *sym_po()
{
    static t_symbol *const s = gensym("#PO");
    return s;
}

/* The default folder of one step, put back at its end. */
class DefaultFolder {
public:
    explicit DefaultFolder(short folder) : m_saved(path_getdefault())
    {
        if (folder)
            path_setdefault(folder, 0);
    }
    ~DefaultFolder()
    {
        path_restoredefault(m_saved);
    }
    DefaultFolder(const DefaultFolder &) = delete;
    DefaultFolder &operator=(const DefaultFolder &) = delete;

private:
    t_pathid m_saved;
};

/* The thing of a symbol for one step (its own thing, to only keep it),
   put back at its end. */
class Binding {
public:
    Binding(t_symbol *s, t_object *thing) : m_symbol(s), m_saved(s->s_thing)
    {
        s->s_thing = thing;
    }
    ~Binding()
    {
        m_symbol->s_thing = m_saved;
    }
    Binding(const Binding &) = delete;
    Binding &operator=(const Binding &) = delete;

private:
    t_symbol *m_symbol;
    t_object *m_saved;
};

/* "#P" and "#B" go back to what they were when the patcher was made. */
void end_import(t_jpatcher *x)
{
    _sym_(pound_P)->s_thing = as_patcher(x->p_creatingpatcher) ? x->p_creatingpatcher : nullptr;
    _sym_(pound_B)->s_thing = x->p_creatingbox;
    x->p_creatingpatcher = x->p_creatingbox = nullptr;
    x->p_importing = x->p_awaitingpop = 0;
    x->p_legacyfontnumber = -1;
}

/* The class names of the box kinds, as the old form spells them. */
t_symbol *box_classname(t_symbol *selector)
{
    return selector == gensym("vpicture") ? gensym("fpic") : selector;
}

bool is_object_box(t_symbol *selector)
{
    return selector == _sym_(newex) || selector == _sym_(newobj);
}

/* A placeholder at the old position: x and y are the first two of the
   old arguments. */
t_object *placeholder_at(t_jpatcher *x, t_symbol *classname, long argc, t_atom *argv)
{
    t_dictionary *d = dictionary_new();
    if (!d)
        return nullptr;
    t_atom rect[4];
    atom_setfloat(rect, argc > 0 ? atom_getfloat(argv) : 0);
    atom_setfloat(rect + 1, argc > 1 ? atom_getfloat(argv + 1) : 0);
    atom_setfloat(rect + 2, 100);
    atom_setfloat(rect + 3, 20);
    dictionary_appendatoms(d, _sym_(patching_rect), 4, rect);
    t_object *box = make_placeholder(x, classname, d);
    object_free(d);
    return box;
}

/* The arguments after the constructor's leading ones: the old form's. */
long leading_arguments(t_symbol *selector, long argc, t_atom *argv)
{
    if (selector == _sym_(user) && argc > 0 && atom_getsym(argv) == _sym_(com))
        return 2; // the patcher and "twobytecomment"
    return 1;
}

/* A class made from a dictionary gets one holding "#P" in place of the
   patcher; an object box's old arguments go into it, and it becomes the
   only argument.  Answers the dictionary (the caller frees it), or null
   for a class made from plain arguments. */
t_dictionary *dictionary_argument(t_jpatcher *x, t_symbol *selector, t_symbol **classname, long *count, t_atom *atoms)
{
    t_class *c = class_findbyname_casefree(x->p_classnamespace, *classname);
    if (!c || !(c->c_flags & CLASS_FLAG_NEWDICTIONARY))
        return nullptr;
    t_dictionary *d = dictionary_new();
    if (!d)
        return nullptr;
    *classname = c->c_sym;
    dictionary_appendobject_flags(d, _sym_(pound_P), &x->p_ob, OBJ_FLAG_REF);
    if (is_object_box(selector)) {
        jnewobj_stdargs(d, selector, *count - 1, atoms + 1);
        *count = 1;
    }
    atom_setobj(atoms, d);
    return d;
}

t_object *make_box(t_jpatcher *x, t_symbol *selector, t_symbol *classname, long count, t_atom *atoms)
{
    t_dictionary *d = dictionary_argument(x, selector, &classname, &count, atoms);
    auto *box = static_cast<t_object *>(object_new_typed_flags(x->p_classnamespace, classname, count, atoms, 1));
    if (d)
        object_free(d);
    return keep_if_box(x, box);
}

} // namespace

void oldform_made(t_jpatcher *x)
{
    t_made.push_back(x);
}

void oldform_forget(t_jpatcher *x)
{
    for (t_jpatcher *&made : t_made)
        if (made == x)
            made = nullptr;
}

t_object *msg_pop(t_jpatcher *x, t_atom_long show)
{
    if (!x->p_awaitingpop)
        return nullptr;
    end_import(x);
    if (show && !gensym("inhibit_subpatcher_vis")->s_thing)
        jpatcher_vis_imp(&x->p_ob, 1);
    loadbang_queue(&x->p_ob);
    set_newest_object(x);
    return &x->p_ob;
}

void msg_objectname(t_jpatcher *x, t_symbol *, long argc, t_atom *argv)
{
    t_object *box = _sym_(g_vyl_newest_box)->s_thing;
    if (argc < 1 || atom_gettype(argv) != ATOMTYPE_SYM || !box || !x->p_boxes->contains(box))
        return;
    object_attr_setsym(box, _sym_(varname), atom_getsym(argv));
}

void msg_noclick(t_jpatcher *x)
{
    if (x->p_lastbox)
        object_attr_setchar(x->p_lastbox, _sym_(ignoreclick), 1);
}

t_dictionary *oldform_box_dictionary(t_jpatcher *x, t_symbol *selector, long argc, t_atom *argv)
{
    if (!is_object_box(selector) || zgetfn(&x->p_ob, selector) != as_method(jpatcher_newinstance))
        return nullptr;
    Binding keep_pound_p(_sym_(pound_P), _sym_(pound_P)->s_thing);
    DefaultFolder folder(0);
    t_symbol *classname = selector;
    long count = 0;
    t_atom *atoms = nullptr;
    if (jpatcher_newinstance_prepareargs(&x->p_ob, &classname, argc, argv, &count, &atoms) != 0)
        return nullptr;
    t_dictionary *d = dictionary_argument(x, selector, &classname, &count, atoms);
    sysmem_freeptr(atoms);
    if (d && count != 1) {
        object_free(d);
        d = nullptr;
    }
    if (d)
        dictionary_chuckentry(d, _sym_(pound_P));
    return d;
}

void oldform_addmessages(t_class *c)
{
    for (const char *kind : {"button", "toggle", "slider", "message", "newobj", "newex", "comment", "number", "flonum",
                             "inlet", "outlet", "user", "bpatcher", "vpicture", "preset"})
        class_addmethod(c, as_method(jpatcher_newinstance), kind, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_pop), "pop", ATOMTYPE_DEFLONG, 0);
    class_addmethod(c, as_method(msg_objectname), "objectname", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_noclick), "noclick", 0);
}

} // namespace vyl::patcher

using namespace vyl::patcher;

long jpatcher_oldform_pending(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    return x && x->p_awaitingpop;
}

long jpatcher_oldform_begin(void)
{
    t_sweeps.push_back(nullptr);
    return static_cast<long>(t_made.size());
}

void jpatcher_oldform_sweep(t_object *patcher)
{
    // Only the outermost sweep runs: its stand-in keeps what evaluations
    // nested in it make (an abstraction loaded by a pasted box), and boxes
    // made under a second stand-in would take it for the creator.
    bool outermost = std::none_of(t_sweeps.begin(), t_sweeps.end(), [](auto &s) { return s != nullptr; });
    if (t_sweeps.empty() || !outermost)
        return;
    // Making the stand-in must not change the newest object an old
    // "newobj" line wraps.
    void *newest = newest_object();
    t_sweeps.back() = std::make_unique<OrphansFreed>(patcher);
    set_newest_object(newest);
}

t_object *jpatcher_oldform_end(long mark, t_object *result)
{
    std::unique_ptr<OrphansFreed> sweep;
    if (!t_sweeps.empty()) {
        sweep = std::move(t_sweeps.back());
        t_sweeps.pop_back();
    }
    if (mark < 0 || static_cast<size_t>(mark) > t_made.size())
        return nullptr;
    if (sweep)
        sweep->keep(result); // what the evaluation answers is its caller's
    std::vector<t_jpatcher *> made(t_made.begin() + mark, t_made.end());
    t_made.resize(static_cast<size_t>(mark));
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        if (*it && (*it)->p_awaitingpop)
            msg_pop(*it, 0);
    t_object *kept = nullptr;
    for (t_jpatcher *x : made)
        if (x && &x->p_ob == result)
            kept = result;
    for (t_jpatcher *x : made)
        if (!kept && x && !x->p_box)
            kept = &x->p_ob;
    for (t_jpatcher *x : made) {
        // Freeing one patcher frees the subpatchers its boxes hold: each is
        // asked after before it is read.
        if (!x || !as_patcher(&x->p_ob) || x->p_box || &x->p_ob == kept)
            continue;
        object_error(&x->p_ob, "subpatcher of old text without a box: left out");
        object_free(&x->p_ob);
    }
    return kept;
}

t_atom_long jpatcher_pastefrombinbuf(t_object *patcher, t_binbuf *buffer, long flag)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !buffer)
        return 0;
    DefaultFolder folder(x->p_path);
    Binding as_patcher_sym(_sym_(patcher), &x->p_ob);
    Binding as_pound_p(_sym_(pound_P), &x->p_ob);
    Binding as_pound_po(sym_po(), flag ? &x->p_ob : sym_po()->s_thing);
    x->p_legacyfontnumber = static_cast<int16_t>(k_no_font);
    x->p_linecount = 0;
    t_atom placeholders[10];
    for (int k = 0; k < 10; ++k) {
        char name[4];
        std::snprintf(name, sizeof name, "#%d", k);
        atom_setsym(placeholders + k, gensym(name));
    }
    // An old "newobj" line wraps the newest object: only one the text made
    // itself, never one its caller made before (the clipboard).
    set_newest_object(nullptr);
    long mark = jpatcher_oldform_begin();
    jpatcher_oldform_sweep(patcher);
    binbuf_make(buffer, 10, placeholders, nullptr);
    t_object *top = jpatcher_oldform_end(mark, nullptr);
    // The text may have freed the patcher it was pasted into.
    bool still_there = as_patcher(patcher) != nullptr;
    if (top) {
        // Pasted text makes boxes in the patcher; a patcher of its own
        // that it made besides would belong to no one.
        object_error(still_there ? patcher : nullptr, "old text made a patcher of its own: left out");
        object_free(top);
    }
    if (still_there) {
        x->p_legacyfontnumber = -1;
        x->p_linecount = 0;
    }
    return 0;
}

t_object *jpatcher_newinstance(t_object *patcher, t_symbol *s, long argc, t_atom *argv)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !s)
        return nullptr;
    Binding keep_pound_p(_sym_(pound_P), _sym_(pound_P)->s_thing);
    DefaultFolder folder(0);
    t_symbol *classname = s;
    long count = 0;
    t_atom *atoms = nullptr;
    if (jpatcher_newinstance_prepareargs(patcher, &classname, argc, argv, &count, &atoms) != 0)
        return nullptr;
    long lead = leading_arguments(s, argc, argv);
    t_object *box = make_box(x, s, classname, count, atoms);
    if (!box)
        box = placeholder_at(x, classname, count - lead, atoms + lead);
    sysmem_freeptr(atoms);
    if (!box)
        return nullptr;
    jpatcher_offsetobject(patcher, box);
    x->p_lastbox = box;
    jpatcher_appendnewobject(patcher, box);
    if (x->p_hidenext)
        object_attr_setchar(box, _sym_(hidden), 1);
    return box;
}

long jpatcher_newinstance_prepareargs(t_object *patcher, t_symbol **classname, long argc, t_atom *argv, long *count,
                                      t_atom **atoms)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !classname || !count || !atoms || argc < 0 || (argc > 0 && !argv))
        return -1;
    t_symbol *s = *classname ? *classname : _sym_(nothing);
    t_symbol *comment = nullptr;
    if (s == _sym_(user)) {
        if (argc < 1 || atom_gettype(argv) != ATOMTYPE_SYM)
            return -1;
        s = atom_getsym(argv);
        ++argv;
        --argc;
        if (s == _sym_(com)) {
            s = _sym_(comment);
            comment = _sym_(twobytecomment);
        }
    }
    if (s == _sym_(preset) && _sym_(_preset)->s_thing)
        return -1;
    *count = argc + 1 + (comment ? 1 : 0);
    *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<t_ptr_size>(*count * sizeof(t_atom))));
    if (!*atoms)
        return -1;
    atom_setobj(*atoms, patcher);
    if (comment)
        atom_setsym(*atoms + 1, comment);
    for (long k = 0; k < argc; ++k)
        (*atoms)[*count - argc + k] = argv[k];
    *classname = box_classname(s);
    _sym_(pound_P)->s_thing = patcher;
    if (x->p_path)
        path_setdefault(x->p_path, 0);
    return 0;
}

long jpatcher_getboxfont(t_object *patcher, short fontnumber, double *size, t_symbol **name)
{
    t_jpatcher *x = as_patcher(patcher);
    uint16_t recorded = x ? static_cast<uint16_t>(x->p_legacyfontnumber) : k_no_font;
    if (recorded == k_no_font) {
        if (name)
            *name = fontinfo_getname(fontnumber);
        return fontnumber;
    }
    if (size)
        *size = fontinfo_getsize(x->p_legacyfontsize);
    t_symbol *own = x->p_legacyfontname;
    if (name) {
        *name = own;
        if (recorded == 0 || recorded == 65436 || !own || own == _sym_(nothing)) {
            t_symbol *legacy = fontinfo_getname(fontnumber);
            *name = legacy && legacy != _sym_(nothing) ? legacy : own;
        }
    }
    return 0;
}

long jpatcher_getlinecount(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    return x ? static_cast<long>(x->p_linecount) : 0;
}
