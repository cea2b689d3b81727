/*
 * The attribute "hires" that "midiparse" and "midiformat" share.
 */
#include "midi_hires.h"

#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/translation.h"

namespace vyl::midi {

// Declares a pitch-bend format setting as an enumerated index stored in the object's own field,
// and names the bend inlet or outlet to suit the value that field holds.
void add_hires_attr(t_class *c, t_symbol *type, long offset)
{
    class_addattr(c, attr_offset_new("hires", type, 0, nullptr, nullptr, offset));
    class_attr_addattr_format(c, "hires", "style", _sym_(symbol), 0, "s", gensym("enumindex"));
    // The position of a label is the stored value, so this order must stay that of k_hires_off,
    // k_hires_float and k_hires_fixed: choosing the third item stores 2.
    class_attr_addattr_format(c, "hires", "enumvals", _sym_(atom), 0, "sss", gensym_tr("Off (0-127)"),
                              gensym_tr("Float (-1 to 1)"), gensym_tr("14-bit Fixed (-8192 to 8191)"));
    class_attr_addattr_format(c, "hires", "label", _sym_(symbol), 0, "s", gensym_tr("High-resolution Pitch Bend"));
    class_attr_addattr_format(c, "hires", "category", _sym_(symbol), 0, "s", gensym_tr("Behavior"));
    class_attr_addattr_parse(c, "hires", "basic", _sym_(long), 0, "1");
    class_attr_addattr_parse(c, "hires", "default", _sym_(long), 0, "0");
}

const char *bend_assist(t_atom_long hires)
{
    if (hires == k_hires_float)
        return "Pitch Bend (-1 to 1)";
    if (hires == k_hires_fixed)
        return "Pitch Bend (-8192 to 8191)";
    // Any value other than 1 or 2 is described as 7-bit.
    return "Pitch Bend (0-127)";
}

} // namespace vyl::midi
