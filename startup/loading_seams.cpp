/*
 * Where the class factory meets loaders that are not built yet: external
 * bundles (not loaded: one row, and the search goes on or ends as after a
 * failed load), patcher files (read through a reader the patcher-file
 * loader will replace; the tests install a stand-in), and the package
 * server's list (none known).
 */
#include "vyl/classfactory.h"

#include "vyl/memory.h"
#include "vyl/post.h"

namespace {

t_patcherfile_reader s_reader = nullptr;

} // namespace

short external_load(char *filename, short, t_symbol **)
{
    error("%s: externals are not loaded yet", filename ? filename : "(null)");
    return -1;
}

void *intload_type(char *name, short path, t_fourcc type, t_symbol *, short argc, t_atom *argv, short)
{
    if (g_vyl_memislow || !name || !s_reader)
        return nullptr;
    return s_reader(name, path, type, argc, argv);
}

void loader_setpatcherfilereader(t_patcherfile_reader reader)
{
    s_reader = reader;
}

struct dictionary *packages_getserverpackages(void)
{
    return nullptr;
}
