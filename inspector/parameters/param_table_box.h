/*
 * What the table boxes of the parameters' windows share: their colour,
 * row height, owner and data view attributes, and the row height setter
 * that passes the height on to the table.
 */
#ifndef VYL_PARAM_TABLE_BOX_H
#define VYL_PARAM_TABLE_BOX_H

#include <cstddef>

#include "vyl/atom.h"
#include "vyl/class.h"
#include "vyl/jdataview.h"

namespace vyl::paramwindows {

/* Where a table box keeps each attribute. */
struct TableBoxFields {
    size_t brgba, frgba, rowheight, owner, dv;
};

/* "brgba" and "frgba" (repainting), "rowheight" (default 18, set by
   rowheight_set), "owner", "dv" (not shown) and the default
   "patching_rect". */
void param_table_box_addattributes(t_class *c, const TableBoxFields &fields, method rowheight_set);

template <class Box> t_kernel_err param_table_box_rowheight_set(Box *x, t_object *, long argc, t_atom *argv)
{
    if (argc >= 1 && argv) {
        x->rowheight = atom_getfloat(argv);
        if (x->dv)
            jdataview_setheight(x->dv, long(x->rowheight));
    }
    return KERNEL_ERR_NONE;
}

} // namespace vyl::paramwindows

#endif
