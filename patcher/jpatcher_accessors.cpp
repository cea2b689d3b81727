/*
 * The patcher's small messages: the accessor messages of the old plug-in
 * interface (each writes its answer to an out-argument and returns it),
 * "imbed", and the one-line setters ("setbglock", "setclassnamespace",
 * "patcher", "brgb", ...).
 */
#include <cstring>

#include "jpatcher_messages.h"
#include "vyl/attr_geometry.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace vyl::patcher {
namespace {

// An array and not a pointer, so that sizeof counts the text with its NUL: 7 + 1 = 8.
const char k_extension[] = ".vylpat";

// Serves both ways of asking: the value is returned and, if out is not null, stored there too.
// Both arguments must have the same T, which is why flag fields are cast to t_atom_long before
// they are passed in.
template <typename T>
T answer(T value, T *out)
{
    if (out)
        *out = value;
    return value;
}

t_object *get_vnewobj(t_jpatcher *x, t_object **out)
{
    return answer(x->p_box, out);
}

// The patcher that holds this one's box, or null when this patcher sits in no box.
t_object *get_vnewobjparent(t_jpatcher *x, t_object **out)
{
    return answer(x->p_box ? jbox_get_patcher(x->p_box) : static_cast<t_object *>(nullptr), out);
}

t_symbol *get_name(t_jpatcher *x, t_symbol **out)
{
    return answer(x->p_name, out);
}

t_symbol *set_name(t_jpatcher *x, t_symbol *name)
{
    // Null becomes the empty symbol, so p_name stays a valid symbol. Unlike msg_patchername(),
    // this tells no view about the new name.
    x->p_name = name ? name : _sym_(nothing);
    return x->p_name;
}

t_atom_long get_compiledflag(t_jpatcher *x, t_atom_long *out)
{
    return answer(static_cast<t_atom_long>(x->p_compiled), out);
}

t_atom_long set_compiledflag(t_jpatcher *x, t_atom_long on)
{
    // Any nonzero value is stored as 1, and the stored value is returned: 5 gives 1.
    x->p_compiled = on ? 1 : 0;
    return x->p_compiled;
}

t_atom_long get_freed(t_jpatcher *x, t_atom_long *out)
{
    return answer(static_cast<t_atom_long>(x->p_freed), out);
}

t_atom_long get_locked(t_jpatcher *x, t_atom_long *out)
{
    return answer(static_cast<t_atom_long>(x->p_locked), out);
}

t_object *get_assoc(t_jpatcher *x, t_object **out)
{
    return answer(x->p_assoc, out);
}

t_object *set_assoc(t_jpatcher *x, t_object *owner)
{
    x->p_assoc = owner;
    return owner;
}

t_object *get_parent(t_jpatcher *x, t_object **out)
{
    return answer(jpatcher_getparentpatcher(&x->p_ob), out);
}

// Lets a caller walk an object's patchers by index until null. A patcher has just itself, at index
// 0.
t_object *subpatcher(t_jpatcher *x, t_atom_long index, void *)
{
    return index == 0 ? &x->p_ob : nullptr;
}

/* Copies ".vylpat" into the caller's buffer when it fits, else an empty
   string. */
char *extension(t_jpatcher *, char *buffer, t_atom_long size)
{
    if (!buffer || size <= 0)
        return buffer;
    // The test above has ruled out negative sizes, which the cast would turn into huge ones. A
    // buffer of 8 gets the whole text; one of 7 gets an empty string, never a cut-off name.
    if (static_cast<size_t>(size) >= sizeof k_extension)
        std::memcpy(buffer, k_extension, sizeof k_extension);
    else
        buffer[0] = 0;
    return buffer;
}

t_object *get_nextloadbang(t_jpatcher *x, t_object **out)
{
    return answer(x->p_nextloadbang, out);
}

t_object *set_nextloadbang(t_jpatcher *x, t_object *next)
{
    x->p_nextloadbang = next;
    return next;
}

// Null is ignored and an object already in the list is not added twice; a negative index means it
// was not found.
void add_pvar(t_jpatcher *x, t_object *pvar)
{
    if (pvar && linklist_objptr2index(x->p_pvars, pvar) < 0)
        linklist_append(x->p_pvars, pvar);
}

void delete_pvar(t_jpatcher *x, t_object *pvar)
{
    linklist_chuckobject(x->p_pvars, pvar);
}

t_atom_long get_linecount(t_jpatcher *x)
{
    return x->p_linecount;
}

/* The loader names the file a patcher was read from. */
void set_filename(t_jpatcher *x, const char *name, t_atom_long path)
{
    jpatcher_filename(&x->p_ob, name, static_cast<short>(path));
}

void get_plugdevice(t_jpatcher *x, t_object **device)
{
    jpatcher_get_plugdevice(&x->p_ob, device);
}

t_object *get_hub(t_jpatcher *x)
{
    return jpatcher_gethub(&x->p_ob);
}

} // namespace

