// Fuzzes the old text form of patchers: message text evaluated as the
// loader evaluates a text file (first byte even), or pasted into an open
// patcher with the flag that lets its first "vpatcher" fill that patcher
// (first byte odd).  The creator "#N" makes old patchers and two test
// classes for object boxes; what it makes that no box takes is freed
// after each input.  Whatever the text, "#P", "#PO" and "patcher" are unbound
// afterwards, every patcher it made is owned (the one it answers, or a box
// of the open patcher) and freeing them frees everything (the sanitizers
// watch that).
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "fuzz_support.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/legacy_creator.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

using vyl::fuzz::require;

namespace {

struct Thing {
    t_object ob;
};

/* Objects the creator made that no box may have taken: freed after each
   input, unless freeing the patchers freed them. */
std::unordered_set<t_object *> s_made;

void *thing_new(t_symbol *s, long argc, t_atom *argv)
{
    auto *x = static_cast<Thing *>(object_alloc(class_findbyname(gensym("box"), s)));
    for (long k = 0; x && k < argc && k < 4; ++k)
        inlet_append(&x->ob, &x->ob, nullptr, nullptr);
    if (x)
        outlet_append(&x->ob, nullptr, nullptr);
    return x;
}

/* The creator "#N" of this target: old patchers, the two test classes
   and the placeholder; other names make nothing. */
void *create(t_symbol *s, long argc, t_atom *argv)
{
    if (s != gensym("fany") && s != gensym("fother") && s != gensym("jbogus"))
        return nullptr;
    // Made outside any patcher: one that no box takes in would otherwise
    // remember a patcher that may be freed before it.  A box that takes
    // it in gives it its own.
    t_object *bound = _sym_(pound_P)->s_thing;
    _sym_(pound_P)->s_thing = nullptr;
    auto *x = static_cast<t_object *>(object_new_typed(gensym("box"), s, argc, argv));
    _sym_(pound_P)->s_thing = bound;
    if (x)
        s_made.insert(x);
    return x;
}

void *create_patcher(long left, long top, long right, long bottom)
{
    return vpatcher_new(left, top, right, bottom);
}

void make_classes()
{
    for (const char *name : {"fany", "fother"}) {
        t_class *c = class_new(name, as_method(thing_new), nullptr, sizeof(Thing), nullptr, ATOMTYPE_GIMME, 0);
        class_register(gensym("box"), c);
    }
    t_class *creator = class_new("fuzz_creator", nullptr, nullptr, sizeof(Thing), nullptr, 0);
    class_addmethod(creator, as_method(create), "anything", ATOMTYPE_GIMME, 0);
    class_addmethod(creator, as_method(create_patcher), "vpatcher", ATOMTYPE_LONG, ATOMTYPE_LONG, ATOMTYPE_LONG,
                    ATOMTYPE_LONG, 0);
    class_register(gensym("nobox"), creator);
    _sym_(pound_N)->s_thing = static_cast<t_object *>(object_alloc(creator));
    kernel_hooks_add_free_listener([](t_object *x, long, void *) { s_made.erase(x); });
}

/* Before the patchers go, since an object remembers the patcher it was
   made in: the objects no box holds. */
void free_loose_objects()
{
    std::vector<t_object *> loose;
    for (t_object *x : s_made)
        if (!jpatcher_getjboxfromobj(nullptr, x))
            loose.push_back(x);
    for (t_object *x : loose)
        if (s_made.count(x))
            object_free(x);
}

t_binbuf *text_of(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    t_binbuf *b = binbuf_new();
    char *p = text.data();
    binbuf_text(b, &p, static_cast<long>(text.size()));
    return b;
}

bool nothing_bound()
{
    return !_sym_(pound_P)->s_thing && !gensym("#PO")->s_thing && !_sym_(patcher)->s_thing;
}

/* As the loader: the ten placeholders, and the old-form patchers ended. */
void load(t_binbuf *b)
{
    t_atom placeholders[10];
    for (int k = 0; k < 10; ++k)
        atom_setsym(placeholders + k, gensym(("#" + std::to_string(k)).c_str()));
    long mark = jpatcher_oldform_begin();
    jpatcher_oldform_sweep(nullptr);
    auto *result = static_cast<t_object *>(binbuf_loadeval(b, 10, placeholders, nullptr));
    t_object *made = jpatcher_oldform_end(mark, result);
    // Only the old form binds "#P" for longer than one message.
    require(!_sym_(pound_P)->s_thing);
    free_loose_objects();
    if (made) {
        require(jpatcher_is_patcher(made));
        object_free(made);
    }
}

void paste(t_binbuf *b)
{
    auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    require(patcher != nullptr);
    require(jpatcher_pastefrombinbuf(patcher, b, 1) == 0);
    require(nothing_bound());
    free_loose_objects();
    object_free(patcher);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_kernel();
    scheduler_init();
    jpatcher_api_init();
    make_classes();
    g_kernel_hooks.post = [](t_object *, long, long, const char *) {};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    t_binbuf *b = text_of(data + 1, size - 1);
    if (data[0] & 1)
        paste(b);
    else
        load(b);
    object_free(b);
    require(s_made.empty()); // the boxes that held the others freed them
    require(nothing_bound());
    return 0;
}
