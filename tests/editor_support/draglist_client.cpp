// The drag list's test client (draglist_client.h).
#include "draglist_client.h"

#include <cstdint>
#include <cstring>

#include "vyl/attr_args.h"
#include "vyl/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/types.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_path.h"
#include "vyl/jgraphics_pattern.h"
#include "vyl/jgraphics_draw.h"
#include "vyl/jgraphics_view.h"
#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

namespace editorsupport {
namespace {

// Registers a client class whose handlers stand in for a real user of the drag list. Numbers
// travel in pointer-sized words, so number and answer convert them on the way in and out. Handlers
// that report events append a line through note to a list the test owns, while plain questions
// such as the item count are answered silently from fields the test sets. client_class builds the
// class on first use, drag_client_new allocates from it, and drag_client_heard picks recorded
// lines back out by their opening text.
long number(void *word)
{
    return long(reinterpret_cast<intptr_t>(word));
}

void *answer(long value)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(value));
}

// The list belongs to the test and is not copied, so it has to stay alive as long as the client
// can be sent messages.
void note(DragClient *x, const std::string &text)
{
    x->heard->push_back(text);
}

// The casts cut toward zero, so a point at 5.7, 10.2 reads "5 10" and -0.5 reads "0".
std::string point_text(const double *point)
{
    return std::to_string(long(point[0])) + " " + std::to_string(long(point[1]));
}

void *numitems(DragClient *x)
{
    return answer(x->items);
}

void fill(t_object *view, const t_jrgba &colour, long width, long height)
{
    // A view that gives no graphics context is left unpainted. The message is noted before fill is
    // called, so it is recorded either way.
    if (t_jgraphics *g = patcherview_get_jgraphics(view)) {
        // The setter takes a non-const pointer, hence the cast.
        jgraphics_set_source_jrgba(g, const_cast<t_jrgba *>(&colour));
        jgraphics_rectangle(g, 0, 0, double(width), double(height));
        jgraphics_fill(g);
    }
}

void *paintitem(DragClient *x, t_object *view, void *index, void *, void *width, void *height)
{
    // The line holds index, width and height: row 3 at 200 by 18 gives "paintitem 3 200 18".
    note(x, "paintitem " + std::to_string(number(index)) + " " + std::to_string(number(width)) + " " +
                std::to_string(number(height)));
    fill(view, x->paint, number(width), number(height));
    return nullptr;
}

// A handler is not told which message called it, so each message gets its own instantiation and
// Kind carries the identity. Kind must stay within 0 to 13, the bounds of the name table.
template <int Kind> void *mouse_event(DragClient *x, void *index, double *point, double *, long *)
{
    // The order here has to agree with the numbers in client_class: mouse_event<5> is registered
    // for "itemdragged" and must find that word at position 5, or events would be recorded under
    // the wrong name.
    static const char *const names[] = {"itemmousedown",  "itemmouseup",      "itemmouseenter",
                                        "itemmousemove",  "itemmouseexit",    "itemdragged",
                                        "itemdoubleclicked", "itemclicked",   "photomousedown",
                                        "photomouseup",   "photomouseenter",  "photomouseexit",
                                        "photomousemove", "photomousedrag"};
    note(x, std::string(names[Kind]) + " " + std::to_string(number(index)) + " " + point_text(point));
    return nullptr;
}

// Serves both click and drag questions and notes nothing, so the recorded list shows events
// without the questions between them.
void *wants(DragClient *x, void *, double *, double *, long *)
{
    return answer(x->wants);
}

void *getcontextualmenu(DragClient *x, void *index, long *count, t_symbol ***items)
{
    // One slot is allocated even for an empty menu, so the request is never for zero bytes; the
    // count still says 0. The array is not freed here but handed over through items.
    note(x, "getcontextualmenu " + std::to_string(number(index)));
    *count = long(x->menu->size());
    *items = reinterpret_cast<t_symbol **>(sysmem_newptr(long(sizeof(t_symbol *)) * (*count ? *count : 1)));
    for (long i = 0; i < *count; ++i)
        (*items)[i] = gensym((*x->menu)[size_t(i)].c_str());
    return nullptr;
}

void *two_numbers(DragClient *x, const char *word, void *a, void *b)
{
    note(x, std::string(word) + " " + std::to_string(number(a)) + " " + std::to_string(number(b)));
    return nullptr;
}

