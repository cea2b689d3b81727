// Fuzzes the readers of translation files with arbitrary contents.  The
// first byte picks the reader (even: CSV text, odd: quoted pairs); the
// rest is the file's text.  A CSV file gives at most one entry per line,
// and every entry must be a symbol the table can hand back.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "translation_internal.h"
#include "fuzz_support.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/vyl.h"

using vyl::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool started = (vyl::fuzz::start_kernel(), true);
    (void)started;
    if (size < 1)
        return 0;
    std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    text.resize(std::strlen(text.c_str())); // the readers see a file's text up to its first zero byte
    t_hashtab *table = hashtab_new(0);
    hashtab_flags(table, OBJ_FLAG_DATA);
    if (data[0] % 2 == 0)
        translation_readcsv(text.c_str(), table);
    else
        translation_readpairs(text.c_str(), table);
    long count = 0;
    t_symbol **keys = nullptr;
    hashtab_getkeys(table, &count, &keys);
    if (data[0] % 2 == 0) {
        size_t lines = 1;
        for (char c : text)
            lines += c == '\n';
        require(static_cast<size_t>(count) <= lines);
    }
    for (long k = 0; k < count; ++k) {
        t_object *value = nullptr;
        require(hashtab_lookup(table, keys[k], &value) == 0 && value);
        require(reinterpret_cast<t_symbol *>(value)->s_name != nullptr);
    }
    sysmem_freeptr(keys);
    object_free(table);
    return 0;
}
