// Fuzzes the inspector's paste of attribute values: the clipboard may hold
// JSON from any program, and whatever dictionary it makes is applied to
// each attribute of a fixture object (a number, a float, a symbol, an
// on/off, a colour of four floats, a list): nothing breaks, and the
// attributes of a fixed size keep it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "vyl/attr_attr.h"
#include "vyl/attribute.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jinspector_tools.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

using vyl::fuzz::require;

namespace {

struct Target {
    t_object ob;
    t_atom_long number, onoff;
    double ratio;
    t_symbol *word;
    double colour[4];
    t_atom_long list[3];
};

t_class *target_class()
{
    static t_class *c = [] {
        t_class *made = class_new("tpastetarget", nullptr, nullptr, sizeof(Target), nullptr, 0);
        auto add = [made](const char *name, const char *type, long size, size_t offset, const char *style) {
            class_addattr(made, size > 1 ? attr_offset_array_new(name, gensym(type), size, 0, nullptr, nullptr, 0,
                                                                 long(offset))
                                         : attr_offset_new(name, gensym(type), 0, nullptr, nullptr, long(offset)));
            if (style)
                class_attr_addattr_parse(made, name, "style", gensym("symbol"), 0, style);
        };
        add("number", "long", 1, offsetof(Target, number), nullptr);
        add("onoff", "long", 1, offsetof(Target, onoff), "onoff");
        add("ratio", "float64", 1, offsetof(Target, ratio), nullptr);
        add("word", "symbol", 1, offsetof(Target, word), nullptr);
        add("colour", "float64", 4, offsetof(Target, colour), "rgba");
        add("list", "long", 3, offsetof(Target, list), nullptr);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

long count_of(t_object *o, const char *name)
{
    long count = 0;
    t_atom *atoms = nullptr;
    object_attr_getvalueof(o, gensym(name), &count, &atoms);
    sysmem_freeptr(atoms);
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool started = (vyl::fuzz::start_in_temp_home("vyl-paste-fuzz"), true);
    (void)started;
    const std::string text(reinterpret_cast<const char *>(data), size);
    t_dictionary *d = dictionary_fromjson(text.c_str());
    if (!d)
        return 0;
    auto *o = static_cast<Target *>(object_alloc(target_class()));
    o->colour[3] = 1;
    o->word = gensym("w");
    const char *names[] = {"number", "onoff", "ratio", "word", "colour", "list", "missing"};
    for (const char *name : names)
        dictionary_applyattributes(d, &o->ob, gensym(name));
    object_free(d);
    require(count_of(&o->ob, "colour") == 4 && count_of(&o->ob, "list") == 3);
    object_free(o);
    return 0;
}
