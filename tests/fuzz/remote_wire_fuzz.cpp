// Fuzzes the reader of remote-call messages: arbitrary bytes read as a
// message from an in-memory connection.  What was read, written again,
// must read back as the same selector, atoms, flags and content.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "memory_connection.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/memory.h"
#include "vyl/vylremote.h"

namespace {

struct Message {
    t_kernel_err err = 0;
    t_symbol *s = nullptr;
    long argc = 0;
    t_atom *argv = nullptr;
    t_atom_long flags = 0;
    long length = 0;
    char *content = nullptr;

    explicit Message(const std::string &bytes)
    {
        vyl::tests::MemoryConnection *c = vyl::tests::memory_connection(bytes);
        err = vylremote_readmessage(&c->ob, &s, &argc, &argv, &flags, &length, &content);
        object_free(c);
    }
    ~Message()
    {
        sysmem_freeptr(argv);
        sysmem_freeptr(content);
    }
    std::string atoms() const
    {
        char *text = nullptr;
        long size = 0;
        if (!argc)
            return {};
        atom_gettext(argc, argv, &size, &text, ATOM_GETTEXT_QUOTE_SYMBOLS);
        std::string out = text ? text : "";
        sysmem_freeptr(text);
        return out;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool started = (vyl::fuzz::start_in_temp_home("vyl-remote-fuzz"), true);
    (void)started;
    Message first(std::string(reinterpret_cast<const char *>(data), size));
    if (first.err || !first.s)
        return 0;
    vyl::tests::MemoryConnection *out = vyl::tests::memory_connection();
    vyl::fuzz::require(vylremote_sendmessage(&out->ob, first.s, first.argc, first.argv, first.flags, first.length,
                                             first.content) == 0);
    Message again(*out->sent);
    object_free(out);
    vyl::fuzz::require(again.err == 0 && again.s == first.s && again.flags == first.flags);
    vyl::fuzz::require(again.atoms() == first.atoms());
    vyl::fuzz::require(again.length == first.length &&
                       (first.length == 0 || std::memcmp(again.content, first.content, first.length) == 0));
    return 0;
}
