// Fuzzes the "@" arguments of box text: the text is read into atoms, then
// the plain-argument count is found, the attribute arguments are applied to
// an object with attributes of several storages (one the user may not set),
// and stored in a dictionary.  Besides the memory checkers, the count must
// point at the first attribute argument and the stored values must stay
// within the object's fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz_support.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/console.h"
#include "vyl/internal/dictionary.h"
#include "vyl/vyl.h"
#include "vyl/internal/atom.h"

namespace {

using vyl::fuzz::require;

constexpr long kMaxAtoms = 512;
constexpr long kSizeSlots = 4;

struct Target {
    t_object ob;
    t_atom_long gain;
    t_atom_long size[kSizeSlots];
    t_atom_long sizecount;
    t_symbol *name;
    t_atom_long locked;
};

t_class *target_class()
{
    static t_class *c = [] {
        t_class *made = class_new("fuzz_attr_target", nullptr, nullptr, sizeof(Target), nullptr, 0);
        class_addattr(made, attr_offset_new("gain", gensym("long"), 0, nullptr, nullptr, offsetof(Target, gain)));
        class_addattr(made, attr_offset_array_new("size", gensym("long"), kSizeSlots, 0, nullptr, nullptr,
                                                  offsetof(Target, sizecount), offsetof(Target, size)));
        class_addattr(made, attr_offset_new("name", gensym("symbol"), 0, nullptr, nullptr, offsetof(Target, name)));
        class_addattr(made, attr_offset_new("locked", gensym("long"), ATTR_SET_OPAQUE_USER, nullptr, nullptr,
                                            offsetof(Target, locked)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

bool is_attribute_argument(const t_atom &a)
{
    return a.a_type == ATOMTYPE_SYM && a.a_w.w_sym->s_name[0] == '@' && a.a_w.w_sym->s_name[1];
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_kernel();
    target_class();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::unique_ptr<char[]> text(new char[size + 1]);
    std::memcpy(text.get(), data, size);
    text[size] = 0;
    std::unique_ptr<t_atom[]> atoms(new t_atom[kMaxAtoms]);
    short count = 0;
    if (text_toatoms_sized(text.get(), &count, atoms.get(), kMaxAtoms) != KERNEL_ERR_NONE)
        return 0;

    long offset = attr_args_offset(count, atoms.get());
    require(offset >= 0 && offset <= count);
    for (long i = 0; i < offset; ++i)
        require(!is_attribute_argument(atoms[i]));
    require(offset == count || is_attribute_argument(atoms[offset]));

    auto *x = static_cast<Target *>(object_alloc(target_class()));
    attr_args_process(x, count, atoms.get());
    require(x->sizecount >= 0 && x->sizecount <= kSizeSlots);
    require(x->locked == 0);
    object_free(x);

    if (t_dictionary *d = dictionary_new()) {
        attr_args_dictionary(d, count, atoms.get());
        object_free(d);
    }
    vyl::console::clear();
    return 0;
}
