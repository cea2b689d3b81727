/*
 * The application object's reports of external objects: which classes of
 * the box registry were loaded from a folder or a collective ("externs"),
 * and which external files in the support folder are not the factory's
 * own ("reportnonfactoryexternals").
 */
#include <cstring>
#include <string>

#include "vyl/class.h"
#include "vyl/internal/external.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/memory.h"
#include "vyl/path_folder.h"
#include "vyl/path_startup.h"
#include "vyl/pathobject.h"
#include "vyl/translation.h"

#include "startup_internal.h"

namespace {

constexpr t_fourcc kFolder = ('f' << 24) | ('o' << 16) | ('l' << 8) | 'd';

/* A loaded class's line: its folder and name, or its name and that a
   collective brought it; empty for the application's own classes.
   Folders have negative ids, collectives' volumes positive ones. */
std::string external_line(t_class *c)
{
    const short path = class_getpath(c);
    const char *name = class_nameget(c)->s_name;
    if (path > 0)
        return std::string(name) + " (" + str_tr("installed from a collective") + ")";
    char folder[MAX_PATH_CHARS] = "";
    if (path == 0 || path_topathname(path, "", folder) != 0)
        return {};
    std::string line = folder;
    if (line.empty() || line.back() != '/')
        line += '/';
    return line + name;
}

void vylapp_externs(t_object *)
{
    post("%s", str_tr("Installed external objects"));
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    if (class_namespace_getclassnames(gensym("box"), &count, &names) != KERNEL_ERR_NONE)
        return;
    for (t_atom_long k = 0; k < count; ++k)
        if (t_class *c = class_getifloaded(gensym("box"), names[k])) {
            const std::string line = external_line(c);
            if (!line.empty())
                post(" %s", line.c_str());
        }
    sysmem_freeptr(names);
}

bool is_external_file(const char *name)
{
    const size_t n = std::strlen(name);
    return n > 4 && std::strcmp(name + n - 4, ".vyo") == 0;
}

} // namespace

void externals_report_nonfactory(short folder)
{
    t_folderstate *state = path_openfolder(folder);
    if (!state)
        return;
    char name[MAX_PATH_CHARS];
    t_fourcc type = 0;
    while (path_foldernextfile(state, &type, name, 0)) {
        if (is_external_file(name)) {
            t_symbol *factory = classfilename_getproperty_forfile(gensym(name), folder, gensym("wuzfactoryexternal"));
            if (factory != gensym("yes"))
                post("%s: non-factory external\n", name);
        } else if (type == kFolder) {
            t_pathid inner = 0;
            if (path_getpath(folder, name, &inner) == 0)
                externals_report_nonfactory(static_cast<short>(inner));
        }
    }
    path_closefolder(state);
}

namespace {

void vylapp_reportnonfactoryexternals(t_object *)
{
    if (const t_pathid support = path_getsupportpath())
        externals_report_nonfactory(static_cast<short>(support));
}

} // namespace

void vylapp_externalsclass(t_class *c)
{
    class_addmethod(c, as_method(vylapp_externs), "externs", 0);
    class_addmethod(c, as_method(vylapp_reportnonfactoryexternals), "reportnonfactoryexternals", 0);
}
