/*
 * The attributes the parameters' table boxes share (see param_table_box.h).
 */
#include "param_table_box.h"

#include <initializer_list>

#include "vyl/attr_attr.h"
#include "vyl/attribute.h"
#include "vyl/color_attributes.h"
#include "vyl/internal/types.h"
#include "vyl/symbol.h"

namespace vyl::paramwindows {

void param_table_box_addattributes(t_class *c, const TableBoxFields &fields, method rowheight_set)
{
    for (const char *name : {"brgba", "frgba"}) {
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