// The strings are what senders look up, so they must stay as they are even if a function is
// renamed. As ATOMTYPE_CANT messages they are called with raw C arguments, which must fit each
// function's signature.
void add_accessor_messages(t_class *c)
{
    struct Entry {
        method fn;
        const char *name;
    };
    const Entry entries[] = {
        {as_method(get_vnewobj), "getvnewobj"},
        {as_method(get_vnewobjparent), "getvnewobjparent"},
        {as_method(get_name), "getname"},
        {as_method(set_name), "setname"},
        {as_method(get_compiledflag), "getcompiledflag"},
        {as_method(set_compiledflag), "setcompiledflag"},
        {as_method(get_freed), "getfreed"},
        {as_method(get_locked), "getlocked"},
        {as_method(get_assoc), "getassoc"},
        {as_method(set_assoc), "setassoc"},
        {as_method(get_parent), "getparent"},
        {as_method(subpatcher), "subpatcher"},
        {as_method(extension), "extension"},
        {as_method(get_nextloadbang), "getnextloadbang"},
        {as_method(set_nextloadbang), "setnextloadbang"},
        {as_method(add_pvar), "addpvar"},
        {as_method(delete_pvar), "deletepvar"},
        {as_method(get_linecount), "getlinecount"},
        {as_method(set_filename), "filename"},
        {as_method(get_plugdevice), "getplugdevice"},
        {as_method(get_hub), "gethub"},
    };
    for (const Entry &e : entries)
        class_addmethod(c, e.fn, e.name, ATOMTYPE_CANT, 0);
}

// Puts the patcher into a box, or with null takes it out. A patcher that already has a box refuses
// another one unless it is marked as an edited abstraction.
void msg_imbed(t_jpatcher *x, t_object *box)
{
    // A null box cuts the patcher loose from its holder.
    if (box && x->p_box && !x->p_editedabstraction) {
        object_error(&x->p_ob, "already in a box");
        return;
    }
    // Set before anyone is told, so that boxes and views asking for the holder during the messages
    // below find the new one.
    x->p_box = box;
    for (size_t k = 0; k < x->p_boxes->size(); ++k) {
        t_object *b = x->p_boxes->at(k);
        // Passed on just to boxes that have an "imbed" method, since many objects may have no use
        // for it.
        if (zgetfn(b, gensym("imbed")))
            object_method(b, gensym("imbed"), box);
    }
    jpatcher_patchernotify(&x->p_ob, gensym("imbed")); // the views take the holder's title
    object_notify(x, gensym("imbed"), box);
    t_jpatcher *holder = as_patcher(box ? jbox_get_patcher(box) : nullptr);
    if (!holder)
        return;
    // A flag already set here wins, and a zero one takes the holder's value: 0 in a holder with 1
    // becomes 1, while 1 in a holder with 0 stays 1. Taking the patcher out returns earlier, so
    // inherited flags are not cleared then.
    x->p_noedit = x->p_noedit ? x->p_noedit : holder->p_noedit;
    x->p_abstraction = x->p_abstraction ? x->p_abstraction : holder->p_abstraction;
    x->p_editedabstraction = x->p_editedabstraction ? x->p_editedabstraction : holder->p_editedabstraction;
    tabs_imbedded(x);
}

void msg_clean(t_jpatcher *)
{
    // Accepted for old documents; only saving makes a patcher clean.
}

void msg_dumpboxes(t_jpatcher *x)
{
    for (size_t k = 0; k < x->p_boxes->size(); ++k)
        object_method(x->p_boxes->at(k), gensym("dump"));
}

void msg_setbglock(t_jpatcher *x, t_atom_long on)
{
    x->p_bglocked = on ? 1 : 0;
}

// Accepts its two numbers and does nothing with them.
void msg_origin(t_jpatcher *, t_atom_long, t_atom_long) {}

void msg_setclassnamespace(t_jpatcher *x, t_symbol *name)
{
    // Null falls back to the ordinary box namespace, so the field always gets a symbol.
    x->p_classnamespace = name ? name : _sym_(box);
}

// Joins the atoms into one name, so my patch 2 becomes a single symbol, then has the views refresh
// their title.
void msg_patchername(t_jpatcher *x, t_symbol *, long argc, t_atom *argv)
{
    char text[2048];
    text[0] = 0;
    // The count is capped at 256 before the cast, because a larger number might not fit a short.
    // The text is bounded by the buffer size, and the empty string set above stands if there are
    // no atoms.
    atoms_totext_sized(text, sizeof text, static_cast<short>(argc > 256 ? 256 : argc), argv);
    x->p_name = gensym(text);
    jpatcher_patchernotify(&x->p_ob, _sym_(title));
}

/* "brgb": up to three components 0 to 255, missing ones 0, alpha 1;
   "brgba": a colour of up to four atoms. */
void msg_brgb(t_jpatcher *x, t_symbol *s, long argc, t_atom *argv)
{
    t_jrgba color;
    // One function serves both messages and tells them apart by the selector.
    if (s == gensym("brgba")) {
        atomstojrgba(argc, argv, &color);
    } else {
        double rgb[3] = {0, 0, 0};
        // Scales to the 0 to 1 range that t_jrgba uses: 255 gives 1.0 and 51 gives 0.2. Atoms
        // after the third are ignored.
        for (long k = 0; k < argc && k < 3; ++k)
            rgb[k] = atom_getfloat(argv + k) / 255.0;
        color = {rgb[0], rgb[1], rgb[2], 1.0};
    }
    // Set as an attribute and not written to a field, so the change takes the same way as any
    // other setting of that attribute.
    object_attr_setcolor(&x->p_ob, gensym("locked_bgcolor"), &color);
}

} // namespace vyl::patcher
