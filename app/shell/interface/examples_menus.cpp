/*
 * The Examples menu: the example patchers of the "Examples" folder, its
 * subfolders as submenus (but "lib", which holds what the examples use),
 * and the file behind each item, for opening it.
 */
#include <cstring>

#include "vyl/internal/interface_menus.h"
#include "vyl/internal/jmenu.h"

#include "vyl/hashtab.h"
#include "vyl/object.h"
#include "vyl/special_folders.h"
#include "vyl/symbol.h"

namespace {

constexpr t_fourcc kFolder = ('f' << 24) | ('o' << 16) | ('l' << 8) | 'd';
constexpr long kPatcherTypes = 1; // the patcher document types of the type lists

t_hashtab *s_examples = nullptr;

/* Looked up once per run; 0 when there is none. */
short examples_folder()
{
    static const short folder = static_cast<short>(path_examplesfolder());
    return folder;
}

} // namespace

long examples_filter(t_fourcc type, const char *name, short)
{
    if (type == kFolder)
        return std::strcmp(name, "lib") == 0 ? 1 : 0;
    for (const char *suffix : {".vylpat", ".vylhelp", ".avyd"})
        if (std::strstr(name, suffix))
            return 0;
    return 1;
}

void examples_enumerate(t_jmenu *menu, t_jcommand *command)
{
    const short folder = examples_folder();
    if (!folder)
        return;
    if (s_examples)
        object_free(s_examples);
    s_examples = hashtab_new(0);
    jmenu_clearcommands(menu, command);
    jmenu_enumerate_path_ext(menu, command, folder, JMENU_ENUMPATH_FOLDERS | JMENU_ENUMPATH_KEEPITEMS, examples_filter,
                             examples_filter, kPatcherTypes, s_examples, 0, gensym("examples"));
}

t_kernel_err examples_menufile(long id, char *name, short *path)
{
    return jmenu_enumerate_getfile(s_examples, id, nullptr, name, path, nullptr);
}

long examples_menufilebyname(t_symbol *file, char *name, short *path)
{
    return jmenu_enumerate_getfilebyname(s_examples, file, nullptr, name, path, nullptr);
}
