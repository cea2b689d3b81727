// Fuzzes the sending of a message box's text: any text (semicolons,
// commas, dollar arguments, long texts) goes out of an outlet to a sink
// and, after each ";", to the object bound to the next name; a few names
// are bound to sinks that take any message.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "message_text.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

namespace {

struct sink {
    t_object ob;
    long messages;
};

void *take_message(sink *x, t_symbol *, long, t_atom *)
{
    ++x->messages;
    return x;
}

t_class *sink_class()
{
    t_class *c = class_new("fuzz_message_sink", nullptr, nullptr, sizeof(sink), nullptr, 0, 0);
    for (const char *selector : {"anything", "list", "set", "bang", "int", "float"})
        class_addmethod(c, as_method(take_message), selector, ATOMTYPE_GIMME, 0);
    class_register(gensym("nobox"), c);
    return c;
}

t_outlet *s_outlet = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_kernel();
    // As in the evaluation target: "#N" would make objects nothing owns.
    gensym("#N")->s_thing = nullptr;
    t_class *c = sink_class();
    for (const char *name : {"a", "b", "rcv", "1000-x"})
        gensym(name)->s_thing = static_cast<t_object *>(object_alloc(c));
    auto *owner = static_cast<t_object *>(object_alloc(c));
    s_outlet = outlet_append(owner, nullptr, nullptr);
    outlet_add(s_outlet, static_cast<t_object *>(object_alloc(c)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    vyl::editor::panels::message_text_send(s_outlet, text);
    return 0;
}
