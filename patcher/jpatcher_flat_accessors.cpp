/*
 * The flat accessors of patchers: one function per property, each reading
 * or writing the attribute of that name, so that the attribute's getter,
 * setter and notification run as when a patch sets it by message.  A
 * scalar getter answers 0, null or the empty symbol for what has no such
 * attribute; a record getter answers -1 and leaves the record alone (see
 * vyl/attr_geometry.h).  Also the few that read the record instead, and
 * the atom block helpers the accessor callers share.
 */
#include <algorithm>

#include "jpatcher_messages.h"
#include "paste_reads.h"
#include "vyl/attr_geometry.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jpatcher.h"

using vyl::patcher::as_patcher;
using vyl::patcher::PasteReads;

namespace {

// Turns a null symbol into the empty one, so callers can read s_name without a null check.
t_symbol *get_sym(t_object *x, t_symbol *name)
{
    t_symbol *s = object_attr_getsym(x, name);
    return s ? s : _sym_(nothing);
}

// Looked up on the first call and kept, so later calls skip the symbol table.
t_symbol *sym_locked_bgcolor()
{
    static t_symbol *const s = gensym("locked_bgcolor");
    return s;
}

} // namespace

t_object *jpatcher_get_box(t_object *patcher)
{
    return object_attr_getobj(patcher, _sym_(box));
}

char jpatcher_get_noedit(t_object *patcher)
{
    return object_attr_getchar(patcher, _sym_(noedit));
}

t_object *jpatcher_get_collective(t_object *patcher)
{
    return object_attr_getobj(patcher, _sym_(collective));
}

char jpatcher_get_locked(t_object *patcher)
{
    return object_attr_getchar(patcher, _sym_(locked));
}

t_kernel_err jpatcher_set_locked(t_object *patcher, char locked)
{
    return object_attr_setchar(patcher, _sym_(locked), locked);
}

char jpatcher_get_presentation(t_object *patcher)
{
    return object_attr_getchar(patcher, _sym_(presentation));
}

t_kernel_err jpatcher_set_presentation(t_object *patcher, char on)
{
    return object_attr_setchar(patcher, _sym_(presentation), on);
}

t_symbol *jpatcher_get_title(t_object *patcher)
{
    return get_sym(patcher, _sym_(title));
}

t_kernel_err jpatcher_set_title(t_object *patcher, t_symbol *title)
{
    return object_attr_setsym(patcher, _sym_(title), title);
}

t_symbol *jpatcher_get_name(t_object *patcher)
{
    return get_sym(patcher, _sym_(name));
}

t_symbol *jpatcher_get_filepath(t_object *patcher)
{
    return get_sym(patcher, _sym_(filepath));
}

t_symbol *jpatcher_get_filename(t_object *patcher)
{
    return get_sym(patcher, _sym_(filename));
}

char jpatcher_get_dirty(t_object *patcher)
{
    return object_attr_getchar(patcher, _sym_(dirty));
}

t_kernel_err jpatcher_set_dirty(t_object *patcher, char dirty)
{
    return object_attr_setchar(patcher, _sym_(dirty), dirty);
}

char jpatcher_get_bglocked(t_object *patcher)
{
    return object_attr_getchar(patcher, _sym_(bglocked));
}

// The attribute behind this name is locked_bgcolor, in the setter below as well; the colour used
// while editing has its own getter.
t_kernel_err jpatcher_get_bgcolor(t_object *patcher, t_jrgba *color)
{
    return object_attr_getcolor(patcher, sym_locked_bgcolor(), color);
}

t_kernel_err jpatcher_set_bgcolor(t_object *patcher, t_jrgba *color)
{
    return object_attr_setcolor(patcher, sym_locked_bgcolor(), color);
}

t_kernel_err jpatcher_get_editing_bgcolor(t_object *patcher, t_jrgba *color)
{
    return object_attr_getcolor(patcher, _sym_(editing_bgcolor), color);
}

// Either pointer may be null when the caller wants one dimension. On an error both are left
// unwritten, since size then holds nothing usable.
t_kernel_err jpatcher_get_gridsize(t_object *patcher, double *x, double *y)
{
    t_size size;
    t_kernel_err err = object_attr_getsize(patcher, _sym_(gridsize), &size);
    if (err == KERNEL_ERR_NONE) {
        if (x)
            *x = size.width;
        if (y)
            *y = size.height;
    }
    return err;
}

