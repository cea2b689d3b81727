/*
 * A patcher's default font and arguments, read once a paste (see
 * paste_reads.h).  The pastes of one thread form a chain, innermost first:
 * a box that loads a patcher of its own pastes into that one inside the
 * outer paste.
 */
#include "paste_reads.h"

#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"

namespace vyl::patcher {

namespace {

thread_local PasteReads *t_innermost = nullptr;

} // namespace

PasteReads::PasteReads(t_object *patcher) : patcher_(patcher), outer_(t_innermost)
{
    t_innermost = this;
}

PasteReads::~PasteReads()
{
    t_innermost = outer_;
}

PasteReads *PasteReads::of(t_object *patcher)
{
    for (PasteReads *p = t_innermost; p; p = p->outer_)
        if (p->patcher_ == patcher)
            return p;
    return nullptr;
}

void PasteReads::forget_all()
{
    for (PasteReads *p = t_innermost; p; p = p->outer_) {
        p->name_.reset();
        p->size_.reset();
        p->face_.reset();
        p->arguments_.reset();
        p->tallnewobj_.reset();
        p->getoverriddenprototype_.reset();
    }
}

t_symbol *PasteReads::name()
{
    return read_once(name_, read_default_fontname);
}

double PasteReads::size()
{
    return read_once(size_, read_default_fontsize);
}

long PasteReads::face()
{
    return read_once(face_, read_default_fontface);
}

const std::vector<t_atom> &PasteReads::arguments()
{
    return read_once(arguments_, read_arguments);
}

bool PasteReads::tallnewobj()
{
    return read_once(tallnewobj_, read_tallnewobj);
}

/* The count is read before the look-up, so a change made during it is
   not missed. */
method PasteReads::getoverriddenprototype()
{
    static t_symbol *const selector = gensym("getoverriddenprototype");
    const uint64_t now = methods_generation();
    if (!getoverriddenprototype_ || getoverriddenprototype_->generation != now)
        getoverriddenprototype_ = FoundMethod{now, zgetfn(patcher_, selector)};
    return getoverriddenprototype_->fn;
}

} // namespace vyl::patcher
