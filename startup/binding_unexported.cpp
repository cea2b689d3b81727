/*
 * The kernel functions the binding hands over although the application
 * does not export them under their names: plug-ins reach these only
 * through the binding library, so they are found here by name instead of
 * among the exports.
 */
#include <cstring>

#include "binding_names.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/dictobj_class.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/fileusage.h"
#include "vyl/internal/fontinfo.h"
#include "vyl/internal/fontpanel_client.h"
#include "vyl/internal/legacy_entries.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/schedule.h"
#include "vyl/internal/sysmenu.h"
#include "vyl/internal/xml.h"

namespace vyl::binding {
namespace {

// One row ties a lookup name to an entry address. The pointer carries no signature, so whoever
// receives it must cast it back to the function's exact type before calling.
struct Unexported {
    const char *name;
    void *function;
};

// F is deduced from the argument, so functions of differing signatures fit one table without a
// cast written in each row.
template <typename F> void *address(F *f)
{
    return reinterpret_cast<void *>(f);
}

// The compiler checks the function in a row but not its string: a misspelt name still builds, and
// its lookup then gives null. The casts are not constant expressions, so the rows may be filled
// during static initialization; look names up after that.
const Unexported kUnexported[] = {
    {"getbytes16", address(getbytes16)},
    {"freebytes16", address(freebytes16)},
    {"collective_load", address(collective_load)},
    {"fontinfo_reconvert", address(fontinfo_reconvert)},
    {"fontpanel_clientwindow_initclass", address(fontpanel_clientwindow_initclass)},
    {"wind_noworrymove", address(wind_noworrymove)},
    {"path_listcount", address(path_listcount)},
    {"path_makefromsymbol", address(path_makefromsymbol)},
    {"locatefile_pathlist", address(locatefile_pathlist)},
    {"pathname_fromfsref", address(pathname_fromfsref)},
    {"spawn_new", address(spawn_new)},
    {"spawn_kill", address(spawn_kill)},
    {"fileformat_ispkg", address(fileformat_ispkg)},
    {"fileusage_addfiletype", address(fileusage_addfiletype)},
    {"path_addsearchpath", address(path_addsearchpath)},
    {"sysmenu_setcmd", address(sysmenu_setcmd)},
    {"sysmenu_getreference", address(sysmenu_getreference)},
    {"xmltree_document_createprocessinginstruction", address(xmltree_document_createprocessinginstruction)},
    {"dictionary_read_yaml", address(dictionary_read_yaml)},
    {"dictionary_write_yaml", address(dictionary_write_yaml)},
    {"object_attr_setinvisible", address(object_attr_setinvisible)},
};

} // namespace

// The name must not be null, since strcmp reads it. Matching is exact and case-sensitive:
// "spawn_new" stops at the eleventh row, while "Spawn_new" passes every row and gives null.
void *unexported_function(const char *name)
{
    // The first match wins, so a second row with the same name would never be reached.
    for (const Unexported &u : kUnexported)
        if (std::strcmp(u.name, name) == 0)
            return u.function;
    return nullptr;
}

} // namespace vyl::binding
