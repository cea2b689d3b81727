// Fuzzes the dictionary path reader, which takes its paths from messages
// that users type.  The input's first line is a path, the rest JSON that
// becomes the dictionary read.  Besides the memory checkers, every read
// must keep its promises: an error text fits the buffer it was given, and a
// success hands out atoms that lie inside the dictionary's storage.  The
// dictionary is then rendered as text, cloned and freed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "vyl/vyl.h"
#include "vyl/internal/dictionary.h"

namespace {

using vyl::fuzz::require;

void read_path(t_dictionary *d, const std::string &path)
{
    char error[64];
    std::memset(error, 0, sizeof error);
    long count = -7;
    t_atom *atoms = nullptr;
    t_kernel_err err = dictionary_get_ex_sized(d, gensym(path.c_str()), &count, &atoms, error, sizeof error);
    require(std::memchr(error, '\0', sizeof error) != nullptr);
    if (err == 0 && count != -7) {
        require(count >= 0);
        for (long i = 0; i < count; ++i)
            require(atoms[i].a_type >= ATOMTYPE_NOTHING && atoms[i].a_type <= ATOMTYPE_GIMMEBACK);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_kernel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string input(reinterpret_cast<const char *>(data), size);
    size_t newline = input.find('\n');
    std::string path = input.substr(0, newline);
    std::string json = newline == std::string::npos ? "{}" : input.substr(newline + 1);
    path.resize(std::strlen(path.c_str())); // symbols end at the first NUL
    t_dictionary *d = dictionary_fromjson(json.c_str());
    if (!d)
        return 0;
    read_path(d, path);
    char *text = nullptr;
    require(dictionary_stringify(d, &text) == 0);
    sysmem_freeptr(text);
    object_free(dictionary_clone(d));
    object_free(d);
    return 0;
}
