// Fuzzes the reading of a crash-recovery log: the input is the log's JSON,
// read into an undo history the way a restore at launch reads it (without
// replaying it).  Besides the memory checkers: whatever the log holds, the
// history written out whole and read again holds the same commands with
// the same serial numbers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/types.h"
#include "vyl/internal/undo.h"
#include "vyl/vyl.h"

using vyl::fuzz::require;

namespace {

/* The serial numbers of the commands of both stacks of a history, as the
   history writes them whole. */
std::vector<t_atom_long> serials_of(t_undomanager *manager)
{
    std::vector<t_atom_long> serials;
    t_dictionary *d = dictionary_new();
    if (undomanager_appendtodictionary(manager, d, 1) == 0) {
        t_object *undo = nullptr;
        dictionary_getdictionary(d, gensym("undo"), &undo);
        for (const char *stack : {"undostack", "redostack"}) {
            t_object *array = nullptr;
            if (!undo || dictionary_getatomarray(reinterpret_cast<t_dictionary *>(undo), gensym(stack), &array) != 0)
                continue;
            long n = 0;
            t_atom *items = nullptr;
            atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &n, &items);
            for (long k = 0; k < n; ++k) {
                t_atom_long serial = 0;
                dictionary_getlong(static_cast<t_dictionary *>(atom_getobj(items + k)), gensym("serialnumber"),
                                   &serial);
                serials.push_back(serial);
            }
        }
    }
    object_free(d);
    return serials;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_kernel();
    scheduler_init();
    jpatcher_api_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    t_dictionary *log = dictionary_fromjson(text.c_str());
    if (!log)
        return 0;
    t_undomanager *read = undomanager_new(nullptr);
    require(read != nullptr);
    if (undomanager_fromdictionary(read, log) == 0) {
        t_dictionary *written = dictionary_new();
        undomanager_appendtodictionary(read, written, 1);
        t_undomanager *again = undomanager_new(nullptr);
        undomanager_fromdictionary(again, written);
        require(serials_of(again) == serials_of(read));
        object_free(again);
        object_free(written);
    }
    object_free(read);
    object_free(log);
    return 0;
}