void *menuresult(DragClient *x, void *index, void *chosen)
{
    return two_numbers(x, "contextualmenuresult", index, chosen);
}

void *itemselected(DragClient *x, void *index)
{
    note(x, "itemselected " + std::to_string(number(index)));
    return nullptr;
}

void *getitemhint(DragClient *x, void *index, char **text)
{
    // The text is static because the pointer is used after this returns; it is a writable array
    // since the caller receives a char pointer that is not const.
    static char hint[] = "a hint";
    *text = hint;
    return nullptr;
}

void *getdragdescription(DragClient *x, void *index, t_symbol **name, t_symbol **role)
{
    // The request is recorded before the answer is chosen, so refused drags show up too. On
    // refusal name and role are left untouched; otherwise row 2 is described as "item2".
    note(x, "getdragdescription " + std::to_string(number(index)));
    if (!x->draggable)
        return answer(0);
    *name = gensym(("item" + std::to_string(number(index))).c_str());
    *role = gensym("audiofile");
    return answer(1);
}

void *setname(DragClient *x, t_symbol *name)
{
    note(x, std::string("setname ") + name->s_name);
    return nullptr;
}

// Each name brings its own leading space, so the result can be appended directly and is empty for
// no atoms. The names a.wav and b.wav give " a.wav b.wav".
std::string names_of(long count, t_atom *atoms)
{
    std::string text;
    for (long i = 0; i < count; ++i)
        text += std::string(" ") + atom_getsym(atoms + i)->s_name;
    return text;
}

void *candropfiles(DragClient *x, void *index, void *count, t_atom *atoms)
{
    note(x, "candropfiles " + std::to_string(number(index)) + names_of(number(count), atoms));
    return answer(x->dropanswer);
}

void *dropfiles(DragClient *x, void *where, void *onitem, void *count, t_atom *atoms)
{
    // The position comes first, then the on-item flag, then the names: "dropfiles 3 1 a.wav".
    note(x, "dropfiles " + std::to_string(number(where)) + " " + std::to_string(number(onitem)) +
                names_of(number(count), atoms));
    return answer(x->dropanswer);
}

void *acceptsdrag(DragClient *x, t_object *, t_object *)
{
    note(x, "acceptsdrag");
    return answer(x->takesdrops);
}

void *item_acceptsdrag(DragClient *x, void *, void *, t_object *)
{
    note(x, "item_acceptsdrag");
    return answer(x->dropanswer);
}

void *dragdrop(DragClient *x, t_object *, t_object *, void *, void *, void *)
{
    note(x, "dragdrop");
    return nullptr;
}

void *item_dragdrop(DragClient *x, void *onitem, void *where, t_object *)
{
    // The comma operator runs the recording first, drops its null result and returns the answer
    // set by the test.
    return two_numbers(x, "item_dragdrop", onitem, where), answer(x->dropanswer);
}

void *getitem_source(DragClient *x, void *index)
{
    const long i = number(index);
    // An index that is negative or past the end yields null instead of reading outside the list.
    // With two sources, 0 and 1 give symbols and 2 gives null.
    return i >= 0 && size_t(i) < x->sources->size() ? gensym((*x->sources)[size_t(i)].c_str()) : nullptr;
}

void *photomanagecontent(DragClient *x)
{
    return answer(x->managed);
}

void *paintphoto(DragClient *x, t_object *view, void *index, void *, void *width, void *height)
{
    note(x, "paintphoto " + std::to_string(number(index)));
    fill(view, x->paint, number(width), number(height));
    return nullptr;
}

void *mouse(DragClient *x, void *index, void *down)
{
    return two_numbers(x, "mouse", index, down);
}

t_kernel_err colour_get(DragClient *x, t_jrgba &colour, long *count, t_atom **atoms)
{
    // A count of 0 with no error tells the reader that the attribute holds no colour.
    if (!x->coloured) {
        *count = 0;
        return KERNEL_ERR_NONE;
    }
    // Atoms passed in are reused when there are at least four; otherwise a new array replaces the
    // pointer. Red, green, blue and alpha are then written in that order.
    if (!*atoms || *count < 4)
        *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(4 * sizeof(t_atom)));
    *count = 4;
    const double parts[] = {colour.red, colour.green, colour.blue, colour.alpha};
    for (int i = 0; i < 4; ++i)
        atom_setfloat(*atoms + i, parts[i]);
    return KERNEL_ERR_NONE;
}

