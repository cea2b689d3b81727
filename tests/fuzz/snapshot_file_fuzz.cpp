// Fuzzes what the snapshot layer reads from outside: the input's first
// byte chooses a ".vylsnap" file of the remaining bytes (read, its payload,
// list and fit asked for), a patcher document's saved "snapshot" (read into
// a client's list and built again), or the metadata a file database row
// hands the refresh of file snapshots.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "parameter_fuzz_setup.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/types.h"
#include "vyl/internal/vyldb.h"
#include "vyl/snapshot.h"

using vyl::fuzz::require;

namespace {

std::string s_folder;
t_pathid s_path = 0;
std::string s_meta; // the metadata the stand-in database answers
t_object *s_client = nullptr;

void client_searchdata(t_object *, t_symbol **, t_symbol **origin, t_symbol **type, t_symbol **)
{
    *origin = gensym("synth");
    *type = gensym("patcher");
}

long stand_in_search(t_dictionary *result, t_dictionary *)
{
    t_dictionary *row = dictionary_new();
    dictionary_appendsym(row, gensym("_filename"), gensym("Row.vylsnap"));
    dictionary_appendsym(row, gensym("_path"), gensym(s_folder.c_str()));
    dictionary_appendsym(row, gensym("_status"), gensym(""));
    dictionary_appendstring(row, gensym("_meta"), s_meta.c_str());
    t_atom a;
    atom_setobj(&a, row);
    t_atomarray *rows = atomarray_new(1, &a);
    atomarray_flags(rows, ATOMARRAY_FLAG_FREECHILDREN);
    dictionary_appendatomarray(result, gensym("results"), reinterpret_cast<t_object *>(rows));
    return 0;
}

t_object *new_client()
{
    static t_class *c = [] {
        t_class *made = class_new("snapfuzz_client", nullptr, nullptr, sizeof(t_object) + 16, nullptr, 0);
        class_addmethod(made, as_method(client_searchdata), "getsearchdata", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *x = static_cast<t_object *>(object_alloc(c));
    t_symbol *types[] = {gensym("patcher"), gensym("list")};
    require(snapshotlist_setup(x, gensym("snapshotlist"), gensym("snapfuzz_client"), 2, types, nullptr, 0) !=
            nullptr);
    return x;
}

t_object *list_of(t_object *client)
{
    return static_cast<t_object *>(object_method(client, gensym("snapshotlist")));
}

void read_file(const std::string &bytes)
{
    std::ofstream(s_folder + "/input.vylsnap", std::ios::binary) << bytes;
    t_object *r = snapshotreader_from_filename("input.vylsnap", s_path);
    if (!r)
        return;
    t_dictionary *d = nullptr;
    snapshotreader_getpayload(r, &d);
    if (d)
        object_free(d);
    d = nullptr;
    snapshotreader_getlist(r, &d);
    if (d)
        object_free(d);
    t_symbol *types[] = {gensym("patcher")};
    snapshotreader_fitstype(r, 1, types, 1);
    snapshotreader_getfileid(r);
    object_free(r);
}

void read_saved_list(const std::string &bytes)
{
    t_dictionary *d = dictionary_fromjson(bytes.c_str());
    if (!d)
        return;
    t_object *list = list_of(s_client);
    snapshotlist_readfrom_dictionary(list, d);
    t_dictionary *built = nullptr;
    if (snapshotlist_buildtodictionary(list, &built, nullptr) == 0 && built)
        object_free(built);
    object_free(d);
    snapshotlist_deleteallsnapshots(list);
}

void refresh_with(const std::string &bytes)
{
    s_meta = bytes;
    t_object *list = list_of(s_client);
    snapshotlist_forceupdatefilesnapshots(list);
    snapshotlist_deleteallsnapshots(list);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = [] {
        vyl::fuzz::start_parameters();
        char pattern[] = "/tmp/snapshot_file-XXXXXX";
        require(mkdtemp(pattern) != nullptr);
        s_folder = pattern;
        char rest[MAX_PATH_CHARS];
        require(path_frompathname(s_folder.c_str(), &s_path, rest) == 0);
        t_vyldb_hooks hooks = {};
        hooks.search = stand_in_search;
        vyldb_sethooks(&hooks);
        s_client = new_client();
        return true;
    }();
    (void)started;
    if (size < 1)
        return 0;
    const std::string bytes(reinterpret_cast<const char *>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        read_file(bytes);
        break;
    case 1:
        read_saved_list(bytes);
        break;
    default:
        refresh_with(bytes);
        break;
    }
    return 0;
}
