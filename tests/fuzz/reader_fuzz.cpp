// Fuzzes the message-text readers and text_toatoms with arbitrary bytes.
// The first byte picks the reader flags, and its two top bits repeat the rest
// past the token limit, so that small inputs reach the long-token paths
// (its bit 0x20 then picks the reader); the rest is the text.  Besides the
// memory checkers, every call must keep the reader's promises: each atom
// moves the position forward, the position stays inside the text, the
// token fits the buffer and only the atom types of message text come back
// (and string objects, which the string flag asks for and the caller owns).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "vyl/vyl.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/readatom.h"

namespace {

using vyl::fuzz::require;

constexpr long kRepeatBits = 0xC0;
constexpr long kLegacyBit = 0x20; /* ignored by the readers as a flag */
constexpr size_t kRepeatedLength = READATOM_BUFFER + 4096;

std::string input_text(const uint8_t *bytes, size_t length, bool repeat)
{
    std::string text(reinterpret_cast<const char *>(bytes), length);
    while (repeat && length > 0 && text.size() < kRepeatedLength)
        text.append(reinterpret_cast<const char *>(bytes), length);
    return text;
}

bool is_reader_type(short type)
{
    switch (type) {
    case ATOMTYPE_LONG:
    case ATOMTYPE_FLOAT:
    case ATOMTYPE_SYM:
    case ATOMTYPE_SEMI:
    case ATOMTYPE_COMMA:
    case ATOMTYPE_DOLLAR:
    case ATOMTYPE_DOLLSYM:
        return true;
    default:
        return false;
    }
}

using ReadFn = long (*)(char *, const char **, t_ptr_int *, t_ptr_int, t_atom *, long);

long read_legacy(char *buf, const char **text, t_ptr_int *pos, t_ptr_int length, t_atom *atom, long)
{
    return readatom_old(buf, text, pos, length, atom);
}

void read_through(ReadFn read, const char *text, size_t length, long flags)
{
    /* Exactly the buffer size the readers are promised, so that the
       address checker sees any byte written past it. */
    const std::unique_ptr<char[]> buf(new char[READATOM_BUFFER]);
    t_ptr_int pos = 0;
    t_atom atom;
    size_t atoms = 0;
    for (;;) {
        const t_ptr_int before = pos;
        const long got = read(buf.get(), &text, &pos, static_cast<t_ptr_int>(length), &atom, flags);
        require(pos >= before && pos <= static_cast<t_ptr_int>(length));
        require(std::strlen(buf.get()) <= READATOM_TOKEN_MAX);
        if (!got)
            break;
        require(pos > before);
        if (atom.a_type == ATOMTYPE_OBJ) {
            require((flags & READATOM_STRINGS) && object_classname(atom.a_w.w_obj) == gensym("string"));
            object_free(atom.a_w.w_obj);
        } else {
            require(is_reader_type(atom.a_type));
        }
        require(++atoms <= length);
    }
}

void convert_whole(const std::string &text)
{
    t_atom atoms[64];
    short count = -1;
    text_toatoms_sized(text.c_str(), &count, atoms, 64);
    require(count >= 0 && count <= 64);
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
    const long flags = data[0] & ~kRepeatBits;
    const bool repeat = (data[0] & kRepeatBits) == kRepeatBits;
    const std::string text = input_text(data + 1, size - 1, repeat);
    /* A copy of exactly the text's size, so reads past it are caught. */
    const std::unique_ptr<char[]> bytes(new char[text.size()]);
    std::memcpy(bytes.get(), text.data(), text.size());
    /* A repeated text is long and slow to trace: one reader reads it. */
    if (!repeat || !(flags & kLegacyBit))
        read_through(readatom_new_flags, bytes.get(), text.size(), flags);
    if (!repeat || (flags & kLegacyBit))
        read_through(read_legacy, bytes.get(), text.size(), 0);
    if (!repeat)
        convert_whole(text);
    return 0;
}
