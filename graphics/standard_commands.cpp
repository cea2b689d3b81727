/*
 * The toolkit's standard command ids of the edit commands, which menus give
 * those commands' items so that text editors and other toolkit components
 * receive them as their own.  The values are the toolkit's, fixed here so
 * that headless builds, which have no window toolkit, give the same ids.
 */
#include <cstring>

#include "vyl/internal/jgraphics_util.h"

long jmenu_jucecommandid(t_symbol *name)
{
    struct Standard {
        const char *name;
        long id;
    };
    static const Standard kStandard[] = {{"cut", 0x1003},       {"copy", 0x1004}, {"paste", 0x1005},
                                         {"selectall", 0x1006}, {"undo", 0x1008}, {"redo", 0x1009}};
    if (!name)
        return 0;
    for (const Standard &s : kStandard)
        if (std::strcmp(s.name, name->s_name) == 0)
            return s.id;
    return 0;
}
