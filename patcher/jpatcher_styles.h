/*
 * Styles in a paste: the saved styles of a patcher dictionary are merged
 * into the patcher first; a saved style whose name the patcher already
 * knows with other values is kept in a small table for the paste, and each
 * new box of that style takes the saved values where they differ.
 */
#ifndef VYL_PATCHER_JPATCHER_STYLES_H
#define VYL_PATCHER_JPATCHER_STYLES_H

#include "jpatcher_record.h"

struct hashtab;

namespace vyl::patcher {

/* The style a box names, or null. */
t_symbol *style_of(t_object *box);

class PasteStyles {
public:
    PasteStyles(t_jpatcher *x, struct dictionary *d);
    ~PasteStyles();
    PasteStyles(const PasteStyles &) = delete;
    PasteStyles &operator=(const PasteStyles &) = delete;
    /* A box just made by the paste. */
    void box_made(t_object *box);

private:
    t_jpatcher *x_;
    struct hashtab *conflicts_ = nullptr; /* style name -> saved style dictionary */
    bool conflict_ = false;
};

} // namespace vyl::patcher

#endif
