/*
 * The placeholder box "juibogus": made by the patcher when the class a
 * box dictionary names cannot be made.  It is built from that dictionary
 * like any box, so it keeps the asked place, size and id, and it makes as
 * many inlets and outlets as the dictionary saved ("numinlets",
 * "numoutlets"), so the document's cords still attach.  It saves under the
 * name of the class it stands for ("realclass").  A cord read to an
 * iolet it lacks makes it grow iolets up to that one, within the bound.
 */
#include "jbox_internal.h"
#include "vyl/atom.h"
#include "vyl/class.h"
#include "vyl/common_symbols.h"
#include "vyl/dictionary.h"
#include "vyl/inlet.h"
#include "vyl/jbox_classes.h"
#include "vyl/object.h"
#include "vyl/outlet.h"
#include "vyl/symbol.h"

namespace {

struct t_juibogus {
    t_jbox j_box;
    t_symbol *j_realclass;
};

t_class *s_class = nullptr;

/* Saved counts are trusted only up to a size no real box reaches. */
constexpr t_atom_long k_most_iolets = 1024;

t_atom_long saved_count(t_dictionary *d, t_symbol *key)
{
    t_atom_long n = 0;
    dictionary_getdeflong(d, key, &n, 0);
    return n < 0 ? 0 : (n > k_most_iolets ? k_most_iolets : n);
}

void make_iolets(t_juibogus *x, t_dictionary *d)
{
    t_object *self = &x->j_box.b_ob;
    for (t_atom_long k = 1; k < saved_count(d, vyl::boxes::syms().numinlets); ++k)
        inlet_append(self, self, nullptr, nullptr);
    for (t_atom_long k = 0; k < saved_count(d, vyl::boxes::syms().numoutlets); ++k)
        outlet_append(self, nullptr, nullptr);
}

void *juibogus_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<t_juibogus *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    if (jbox_new(&x->j_box, BOXFLAG_DRAWFIRSTIN, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    auto *d = static_cast<t_dictionary *>(object_dictionaryarg(argc, argv));
    x->j_realclass = _sym_(nothing);
    dictionary_getdefsym(d, _sym_(realclass), &x->j_realclass, _sym_(nothing));
    x->j_box.b_bogus = 1;
    make_iolets(x, d);
    jbox_ready(&x->j_box);
    return x;
}

void juibogus_free(t_juibogus *x)
{
    jbox_free(&x->j_box);
}

} // namespace

void juibogus_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("juibogus", as_method(juibogus_new), as_method(juibogus_free), sizeof(t_juibogus),
                           nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, BOXFLAG_DRAWFIRSTIN);
    class_register(_sym_(box), c);
    s_class = c;
}

t_symbol *jbox_get_realclass(t_object *box)
{
    if (!box || object_class(box) != s_class)
        return nullptr;
    return reinterpret_cast<t_juibogus *>(box)->j_realclass;
}

/* Grows the placeholder's inlets (outlets) up to index; false for a box
   that is not a placeholder or an index past the bound. */
long jbogus_makeinlet(t_object *box, long index)
{
    if (!box || object_class(box) != s_class || index < 0 || index >= k_most_iolets)
        return 0;
    auto *b = reinterpret_cast<t_jbox *>(box);
    while (!jbox_getinlet(b, index))
        inlet_append(box, box, nullptr, nullptr);
    return 1;
}

long jbogus_makeoutlet(t_object *box, long index)
{
    if (!box || object_class(box) != s_class || index < 0 || index >= k_most_iolets)
        return 0;
    auto *b = reinterpret_cast<t_jbox *>(box);
    while (!jbox_getoutlet(b, index))
        outlet_append(box, nullptr, nullptr);
    return 1;
}
