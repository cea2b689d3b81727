/*
 * The temporary atom list behind the typed calls of arrays, text, binbufs,
 * values and formats: a local buffer of ATOM_FORMAT_LOCAL_ATOMS atoms that
 * serves short lists, and a block of exactly the needed size for anything
 * longer, freed when the list goes out of scope.  (One-value calls use a
 * single local atom instead.)
 */
#ifndef VYL_KERNEL_TYPEDCALL_ATOMS_H
#define VYL_KERNEL_TYPEDCALL_ATOMS_H

#include <stdarg.h>

#include "vyl/atom_format.h"
#include "vyl/types.h"

namespace vyl {
namespace typedcall {

class TempAtoms {
public:
    TempAtoms() = default;
    ~TempAtoms();
    TempAtoms(const TempAtoms &) = delete;
    TempAtoms &operator=(const TempAtoms &) = delete;

    long count() const { return count_; }
    t_atom *atoms() { return atoms_; }

    /* The builders; each replaces what the list held. */
    void parse(const char *text);
    void binbuf(struct binbuf *buf);
    void attrval(t_symbol *attrname, t_object *obj);
    void objval(t_object *obj);
    void format(const char *fmt, va_list args);
    /* Room for n atoms that the caller's array setter then fills; null when
       the block cannot be had. */
    t_atom *room(long n);

private:
    void release();
    t_atom *grow(long n);

    t_atom local_[ATOM_FORMAT_LOCAL_ATOMS];
    t_atom *atoms_ = local_;
    long count_ = 0;
};

/* Fills the list from an array of `ac` plain values through one of the
   array setters. */
template <typename T, typename Setter>
void fill_array(TempAtoms &list, long ac, const T *values, Setter setter)
{
    if (ac < 1 || !values)
        return;
    t_atom *dst = list.room(ac);
    if (dst)
        setter(ac, dst, ac, values);
}

} // namespace typedcall
} // namespace vyl

#endif
