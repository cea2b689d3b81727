// Fuzzes the browser categories' row readers: arbitrary texts as the
// fields of a database row (name, tags, description, "_meta", "_text",
// paths, ...) handed to one category's owner as its base pass and its
// query pass would hand them, then the details of the result it makes.
// The first byte picks the owner, the second the number of fields; the
// rest is split at newlines into the fields.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "vyl/dictionary.h"
#include "vyl/internal/categoryowner.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

namespace {

const char *const kOwners[] = {"browser_objects", "browser_audio",  "browser_images",   "browser_video",
                               "browser_snippet", "browsezyvdsp",   "browsezyvqiv",     "browsezyvop_dsp",
                               "browsezyvop_qiv", "browsebrix",     "browseorvani",     "browser_plugin",
                               "browsecollections"};

void *as_arg(long n)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(n));
}

bool answers(t_object *owner, const char *selector)
{
    return zgetfn(owner, gensym(selector)) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_in_temp_home("vyl-category-rows-fuzz");
    browsercategories_initclass();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    t_object *owner = categoryowner_lookup(gensym(kOwners[data[0] % (sizeof kOwners / sizeof kOwners[0])]),
                                           gensym(data[1] & 0x80 ? "box" : ""));
    if (!owner)
        return 0;
    const long fields = 1 + data[1] % 8;
    std::vector<std::string> texts(static_cast<size_t>(fields));
    size_t f = 0;
    for (size_t i = 2; i < size; i++) {
        if (data[i] == '\n' && f + 1 < texts.size())
            ++f;
        else
            texts[f] += static_cast<char>(data[i]);
    }
    std::vector<char *> row;
    for (std::string &t : texts)
        row.push_back(t.data());
    // The base pass: every base query's rows, then the end of the pass.
    for (long index = 0; index < 3 && answers(owner, "baseresult"); index++)
        object_method(owner, gensym("baseresult"), as_arg(index), as_arg(0), as_arg(fields), row.data());
    if (answers(owner, "finalize"))
        object_method(owner, gensym("finalize"));
    // The query pass: the row filtered into a result, and its details.
    t_dictionary *extra = dictionary_new();
    dictionary_appendfloat(extra, gensym("minduration"), data[1] & 1 ? 0.0 : 10.0);
    dictionary_appendfloat(extra, gensym("maxduration"), data[1] & 2 ? 0.0 : 5000.0);
    char *display = nullptr;
    char skip = 0;
    t_dictionary *metadata = nullptr;
    t_symbol *kind = nullptr;
    if (answers(owner, "filter"))
        object_method(owner, gensym("filter"), as_arg(0), as_arg(fields), row.data(), extra, &display, &skip,
                      &metadata, &kind);
    if (!skip && answers(owner, "makedetails")) {
        t_dictionary *result = dictionary_new();
        dictionary_appendsym(result, gensym("filename"), gensym(row[0]));
        dictionary_appendsym(result, gensym("kind"), kind ? kind : gensym(""));
        dictionary_appendsym(result, gensym("displayname"), gensym(display ? display : row[0]));
        if (metadata) {
            dictionary_appenddictionary(result, gensym("metadata"), &metadata->d_ob);
            metadata = nullptr;
        }
        char *details = nullptr;
        char mustfree = 0;
        object_method(owner, gensym("makedetails"), result, &details, &mustfree);
        if (details && mustfree)
            sysmem_freeptr(details);
        object_free(result);
    }
    if (metadata)
        object_free(metadata);
    object_free(extra);
    return 0;
}
