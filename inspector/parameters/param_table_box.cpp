/*
 * The class set-up and attributes the parameters' table boxes share (see
 * param_table_box.h).
 */
#include "param_table_box.h"

#include <initializer_list>

#include "vyl/attr_attr.h"
#include "vyl/attribute.h"
#include "vyl/color_attributes.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jdataview.h"
#include "vyl/symbol.h"

namespace vyl::paramwindows {

// Builds the class of a table box in two steps that its caller runs in order: first the class with
// its box set-up and the cell questions, then the attributes, added to the t_class the first step
// returned. Neither step registers the class or keeps state between calls. Each attribute is bound
// to a byte offset supplied by the caller, so the offsets must belong to the same struct whose
// size was given when the class was made.
t_class *param_table_box_class_new(const char *name, method new_fn, method free_fn, long size,
                                   const TableCellMethods &cells)
{
    t_class *c = class_new(name, new_fn, free_fn, size, nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, BOXFLAG_FONTATTR);
    const struct {
        method m;
        const char *name;
    } cant[] = {
        {cells.getcelltext, "getcelltext"},
        {cells.getcellmenu, "getcellmenu"},
        {cells.getcellvalue, "getcellvalue"},
        {cells.getcelleditable, "getcelleditable"},
        {cells.getcelltextcolor, "getcelltextcolor"},
        {cells.selectedrow, "selectedrow"},
        {as_method(jdataview_containersizechange), "containersizechange"},
    };
    // All go in untyped, so no argument types are declared here; a method's signature has to match
    // its caller by agreement alone.
    for (const auto &entry : cant)
        class_addmethod(c, entry.m, entry.name, ATOMTYPE_CANT, 0);
    return c;
}

void param_table_box_addattributes(t_class *c, const TableBoxFields &fields, method rowheight_set)
{
    for (const char *name : {"brgba", "frgba"}) {
        // The first letter picks the field: 'b' takes the brgba offset and anything else the frgba
        // one, so a third name in the list would need its own case.
        const size_t offset = name[0] == 'b' ? fields.brgba : fields.frgba;
        class_addattr(c, attr_offset_array_new(name, gensym("float64"), 4, 0, nullptr,
                                               as_method(jgraphics_attr_setrgba), 0, long(offset)));
        class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
    }
    class_addattr(c, attr_offset_new("rowheight", gensym("float64"), 0, nullptr, rowheight_set, long(fields.rowheight)));
    class_attr_addattr_parse(c, "rowheight", "default", gensym("float64"), 0, "18");
    class_addattr(c, attr_offset_new("owner", gensym("object"), 0, nullptr, nullptr, long(fields.owner)));
    class_addattr(c, attr_offset_new("dv", gensym("object"), ATTR_SET_OPAQUE_USER, nullptr, nullptr, long(fields.dv)));
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 200. 200.");
}

} // namespace vyl::paramwindows