t_kernel_err jpatcher_set_gridsize(t_object *patcher, double x, double y)
{
    t_size size = {x, y};
    return object_attr_setsize(patcher, _sym_(gridsize), &size);
}

t_object *jpatcher_get_controller(t_object *patcher)
{
    return object_attr_getobj(patcher, _sym_(controller));
}

t_symbol *jpatcher_get_vylclass(t_object *patcher)
{
    static t_symbol *const vylclass = gensym("vylclass");
    return get_sym(patcher, vylclass);
}

t_symbol *jpatcher_get_parentclass(t_object *patcher)
{
    return get_sym(patcher, _sym_(parentclass));
}

t_kernel_err jpatcher_get_rect(t_object *patcher, t_rect *rect)
{
    return object_attr_get_rect(patcher, _sym_(rect), rect);
}

t_kernel_err jpatcher_set_rect(t_object *patcher, t_rect *rect)
{
    return object_attr_set_rect(patcher, _sym_(rect), rect);
}

// Separate from "rect": this is the rectangle the patcher opens with, and restoring from a
// dictionary fills it before a view exists.
t_kernel_err jpatcher_get_defrect(t_object *patcher, t_rect *rect)
{
    return object_attr_get_rect(patcher, _sym_(defrect), rect);
}

t_kernel_err jpatcher_set_defrect(t_object *patcher, t_rect *rect)
{
    return object_attr_set_rect(patcher, _sym_(defrect), rect);
}

namespace vyl::patcher {

// Goes straight to the attribute, as the other read_ functions here do. The matching public getter
// asks PasteReads first and comes here when the patcher has none.
t_symbol *read_default_fontname(t_object *patcher)
{
    return get_sym(patcher, _sym_(fontname));
}

double read_default_fontsize(t_object *patcher)
{
    return object_attr_getfloat(patcher, _sym_(fontsize));
}

long read_default_fontface(t_object *patcher)
{
    return static_cast<long>(object_attr_getlong(patcher, _sym_(fontface)));
}

// Returns a copy that the caller owns; an absent attribute or a failed read gives an empty vector.
std::vector<t_atom> read_arguments(t_object *patcher)
{
    static t_symbol *const arguments = gensym("arguments");
    // Starting from 0 and null asks the attribute call to allocate the block, which is why it is
    // freed below.
    long count = 0;
    t_atom *atoms = nullptr;
    std::vector<t_atom> read;
    // A negative count is taken as 0; otherwise the end of the range would lie before its start.
    if (object_attr_getvalueof(patcher, arguments, &count, &atoms) == KERNEL_ERR_NONE && atoms)
        read.assign(atoms, atoms + std::max(count, 0L));
    // Reached on success and failure alike, after the atoms have been copied out.
    sysmem_freeptr(atoms);
    return read;
}

// While a PasteReads exists for the patcher, its answer is used in place of a fresh attribute
// read. Code that needs the attribute itself calls read_arguments.
std::vector<t_atom> patcher_arguments(t_object *patcher)
{
    PasteReads *reads = PasteReads::of(patcher);
    return reads ? reads->arguments() : read_arguments(patcher);
}

bool read_tallnewobj(t_object *patcher)
{
    static t_symbol *const tallnewobj = gensym("tallnewobj");
    return object_attr_getlong(patcher, tallnewobj) != 0;
}

// Same choice as patcher_arguments: PasteReads if there is one, else the attribute.
bool patcher_tallnewobj(t_object *patcher)
{
    PasteReads *reads = PasteReads::of(patcher);
    return reads ? reads->tallnewobj() : read_tallnewobj(patcher);
}

} // namespace vyl::patcher

// The three default font getters share this pattern, so a change to how one picks its source
// belongs in all three.
t_symbol *jpatcher_get_default_fontname(t_object *patcher)
{
    PasteReads *font = PasteReads::of(patcher);
    return font ? font->name() : vyl::patcher::read_default_fontname(patcher);
}

double jpatcher_get_default_fontsize(t_object *patcher)
{
    PasteReads *font = PasteReads::of(patcher);
    return font ? font->size() : vyl::patcher::read_default_fontsize(patcher);
}

