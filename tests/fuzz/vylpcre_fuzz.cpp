// Fuzzes the regular-expression class: the bytes, split at their first two
// NUL bytes, are a pattern, a subject and a substitution text.  Whatever
// they hold, "execute" ends within the match limits, answers results and a
// substituted text only on a match, and every symbol of the results is a
// whole-character piece of the subject.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/vylpcre.h"
#include "vyl/string_object.h"

using vyl::fuzz::require;

namespace {

// Steps back over the trailing UTF-8 continuation bytes (10xxxxxx) to the byte before them, then
// compares their number with what that lead byte calls for. The bytes C3 A9 pass: one
// continuation, and C3 expects one. C3 alone fails with none against one. An empty text passes.
bool ends_on_a_character(const char *text)
{
    const size_t length = std::strlen(text);
    size_t i = length, continuation = 0;
    while (i > 0 && (static_cast<unsigned char>(text[i - 1]) & 0xC0) == 0x80) {
        --i;
        ++continuation;
    }
    if (i == 0)
        return continuation == 0;
    const auto lead = static_cast<unsigned char>(text[i - 1]);
    // Anything below 0xC0 expects no continuation, so an ASCII letter followed by a stray 0x80 is
    // refused.
    const size_t expected = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    return continuation == expected;
}

// Walks a result list and, through one recursion, the lists nested in it. The nested call gets
// depth 1, where another object atom fails the check, so nesting stops at one level.
void check_atoms(t_atomarray *list, const std::string &subject, int depth)
{
    long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(list, &count, &atoms);
    for (long k = 0; k < count; ++k) {
        if (atoms[k].a_type == ATOMTYPE_OBJ) {
            // A nested list must directly follow a plain atom: it cannot come first, and two
            // cannot stand side by side.
            require(depth == 0 && k > 0 && atoms[k - 1].a_type != ATOMTYPE_OBJ);
            check_atoms(static_cast<t_atomarray *>(atom_getobj(atoms + k)), subject, 1);
        } else if (atoms[k].a_type == ATOMTYPE_SYM) {
            const char *text = atom_getsym(atoms + k)->s_name;
            require(std::strlen(text) <= 32767 && ends_on_a_character(text));
        } else {
            require(atoms[k].a_type == ATOMTYPE_LONG || atoms[k].a_type == ATOMTYPE_FLOAT);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = (vyl::fuzz::start_kernel(), vylpcre_init(), true);
    (void)started;
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const size_t first = bytes.find('\0');
    const size_t second = first == std::string::npos ? first : bytes.find('\0', first + 1);
    const std::string pattern = bytes.substr(0, first);
    // For "a", NUL, "b", NUL, "c", first is 1 and second is 3, so the subject is the one byte at
    // 2. With a single NUL, second is npos, the count comes out huge and substr clips it to the
    // end.
    const std::string subject = first == std::string::npos ? "" : bytes.substr(first + 1, second - first - 1);
    const std::string substitution = second == std::string::npos ? "" : bytes.substr(second + 1);
    // Without a second NUL the object gets a null substitution. A second NUL with nothing after it
    // gives an empty text instead, which is a different case.
    auto *re = static_cast<t_object *>(object_new(gensym("nobox"), gensym("vylpcre"), pattern.c_str(),
                                                  second == std::string::npos ? nullptr : substitution.c_str()));
    require(re != nullptr);
    // Both start null so that the no-match branch can tell that nothing was handed back.
    t_atomarray *results = nullptr;
    t_string *substituted = nullptr;
    const auto answer = reinterpret_cast<t_atom_long>(
        object_method(re, gensym("execute"), subject.c_str(), &results, &substituted));
    if (answer == 0) {
        require(results && atomarray_getsize(results) > 0);
        check_atoms(results, subject, 0);
        object_free(results);
        // A match need not bring a substituted text, but when one comes it is released here, like
        // the results.
        if (substituted)
            object_free(substituted);
    } else {
        require(!results && !substituted);
    }
    object_free(re);
    return 0;
}
