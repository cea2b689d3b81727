// The recording object classes (recording_objects.h).
#include "recording_objects.h"

#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace editorsupport {
namespace {

// Provides two box classes that let a test see which messages reach an object. recorder_new builds
// both, taking the inlet and outlet counts from the box's arguments. The recorder's handlers turn
// each message into text and append it, with the receiving object, to the one list behind
// heard_messages, which keeps the order across objects; heard_by filters that list. The other
// class only sends a bang. recording_objects_init must run before boxes of these classes are made.
struct Recorder {
    t_object ob;
    void *outlet;
};

// Gives none when the argument is missing or is not an integer atom, so a float 2.0 counts as
// missing.
long count_at(long argc, t_atom *argv, long index, long none)
{
    return index < argc && atom_gettype(argv + index) == ATOMTYPE_LONG ? static_cast<long>(atom_getlong(argv + index))
                                                                       : none;
}

void *recorder_new(t_symbol *s, long argc, t_atom *argv)
{
    // The class is found by the name the box was made with, which lets one constructor serve both
    // classes.
    auto *x = static_cast<Recorder *>(object_alloc(class_findbyname(gensym("box"), s)));
    if (!x)
        return nullptr;
    // Starts at 1 because the first inlet is not appended here: an argument of 3 appends two more.
    for (long k = 1; k < count_at(argc, argv, 0, 1) && k < 64; ++k)
        inlet_append(&x->ob, &x->ob, nullptr, nullptr);
    x->outlet = nullptr;
    for (long k = 0; k < count_at(argc, argv, 1, 1) && k < 64; ++k) {
        void *o = outlet_append(&x->ob, nullptr, nullptr);
        // Keeps the first outlet that was appended; with a count of 0 it stays null.
        if (!x->outlet)
            x->outlet = o;
    }
    return x;
}

void recorder_anything(Recorder *x, t_symbol *s, long argc, t_atom *argv)
{
    std::string text = s ? s->s_name : "";
    long size = 0;
    char *words = nullptr;
    // Without arguments, or if they cannot be turned into text, the selector is recorded alone.
    if (argc > 0 && atom_gettext(argc, argv, &size, &words, 0) == KERNEL_ERR_NONE && words)
        text += std::string(" ") + words;
    sysmem_freeptr(words);
    heard_messages().push_back({&x->ob, text});
}

void recorder_int(Recorder *x, t_atom_long n)
{
    t_atom a;
    atom_setlong(&a, n);
    // Goes through the general handler, so the number 5 is recorded as "int 5".
    recorder_anything(x, gensym("int"), 1, &a);
}

void recorder_float(Recorder *x, double f)
{
    t_atom a;
    atom_setfloat(&a, f);
    recorder_anything(x, gensym("float"), 1, &a);
}

void recorder_bang(Recorder *x)
{
    recorder_anything(x, gensym("bang"), 0, nullptr);
}

/* A child snapshot given to the object: its box path is recorded. */
void recorder_applysnapshot(Recorder *x, t_dictionary *entry)
{
    // Stays null if the entry has no box path, and the record then ends after "applysnapshot ".
    t_symbol *path = nullptr;
    dictionary_getsym(entry, gensym("boxpath"), &path);
    heard_messages().push_back({&x->ob, std::string("applysnapshot ") + (path ? path->s_name : "")});
}

void banger_loadbang(Recorder *x)
{
    if (x->outlet)
        outlet_bang(static_cast<t_outlet *>(x->outlet));
}

t_class *make(const char *name)
{
    t_class *c = class_new(name, as_method(recorder_new), nullptr, sizeof(Recorder), nullptr, ATOMTYPE_GIMME, 0);
    class_register(gensym("box"), c);
    return c;
}

} // namespace

void recording_objects_init()
{
    static bool made = false;
    // Keeps the classes from being registered twice when several tests call this.
    if (made)
        return;
    made = true;
    t_class *recorder = make("trec");
    class_addmethod(recorder, as_method(recorder_anything), "anything", ATOMTYPE_GIMME, 0);
    class_addmethod(recorder, as_method(recorder_anything), "list", ATOMTYPE_GIMME, 0);
    class_addmethod(recorder, as_method(recorder_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(recorder, as_method(recorder_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(recorder, as_method(recorder_bang), "bang", 0);
    class_addmethod(recorder, as_method(recorder_applysnapshot), "applysnapshot", ATOMTYPE_CANT, 0);
    t_class *banger = make("tbang");
    class_addmethod(banger, as_method(banger_loadbang), "loadbang", 0);
}

std::vector<Heard> &heard_messages()
{
    // Shared by every recorder. Entries hold bare object pointers and are not removed when an
    // object is freed, so clear the list between tests.
    static std::vector<Heard> heard;
    return heard;
}

std::vector<std::string> heard_by(t_object *object)
{
    std::vector<std::string> out;
    for (const Heard &h : heard_messages())
        if (h.object == object)
            out.push_back(h.message);
    return out;
}

} // namespace editorsupport
