// The fake console viewer box (recording_console_owner.h).
#include "recording_console_owner.h"

#include <cstddef>
#include <cstdint>

#include "vyl/internal/attribute.h"
#include "vyl/jgeometry.h"
#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace editorsupport {
namespace {

void copy(const double *from, t_jrgba *to)
{
    *to = {from[0], from[1], from[2], from[3]};
}

void owner_background(RecordingConsoleOwner *x, intptr_t row, t_jrgba *c)
{
    x->asked->push_back(long(row));
    copy(row % 2 ? x->odd : x->even, c);
}

void owner_textcolor(RecordingConsoleOwner *x, intptr_t, t_jrgba *c)
{
    copy(x->text, c);
}

void owner_name_textcolor(RecordingConsoleOwner *x, intptr_t, t_jrgba *normal, t_jrgba *highlight)
{
    copy(x->name, normal);
    copy(x->highlight, highlight);
}

void owner_selectionchanged(RecordingConsoleOwner *x)
{
    x->heard->push_back("selectionchanged");
}

void owner_rowdoubleclicked(RecordingConsoleOwner *x, intptr_t row)
{
    x->heard->push_back("rowdoubleclicked " + std::to_string(row));
}

void owner_contextmenu(RecordingConsoleOwner *x, void *row, intptr_t screenX, intptr_t screenY)
{
    x->contextRow = row;
    x->heard->push_back("contextmenu " + std::to_string(screenX) + " " + std::to_string(screenY));
}

void owner_tinge(RecordingConsoleOwner *x, t_object *object)
{
    x->heard->push_back(object ? "tinge object" : "tinge null");
}

void owner_free(RecordingConsoleOwner *x)
{
    delete x->heard;
    delete x->asked;
}

void add_attribute(t_class *c, const char *name, const char *type, long offset, long count = 0)
{
    class_addattr(c, count ? attr_offset_array_new(name, gensym(type), count, 0, nullptr, nullptr, 0, offset)
                           : attr_offset_new(name, gensym(type), 0, nullptr, nullptr, offset));
}

t_class *owner_class()
{
    static t_class *c = [] {
        t_class *made =
            class_new("testconsoleowner", nullptr, as_method(owner_free), sizeof(RecordingConsoleOwner), nullptr, 0);
        class_addmethod(made, as_method(owner_background), "background", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(owner_textcolor), "textcolor", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(owner_name_textcolor), "name_textcolor", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(owner_selectionchanged), "selectionchanged", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(owner_rowdoubleclicked), "rowdoubleclicked", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(owner_contextmenu), "contextmenu", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(owner_tinge), "tinge", ATOMTYPE_CANT, 0);
        add_attribute(made, "fontname", "symbol", offsetof(RecordingConsoleOwner, fontname));
        add_attribute(made, "fontsize", "float64", offsetof(RecordingConsoleOwner, fontsize));
        add_attribute(made, "bgcolor", "float64", offsetof(RecordingConsoleOwner, bgcolor), 4);
        add_attribute(made, "selectionbg", "float64", offsetof(RecordingConsoleOwner, selectionbg), 4);
        add_attribute(made, "focused", "long", offsetof(RecordingConsoleOwner, focused));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

void set(double *to, double r, double g, double b, double a = 1)
{
    to[0] = r;
    to[1] = g;
    to[2] = b;
    to[3] = a;
}

} // namespace

RecordingConsoleOwner *recording_console_owner_new()
{
    auto *x = static_cast<RecordingConsoleOwner *>(object_alloc(owner_class()));
    if (!x)
        return nullptr;
    x->fontname = gensym("Arial");
    x->fontsize = 12;
    set(x->bgcolor, 1, 1, 1);
    set(x->selectionbg, 0.5, 0.5, 1);
    x->focused = 1;
    set(x->even, 1, 1, 1);
    set(x->odd, 0.9, 0.9, 0.9);
    set(x->text, 0, 0, 0);
    set(x->name, 0, 0, 1);
    set(x->highlight, 1, 0, 0);
    x->heard = new std::vector<std::string>();
    x->asked = new std::vector<long>();
    return x;
}

} // namespace editorsupport
