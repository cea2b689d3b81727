/*
 * The named-colour table: "jcolor" objects stored by id in one kernel hash
 * table, bound as the thing of "jcolor_id2color".  The table owns its
 * colours, so storing a colour under a taken id frees the old one: holders
 * of a colour keep its id and look it up again.  Every change is announced
 * as "color_modified" with the id, by the table itself.
 */
#include "vyl/internal/jcolor.h"

#include <algorithm>

#include "vyl/atom.h"
#include "vyl/class.h"
#include "vyl/hashtab.h"
#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"
#include "vyl/internal/common_symbols.h"

namespace {

// Keeps one table of colours by id and lets other code define, read, change and list them.
// jcolor_initclass has to run first: until then look-ups find nothing, jcolor_new answers null and
// no change is announced. Reading and setting go through jcolor_lookup, while
// jcolor_fromdictionary builds a colour with jcolor_new and then announces it. jcolor_setcolor
// changes the object in place but a new definition replaces it, so a t_jcolor pointer lasts only
// until its id is defined again.
t_class *s_jcolor_class = nullptr;
t_hashtab *s_table = nullptr;

const t_jrgba kOpaqueBlack = {0, 0, 0, 1};

t_symbol *sym_or_null(const char *text)
{
    return text ? gensym(text) : nullptr;
}

// The id travels as data, so one listener on the table hears of changes to every colour. Callers
// store the new value first, because a listener may look the id up while it is being notified.
void announce(t_symbol *id)
{
    if (s_table)
        object_notify(s_table, gensym("color_modified"), id);
}

// The colour of an entry's key, by the colour-reading rule; none: black.
t_jrgba entry_color(t_dictionary *entry, const char *key, bool *present)
{
    long count = 0;
    t_atom *atoms = nullptr;
    // Black stands in for a missing key, so the colour alone can't tell absence from a stored
    // black; present carries that difference to jcolor_fromdictionary.
    t_jrgba c = kOpaqueBlack;
    *present = dictionary_getatoms(entry, gensym(key), &count, &atoms) == KERNEL_ERR_NONE;
    if (*present)
        jcolor_atoms2color(count, atoms, &c);
    return c;
}

const char *entry_text(t_dictionary *entry, const char *key)
{
    t_symbol *s = nullptr;
    if (dictionary_getsym(entry, gensym(key), &s) == KERNEL_ERR_NONE && s)
        return s->s_name;
    return nullptr;
}

} // namespace

void jcolor_initclass(void)
{
    // The class pointer doubles as the mark that set-up is done; a second run would put an empty
    // table in place of the filled one.
    if (s_jcolor_class)
        return;
    t_class *c = class_new("jcolor", nullptr, nullptr, sizeof(t_jcolor), nullptr, 0);
    class_register(_sym_(nobox), c);
    s_jcolor_class = c;
    s_table = hashtab_new(0);
    gensym("jcolor_id2color")->s_thing = reinterpret_cast<t_object *>(s_table);
}

t_jcolor *jcolor_new(t_symbol *id, const t_jrgba *on, const t_jrgba *off, t_atom_long flags, const char *label,
                     const char *category)
{
    if (!s_jcolor_class || !id)
        return nullptr;
    auto *x = static_cast<t_jcolor *>(object_alloc(s_jcolor_class));
    if (!x)
        return nullptr;
    x->id = id;
    x->oncolor = on ? *on : kOpaqueBlack;
    x->offcolor = off ? *off : kOpaqueBlack;
    x->flags = flags;
    x->label = sym_or_null(label);
    x->category = sym_or_null(category);
    // Stored last, with every field filled in, so a look-up never meets a half-made colour.
    hashtab_store(s_table, id, &x->ob);
    return x;
}

t_jcolor *jcolor_lookup(t_symbol *id)
{
    t_object *found = nullptr;
    if (!s_table || !id || hashtab_lookup(s_table, id, &found) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_jcolor *>(found);
}

long jcolor_getcolor(t_symbol *id, t_jrgba *on, t_jrgba *off)
{
    t_jcolor *x = jcolor_lookup(id);
    if (!x)
        return -1;
    if (on)
        *on = x->oncolor;
    // The answer is 0 even when there is no off colour and *off stays as it was, so a caller that
    // uses it should preset it.
    if (off && !(x->flags & JCOLOR_FLAG_NOOFFCOLOR))
        *off = x->offcolor;
    return 0;
}

void jcolor_setcolor(t_symbol *id, const t_jrgba *on, const t_jrgba *off)
{
    t_jcolor *x = jcolor_lookup(id);
    if (!x)
        return;
    if (on)
        x->oncolor = *on;
    if (off && !(x->flags & JCOLOR_FLAG_NOOFFCOLOR))
        x->offcolor = *off;
    // Old and new values are not compared: setting the same colour again still notifies.
    announce(id);
}

void jcolor_getnames(long *count, t_symbol ***ids)
{
    t_atom_long n = 0;
    t_symbol **keys = nullptr;
    if (s_table)
        hashtab_getkeys(s_table, &n, &keys);
    *count = static_cast<long>(n);
    *ids = keys;
}

void jcolor_atoms2color(long argc, const t_atom *argv, t_jrgba *out)
{
    *out = kOpaqueBlack;
    if (argc < 3 || !argv)
        return;
    double c[4] = {0, 0, 0, 1};
    // Each atom is judged by its own type, alpha included: 255 51 0 0.5 gives 1, 0.2, 0, 0.5,
    // while an integer alpha of 1 gives 1/255, almost transparent. Atoms after the fourth are
    // ignored and floats are not clamped.
    for (long i = 0; i < std::min(argc, 4L); ++i)
        c[i] = atom_gettype(argv + i) == ATOMTYPE_FLOAT ? atom_getfloat(argv + i)
                                                        : static_cast<double>(atom_getlong(argv + i)) / 255.0;
    *out = {c[0], c[1], c[2], c[3]};
}

t_kernel_err jcolor_fromdictionary(t_dictionary *entry)
{
    t_symbol *id = nullptr;
    if (!entry || dictionary_getsym(entry, gensym("id"), &id) != KERNEL_ERR_NONE || !id || !id->s_name[0])
        return KERNEL_ERR_GENERIC;
    bool has_on = false;
    bool has_off = false;
    t_jrgba on = entry_color(entry, "oncolor", &has_on);
    t_jrgba off = entry_color(entry, "offcolor", &has_off);
    t_atom_long flags = 0;
    dictionary_getdeflong(entry, gensym("flags"), &flags, 0);
    // A missing "offcolor" sets the bit whatever the entry's own flags say: flags 2 become 3.
    if (!has_off)
        flags |= JCOLOR_FLAG_NOOFFCOLOR;
    jcolor_new(id, &on, has_off ? &off : nullptr, flags, entry_text(entry, "label"), entry_text(entry, "category"));
    announce(id);
    return KERNEL_ERR_NONE;
}
