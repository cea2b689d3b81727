// Fuzzes the object lookup files: the bytes are a package's lookup file,
// merged under the application's own, then every category of an
// accept-all filter is walked.  The application's entries must keep their
// categories whatever the package says, and every listed entry must have
// a name.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include "fuzz_support.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/objdata.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

using vyl::fuzz::require;

namespace {

std::string s_home;
t_pathid s_application = 0, s_package = 0;

// Stands in for the package search through the hook set in start(): asked for "interfaces" it
// lists the one package folder, and for other names it gives an empty list.
t_linklist *package_folders(const char *subname, long)
{
    t_linklist *list = linklist_new();
    // The items are path ids cast to pointers, not objects, so the list must treat them as plain
    // data.
    linklist_flags(list, OBJ_FLAG_DATA);
    if (std::strcmp(subname, "interfaces") == 0)
        linklist_append(list, reinterpret_cast<void *>(static_cast<intptr_t>(s_package)));
    return list;
}

// Makes the folder under the home with its parents, and returns its path id. mkdir results are
// ignored, since a parent may already exist; a folder that could not be made is caught by the
// require on the path lookup.
t_pathid folder(const std::string &relative, const char *contents = nullptr)
{
    const std::string path = s_home + "/" + relative;
    // Stops at each slash after the first character: for "pkg/interfaces" it makes "pkg" here, and
    // the leaf after the loop.
    for (size_t at = 0; (at = path.find('/', at + 1)) != std::string::npos;)
        mkdir(path.substr(0, at).c_str(), 0700);
    mkdir(path.c_str(), 0700);
    if (contents)
        std::ofstream(path + "/obj-qlookup.json") << contents;
    t_pathid id = 0;
    char rest[MAX_PATH_CHARS];
    require(path_frompathname(path.c_str(), &id, rest) == 0);
    return id;
}

// Runs once, on the first input. The home must be set before folder() builds paths from it.
bool start()
{
    s_home = vyl::fuzz::start_in_temp_home("vyl-object-lookup-fuzz");
    s_application = folder("interfaces", R"({"print": {"category": ["Basic"]}, "gate": {"category": ["Unlisted"]}})");
    s_package = folder("pkg/interfaces");
    g_files_hooks.packages_createsubpathlist = package_folders;
    return true;
}

long accept_all(void *, t_symbol *name, t_symbol *, t_atom_long, t_symbol *)
{
    require(name != nullptr);
    return 1;
}

// The hash table entry's value is the category record, whose objects are dictionaries. A category
// with no objects passes.
void *check_category(void *item, void *)
{
    auto *record = reinterpret_cast<t_objdata_category *>(static_cast<t_hashtab_entry *>(item)->value);
    require(record->name && record->name->s_name[0]);
    for (t_atom_long i = 0; i < linklist_getsize(record->objects); ++i) {
        t_symbol *name = nullptr;
        require(dictionary_getsym(static_cast<t_dictionary *>(linklist_getindex(record->objects, i)),
                                  gensym("name"), &name) == 0 &&
                name);
    }
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = start();
    (void)started;
    // The temporary stream truncates the last input's file and closes at the end of this
    // statement, so the bytes are written before the lookup is read.
    std::ofstream(s_home + "/pkg/interfaces/obj-qlookup.json", std::ios::binary)
        .write(reinterpret_cast<const char *>(data), std::streamsize(size));
    require(objdata_init_from(s_application) == 0);
    // This pair comes from the application file written in start().
    require(objdata_ismemberofcategory(gensym("print"), gensym("Basic")));
    t_hashtab *all = objdata_performfilter(accept_all, nullptr, OBJDATA_FLAG_ROLE, 0, nullptr);
    require(all != nullptr);
    hashtab_funall_sorted(all, as_method(check_category), nullptr, objdata_categoryname_sort);
    object_free(all);
    objdata_clear();
    return 0;
}
