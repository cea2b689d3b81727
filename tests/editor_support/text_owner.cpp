// The text fields' test-only owner (text_owner.h).
#include "text_owner.h"

#include <cstdio>
#include <cstring>

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace editorsupport {

namespace {

// Makes kernel objects that stand for a text field's surroundings, their attributes mapped by
// offset onto plain structs that a test can also read and write directly. Each class is made when
// its first object is asked for, and kept in one of these pointers. Rectangles set on an owner
// pass through set_rect, which adds to the same heard list as owner_textchanged, so a test sees
// both kinds of event in the order they came.
t_class *s_class = nullptr;
t_class *s_view_class = nullptr;
t_class *s_patcher_class = nullptr;

void view_visiblecanvasrect(TextView *x, t_rect *out)
{
    *out = x->visible;
}

void owner_textchanged(TextOwner *x)
{
    x->heard->push_back("textchanged");
}

void owner_free(TextOwner *x)
{
    // Runs as the class's free method when the owner goes through object_free. Only the record is
    // deleted; frozen_text is not freed here.
    delete x->heard;
}

/* Records the rectangle before it is stored. */
t_kernel_err set_rect(TextOwner *x, t_object *attr, long argc, t_atom *argv)
{
    t_symbol *name = attr_getname(attr);
    // One setter serves both rectangle attributes and tells them apart by the attribute's name.
    double *rect = name == gensym("presentation_rect") ? x->presentation_rect : x->patching_rect;
    std::string line = std::string("set ") + name->s_name;
    // Takes at most four values. Fewer leave the rest of the rectangle as it was: 5 and 7.5 record
    // "set patching_rect 5 7.5" and keep the width and height.
    for (long k = 0; k < argc && k < 4; ++k) {
        rect[k] = atom_getfloat(argv + k);
        char number[32];
        std::snprintf(number, sizeof number, " %g", rect[k]);
        line += number;
    }
    // Nothing is compared with the old rectangle, so setting the same values again is recorded
    // again.
    x->heard->push_back(line);
    return KERNEL_ERR_NONE;
}

// A count of 0 makes a single value, any other count an array of that fixed length, with no field
// for the number in use. A null setter leaves the storing to the attribute itself.
void add(t_class *c, const char *name, const char *type, long offset, long count = 0, method setter = nullptr)
{
    t_object *attr = count ? attr_offset_array_new(name, gensym(type), count, 0, nullptr, setter, 0, offset)
                           : attr_offset_new(name, gensym(type), 0, nullptr, setter, offset);
    class_addattr(c, attr);
}

void make_class()
{
    t_class *c = class_new("ttextowner", nullptr, as_method(owner_free), sizeof(TextOwner), nullptr, ATOMTYPE_CANT, 0);
    add(c, "fontname", "symbol", offsetof(TextOwner, fontname));
    add(c, "fontsize", "float64", offsetof(TextOwner, fontsize));
    add(c, "fontface", "long", offsetof(TextOwner, fontface));
    add(c, "patching_rect", "float64", offsetof(TextOwner, patching_rect), 4, as_method(set_rect));
    add(c, "presentation_rect", "float64", offsetof(TextOwner, presentation_rect), 4, as_method(set_rect));
    add(c, "presentation", "char", offsetof(TextOwner, presentation));
    add(c, "frozen_text", "object", offsetof(TextOwner, frozen_text));
    add(c, "textcolor", "float64", offsetof(TextOwner, textcolor), 4);
    class_addmethod(c, as_method(owner_textchanged), "textchanged", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    s_class = c;
}

void make_view_classes()
{
    t_class *v = class_new("ttextview", nullptr, nullptr, sizeof(TextView), nullptr, ATOMTYPE_CANT, 0);
    add(v, "presentation", "char", offsetof(TextView, presentation));
    add(v, "locked", "char", offsetof(TextView, locked));
    class_addmethod(v, as_method(view_visiblecanvasrect), "getvisiblecanvasrect", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), v);
    s_view_class = v;
    t_class *p = class_new("ttextpatcher", nullptr, nullptr, sizeof(TextPatcher), nullptr, ATOMTYPE_CANT, 0);
    add(p, "firstview", "object", offsetof(TextPatcher, firstview));
    class_register(gensym("nobox"), p);
    s_patcher_class = p;
}

} // namespace

TextView *text_view_new()
{
    if (!s_view_class)
        make_view_classes();
    auto *x = static_cast<TextView *>(object_alloc(s_view_class));
    x->visible = {0, 0, 400, 300};
    return x;
}

TextPatcher *text_patcher_new()
{
    // make_view_classes sets the view's and the patcher's pointers together, so whichever of the
    // two is made first, the classes are registered once.
    if (!s_patcher_class)
        make_view_classes();
    return static_cast<TextPatcher *>(object_alloc(s_patcher_class));
}

TextOwner *text_owner_new()
{
    if (!s_class)
        make_class();
    auto *x = static_cast<TextOwner *>(object_alloc(s_class));
    // The record must exist before a rectangle attribute is set or "textchanged" arrives, as
    // neither handler checks for null.
    x->heard = new std::vector<std::string>;
    x->fontname = gensym("DejaVu Sans");
    x->fontsize = 12;
    x->textcolor = {0, 0, 1, 1};
    const double rect[4] = {100, 100, 100, 20};
    // Copied straight into the fields, past set_rect, so a new owner's record starts empty.
    std::memcpy(x->patching_rect, rect, sizeof rect);
    std::memcpy(x->presentation_rect, rect, sizeof rect);
    return x;
}

void text_owner_set_patcher(TextOwner *owner, t_object *patcher)
{
    object_obex_store(owner, gensym("#P"), patcher);
}

} // namespace editorsupport
