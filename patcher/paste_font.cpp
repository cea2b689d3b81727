/*
 * A patcher's default font, read once a paste (see paste_font.h).  The
 * pastes of one thread form a chain, innermost first: a box that loads a
 * patcher of its own pastes into that one inside the outer paste.
 */
#include "paste_font.h"


namespace vyl::patcher {

namespace {

thread_local PasteFont *t_innermost = nullptr;

} // namespace

PasteFont::PasteFont(t_object *patcher) : patcher_(patcher), outer_(t_innermost)
{
    t_innermost = this;
}

PasteFont::~PasteFont()
{
    t_innermost = outer_;
}

PasteFont *PasteFont::of(t_object *patcher)
{
    for (PasteFont *p = t_innermost; p; p = p->outer_)
        if (p->patcher_ == patcher)
            return p;
    return nullptr;
}

void PasteFont::forget_all()
{
    for (PasteFont *p = t_innermost; p; p = p->outer_) {
        p->name_.reset();
        p->size_.reset();
        p->face_.reset();
    }
}

t_symbol *PasteFont::name()
{
    if (!name_)
        name_ = read_default_fontname(patcher_);
    return *name_;
}

double PasteFont::size()
{
    if (!size_)
        size_ = read_default_fontsize(patcher_);
    return *size_;
}

long PasteFont::face()
{
    if (!face_)
        face_ = read_default_fontface(patcher_);
    return *face_;
}

} // namespace vyl::patcher
