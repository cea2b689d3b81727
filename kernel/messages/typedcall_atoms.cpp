/*
 * The temporary atom list of the typed calls: each builder tries the local
 * buffer first and falls back to an exactly sized block only when the
 * values do not fit.
 */
#include "hook_calls.h"
#include "typedcall_atoms.h"

#include "vyl/internal/memory.h"
#include "vyl/internal/atom_format.h"

namespace vyl {
namespace typedcall {

TempAtoms::~TempAtoms()
{
    release();
}

void TempAtoms::release()
{
    if (atoms_ != local_ && atoms_)
        sysmem_freeptr(atoms_);
    atoms_ = local_;
    count_ = 0;
}

t_atom *TempAtoms::grow(long n)
{
    release();
    if (n <= ATOM_FORMAT_LOCAL_ATOMS)
        return local_;
    atoms_ = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * n));
    if (!atoms_)
        atoms_ = local_;
    return atoms_ == local_ ? nullptr : atoms_;
}

t_atom *TempAtoms::room(long n)
{
    t_atom *dst = grow(n);
    count_ = dst ? n : 0;
    return dst;
}

void TempAtoms::parse(const char *text)
{
    release();
    long more = 0;
    atom_setparse_bounded(ATOM_FORMAT_LOCAL_ATOMS, local_, text, &count_, &more);
    if (!more)
        return;
    /* Longer than the local buffer: the filler counts and allocates. */
    count_ = 0;
    t_atom *allocated = nullptr;
    if (atom_setparse(&count_, &allocated, text) == KERNEL_ERR_NONE && allocated)
        atoms_ = allocated;
    else
        count_ = 0;
}

void TempAtoms::binbuf(struct binbuf *buf)
{
    release();
    long available = buf ? vyl::hooks::binbuf_countatoms(buf) : 0;
    if (available <= 0)
        return;
    t_atom *dst = grow(available);
    if (!dst)
        return;
    count_ = available;
    atom_setbinbuf(&count_, &dst, buf);
}

void TempAtoms::attrval(t_symbol *attrname, t_object *obj)
{
    release();
    t_atom *allocated = nullptr;
    if (atom_setattrval(&count_, &allocated, attrname, obj) != KERNEL_ERR_NONE || !allocated)
        count_ = 0;
    if (allocated)
        atoms_ = allocated;
}

void TempAtoms::objval(t_object *obj)
{
    release();
    t_atom *allocated = nullptr;
    if (atom_setobjval(&count_, &allocated, obj) != KERNEL_ERR_NONE || !allocated)
        count_ = 0;
    if (allocated)
        atoms_ = allocated;
}

void TempAtoms::format(const char *fmt, va_list args)
{
    release();
    count_ = ATOM_FORMAT_LOCAL_ATOMS;
    t_atom *dst = local_;
    if (atom_setformat_va(&count_, &dst, fmt, args) != KERNEL_ERR_NONE)
        count_ = 0;
}

} // namespace typedcall
} // namespace vyl
