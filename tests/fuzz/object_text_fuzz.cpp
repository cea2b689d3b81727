// Fuzzes typed object-box text: the input is the text of a new object box
// in a patcher whose "box" namespace holds a few test classes (one taking
// any arguments, one whose constructor refuses a first argument of 0
// (saying so), one without an inlet of its own, and an interface box
// class).  Text that begins with "newobj" names its box's class and keys
// itself, and may make any box of the patcher or none.  Whatever other
// bytes, a box must be made: an interface box in the object box's place
// (the test's, a subpatcher's inlet or outlet box, or a bpatcher box), or an object box
// that wraps an object; a box whose text made nothing
// wraps a placeholder with its bogus flag, and at least one row was posted
// to say why.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "vyl/internal/classfactory.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/vyl.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/types.h"

using vyl::fuzz::require;

namespace {

struct Thing {
    t_object ob;
};

struct UiThing {
    t_jbox box;
};

long s_rows = 0;

void *thing_new(t_symbol *s, long argc, t_atom *argv)
{
    if (s == gensym("frefuse") && argc > 0 && atom_getfloat(argv) == 0) {
        error("frefuse: refuses 0"); // a refusing constructor says why
        return nullptr;
    }
    auto *x = static_cast<Thing *>(object_alloc(class_findbyname(gensym("box"), s)));
    if (x && argc > 1)
        inlet_append(&x->ob, &x->ob, nullptr, nullptr);
    if (x)
        outlet_append(&x->ob, nullptr, nullptr);
    return x;
}

void *uithing_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<UiThing *>(object_alloc(class_findbyname(gensym("box"), gensym("fui"))));
    if (!x || jbox_new(&x->box, 0, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->box);
    return x;
}

void uithing_free(UiThing *x)
{
    jbox_free(&x->box);
}

void make_classes()
{
    for (const char *name : {"fany", "frefuse", "fnoinlet"}) {
        t_class *c = class_new(name, as_method(thing_new), nullptr, sizeof(Thing), nullptr, ATOMTYPE_GIMME, 0);
        if (name[1] == 'n')
            class_setnoinlet(c);
        class_register(gensym("box"), c);
    }
    t_class *ui =
        class_new("fui", as_method(uithing_new), as_method(uithing_free), sizeof(UiThing), nullptr, ATOMTYPE_GIMME, 0);
    jbox_initclass(ui, 0);
    class_register(gensym("box"), ui);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_kernel();
    scheduler_init();
    jpatcher_api_init();
    classfactory_init();
    make_classes();
    g_kernel_hooks.post = [](t_object *, long, long, const char *) { ++s_rows; };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    require(patcher != nullptr);
    s_rows = 0;
    t_object *box = newobject_fromboxtext(patcher, text.c_str());
    // Text that begins with "newobj" names its box's class and keys
    // itself: whatever it makes is a box of the patcher, or nothing.
    if (text.rfind("newobj", 0) == 0) {
        require(!box || jbox_get_patcher(box) == patcher);
        object_free(patcher);
        return 0;
    }
    require(box != nullptr);
    if (object_classname(box) != gensym("newobj")) {
        t_symbol *made = object_classname(box);
        require((made == gensym("fui") || made == gensym("inlet") || made == gensym("outlet") ||
                 made == gensym("bpatcher")) &&
                jpatcher_get_count(patcher) == 1);
        object_free(patcher);
        return 0;
    }
    t_object *wrapped = jbox_get_object(box);
    require(wrapped != nullptr && wrapped != box);
    if (reinterpret_cast<t_jbox *>(box)->b_bogus)
        require(object_classname(wrapped) == gensym("jbogus") && s_rows > 0);
    object_free(patcher);
    return 0;
}
