// Fuzzes reading message text into binbufs and atom blocks and writing it
// back.  The first byte picks the mode: bit 1 appends with separators as
// symbols, bit 2 uses the legacy reader, bit 4 cuts atoms out of the middle
// before writing; the rest is the text (any bytes, so Mac Roman conversion
// is reached too).  Besides the memory checkers, every step must succeed,
// the storage must keep its sizes in step, and the written text must read
// back.  (It need not read back to the same count: a symbol of nothing but
// a carriage return is written bare by the kernel's quoting.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "vyl/vyl.h"

namespace {

using vyl::fuzz::require;

constexpr uint8_t kAddText = 1;
constexpr uint8_t kLegacy = 2;
constexpr uint8_t kDelete = 4;

void require_consistent(const t_binbuf *b)
{
    require(b->b_typesize >= b->b_count + 1);
    require(b->b_size >= b->b_typesize);
    require(sysmem_handlesize(b->b_storage) >= b->b_size);
    require((*b->b_storage)[b->b_count] == 0);
}

std::string written(t_binbuf *b)
{
    t_handle h = sysmem_newhandle(0);
    t_ptr_size length = 0;
    require(binbuf_totext(b, h, &length) == 0);
    std::string text(*h, length);
    sysmem_freehandle(h);
    return text;
}

/* Cuts the middle third of the atoms, with the value bytes that belong to them. */
void cut_middle(t_binbuf *b)
{
    long from = b->b_count / 3;
    long to = 2 * b->b_count / 3;
    long typeindex = 0;
    long valueoffset = 0;
    long fromvalue = 0;
    t_atom a;
    while (typeindex < to && !binbuf_getatom(b, &typeindex, &valueoffset, &a))
        if (typeindex == from)
            fromvalue = valueoffset;
    if (from == 0)
        fromvalue = 0;
    binbuf_delete(b, from, to, fromvalue, valueoffset);
}

void round_trip_block(const std::string &text)
{
    t_atombuf *x = nullptr;
    std::string copy = text;
    char *p = copy.data();
    require(atombuf_text(&x, &p, static_cast<long>(copy.size())) == 0);
    t_handle h = sysmem_newhandle(0);
    t_ptr_size length = 0;
    require(atombuf_totext(x, h, &length) == 0);
    std::unique_ptr<t_atom[]> saved(new t_atom[x->a_argc + 1]);
    atombuf_save(x, saved.get(), x->a_argc);
    atombuf_set(x, 0, 0);
    sysmem_freehandle(h);
    atombuf_free(x);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_kernel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    /* A copy of exactly the text's size, so reads past it are caught. */
    const size_t length = size - 1;
    std::unique_ptr<char[]> bytes(new char[length + 1]);
    std::memcpy(bytes.get(), data + 1, length);
    bytes[length] = 0;
    long previous = cmdlex_setoldreadatom((mode & kLegacy) ? 1 : 0);
    t_binbuf *b = binbuf_new();
    char *text = bytes.get();
    short failed = (mode & kAddText) ? binbuf_addtext(b, &text, static_cast<long>(length))
                                     : binbuf_text(b, &text, static_cast<long>(length));
    require(failed == 0);
    require_consistent(b);
    if (mode & kDelete) {
        cut_middle(b);
        require_consistent(b);
    }
    const std::string out = written(b);
    t_binbuf *again = binbuf_new();
    std::string copy = out;
    char *p = copy.data();
    require(binbuf_text(again, &p, static_cast<long>(copy.size())) == 0);
    require_consistent(again);
    round_trip_block(out);
    freeobject(again);
    freeobject(b);
    cmdlex_setoldreadatom(previous);
    return 0;
}