long jpatcher_get_default_fontface(t_object *patcher)
{
    PasteReads *font = PasteReads::of(patcher);
    return font ? font->face() : vyl::patcher::read_default_fontface(patcher);
}

char jpatcher_get_imprint(t_object *patcher)
{
    return object_attr_getchar(patcher, _sym_(imprint));
}

long jpatcher_get_fileversion(t_object *patcher)
{
    static t_symbol *const fileversion = gensym("fileversion");
    // Plain char is unsigned on some platforms; the cast makes a stored byte of 0xFF read as -1 on
    // each of them, not 255.
    return static_cast<signed char>(object_attr_getchar(patcher, fileversion));
}

// The same number that patcher_fromdictionary stores once a document has been read; documents
// below it have their default font size converted.
long jpatcher_get_currentfileversion(void)
{
    return 1;
}

// Finds the patcher's box even while the patcher is still loading, trying three sources in turn:
// the p_box field, the box stored under pound_B, then the creating box. Null means none of them
// had one.
t_object *jpatcher_get_box_loadsafe(t_object *patcher)
{
    // The fields below may be read only once as_patcher has accepted the object.
    t_jpatcher *x = as_patcher(patcher);
    if (!x)
        return nullptr;
    if (x->p_box)
        return x->p_box;
    t_object *box = nullptr;
    if (object_obex_lookup(patcher, _sym_(pound_B), &box) == KERNEL_ERR_NONE && box)
        return box;
    // The creating box is taken only while its patcher, live itself, still
    // lists it: a box freed meanwhile is never read.
    t_jpatcher *creator = as_patcher(x->p_creatingpatcher);
    if (creator && x->p_creatingbox && creator->p_boxes->contains(x->p_creatingbox))
        return x->p_creatingbox;
    return nullptr;
}

// Compares the class name symbol exactly, so an object of another class answers 0, as does null.
long jpatcher_is_patcher(t_object *object)
{
    return object && object_classname(object) == _sym_(jpatcher);
}

// A missing or empty namespace counts as "box", matching the default that restoring from a
// dictionary fills in.
long jpatcher_is_box_namespace(t_object *patcher)
{
    t_symbol *space = jpatcher_get_classnamespace(patcher);
    return !space || space == _sym_(nothing) || space == _sym_(box);
}

// Copies into *atoms when it is already set, and that block must have room for argc atoms; when it
// is null, a new block is allocated that the caller must free.
t_kernel_err atom_copyargv(long argc, t_atom *argv, t_atom **atoms)
{
    if (argc < 0 || !atoms || (argc > 0 && !argv))
        return KERNEL_ERR_GENERIC;
    // Succeeds without touching *atoms, so it may still be null after a successful call. A null
    // argv is accepted in this case.
    if (argc == 0)
        return KERNEL_ERR_NONE;
    if (!*atoms)
        *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<t_ptr_size>(argc) * sizeof(t_atom)));
    if (!*atoms)
        return KERNEL_ERR_GENERIC;
    std::copy(argv, argv + argc, *atoms);
    return KERNEL_ERR_NONE;
}

// Makes the block hold exactly count atoms, allocating it if *atoms is null. Atoms added by
// growing are not initialised.
t_kernel_err jpatcher_atomrealloc(long count, long *size, t_atom **atoms)
{
    if (!size || !atoms || count < 0)
        return KERNEL_ERR_GENERIC;
    // The block is kept, not freed: *atoms still points to it and the caller still has to release
    // it. A later request for 3 atoms sees size 0, differs from it, and resizes that same block.
    if (count == 0) {
        *size = 0;
        return KERNEL_ERR_NONE;
    }
    if (*atoms && *size == count)
        return KERNEL_ERR_NONE;
    // Widened before the multiplication, so the product is computed in the pointer-size type and
    // not in long.
    const t_ptr_size bytes = static_cast<t_ptr_size>(count) * sizeof(t_atom);
    auto *grown = reinterpret_cast<t_atom *>(*atoms ? sysmem_resizeptr(*atoms, bytes) : sysmem_newptr(bytes));
    // The result went to a separate variable, so on failure *atoms keeps its earlier pointer while
    // the size drops to 0.
    if (!grown) {
        *size = 0;
        return KERNEL_ERR_GENERIC;
    }
    *atoms = grown;
    *size = count;
    return KERNEL_ERR_NONE;
}
