/*
 * The symbols of the box layer, interned once, and the small answers the
 * attribute getters share.
 */
#include "jbox_internal.h"
#include "vyl/atom.h"
#include "vyl/class.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

namespace vyl::boxes {

// Supplies the box layer with one shared table of interned names, so that code can compare names
// by pointer, and packs plain C values into atom lists for attribute getters. The answer functions
// follow one path: the atom helper provides room through count and atoms, a failure there ends the
// call with an out-of-memory error, and otherwise the value is written into that room.
const Symbols &syms()
{
    // The initialisers are matched to the members of Symbols by position, so a name added here
    // must stand exactly where its member stands; one slot off and the later members hold their
    // neighbours' symbols. The table is built on the first call.
    static const Symbols s = {
        gensym("vylclass"), gensym("patching_size"), gensym("presentation_size"), gensym("min"), gensym("max"),
        gensym("oksize"), gensym("annotation"), gensym("hint"), gensym("varname"), gensym("background"),
        gensym("ignoreclick"), gensym("presentation"), gensym("fontname"), gensym("fontface"), gensym("fontsize"),
        gensym("color"), gensym("jboxattr"), gensym("frozen"), gensym("autofrozen"), gensym("freezevalue"),
        gensym("frozen_text"), gensym("frozen_pendingattrs"), gensym("saved_attribute_attributes"),
        gensym("instanceattr"), gensym("instance_attributes"), gensym("frozen_box_attributes"),
        gensym("replaced_args"), gensym("save_frozen_text"), gensym("default"),
        gensym("save"), gensym("invisible"), gensym("textjustification"), gensym("textcolor"),
        gensym("orderbefore"), gensym("orderfront"), gensym("fixwidth"), gensym("linecount"),
        gensym("presentation_linecount"), gensym("presentation_position"), gensym("boxtextinfo"),
        gensym("nextfocus"), gensym("prevfocus"), gensym("prototypename"), gensym("realclass"), gensym("ready"),
        gensym("newobject"), gensym("connectionaccept"), gensym("inletoutlet"), gensym("bold"), gensym("italic"),
        gensym("bold_italic"), gensym("boxalpha"), gensym("hinttrack"), gensym("jspainterfile"), gensym("style"),
        gensym("valueof"), gensym("numinlets"), gensym("numoutlets"), gensym("outlettype"), gensym("imbed"),
        gensym("stylealias"), gensym("attr_attr_save"), gensym("legacydefaults"), gensym("legacydefault"),
        gensym("legacyexception"), gensym("dontsave"), gensym("textfield"), gensym("rect"),
        gensym("settext"), gensym("displaycontainingview"),
    };
    return s;
}

t_kernel_err answer_long(long *count, t_atom **atoms, t_atom_long value)
{
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setlong(*atoms, value);
    return KERNEL_ERR_NONE;
}

t_kernel_err answer_symbol(long *count, t_atom **atoms, t_symbol *value)
{
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    // A null symbol is answered as the empty symbol, so the reader still gets a symbol atom.
    atom_setsym(*atoms, value ? value : gensym(""));
    return KERNEL_ERR_NONE;
}

t_kernel_err answer_object(long *count, t_atom **atoms, t_object *value)
{
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    // A null object is stored as it is: textfield_of, for one, can hand null to this.
    atom_setobj(*atoms, value);
    return KERNEL_ERR_NONE;
}

// The caller's array must hold at least n doubles; they are copied into the atoms one by one.
t_kernel_err answer_floats(long *count, t_atom **atoms, const double *values, long n)
{
    char alloc = 0;
    if (atom_alloc_array(n, count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    for (long k = 0; k < n; ++k)
        atom_setfloat(*atoms + k, values[k]);
    *count = n;
    return KERNEL_ERR_NONE;
}

} // namespace vyl::boxes
