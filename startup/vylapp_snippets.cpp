/*
 * "vylpat_to_vylsnip": turns the patchers of a chosen folder, and of its
 * subfolders, into snippets in a new folder on the desktop ("Converted
 * Snippets", or the first free "Converted Snippets N"), keeping the
 * folders' shape.  The chosen folder itself is left as it was.
 */
#include <cstdio>
#include <string>

#include "vyl/internal/fileformat.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/class.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/dialogs.h"
#include "vyl/path_folder.h"
#include "vyl/special_folders.h"

#include "startup_internal.h"

namespace {

constexpr t_fourcc kFolder = ('f' << 24) | ('o' << 16) | ('l' << 8) | 'd';
constexpr t_fourcc kJson = ('J' << 24) | ('S' << 16) | ('O' << 8) | 'N';

bool exists_in(short folder, const char *name)
{
    t_pathid found = 0;
    return path_getpath(folder, name, &found) == 0;
}

/* The destination on the desktop, under the first name not taken. */
short make_destination()
{
    const short desktop = static_cast<short>(path_desktopfolder());
    if (!desktop)
        return 0;
    std::string name = "Converted Snippets";
    for (int n = 1; exists_in(desktop, name.c_str()); ++n)
        name = "Converted Snippets " + std::to_string(n);
    t_pathid made = 0;
    return path_createfolder(desktop, name.c_str(), &made) == 0 ? static_cast<short>(made) : 0;
}

std::string snippet_name(const char *name)
{
    std::string base = name;
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0)
        base.resize(dot);
    return base + ".vylsnip";
}

/* The copy is opened as a patcher and saved back as a snippet. */
void convert_file(short from, const char *name, short to)
{
    const std::string snippet = snippet_name(name);
    if (path_copyfile(from, name, to, snippet.c_str()) != 0) {
        error("vylpat_to_vylsnip: %s: unable to copy", name);
        return;
    }
    char copy[MAX_PATH_CHARS];
    std::snprintf(copy, sizeof copy, "%s", snippet.c_str());
    t_object *patcher = fileload(copy, to);
    if (!patcher)
        return;
    object_method(patcher, gensym("vis"));
    jpatcher_saveto(patcher, nullptr, copy, to, 0);
    object_free(patcher);
}

void convert_folder(short from, short to)
{
    t_folderstate *state = path_openfolder(from);
    if (!state)
        return;
    char name[MAX_PATH_CHARS];
    t_fourcc type = 0;
    while (path_foldernextfile(state, &type, name, 0)) {
        if (type == kJson) {
            convert_file(from, name, to);
        } else if (type == kFolder) {
            t_pathid inner = 0, made = 0;
            if (path_getpath(from, name, &inner) == 0 && path_createfolder(to, name, &made) == 0)
                convert_folder(static_cast<short>(inner), static_cast<short>(made));
        }
    }
    path_closefolder(state);
}

void vylapp_vylpat_to_vylsnip(t_object *, t_symbol *, long, t_atom *)
{
    short chosen = 0;
    if (getfolder(&chosen) != 0)
        return;
    const short destination = make_destination();
    if (!destination) {
        error("vylpat_to_vylsnip: unable to make a folder on the desktop");
        return;
    }
    convert_folder(chosen, destination);
}

} // namespace

void vylapp_snippetsclass(t_class *c)
{
    class_addmethod(c, as_method(vylapp_vylpat_to_vylsnip), "vylpat_to_vylsnip", ATOMTYPE_GIMME, 0);
}
