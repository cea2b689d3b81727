// The command owner class (command_owner.h).
#include "command_owner.h"

#include <cstddef>
#include <string>

#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace editorsupport {
namespace {

// Registers an object class whose handlers log each request together with a view, then answer from
// plain fields that the test may change between messages. The activeview attribute points straight
// at its field, so a caller can set it around a message and the command handlers log the value of
// that moment. command_owner_init must run before command_owner_new, which asks for the class by
// name and so reaches owner_new, where s_class is needed.
t_class *s_class = nullptr;

void *owner_new()
{
    auto *x = static_cast<CommandOwner *>(object_alloc(s_class));
    x->activeview = nullptr;
    // An untouched owner claims commands, but on "updatecommand" it leaves the handled flag alone
    // and returns 0.
    x->claims = 1;
    x->decides = 0;
    x->enabled = 0;
    // Held by pointer because object_alloc hands back raw object memory in which no C++ member is
    // constructed; owner_free deletes it.
    x->seen = new std::vector<std::pair<std::string, t_object *>>;
    return x;
}

void owner_free(CommandOwner *x)
{
    delete x->seen;
}

// Serves both "copy" and "showsidebarsearch"; the selector in s tells them apart in the log.
// Without rv the message is still logged but the claim goes nowhere.
t_kernel_err owner_command(CommandOwner *x, t_symbol *s, long, t_atom *, t_atom *rv)
{
    x->seen->emplace_back(s->s_name, x->activeview);
    if (rv)
        atom_setlong(rv, x->claims);
    return KERNEL_ERR_NONE;
}

void *owner_updatecommand(CommandOwner *x, t_symbol *name, t_atom_long *handled)
{
    x->seen->emplace_back(std::string("updatecommand ") + name->s_name, x->activeview);
    // The flag is only ever raised, so the caller has to clear it beforehand to recognise an
    // undecided answer.
    if (x->decides && handled)
        *handled = 1;
    // The result is a number carried in a pointer, so an enabled of 1 comes back as address 1 and
    // must not be dereferenced.
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(x->enabled));
}

/* A file drag over a view it owns: "<selector> <argc> <x> <y>" with the
   view, answering 5. */
template <const char *Selector>
void *owner_drag(CommandOwner *x, t_object *view, t_atom_long argc, t_atom *, double px, double py)
{
    // Coordinates are cut toward zero: two atoms at (10.7, 20.2) log "dropfiles 2 10 20".
    x->seen->emplace_back(std::string(Selector) + " " + std::to_string(argc) + " " + std::to_string(int(px)) + " " +
                              std::to_string(int(py)),
                          view);
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(5));
}

// Named arrays, because a string literal can't be a template argument; the same arrays name the
// methods at registration, so the log and the selector can't drift apart.
constexpr char k_dragenter[] = "dragenter";
constexpr char k_dropfiles[] = "dropfiles";

} // namespace

void command_owner_init()
{
    if (s_class)
        return;
    t_class *c = class_new("tcmdowner", as_method(owner_new), as_method(owner_free), sizeof(CommandOwner), nullptr, 0);
    class_addmethod(c, as_method(owner_command), "copy", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(owner_command), "showsidebarsearch", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(owner_updatecommand), "updatecommand", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(owner_drag<k_dragenter>), k_dragenter, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(owner_drag<k_dropfiles>), k_dropfiles, ATOMTYPE_CANT, 0);
    class_addattr(c, attr_offset_new("activeview", _sym_(object), 0, nullptr, nullptr,
                                     static_cast<long>(offsetof(CommandOwner, activeview))));
    class_register(_sym_(nobox), c);
    s_class = c;
}

CommandOwner *command_owner_new()
{
    return static_cast<CommandOwner *>(object_new(_sym_(nobox), gensym("tcmdowner")));
}

} // namespace editorsupport
