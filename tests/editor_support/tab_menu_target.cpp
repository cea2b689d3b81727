// The tab menu's test target (tab_menu_target.h).
#include "tab_menu_target.h"

#include <string>

#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace editorsupport {
namespace {

// Answers a menu's enumeration with freshly built dictionaries and notes the commands that come
// back. target_enum remembers the pointer of each element it hands out, and target_command keeps
// the first argument of the latest command, so a test can check that the two are the same object.
// Objects must be released with tab_menu_target_free, because the class has no free function that
// would delete the vector.
t_class *s_class = nullptr;

t_dictionary *element(const char *name, const char *kind, const char *detail)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("name"), gensym(name));
    // A null kind or detail leaves the key out of the dictionary.
    if (kind)
        dictionary_appendsym(d, gensym("kind"), gensym(kind));
    if (detail)
        dictionary_appendsym(d, gensym("detail"), gensym(detail));
    return d;
}

void target_enum(TabMenuTarget *x, t_linklist **list, t_symbol **header)
{
    t_linklist *made = linklist_new();
    linklist_append(made, element("name", "object", "d"));
    // With extra at 2 the list holds "name", "e1" and "e2"; with 0 it holds "name" alone.
    for (long k = 1; k <= x->extra; ++k)
        linklist_append(made, element(("e" + std::to_string(k)).c_str(), nullptr, nullptr));
    // The vector is not cleared between calls, so with extra at 2 a second enumeration brings it
    // to six pointers.
    for (long k = 0; k < linklist_getsize(made); ++k)
        x->handedOut->push_back(static_cast<t_object *>(linklist_getindex(made, k)));
    ++x->lists;
    if (list)
        *list = made;
    if (header)
        *header = gensym("Header");
}

void target_command(TabMenuTarget *x, t_symbol *, long argc, t_atom *argv)
{
    ++x->commands;
    x->lastCount = argc;
    // Reset by a command without an object, so an argument from an earlier command does not
    // linger.
    x->lastArgument =
        argc > 0 && atom_gettype(argv) == ATOMTYPE_OBJ ? static_cast<t_object *>(atom_getobj(argv)) : nullptr;
}

} // namespace

TabMenuTarget *tab_menu_target_new(long extra)
{
    if (!s_class) {
        s_class = class_new("tabmenutarget", nullptr, nullptr, sizeof(TabMenuTarget), nullptr, 0);
        class_addmethod(s_class, as_method(target_enum), "tabtestenum", ATOMTYPE_CANT, 0);
        class_addmethod(s_class, as_method(target_command), "tabtestcmd", ATOMTYPE_GIMME, 0);
        class_addmethod(s_class, as_method(target_command), "tabtestpick", ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), s_class);
    }
    auto *x = static_cast<TabMenuTarget *>(object_alloc(s_class));
    x->extra = extra;
    x->lists = x->commands = x->lastCount = 0;
    x->lastArgument = nullptr;
    x->handedOut = new std::vector<t_object *>();
    return x;
}

void tab_menu_target_free(TabMenuTarget *x)
{
    delete x->handedOut;
    object_free(x);
}

} // namespace editorsupport
