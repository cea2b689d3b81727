// Fuzzes evaluation: of message text read into a binbuf and into an atom
// block, and of binary patcher images in memory.  The first byte picks the
// mode (bit 1: the rest is a binary image; bit 2: evaluate unpadded) and the
// number of arguments (its high four bits); the rest is the text or image.
// A few symbols are bound to receivers that take any message, so that
// messages reach typed dispatch.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "vyl/vyl.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/types.h"

namespace {

constexpr uint8_t kBinary = 1;
constexpr uint8_t kUnpadded = 2;

struct sink {
    t_object ob;
    long messages;
};

void *take_message(sink *x, t_symbol *, long, t_atom *)
{
    ++x->messages;
    return x;
}

void bind_receivers()
{
    t_class *c = class_new("fuzz_sink", nullptr, nullptr, sizeof(sink), nullptr, 0, 0);
    for (const char *selector : {"anything", "int", "float", "list", "bang", "set"})
        class_addmethod(c, as_method(take_message), selector, ATOMTYPE_GIMME, 0);
    class_register(gensym("nobox"), c);
    for (const char *name : {"a", "b", "r1", "r2", "x", "1000-x"})
        gensym(name)->s_thing = static_cast<t_object *>(object_alloc(c));
}

void arguments(t_atom *args, short count)
{
    for (short i = 0; i < count; ++i) {
        if (i % 3 == 1)
            atom_setsym(args + i, gensym(i % 2 ? "a" : "b"));
        else if (i % 3 == 2)
            atom_setfloat(args + i, i * 0.5);
        else
            atom_setlong(args + i, i);
    }
}

void evaluate_text(const uint8_t *bytes, size_t length, short argc, t_atom *argv, bool unpadded)
{
    std::string text(reinterpret_cast<const char *>(bytes), length);
    t_binbuf *b = binbuf_new();
    char *p = text.data();
    binbuf_text(b, &p, static_cast<long>(text.size()));
    if (unpadded)
        binbuf_make(b, argc, argv, nullptr);
    else
        binbuf_eval(b, argc, argv, nullptr);
    binbuf_eval_dynamic(b, argc, argv, nullptr, 0);
    freeobject(b);

    t_atombuf *x = nullptr;
    p = text.data();
    atombuf_text(&x, &p, static_cast<long>(text.size()));
    atombuf_eval(x, argc, argv, nullptr);
    atombuf_free(x);
}

void evaluate_image(const uint8_t *bytes, size_t length, short argc, t_atom *argv)
{
    t_handle image = sysmem_newhandle(static_cast<t_ptr_int>(length));
    if (!image)
        return;
    if (length)
        std::memcpy(*image, bytes, length);
    bf_singlefast(image, static_cast<long>(length), argc, argv);
    sysmem_freehandle(image);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_kernel();
    // "#N" makes objects for the patcher that is being read; text evaluated
    // here has no patcher to own them, so each would stay alive.  The
    // patcher-file targets fuzz object creation with an owner.
    gensym("#N")->s_thing = nullptr;
    bind_receivers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    t_atom args[16];
    const auto argc = static_cast<short>(mode >> 4);
    arguments(args, argc);
    if (mode & kBinary)
        evaluate_image(data + 1, size - 1, argc, args);
    else
        evaluate_text(data + 1, size - 1, argc, args, (mode & kUnpadded) != 0);
    return 0;
}
