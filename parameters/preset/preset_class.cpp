/*
 * The class "preset": its record's life, its attributes and the messages
 * that reach its slots.  A number recalls a stored slot and sends the
 * number out of outlet 1; "store N", "clear N", "clearall"; "read" and
 * "write" for preset files; the box saves its slots into its dictionary
 * and takes them back from it.
 */
#include <cstddef>
#include <cstring>

#include "preset_box.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/objects_hooks.h"
#include "vyl/internal/preset.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/symbol.h"
#include "vyl/jstyle.h"
#include "vyl/translation.h"
#include "vyl/attr_attr.h"
#include "vyl/attr_dictionary.h"
#include "vyl/attribute.h"
#include "vyl/atom.h"
#include "vyl/class.h"
#include "vyl/color_attributes.h"
#include "vyl/defer.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/outlet.h"
#include "vyl/patcherview.h"
#include "vyl/post.h"
#include "vyl/proxy.h"
#include "vyl/registration.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/types.h"
#include "vyl/dictionary.h"

namespace vyl::preset {
namespace {

// Defines the preset box class and routes its messages to the functions that store, recall, draw
// and save slots. jpreset_initclass builds the class once and keeps it in s_class, from which
// preset_new allocates. A new box gets its slots, outlets and starting values first and then its
// saved attributes, where preset_data leads to take_saved and pattrstorage to a deferred link.
// Bangs, lists and numbers all end in recall, while saving goes through save_into.
t_class *s_class = nullptr;

constexpr t_atom_long kBoxFlags = 0x1004f;
// The size preset_assist takes the caller's text buffer to have; it writes up to the last byte of
// it.
constexpr long kAssistSize = 512;

Preset *as_preset(void *x)
{
    return static_cast<Preset *>(x);
}

void *preset_new(t_symbol *, long argc, t_atom *argv)
{
    // The box is made from a dictionary only; without one no object is allocated.
    t_dictionary *d = object_dictionaryarg(argc, argv);
    auto *x = d ? as_preset(object_alloc(s_class)) : nullptr;
    if (!x)
        return nullptr;
    // Made before adopt_collected and the saved attributes, since both put data into the slots.
    x->slots = new Slots;
    // Each new outlet goes to the left of those before it, so they are made from right to left.
    // The finished order is include, recalled, excluded, stored, the same as the texts in
    // preset_assist.
    x->stored_out = outlet_new(x, "int");
    x->excluded = outlet_new(x, "preset");
    x->recalled = outlet_new(x, "int");
    outlet_new(x, "preset"); // the include outlet, the first
    if (jbox_new(&x->box, kBoxFlags, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // These hold for each new box: the attributes "margin" and "spacing" are registered as
    // obsolete and do not write to the fields.
    x->spacing = 4;
    x->margin = 4;
    x->pattrstorage = gensym("");
    x->filetype = gensym("");
    adopt_collected(x);
    jbox_processlegacydefaults(&x->box, d, 0);
    // Runs the setters for the saved attributes. It has to come after the starting values above,
    // which would otherwise overwrite what the patcher saved.
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

void preset_free(Preset *x)
{
    if (!x->slots) // the box part was never made
        return;
    // The link and the slots are released while the box part is still whole; jbox_free comes last.
    unlink(x);
    free_slots(x);
    jbox_free(&x->box);
}

void preset_bang(Preset *x)
{
    // Slots count from 1, so 0 means that no slot is current and there is nothing to recall.
    if (x->current)
        recall(x, x->current);
}

void preset_number(Preset *x, t_atom_long n)
{
    // State 3 is an empty slot: it is not recalled and its number is not sent. Pressed, current
    // and stored slots have lower states and pass.
    if (state_of(x, n) >= 3)
        return;
    // The recall comes before the outlet, so whatever hears the number finds the slot's messages
    // already sent.
    recall(x, n);
    outlet_int(x->recalled, n);
}

void preset_float(Preset *x, double f)
{
    // The fraction is cut off, so 2.9 recalls slot 2.
    preset_number(x, static_cast<t_atom_long>(f));
}

void preset_list(Preset *x, t_symbol *, long, t_atom *)
{
    // The list's own atoms are ignored; it acts as a bang on the current slot.
    preset_bang(x);
}

void preset_store_message(Preset *x, t_atom_long n)
{
    store(x, n);
}

void preset_clear_message(Preset *x, t_atom_long n)
{
    clear(x, n);
}

void preset_clearall(Preset *x)
{
    // -1 is no slot number and asks clear for all of them.
    clear(x, -1);
}

void preset_name(Preset *x, t_symbol *type)
{
    // A null type is turned into the empty symbol, so this message never leaves the field null.
    x->filetype = type ? type : gensym("");
}

void preset_jsave(Preset *x, t_dictionary *d)
{
    save_into(x, d);
}

void preset_loadbang(Preset *x)
{
    // Box ids can be turned into objects only once the patcher's other boxes exist, which is the
    // case when loadbang is sent.
    convert_pending(x);
}

void preset_assist(Preset *, void *, long io, long index, char *text)
{
    static const char *const outlets[] = {"Connect to Objects to Include in a Preset", "Preset Number When Recalled",
                                          "Connect to Objects to Exclude From a Preset", "Preset Number When Stored"};
    // io 1 is the inlet; other values mean an outlet. An index outside the four texts gives an
    // empty string.
    const char *said = io == 1 ? "Store or Recall Presets" : index >= 0 && index < 4 ? outlets[index] : "";
    std::strncpy(text, str_tr(said), kAssistSize - 1);
    // strncpy adds no end mark when the text fills the whole count, so it is set by hand.
    text[kAssistSize - 1] = '\0';
}

// Sorts a notification by its sender: the linked box first, then an object that is ending, then
// the patcher. The box's own notifications skip these steps and go straight to jbox_notify, and
// those from other senders stop here.
t_kernel_err preset_notify(Preset *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    if (sender != x) {
        if (link_heard(x, msg, sender))
            return KERNEL_ERR_NONE;
        // No return follows, so if the ending object is the patcher itself, jbox_notify still
        // hears of it.
        if (msg == gensym("free"))
            forget_object(x, static_cast<t_object *>(sender));
        if (sender != x->box.b_patcher)
            return KERNEL_ERR_NONE;
    }
    return static_cast<t_kernel_err>(jbox_notify(&x->box, s, msg, sender, data));
}

/* The legacy box line's arguments as the box's dictionary. */
void preset_stdargs(Preset *, t_dictionary *d, t_symbol *, long argc, t_atom *argv)
{
    if (!d)
        return;
    // All arguments of the old box line are taken as the rectangle; the size values below are the
    // same for each such box.
    if (argc > 0)
        dictionary_appendatoms(d, gensym("patching_rect"), argc, argv);
    dictionary_appendlong(d, gensym("bubblesize"), 8);
    dictionary_appendlong(d, gensym("margin"), 4);
    dictionary_appendlong(d, gensym("spacing"), 2);
}

t_kernel_err set_bubblesize(Preset *x, t_object *, long argc, t_atom *argv)
{
    if (argc < 1)
        return KERNEL_ERR_GENERIC;
    const t_atom_long size = atom_getlong(argv);
    // Kept within 2..1000, so 1 becomes 2 and 5000 becomes 1000. Clamping the wide value before
    // the cast also means it cannot overflow 32 bits.
    x->bubblesize = static_cast<int32_t>(size < 2 ? 2 : size > 1000 ? 1000 : size);
    jbox_redraw(&x->box);
    return KERNEL_ERR_NONE;
}

t_kernel_err set_preset_data(Preset *x, t_object *, long argc, t_atom *argv)
{
    take_saved(x, argc, argv);
    return KERNEL_ERR_NONE;
}

/* The deferred half of setting "pattrstorage": the box named may be made
   after this one while the patcher loads. */
void link_later(Preset *x, t_symbol *, short argc, t_atom *argv)
{
    // Anything but a symbol in first place, or no argument at all, passes the empty name.
    set_link_name(x, argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM ? atom_getsym(argv) : gensym(""));
}

t_kernel_err set_pattrstorage(Preset *x, t_object *, long argc, t_atom *argv)
{
    // Only queues the change: the getter goes on giving the old name until link_later has run.
    defer_low(x, as_method(link_later), nullptr, static_cast<short>(argc), argv);
    return KERNEL_ERR_NONE;
}

t_kernel_err get_pattrstorage(Preset *x, t_object *, long *argc, t_atom **argv)
{
    char alloc = 0;
    // Provides room for one atom if the caller brought none; nothing may be written to argv before
    // this succeeds.
    if (atom_alloc(argc, argv, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEMORY;
    atom_setsym(*argv, x->pattrstorage ? x->pattrstorage : gensym(""));
    return KERNEL_ERR_NONE;
}

void parse(t_class *c, const char *attr, const char *key, const char *type, const char *text)
{
    class_attr_addattr_parse(c, attr, key, gensym(type), 0, text);
}

void labelled(t_class *c, const char *attr, const char *label, const char *category)
{
    // The label and category are translated here, when the class is built, so they keep the
    // language in force at that time.
    parse(c, attr, "label", "symbol", str_tr(label));
    if (category)
        parse(c, attr, "category", "symbol", str_tr(category));
}

// One row describes one colour attribute completely, so adding a colour takes a field in Preset
// and a row in kColours.
struct Colour {
    const char *name;
    size_t offset;
    const char *label;
    const char *legacy;
    const char *preview;
    const char *style_colour; // the style's colour it takes, or null
};

const Colour kColours[] = {
    {"bgcolor", offsetof(Preset, bgcolor), "Background Color", ".94 .94 .94 1.", "rect_fill", nullptr},
    {"textcolor", offsetof(Preset, textcolor), "Text Color", ".5 .5 .5 1.", "text_number", nullptr},
    {"stored1", offsetof(Preset, stored1), "Stored Color", ".412 .412 .412 1.", "rect_fill", "accentcolor"},
    {"active1", offsetof(Preset, active1), "Active Color", ".79 .83 1. 1.", "rect_fill", "color"},
    {"emptycolor", offsetof(Preset, emptycolor), "Empty Color", ".83 .83 .83 1.", "rect_fill", "elementcolor"},
};

void add_colours(t_class *c)
{
    // Lists each colour under its own name, and is stored with the class as "legacydefaults" once
    // the loop has filled it.
    t_dictionary *legacy = dictionary_new();
    for (const Colour &k : kColours) {
        // The attribute covers four doubles at the row's offset, so that field must be a t_jrgba.
        class_addattr(c, attr_offset_array_new(k.name, gensym("float64"), 4, 0, nullptr,
                                               as_method(jgraphics_attr_setrgba), 0, static_cast<long>(k.offset)));
        labelled(c, k.name, k.label, "Color");
        parse(c, k.name, "style", "symbol", "rgba");
        parse(c, k.name, "paint", "long", "1");
        parse(c, k.name, "save", "long", "1");
        parse(c, k.name, "preview", "symbol", k.preview);
        parse(c, k.name, "legacydefault", "atom", k.legacy);
        // The same text serves as legacy and as present default, so a box looks alike with either.
        parse(c, k.name, "default", "atom", k.legacy);
        class_attr_setstyle(c, k.name);
        // Background and text have no style colour in the table and are left out of this mapping.
        if (k.style_colour)
            class_attr_stylemap(c, k.name, k.style_colour);
        dictionary_appendsym(legacy, gensym(k.name), gensym(k.name));
    }
    parse(c, "bgcolor", "basic", "long", "1");
    class_extra_store(c, gensym("legacydefaults"), reinterpret_cast<t_object *>(legacy));
}

/* Attributes old patchers carry that change nothing now. */
void add_obsolete(t_class *c)
{
    for (const char *name : {"active2", "bordercolor", "circlecolor", "clicked1", "clicked2", "margin", "showtrack",
                             "spacing", "stored2"}) {
        // A name the class already has is left as it is, so a working attribute is not replaced by
        // one that does nothing.
        if (class_attr_get(c, gensym(name)))
            continue;
        class_addattr(c, attribute_new(name, gensym("atom"), 0, as_method(object_attr_obsolete_getter),
                                       as_method(object_attr_obsolete_setter)));
        parse(c, name, "obsolete", "long", "1");
        parse(c, name, "invisible", "long", "1");
    }
}

void add_attributes(t_class *c)
{
    // This attribute and the font ones below are not added here, so jbox_initclass must have run
    // before. The default box is 100 wide and 40 high.
    parse(c, "patching_rect", "default", "atom", "0. 0. 100. 40.");
    for (const char *name : {"fontname", "fontsize", "fontface"})
        class_attr_setstyle(c, name);
    parse(c, "style", "introduced", "symbol", "7.0.0");

    // With no getter or setter given, the value is read and written directly in the record.
    class_addattr(c, attr_offset_new("embed", gensym("char"), 0, nullptr, nullptr, offsetof(Preset, embed)));
    labelled(c, "embed", "Save Preset in Patcher", "Behavior");
    parse(c, "embed", "default", "atom", "1");
    parse(c, "embed", "save", "long", "1");
    parse(c, "embed", "style", "symbol", "onoff");
    parse(c, "embed", "basic", "long", "1");

    // Reading goes straight to the field, but writing passes through set_bubblesize for its limits
    // and redraw.
    class_addattr(c, attr_offset_new("bubblesize", gensym("int32"), 0, nullptr, as_method(set_bubblesize),
                                     offsetof(Preset, bubblesize)));
    labelled(c, "bubblesize", "Slot Size", "Appearance");
    parse(c, "bubblesize", "default", "atom", "8");
    parse(c, "bubblesize", "save", "long", "1");
    parse(c, "bubblesize", "paint", "long", "1");

    add_colours(c);

    class_addattr(c, attribute_new("pattrstorage", gensym("symbol"), 0, as_method(get_pattrstorage),
                                   as_method(set_pattrstorage)));
    labelled(c, "pattrstorage", "Pattrstorage", nullptr);

    // Has a setter only: saved slots come in this way and go out through preset_jsave.
    class_addattr(c, attribute_new("preset_data", gensym("object"), 0x200, nullptr, as_method(set_preset_data)));
    parse(c, "preset_data", "invisible", "long", "1");
    // Last, because it skips names that are already registered.
    add_obsolete(c);
}

void add_messages(t_class *c)
{
    class_addmethod(c, as_method(preset_bang), "bang", 0);
    class_addmethod(c, as_method(preset_number), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(preset_float), "float", ATOMTYPE_FLOAT, 0);
    // Has its own entry so that a list acts as one bang instead of being taken apart into a number
    // and a rest.
    class_addmethod(c, as_method(preset_list), "list", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(preset_store_message), "store", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(preset_clear_message), "clear", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(preset_clearall), "clearall", 0);
    class_addmethod(c, as_method(read_file), "read", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(write_file), "write", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(preset_name), "name", ATOMTYPE_DEFSYM, 0);
    // From here on the methods are marked ATOMTYPE_CANT: the application calls them, and a patch
    // cannot send them as messages.
    class_addmethod(c, as_method(paint), "paint", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(mousedown), "mousedown", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(mouseup), "mouseup", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(mousemove), "mousemove", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(mouseleave), "mouseleave", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(preset_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(preset_jsave), "jsave", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(preset_assist), "assist", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(preset_loadbang), "loadbang", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(preset_stdargs), "stdargs", ATOMTYPE_CANT, 0);
}

} // namespace
} // namespace vyl::preset

using namespace vyl::preset;

void jpreset_initclass(void)
{
    // A second call does nothing, so the class is registered once.
    if (s_class)
        return;
    t_class *c = class_new("preset", as_method(preset_new), as_method(preset_free), sizeof(Preset), nullptr,
                           ATOMTYPE_GIMME, 0);
    // Asks for new objects to be given a dictionary, which preset_new cannot do without.
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, BOXFLAG_FONTATTR);
    add_attributes(c);
    add_messages(c);
    // Registered among the boxes, the name space in which user interface objects are looked up.
    class_register(gensym("box"), c);
    s_class = c;
    legacy_initclass();
    // Lets code elsewhere make a collector through this pointer without naming the function.
    g_objects_hooks.vpreset_new = new_collector;
}
