// Fuzzes the zip class with arbitrary bytes as an archive, as a package
// archive from anywhere would be: listing the entries, reading each one,
// and the check that extraction makes first.  An archive the check refuses
// must leave the destination as it was when "unzip" is asked to extract it
// anyway; one it accepts is not extracted here, so a small input that
// expands to much cannot fill the disk.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/zip.h"
#include "vyl/mess.h"

namespace {

using vyl::fuzz::require;

struct Place {
    std::string archive, folder;
    void *zip = nullptr;
};

Place &place()
{
    static Place &p = *[] {
        auto *made = new Place;
        const std::string home = vyl::fuzz::start_in_temp_home("vyl-zip-fuzz");
        zip_initclass();
        made->archive = home + "/input.zip";
        made->folder = home + "/into";
        std::filesystem::create_directories(made->folder);
        made->zip = object_new_imp(_sym_(nobox), gensym("vylzlib"), nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr);
        require(made->zip != nullptr);
        return made;
    }();
    return p;
}

void *send(const char *selector, void *a, void *b = nullptr, void *c = nullptr, void *d = nullptr)
{
    return object_method_imp(place().zip, gensym(selector), a, b, c, d, nullptr, nullptr, nullptr, nullptr);
}

void read_every_entry(const char *archive)
{
    auto *list = static_cast<t_atomarray *>(send("getfilelist", const_cast<char *>(archive)));
    if (!list)
        return;
    long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(list, &count, &atoms);
    for (long i = 0; i < count; ++i) {
        require(atomisstring(atoms + i));
        const char *name = string_getptr(static_cast<t_string *>(atom_getobj(atoms + i)));
        char *data = nullptr;
        t_ptr_size size = 0;
        if (send("getfiledata", const_cast<char *>(archive), const_cast<char *>(name), &data, &size) == nullptr) {
            require(data != nullptr);
            sysmem_freeptr(data);
        }
    }
    object_free(list);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t length)
{
    Place &p = place();
    std::ofstream(p.archive, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(bytes), static_cast<std::streamsize>(length));
    read_every_entry(p.archive.c_str());
    if (zip_checkarchive(p.archive.c_str(), p.folder.c_str()) != 0) {
        send("unzip", const_cast<char *>(p.archive.c_str()), const_cast<char *>(p.folder.c_str()));
        require(std::filesystem::is_empty(p.folder));
    }
    return 0;
}