t_class *client_class()
{
    // The static initialiser runs once, so every client shares one registered class however many
    // are made.
    static t_class *c = [] {
        // No free method is given: the client owns none of the lists it points to.
        t_class *made = class_new("tdragclient", nullptr, nullptr, sizeof(DragClient), nullptr, 0);
        const struct {
            method fn;
            const char *name;
        } methods[] = {
            {as_method(numitems), "getnumitems"},
            {as_method(paintitem), "paintitem"},
            {as_method(mouse_event<0>), "itemmousedown"},
            {as_method(mouse_event<1>), "itemmouseup"},
            {as_method(mouse_event<2>), "itemmouseenter"},
            {as_method(mouse_event<3>), "itemmousemove"},
            {as_method(mouse_event<4>), "itemmouseexit"},
            {as_method(mouse_event<5>), "itemdragged"},
            {as_method(mouse_event<6>), "itemdoubleclicked"},
            {as_method(mouse_event<7>), "itemclicked"},
            {as_method(mouse_event<8>), "photomousedown"},
            {as_method(mouse_event<9>), "photomouseup"},
            {as_method(mouse_event<10>), "photomouseenter"},
            {as_method(mouse_event<11>), "photomouseexit"},
            {as_method(mouse_event<12>), "photomousemove"},
            {as_method(mouse_event<13>), "photomousedrag"},
            {as_method(wants), "wantsmouseclick"},
            {as_method(wants), "wantsmousedrag"},
            {as_method(getcontextualmenu), "getcontextualmenu"},
            {as_method(menuresult), "contextualmenuresult"},
            {as_method(itemselected), "itemselected"},
            {as_method(getitemhint), "getitemhint"},
            {as_method(getdragdescription), "getdragdescription"},
            {as_method(setname), "setname"},
            {as_method(candropfiles), "candropfiles"},
            {as_method(dropfiles), "dropfiles"},
            {as_method(acceptsdrag), "acceptsdrag"},
            {as_method(item_acceptsdrag), "item_acceptsdrag"},
            {as_method(dragdrop), "dragdrop"},
            {as_method(item_dragdrop), "item_dragdrop"},
            {as_method(getitem_source), "getitem_source"},
            {as_method(photomanagecontent), "photomanagecontent"},
            {as_method(paintphoto), "paintphoto"},
            {as_method(mouse), "mouse"},
        };
        for (const auto &m : methods)
            class_addmethod(made, m.fn, m.name, ATOMTYPE_CANT, 0);
        class_addattr(made, attr_offset_new("dragrole", gensym("symbol"), 0, nullptr, nullptr,
                                            long(offsetof(DragClient, dragrole))));
        // The unary plus turns the captureless lambda into a plain function pointer, which
        // as_method can take. Both colours go through colour_get, so the one "coloured" field
        // switches them together.
        class_addattr(made, attribute_new("bgcolor", gensym("float64"), 0,
                                          as_method(+[](DragClient *x, void *, long *count, t_atom **atoms) {
                                              return colour_get(x, x->bgcolor, count, atoms);
                                          }),
                                          nullptr));
        class_addattr(made, attribute_new("elementcolor", gensym("float64"), 0,
                                          as_method(+[](DragClient *x, void *, long *count, t_atom **atoms) {
                                              return colour_get(x, x->elementcolor, count, atoms);
                                          }),
                                          nullptr));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

} // namespace

DragClient *drag_client_new(std::vector<std::string> *heard)
{
    auto *x = static_cast<DragClient *>(object_alloc(client_class()));
    x->heard = heard;
    // Shared by all clients as the empty default, so that menu and sources are never null. A test
    // should point the fields at its own lists, not add to this one.
    static std::vector<std::string> none;
    x->menu = &none;
    x->sources = &none;
    x->paint = {1, 0, 0, 1};
    x->dragrole = gensym("");
    return x;
}

std::vector<std::string> drag_client_heard(const DragClient *x, const std::string &word)
{
    std::vector<std::string> out;
    // Only the start of a line is compared, so "itemmousedown 2" also picks up row 20, while
    // "dragdrop" does not pick up "item_dragdrop".
    for (const std::string &h : *x->heard)
        if (h.rfind(word, 0) == 0)
            out.push_back(h);
    return out;
}

} // namespace editorsupport
