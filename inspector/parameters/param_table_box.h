/*
 * What the table boxes of the parameters' windows share: their class with
 * the cell questions of their data view, their colour, row height, owner
 * and data view attributes, and the row height setter that passes the
 * height on to the table.
 */
#ifndef VYL_PARAM_TABLE_BOX_H
#define VYL_PARAM_TABLE_BOX_H

#include <cstddef>

#include "vyl/atom.h"
#include "vyl/class.h"
#include "vyl/jdataview.h"

namespace vyl::paramwindows {

/* The box's answers to the cell questions of its data view. */
struct TableCellMethods {
    method getcelltext, getcellmenu, getcellvalue, getcelleditable, getcelltextcolor, selectedrow;
};

/* A table box's class: made from a dictionary, with the box's font
   attributes, the cell questions and "containersizechange".  The caller
   registers it once it has added the rest. */
t_class *param_table_box_class_new(const char *name, method new_fn, method free_fn, long size,
                                   const TableCellMethods &cells);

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
