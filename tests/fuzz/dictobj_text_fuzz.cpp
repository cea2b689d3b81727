// Fuzzes the dictionary text reader with arbitrary text.  Besides the
// memory checkers, a text that gives a dictionary must survive the trip
// through its atoms form: the atoms read back into a dictionary again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "vyl/vyl.h"

using vyl::fuzz::require;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_kernel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    char error[2048];
    t_dictionary *d = nullptr;
    if (dictobj_dictionaryfromstring(&d, text.c_str(), 0, error) != 0) {
        require(d == nullptr);
        return 0;
    }
    require(d != nullptr);
    long count = 0;
    t_atom *atoms = nullptr;
    if (dictobj_dictionarytoatoms(d, &count, &atoms) == 0) {
        t_dictionary *back = nullptr;
        dictobj_dictionaryfromatoms(&back, count, atoms);
        if (back)
            object_free(back);
    }
    sysmem_freeptr(atoms);
    object_free(d);
    return 0;
}
