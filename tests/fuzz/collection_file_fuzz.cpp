// Fuzzes the reading of collections with arbitrary bytes as a collection
// file and as a list file: what reads is listed by name, each name listed
// is found again by that name (container members by their paths), and the
// collection or list is written back and read again.  Whatever the bytes,
// nothing crashes and what was read survives its own round trip.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "vyl/internal/collection.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathobject.h"

namespace {

using vyl::fuzz::require;

std::string s_in, s_out;
short s_in_path = 0, s_out_path = 0;

short folder(const std::string &posix)
{
    t_pathid path = 0;
    char rest[MAX_PATH_CHARS];
    return path_frompathname(posix.c_str(), &path, rest) == 0 && !rest[0] ? short(path) : 0;
}

void as_collection()
{
    t_collection *x = collection_getnamedinvol(nullptr, s_in_path, gensym("F"));
    if (!x)
        return;
    object_free(collection_getcontents(x));
    const bool written = x->type == COLLECTION_FILELIST || x->type == COLLECTION_QUERY; // others are skipped
    if (written && collection_name_isvalid(x->name->s_name) && collection_write(x, s_out_path) == 0) {
        t_collection *back = collection_getnamedinvol(nullptr, s_out_path, x->name);
        require(back != nullptr && back->type == x->type);
        object_free(back);
    }
    object_free(x);
}

void as_list()
{
    t_object *list = nullptr;
    if (collectionlist_read("list.json", s_in_path, &list) != 0)
        return;
    auto *l = reinterpret_cast<t_collectionlist *>(list);
    const std::vector<t_symbol *> names = collectionlist_getnames(l);
    for (t_symbol *name : names)
        require(collectionlist_getnamed(l, name) != nullptr);
    if (collectionlist_write(l, "list.json", s_out_path) == 0) {
        t_object *again = nullptr;
        require(collectionlist_read("list.json", s_out_path, &again) == 0);
        require(collectionlist_getnames(reinterpret_cast<t_collectionlist *>(again)).size() == names.size());
        object_free(again);
    }
    object_free(list);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const std::string home = vyl::fuzz::start_in_temp_home("vyl-fuzz-collection");
    collection_initclass();
    s_in = home + "/in";
    s_out = home + "/out";
    std::filesystem::create_directories(s_in);
    std::filesystem::create_directories(s_out);
    s_in_path = folder(s_in);
    s_out_path = folder(s_out);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    for (const char *name : {"/F.vylcoll", "/list.json"})
        std::ofstream(s_in + name, std::ios::binary | std::ios::trunc) << bytes;
    as_collection();
    as_list();
    return 0;
}
