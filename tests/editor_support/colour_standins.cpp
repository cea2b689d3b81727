// The colour well and colour popup stand-ins (colour_standins.h).
#include "colour_standins.h"

#include <cstdio>

#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jfill.h"

namespace editorsupport {

namespace {

// Registers a recording box class and a recording popup class, so that code which makes them by
// name can be followed through the lines they leave. Constructors, methods and destructors append
// to one shared list, in the order things happen, and the popup also keeps a shared pointer to the
// latest instance. Both constructors look their class up by name, so colour_standins_init has to
// run before either object is made.
struct Well {
    t_jbox box;
    double color[4];
    long colorcount;
};

void record(const std::string &event)
{
    colour_events().push_back(event);
}

void *well_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<Well *>(object_alloc(class_findbyname(gensym("box"), gensym("colorwell"))));
    if (!x)
        return nullptr;
    // "well made" is recorded only past this check, so a box that fails to set up never counts as
    // made.
    if (jbox_new(&x->box, 0, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->box);
    record("well made");
    return x;
}

void well_free(Well *x)
{
    record("well freed");
    jbox_free(&x->box);
}

// A fill: its type and its two colours, each as eight-bit channels.
void well_set(Well *, t_fillspec *fill, void *)
{
    auto channels = [](const t_jrgba &c) {
        char text[32];
        // Adding 0.5 before the cut to int rounds to the nearest step: 0.5 gives 127.5 + 0.5 =
        // 128, and 1.0 gives 255.5, cut to 255. Alpha is left out, and the leading space lets the
        // two colours be joined directly.
        std::snprintf(text, sizeof text, " %d %d %d", int(c.red * 255 + 0.5), int(c.green * 255 + 0.5),
                      int(c.blue * 255 + 0.5));
        return std::string(text);
    };
    // A null fill is recorded as a bare "well set", without type or channels.
    record(fill ? "well set " + std::to_string(int(fill->type)) + channels(fill->color1) + channels(fill->color2)
                : std::string("well set"));
}

t_kernel_err well_setcolor(Well *x, void *, long argc, t_atom *argv)
{
    std::string line = "well color";
    // Capped at the four slots of color. With three atoms colorcount becomes 3 and color[3] keeps
    // its earlier value; with six the last two are ignored.
    x->colorcount = argc < 4 ? argc : 4;
    for (long i = 0; i < x->colorcount; ++i) {
        x->color[i] = atom_getfloat(argv + i);
        char text[32];
        std::snprintf(text, sizeof text, " %g", x->color[i]);
        line += text;
    }
    record(line);
    return KERNEL_ERR_NONE;
}

// The owner in the first atom is not read. With fewer than two atoms the line reads "popup made
// -1".
void *popup_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<t_object *>(object_alloc(class_findbyname(gensym("nobox"), gensym("colorpopup"))));
    // (owner, flags) as the inspector makes it; (owner, offset, flags) as a well does.
    std::string made = "popup made " + std::to_string(argc > 1 ? long(atom_getlong(argv + 1)) : -1);
    if (argc > 2)
        made += " " + std::to_string(long(atom_getlong(argv + 2)));
    record(made);
    shown_colour_popup() = x;
    return x;
}

void popup_free(t_object *x)
{
    // Clients are told while shown_colour_popup() still holds this popup, so whatever they record
    // comes before "popup freed".
    object_notify(x, gensym("popuphiding"), nullptr);
    // If a second popup was made before this one is freed, the pointer already names the second
    // and must stay.
    if (shown_colour_popup() == x)
        shown_colour_popup() = nullptr;
    record("popup freed");
}

void popup_show(t_object *, t_object *, t_object *, void *)
{
    record("popup show");
}

} // namespace

// Nothing here empties the list, so entries pile up through the process unless the caller clears
// it through the reference.
std::vector<std::string> &colour_events()
{
    static std::vector<std::string> events;
    return events;
}

t_object *&shown_colour_popup()
{
    static t_object *popup = nullptr;
    return popup;
}

void colour_standins_init()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    if (!class_findbyname(gensym("box"), gensym("colorwell"))) {
        t_class *c = class_new("colorwell", as_method(well_new), as_method(well_free), sizeof(Well), nullptr,
                               ATOMTYPE_GIMME, 0);
        class_addmethod(c, as_method(well_set), "set", ATOMTYPE_CANT, 0);
        jbox_initclass(c, 0);
        // The size 4 has to agree with color[4] and with the cap in well_setcolor, which writes
        // both the values and colorcount itself.
        class_addattr(c, attr_offset_array_new("color", gensym("float64"), 4, 0, nullptr, as_method(well_setcolor),
                                               offsetof(Well, colorcount), offsetof(Well, color)));
        class_register(gensym("box"), c);
    }
    if (!class_findbyname(gensym("nobox"), gensym("colorpopup"))) {
        t_class *c = class_new("colorpopup", as_method(popup_new), as_method(popup_free), sizeof(t_object), nullptr,
                               ATOMTYPE_GIMME, 0);
        class_addmethod(c, as_method(popup_show), "show", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), c);
    }
}

} // namespace editorsupport
