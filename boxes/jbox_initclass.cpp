/*
 * Making a class a box class: the interface-class mark, the extension
 * table at byte 32, the attribute table every box has (one row each, in
 * registration order, with the rows that depend on box flags), and the
 * messages of the box record.
 */
#include <cstddef>
#include <initializer_list>

#include "jbox_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jboxview.h"

namespace vyl::boxes {

// The value goes through gensym_tr whatever the key is, so style, alias and filter strings take
// the same translation lookup as labels and categories do.
void attr_attr_sym(t_class *c, const char *attr, const char *key, const char *value)
{
    t_atom a;
    atom_setsym(&a, gensym_tr(value));
    class_attr_addattr_atoms(c, attr, key, _sym_(symbol), 0, 1, &a);
}

// The flags belong to the attribute-attribute being added, not to the attribute it describes. Only
// add_row passes them explicitly; the other callers use the declaration's default.
void attr_attr_long(t_class *c, const char *attr, const char *key, t_atom_long value, long flags)
{
    t_atom a;
    atom_setlong(&a, value);
    class_attr_addattr_atoms(c, attr, key, _sym_(long), flags, 1, &a);
}

namespace {

// Access values are bit sets that make_attribute combines with the box-attribute mark by OR, so
// they must not overlap that mark. CODEREADS is CODEONLY with 2 added (768 + 2), the same 2 that
// READONLY holds (512 + 2).
enum : long {
    OPEN = 0,
    WRITEONLY = 257,
    READONLY = 514,
    CODEONLY = 768,
    CODEREADS = 770,
    // Not an access value: it stands in the offset column for a row without a field in the record.
    // It is negative because 0 would be a possible offset.
    NONE = -1
};

/* Rows apply to every box unless they name the box flags they need. */
enum Needs : t_atom_long { ALWAYS = 0, FONT = BOXFLAG_FONTATTR | BOXFLAG_TEXTFIELD };

// The rows of k_rows fill these fields by position. A field inserted in the middle shifts the
// meaning of every later value in each row, so all the rows have to change with it.
struct Row {
    const char *name;
    const char *type;
    // Used only for a row that also has an offset. "textcolor" states 4 here but is computed, so
    // its count never reaches the constructor.
    long count;   /* values of an array attribute; 0 for one value */
    // When this is NONE, the get and set functions are the attribute's only way to a value; a null
    // one means that direction has no function.
    long offset;  /* field of the record, NONE when computed */
    long access;
    method get;
    method set;
    // One matching bit is enough. A font row, whose needs combine two flags, is added for a class
    // that has either of them.
    t_atom_long needs;
    const char *label;    /* null: hidden from users ("invisible" 1) */
    // Read only together with label, so a row that has a label must name a category too.
    const char *category;
    const char *style;
    // Text that is parsed into atoms, which lets one string hold several values: "0. 0. 0. 0."
    // gives all four numbers of a rectangle.
    const char *dflt;     /* "default" attribute-attribute, or null */
    bool save;
    bool paint;
    bool unmarked;        /* keeps the box-attribute mark off the attribute */
};

// The argument may name a member inside a member, such as b_patching_rect.width. That is how the
// position and size rows reach into half of a rectangle. Both macros serve the table alone and are
// undefined right after it.
#define F(field) static_cast<long>(offsetof(t_jbox, field))
#define G(fn) as_method(fn)

// Several rows share storage. "patching_rect" covers four doubles, "patching_position" the two
// starting at x, and "patching_size" the two starting at width, so a change through one is seen
// through the others. "rect", "position" and "size" have no field and no getter, only a setter.
// add_extras refers to some of these attributes by name, so renaming or removing a row, or
// changing its needs, has to be matched there.
const Row k_rows[] = {
    {"rect", "float64", 4, NONE, WRITEONLY, nullptr, G(attrsetrect), ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, false},
    {"presentation_rect", "float64", 4, F(b_presentation_rect), OPEN, G(attrgetpresentation_rect), G(attrsetpresentation_rect), ALWAYS, "Presentation Rectangle", "Appearance", "rect", "0. 0. 0. 0.", false, false, false},
    {"patching_rect", "float64", 4, F(b_patching_rect), OPEN, nullptr, G(attrsetpatching_rect), ALWAYS, "Patching Rectangle", "Appearance", "rect", nullptr, true, false, false},
    {"position", "float64", 2, NONE, WRITEONLY, nullptr, G(attrsetposition), ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, false},
    {"presentation_position", "float64", 2, F(b_presentation_rect.x), OPEN, nullptr, G(attrsetpresentation_position), ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, false},
    {"patching_position", "float64", 2, F(b_patching_rect.x), OPEN, nullptr, G(attrsetpatching_position), ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, false},
    {"size", "float64", 2, NONE, WRITEONLY, nullptr, G(attrsetsize), ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, false},
    {"presentation_size", "float64", 2, F(b_presentation_rect.width), OPEN, nullptr, G(attrsetpresentation_size), ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, false},
    {"patching_size", "float64", 2, F(b_patching_rect.width), OPEN, nullptr, G(attrsetpatching_size), ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, false},
    {"hidden", "char", 0, F(b_hidden), OPEN, nullptr, G(attrsethidden), ALWAYS, "Hide on Lock", "Appearance", "onoff", "0", true, false, false},
    {"fontname", "symbol", 0, F(b_fontname), OPEN, nullptr, G(attrsetfontname), FONT, "Font Name", "Font", "font", nullptr, true, true, false},
    {"fontface", "char", 0, F(b_fontface), OPEN, nullptr, G(attrsetfontface), FONT, "Font Style", "Font", "enumindex", nullptr, true, true, false},
    {"fontsize", "float64", 0, F(b_fontsize), OPEN, nullptr, G(attrsetfontsize), FONT, "Font Size", "Font", "enum", nullptr, true, true, false},
    {"textcolor", "float64", 4, NONE, OPEN, G(attrgettextcolor), G(attrsettextcolor), FONT, "Text Color", "Color", "rgba", nullptr, true, true, false},
    {"textjustification", "char", 0, F(b_textjustification), OPEN, nullptr, G(attrsettextjustification), BOXFLAG_TEXTJUSTIFICATION, "Text Justification", "Font", "enumindex", nullptr, true, true, false},
    {"hint", "symbol", 0, NONE, OPEN, G(attrgethint), G(attrsethint), ALWAYS, "Hint", "Description", "text_large_onesymbol", nullptr, false, false, false},
    {"color", "float64", 4, F(b_color), OPEN, nullptr, G(attrsetcolor), BOXFLAG_COLOR, "Color", "Color", "rgba", nullptr, true, false, false},
    {"varname", "symbol", 0, F(b_name), OPEN, nullptr, G(attrsetname), ALWAYS, "Scripting Name", "Name", "filtertext", nullptr, false, false, false},
    {"background", "char", 0, F(b_background), OPEN, nullptr, G(attrsetbackground), ALWAYS, "Include in Background", "Appearance", "onoff", "0", true, false, false},
    {"ignoreclick", "char", 0, F(b_ignoreclick), OPEN, nullptr, G(attrsetignoreclick), ALWAYS, "Ignore Click", "Behavior", "onoff", "0", true, false, false},
    {"presentation", "char", 0, F(b_presentation), OPEN, nullptr, G(attrsetpresentation), ALWAYS, "Include in Presentation", "Appearance", "onoff", "0", true, false, false},
    {"annotation", "symbol", 0, NONE, OPEN, G(attrgetannotation), G(attrsetannotation), ALWAYS, "Annotation", "Description", "text_large_onesymbol", nullptr, false, false, false},
    {"jspainterfile", "symbol", 0, NONE, OPEN, G(attrgetjspainterfile), G(attrsetjspainterfile), ALWAYS, "JS Painter File", "Appearance", "filename", nullptr, false, true, false},
    {"vylclass", "symbol", 0, NONE, CODEREADS, G(attrgetclass), nullptr, ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, false},
    {"object", "object", 0, NONE, CODEREADS, G(attrgetobject), nullptr, ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, false},
    {"patcher", "object", 0, F(b_patcher), CODEREADS, nullptr, nullptr, ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, false},
    {"boxatoms", "atom", 0, NONE, READONLY, G(attrgetboxatoms), nullptr, FONT, nullptr, nullptr, nullptr, nullptr, false, false, false},
    {"editactive", "char", 0, F(b_editactive), CODEONLY, nullptr, nullptr, ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, true},
    {"nextobject", "object", 0, NONE, CODEREADS, G(attrgetnextobject), nullptr, ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, false},
    {"prevobject", "object", 0, NONE, CODEREADS, G(attrgetprevobject), nullptr, ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, false},
    {"id", "symbol", 0, F(b_id), CODEREADS, nullptr, nullptr, ALWAYS, nullptr, nullptr, "text", nullptr, true, false, false},
    {"canhilite", "char", 0, F(b_canhilite), CODEREADS, nullptr, nullptr, ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, false},
    {"vylfilename", "symbol", 0, NONE, CODEREADS, G(attrgetclassfilename), nullptr, ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, false},
    {"description", "symbol", 0, NONE, CODEREADS, G(attrgetdescription), nullptr, ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, false},
    {"drawfirstin", "char", 0, F(b_drawfirstin), CODEREADS, nullptr, nullptr, ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, false},
    {"growy", "char", 0, F(b_growy), CODEREADS, nullptr, nullptr, ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, false},
    {"growboth", "char", 0, F(b_growboth), CODEREADS, nullptr, nullptr, ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, false},
    {"nogrow", "char", 0, F(b_nogrow), CODEREADS, nullptr, nullptr, ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, false},
    {"drawinlast", "char", 0, F(b_drawinlast), CODEREADS, nullptr, nullptr, ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, false},
    {"mousedragdelta", "char", 0, F(b_mousedragdelta), CODEONLY, nullptr, nullptr, ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, false},
    {"textfield", "object", 0, NONE, CODEREADS, G(attrgettextfield), nullptr, ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, false},
    {"opaque", "char", 0, F(b_opaque), CODEONLY, nullptr, G(attrsetopaque), ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, true},
    {"useimagebuffer", "char", 0, F(b_useimagebuffer), CODEONLY, nullptr, G(attrsetuseimagebuffer), ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, true},
    {"paintoverchildren", "char", 0, F(b_paintoverchildren), CODEONLY, nullptr, nullptr, ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, true},
    {"prototypename", "symbol", 0, F(b_prototypename), CODEONLY, nullptr, nullptr, ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, true},
    {"droprole", "atom", 0, NONE, CODEREADS, G(attrgetdroprole), nullptr, ALWAYS, nullptr, nullptr, nullptr, nullptr, false, false, false},
    {"numinlets", "long", 0, NONE, CODEREADS, G(attrgetnuminlets), nullptr, ALWAYS, nullptr, nullptr, nullptr, nullptr, true, false, false},
    {"numoutlets", "long", 0, NONE, CODEREADS, G(attrgetnumoutlets), nullptr, ALWAYS, nullptr, nullptr, nullptr, nullptr, true, false, false},
    {"outlettype", "symbol", 0, NONE, CODEREADS, G(attrgetoutlettype), nullptr, ALWAYS, nullptr, nullptr, nullptr, nullptr, true, false, false},
};

#undef F
#undef G

// The row's offset and count choose one of three constructors. "hint" has no offset and becomes a
// computed attribute, "patching_rect" has an offset and a count of 4 and becomes an array, and
// "hidden" has an offset and a count of 0 and becomes a single value. The offset must be tested
// first, since a computed row may carry a count as well.
t_object *make_attribute(const Row &row)
{
    t_symbol *type = gensym(row.type);
    // The mark goes on the attribute itself unless the row is unmarked; add_row then puts it on
    // the "jboxattr" entry instead.
    long flags = row.access | (row.unmarked ? 0 : static_cast<long>(ATTR_IS_JOXSTYLE));
    if (row.offset == NONE)
        return attribute_new(row.name, type, flags, row.get, row.set);
    if (row.count)
        return attr_offset_array_new(row.name, type, row.count, flags, row.get, row.set, 0, row.offset);
    return attr_offset_new(row.name, type, flags, row.get, row.set, row.offset);
}

// The attribute has to be in the class before anything is attached to it, because the helpers find
// it by class and name. If the constructor fails, the row is left out and the remaining rows are
// still added.
void add_row(t_class *c, const Row &row)
{
    t_object *attr = make_attribute(row);
    if (!attr)
        return;
    class_addattr(c, attr);
    // Every row gets "jboxattr" 1. For an unmarked row such as "opaque", this entry's flags carry
    // the mark that make_attribute kept off the attribute.
    attr_attr_long(c, row.name, "jboxattr", 1, row.unmarked ? static_cast<long>(ATTR_IS_JOXSTYLE) : 0);
    if (row.label) {
        attr_attr_sym(c, row.name, "label", row.label);
        attr_attr_sym(c, row.name, "category", row.category);
    } else {
        // Without a label the attribute still exists and can be reached by name, within its access
        // flags; it is only marked invisible.
        attr_attr_long(c, row.name, "invisible", 1);
    }
    if (row.style)
        attr_attr_sym(c, row.name, "style", row.style);
    if (row.dflt)
        class_attr_addattr_parse(c, row.name, "default", gensym("atom"), 0, row.dflt);
    if (row.save)
        attr_attr_long(c, row.name, "save", 1);
    if (row.paint)
        attr_attr_long(c, row.name, "paint", 1);
}

// Runs after the rows are in place, since every call here names an attribute that a row created.
// The font and justification parts repeat the flag tests of their rows, so they touch only
// attributes this class really has; the rest concerns rows that every box gets.
void add_extras(t_class *c, t_atom_long flags)
{
    // Each pair is the two halves of one rectangle, and the alias entry names the attribute that
    // stands for the whole.
    for (const char *alias : {"presentation_position", "presentation_size"})
        attr_attr_sym(c, alias, "alias", "presentation_rect");
    for (const char *alias : {"patching_position", "patching_size"})
        attr_attr_sym(c, alias, "alias", "patching_rect");
    // The minimum is 10 by 10 and is attached to the patching size only; the presentation size
    // gets none here.
    class_attr_addattr_parse(c, "patching_size", "min", gensym("atom"), 0, "10. 10.");
    attr_attr_sym(c, "varname", "filterval", ".:");
    attr_attr_long(c, "varname", "unique", 1);
    // The "id" row has no label, so add_row has already marked it invisible. The label added here
    // does not remove that mark.
    attr_attr_sym(c, "id", "label", "Object ID");
    if (flags & FONT) {
        // The position in this list is the stored face: 0 regular, 1 bold, 2 italic, 3 both, which
        // agrees with the bits read by jbox_fontface_to_weight_slant. The inner quotes keep "bold
        // italic" together as one entry; without them there would be five entries.
        class_attr_addattr_parse(c, "fontface", "enumvals", gensym("atom"), 0, "regular bold italic \"bold italic\"");
        // These entries are sizes in themselves, not names for an index as in the face list,
        // because the field holds the size directly.
        class_attr_addattr_parse(c, "fontsize", "enumvals", gensym("atom"), 0,
                                 "8 9 10 11 12 13 14 16 18 20 24 30 36 48 64 72");
    }
    // The order must stay left, center, right: jbox_settextjustification takes the index 0, 1 or 2
    // and looks up the text field's bits with it.
    if (flags & BOXFLAG_TEXTJUSTIFICATION)
        class_attr_addattr_parse(c, "textjustification", "enumvals", gensym("atom"), 0, "left center right");
    // For these classes the attribute is closed to users: its access becomes that of the
    // code-readable rows, its default is given as 1 where the row gave 0, and it is marked
    // invisible. The annotation is marked disabled along with it.
    if (flags & BOXFLAG_IGNORECLICK) {
        t_object *attr = class_attr_get(c, syms().ignoreclick);
        // The flags are passed as a complete set, so the box-attribute mark is repeated here
        // beside the new access value.
        if (attr)
            attr_setflags(attr, CODEREADS | ATTR_IS_JOXSTYLE);
        class_attr_addattr_parse(c, "ignoreclick", "default", gensym("atom"), 0, "1");
        attr_attr_long(c, "ignoreclick", "invisible", 1);
        attr_attr_long(c, "annotation", "disabled", 1);
    }
}

// ATOMTYPE_CANT marks methods that code calls with C arguments and that a user cannot send as a
// message; "measuretext", for instance, receives pointers to write its results through. The
// ATOMTYPE_GIMME entries take a list of atoms instead. A method's real parameters have to agree
// with the type it is registered under, as the conversion by as_method leaves the compiler nothing
// to check.
void add_messages(t_class *c, t_atom_long flags)
{
    class_addmethod(c, as_method(jbox_appendtodictionary), "appendtodictionary", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jbox_iosetup), "iosetup", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jbox_dynlet_begin), "dynlet_begin", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jbox_dynlet_end), "dynlet_end", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jbox_dynlet_update), "dynlet_update", ATOMTYPE_CANT, 0);
    // These share one registration type, so adding another such message takes only a new line in
    // the table.
    static const struct {
        const char *name;
        method fn;
    } untyped[] = {
        {"orderafter", as_method(jbox_orderafter)},
        {"orderbefore", as_method(jbox_orderbefore)},
        {"orderincrement", as_method(jbox_orderincrement)},
        {"orderdecrement", as_method(jbox_orderdecrement)},
        {"bringtofront", as_method(jbox_bringtofront)},
        {"bringforward", as_method(jbox_bringforward)},
        {"sendtoback", as_method(jbox_sendtoback)},
        {"sendbackward", as_method(jbox_sendbackward)},
        {"canmoveforward", as_method(jbox_canmoveforward)},
        {"canmovebackward", as_method(jbox_canmovebackward)},
        {"bpupdate", as_method(jbox_bpupdate)},
        {"startprogress", as_method(jbox_startprogress)},
        {"stopprogress", as_method(jbox_stopprogress)},
        {"boxdump", as_method(jbox_dump)},
        {"dragenter", as_method(jbox_dragenter)},
        {"dragexit", as_method(jbox_dragexit)},
        {"dragmove", as_method(jbox_dragmove)},
        {"notify", as_method(jbox_notify)},
        {"boxcontextmenu", as_method(jbox_boxcontextmenu)},
    };
    for (const auto &entry : untyped)
        class_addmethod(c, entry.fn, entry.name, ATOMTYPE_CANT, 0);
    jbox_drop_addmessages(c);
    class_addmethod(c, as_method(jbox_message), "message", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(jbox_understands), "understands", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(jbox_subpatcher), "subpatcher", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(jbox_help), "help", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(jbox_reference), "reference", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(jbox_openquery), "openquery", ATOMTYPE_GIMME, 0);
    // This group makes the font resizing work. jbox_prepareforfontchanges measures only when the
    // box answers "measuretext", and the refit needs "fontfixwidth". A class with font attributes
    // but no text field gets neither from here, so its rectangles stay as they are on a font
    // change unless it supplies both itself.
    if (flags & BOXFLAG_TEXTFIELD) {
        class_addmethod(c, as_method(jbox_bfont), "bfont", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(jbox_fontchanged), "fontchanged", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(jbox_reline), "reline", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(jbox_settext), "settext", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(jbox_measuretext), "measuretext", ATOMTYPE_CANT, 0);
        // This method takes a double, so it is called through a pointer of its own type, as the
        // font code does, and not as an ordinary message.
        class_addmethod(c, as_method(jbox_fontfixwidth), "fontfixwidth", ATOMTYPE_CANT, 0);
        if (flags & BOXFLAG_FIXWIDTH)
            class_addmethod(c, as_method(jbox_bfixwidth), "bfixwidth", ATOMTYPE_GIMME, 0);
    } else if (flags & BOXFLAG_FIXWIDTH) {
        // The same message name has another meaning without a text field: there is no text to fit,
        // so the box goes back to its default size. A class without BOXFLAG_FIXWIDTH gets no
        // "bfixwidth" from here in either case.
        class_addmethod(c, as_method(jbox_set_to_defaultsize), "bfixwidth", ATOMTYPE_GIMME, 0);
    }
    if (flags & BOXFLAG_CONTAINEDVIEW)
        jboxview_addmessages(c);
    // This adds a message called "color", apart from the attribute of that name, which depends on
    // BOXFLAG_COLOR. The two flags are tested independently, so a class may have either one or
    // both.
    if (flags & BOXFLAG_LEGACYCOLOR) {
        class_addmethod(c, as_method(jbox_legacycolormessage), "color", ATOMTYPE_GIMME, 0);
        // The mark goes on the method's own object, which can be looked up only after the method
        // has been added.
        if (t_object *m = reinterpret_cast<t_object *>(class_getmethod_object(c, syms().color)))
            object_addattr_parse(m, "undocumented", _sym_(long), 0, "1");
    }
}

} // namespace
} // namespace vyl::boxes

// Rows come before extras because the extras look attributes up by name. The same flags go to all
// the steps, so that the attributes, their extra entries and the messages agree on what kind of
// box this is. A null class is ignored.
void jbox_initclass(t_class *c, t_atom_long flags)
{
    using namespace vyl::boxes;
    if (!c)
        return;
    class_set_ui(c);
    if (flags & BOXFLAG_MULTITOUCH)
        class_set_multitouch(c);
    // Tells the class where in the box record the pointer to attached data lies. The text
    // measurements of a font change are among the things kept there.
    class_obexoffset_set(c, static_cast<long>(offsetof(t_jbox, b_obex)));
    answer_own_place(c);
    for (const Row &row : k_rows)
        if (row.needs == ALWAYS || (flags & row.needs))
            add_row(c, row);
    add_extras(c, flags);
    add_messages(c, flags);
}
