// The test-only completing text box (completing_box.h).
#include "completing_box.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "recording_objects.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jnewobj.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jgraphics.h"
#include "vyl/textfield.h"

namespace editorsupport {
namespace {

// Registers a text box class that answers auto-completion messages from fixed data and from a name
// list the test fills. The "autocompletion" message names the object that answers the rest: the
// box itself or, while the switch is set, one shared "message" object built from the same method
// table. Result arrays and icons are allocated per request and left to the receiver, while token
// and replacement questions go on to the jnewobj functions. completing_box_init must run before a
// box is made.
struct CompletingBox {
    t_jbox box;
};

t_class *s_class = nullptr;

std::string lower(std::string s)
{
    // Taken as unsigned char because std::tolower is undefined for negative values, which bytes
    // above 0x7f would be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Nothing here frees the array, so it belongs to the receiver; no items give null. T must be plain
// data, since the items are copied into raw memory and no destructors will run.
template <typename T>
T *copy_of(const std::vector<T> &items)
{
    if (items.empty())
        return nullptr;
    auto *array = reinterpret_cast<T *>(sysmem_newptr(long(items.size() * sizeof(T))));
    std::copy(items.begin(), items.end(), array);
    return array;
}

void *completing_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<CompletingBox *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    if (jbox_new(&x->box, BOXFLAG_TEXTFIELD | BOXFLAG_DRAWFIRSTIN, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->box);
    return x;
}

void completing_free(CompletingBox *x)
{
    jbox_free(&x->box);
}

void completing_settext(CompletingBox *x, const char *text)
{
    // Recorded before the text field changes, so the entry precedes any that the change itself
    // might cause.
    heard_messages().push_back({&x->box.b_ob, std::string("settext ") + text});
    textfield_settext(x->box.b_textfield, text);
}

// Declared ahead because the two depend on each other: autocompletion calls message_provider,
// which reads k_methods, which lists autocompletion.
t_object *message_provider();

void autocompletion(CompletingBox *x, t_object **provider)
{
    *provider = completing_box_as_message() ? message_provider() : &x->box.b_ob;
}

// Names and kinds are parallel arrays in the order of completing_box_names(). Without a match both
// are null and the count is 0.
void query(CompletingBox *, const char *word, long mode, long *count, t_symbol ***names, t_symbol ***kinds,
           struct hashtab **history)
{
    std::vector<t_symbol *> found, kind;
    const std::string w = lower(word);
    for (const std::string &name : completing_box_names()) {
        const size_t at = lower(name).find(w);
        // Only the first occurrence counts. For "me", "metro" is found at 0 and matches mode 0,
        // "timer" at 2 and matches the other modes, while "meme" matches mode 0 alone. An empty
        // word is found at 0 in every name, so mode 0 lists them all and the other modes none.
        if (mode == 0 ? at == 0 : at != std::string::npos && at != 0) {
            found.push_back(gensym(name.c_str()));
            kind.push_back(gensym("object"));
        }
    }
    *names = copy_of(found);
    *kinds = copy_of(kind);
    *count = *names ? long(found.size()) : 0;
    // The history gets the word as typed, not the lower-case copy.
    if (history)
        *history = jnewobj_searchhistory(word);
}

const char *description_of(t_symbol *name)
{
    // The returned text lives in one of 64 slots used in turn, so a pointer holds good until the
    // 64th call after it overwrites the slot. A caller that needs it longer must copy it.
    static std::vector<std::string> texts(64);
    static size_t next = 0;
    std::string &slot = texts[next++ % texts.size()];
    slot = std::string("about ") + (name ? name->s_name : "");
    return slot.c_str();
}

void getdescription(CompletingBox *, t_symbol *name, t_symbol *, const char **text)
{
    *text = description_of(name);
}

/* Every kind's icon is a red square. */
void getnametextandicon(CompletingBox *, t_symbol *name, t_symbol *, const char **text, t_jsurface **icon)
{
    *text = name == gensym("metro") ? "a steady beat" : "";
    // A caller that wants only the text passes a null icon, and no surface is made.
    if (!icon)
        return;
    *icon = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 16, 16);
    t_jgraphics *g = jgraphics_create(*icon);
    jgraphics_set_source_rgba(g, 1, 0, 0, 1);
    jgraphics_rectangle(g, 0, 0, 16, 16);
    jgraphics_fill(g);
    // Only the drawing context ends here; the surface stays alive for the caller.
    jgraphics_destroy(g);
}

void getargumentinfo(CompletingBox *, t_symbol *name, long *count, t_jnewobj_argument **args)
{
    std::vector<t_jnewobj_argument> records;
    // Symbols can be compared by address because gensym returns the same one for the same name.
    // Any other name gets a null array and a count of 0.
    if (name == gensym("metro")) {
        records.push_back({gensym("interval"), "", "float", "", "about interval", 0});
        records.push_back({gensym("units"), "", "symbol", "", "about units", 1});
    }
    *args = copy_of(records);
    *count = long(records.size());
}

void getattributeinfo(CompletingBox *, t_symbol *name, long *count, t_jnewobj_attribute **attrs)
{
    std::vector<t_jnewobj_attribute> records;
    if (name == gensym("metro")) {
        records.push_back({gensym("active"), "", "int", "about active", "TEXT_HERE", 1, ""});
        records.push_back({gensym("autostart"), "", "int", "starts <o>print</o> at once", "starts", 1, "0"});
        // Shares its name with an argument, but its text differs from that one's "about interval",
        // which tells the two answers apart.
        records.push_back({gensym("interval"), "", "float", "about interval attribute", "", 2, ""});
    }
    *attrs = copy_of(records);
    *count = long(records.size());
}

long tokenmode(CompletingBox *x, const char *text, long caret, const char **start)
{
    // Passes on just the address of the leading object and reads no box field, so it also serves
    // the "message" provider, which is only a t_object.
    return jnewobj_tokenmode(&x->box.b_ob, text, caret, start);
}

void replacenametext(CompletingBox *x, const char *name, const char *text, long caret, char **out, long *start,
                     long *end)
{
    jnewobj_replacenametext(&x->box.b_ob, name, text, caret, out, start, end);
}

struct Method {
    const char *name;
    method fn;
};
// Both classes take their methods from this table, so a new entry reaches both. as_method drops
// the signature, so each handler's parameters must match what senders pass.
const Method k_methods[] = {
    {"settext", as_method(completing_settext)},      {"autocompletion", as_method(autocompletion)},
    {"autocompletion_query", as_method(query)},      {"tokenmode", as_method(tokenmode)},
    {"getdescription", as_method(getdescription)},   {"getnametextandicon", as_method(getnametextandicon)},
    {"getargumentinfo", as_method(getargumentinfo)}, {"getattributeinfo", as_method(getattributeinfo)},
    {"replacenametext", as_method(replacenametext)},
};

/* The stand-in completion object of class "message", made once. */
t_object *message_provider()
{
    // Runs on the first request only, so the "message" class isn't registered until the switch has
    // been used, and the one object then serves all boxes.
    static t_object *const provider = [] {
        t_class *c = class_new("message", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        for (const Method &m : k_methods)
            class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), c);
        return static_cast<t_object *>(object_alloc(c));
    }();
    return provider;
}

} // namespace

std::vector<std::string> &completing_box_names()
{
    static std::vector<std::string> names;
    return names;
}

// Read afresh at each "autocompletion" message, so a change takes effect with the next one.
bool &completing_box_as_message()
{
    static bool asMessage = false;
    return asMessage;
}

void completing_box_init()
{
    if (s_class)
        return;
    s_class = class_new("tcomplete", as_method(completing_new), as_method(completing_free), sizeof(CompletingBox),
                        nullptr, ATOMTYPE_GIMME, 0);
    // The same flags as in completing_new; change them together.
    jbox_initclass(s_class, BOXFLAG_TEXTFIELD | BOXFLAG_DRAWFIRSTIN);
    for (const Method &m : k_methods)
        class_addmethod(s_class, m.fn, m.name, ATOMTYPE_CANT, 0);
    class_register(gensym("box"), s_class);
}

} // namespace editorsupport
