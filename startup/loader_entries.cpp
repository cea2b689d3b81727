/*
 * The roads by which a file reaches the low-level load: a file opened by
 * name and folder (fileload), a start-up file, a patcher file used as an
 * object with its arguments (intload), a file found by name along the
 * search path (nameload, stringload), and a file dropped on the
 * application or named on its command line (dropload), and a file chosen
 * in the Open command's dialog (menuload).  Each decides the file's type,
 * the arguments the file sees and the protected-load flag.
 */
#include <cstring>
#include <string>
#include <strings.h>

#include "loader_handoffs.h"
#include "loader_types.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/binbuf.h"
#include "vyl/dialogpaths.h"
#include "vyl/dialogs.h"
#include "vyl/internal/calendar.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/jwind.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/legacy_creator.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/internal/recent.h"
#include "vyl/internal/symbol.h"
#include "vyl/typelist.h"

using namespace vyl::loader;

namespace {

t_patcherfile_reader s_reader = nullptr;

constexpr size_t k_name_max = 512;

/* The file's type among the kinds of the mask; false when none fits. */
bool file_type(const char *name, short path, long mask, t_fourcc *type)
{
    t_typelist types;
    short count = 0;
    typelist_make(types, mask, &count);
    *type = 0;
    return fileformat_filetype(name, path, type, types, count, 1) && *type != 0;
}

/* Finds the named file along the search path among the kinds of the mask;
   `found` (room for MAX_PATH_CHARS) receives the file's own name. */
bool locate(const char *name, long mask, char *found, t_pathid *path, t_fourcc *type)
{
    std::strncpy(found, name, MAX_PATH_CHARS - 1);
    found[MAX_PATH_CHARS - 1] = '\0';
    t_typelist types;
    short count = 0;
    typelist_make(types, mask, &count);
    *path = 0;
    *type = 0;
    return locatefile_extended(found, path, type, types, count) == 0;
}

bool is_patcher_like(t_fourcc type)
{
    return type == k_json || type == k_text || type == k_snippet || type == k_binary;
}

bool is_collective(t_fourcc type)
{
    return type == k_collective || type == k_collective_old;
}

/* Holds the protected-load flag for one load of a file of the folder. */
struct Protected {
    explicit Protected(short path) { loader_setprotected(path > 0); }
    ~Protected() { loader_setprotected(0); }
    Protected(const Protected &) = delete;
    Protected &operator=(const Protected &) = delete;
};

void send_vis(t_object *x)
{
    if (x && zgetfn(x, gensym("vis")))
        object_method(x, gensym("vis"));
}

/* A help file's patcher says so before it is shown. */
void mark_helpfile(t_object *patcher, const char *name)
{
    char suffix[k_name_max] = {};
    fileformat_suffix(name, suffix);
    if (strcasecmp(suffix, ".vylhelp") == 0)
        object_attr_setchar(patcher, gensym("ishelpfile"), 1);
}

t_object *found_by_name(char *name, short path, t_fourcc type, short argc, t_atom *argv, short show, long unique)
{
    if (unique) {
        if (t_object *open = loader_findtoplevelwindow(name, path)) {
            if (show)
                object_method(open, gensym("front"));
            return open;
        }
    }
    if (is_patcher_like(type)) {
        loader_startrecursecheck();
        t_object *x = intload_type(name, path, long(type), nullptr, argc, argv, 0);
        if (show && x) {
            mark_helpfile(x, name);
            send_vis(x);
        }
        return x;
    }
    if (is_collective(type))
        loader_collective_open(name, path, type, argc, argv);
    return nullptr;
}

} // namespace

namespace {

struct ShownFile {
    t_symbol *filepath;
    t_object *patcher;
};

long shows_file(t_object *owner, void *arg, t_jwind *)
{
    auto *search = static_cast<ShownFile *>(arg);
    if (object_attr_getsym(owner, gensym("filepath")) != search->filepath)
        return 0;
    search->patcher = object_attr_getobj(owner, gensym("patcher"));
    return search->patcher ? 1 : 0;
}

} // namespace

t_object *loader_findtoplevelwindow(char *name, short path)
{
    // Windows give a file's path as its patcher does: the full path name
    // only for a folder with a negative id, else the name alone.
    char folder[MAX_PATH_CHARS] = "";
    std::string filepath = name ? name : "";
    if (path < 0 && path_topathname(path, "", folder) == 0)
        filepath = std::string(folder) + "/" + filepath;
    ShownFile search = {gensym(filepath.c_str()), nullptr};
    jwind_iterate(shows_file, &search);
    return search.patcher;
}

/* A patcher a top-level window shows already comes to the front instead
   of opening twice. */
t_object *onecopy_fileload(char *name, short path)
{
    t_object *patcher = loader_findtoplevelwindow(name, path);
    if (!patcher)
        patcher = fileload(name, path);
    if (patcher)
        object_method(patcher, gensym("vis"));
    return patcher;
}

t_object *fileload(char *name, short path)
{
    return fileload_type(name, path, 0);
}

t_object *fileload_type(char *name, short path, long type)
{
    t_atom placeholders[10];
    crosshatch(placeholders);
    return fileload_extended(name, path, type, 10, placeholders, nullptr);
}

t_object *fileload_unique(char *name, short path, long type, long unique)
{
    if (unique)
        if (t_object *open = loader_findtoplevelwindow(name, path))
            return open;
    return fileload_type(name, path, type);
}

t_object *fileload_extended(char *name, short path, long type, short argc, t_atom *argv, short *out)
{
    if (out)
        *out = 0;
    if (!name)
        return nullptr;
    char copy[k_name_max];
    std::strncpy(copy, name, sizeof copy - 1);
    copy[sizeof copy - 1] = '\0';
    t_fourcc found = t_fourcc(type);
    if (!found && !file_type(copy, path, TYPELIST_PATCHERS, &found))
        return nullptr;
    Protected flag(path);
    loader_startrecursecheck();
    return lowload_type(copy, path, long(found), argc, argv, 1);
}

t_object *primload_type(char *name, short path, long type)
{
    t_atom placeholders[10];
    crosshatch(placeholders);
    Protected flag(path);
    return lowload_type(name, path, type, 10, placeholders, 0);
}

long startupfile(char *name, short path, long type)
{
    t_symbol *comment = gensym("//");
    t_object *before = comment->s_thing;
    comment->s_thing = vylapp_get();
    t_object *x = primload_type(name, path, type);
    comment->s_thing = before;
    if (x && zgetfn(x, gensym("front")))
        object_method(x, gensym("front"));
    return x != nullptr;
}

t_object *intload(char *name, short path, t_symbol *s, short argc, t_atom *argv, short editorfallback)
{
    t_fourcc type = 0;
    if (!name || !file_type(name, path, TYPELIST_PATCHERS, &type))
        return nullptr;
    return intload_type(name, path, long(type), s, argc, argv, editorfallback);
}

void loader_setpatcherfilereader(t_patcherfile_reader reader)
{
    s_reader = reader;
}

t_object *intload_type(char *name, short path, long type, t_symbol *, short argc, t_atom *argv,
                       short editorfallback)
{
    if (s_reader)
        return name ? static_cast<t_object *>(s_reader(name, path, t_fourcc(type), argc, argv)) : nullptr;
    t_atom padded[BINBUF_PADDED_ARGS];
    short count = 0;
    argpad(argc, argv, &count, padded);
    return lowload_type(name, path, type, count, padded, editorfallback);
}

t_object *nameload(char *name, short argc, t_atom *argv, short show)
{
    return nameload_unique(name, argc, argv, show, 0);
}

t_object *nameload_unique(char *name, short argc, t_atom *argv, short show, long unique)
{
    char found[MAX_PATH_CHARS];
    t_pathid path = 0;
    t_fourcc type = 0;
    if (!name || !locate(name, TYPELIST_PATCHERS | TYPELIST_COLLECTIVES | TYPELIST_DEVICES | TYPELIST_SNIPPETS, found,
                         &path, &type))
        return nullptr;
    return found_by_name(found, path, type, argc, argv, show, unique);
}

t_object *stringload(char *name)
{
    return stringload_unique(name, 0);
}

t_object *stringload_unique(char *name, long unique)
{
    char found[MAX_PATH_CHARS];
    t_pathid path = 0;
    t_fourcc type = 0;
    if (!name || !locate(name, TYPELIST_PATCHERS, found, &path, &type))
        return nullptr;
    t_object *x = unique ? loader_findtoplevelwindow(found, path) : nullptr;
    if (!x)
        x = fileload_type(found, path, long(type));
    send_vis(x);
    return x;
}

void loader_record_opened(const char *name, short path, t_fourcc type, const char *kind)
{
    char full[MAX_PATH_CHARS] = "";
    if (!name || path_topathname(path, name, full) != 0)
        return;
    t_symbol *code = nullptr;
    fileformat_filetypetosym(type, &code);
    calendar_addevent(full, name, code, gensym(kind));
}

namespace {

/* What a dropped file came to: whether its type has a handler (what
   dropload answers) and whether it opened in what it opens in. */
struct Dropped {
    long handled = 0;
    bool opened = false;
};

Dropped drop_patcher(char *name, short path, t_fourcc type, t_object **made)
{
    const long windows_before = loader_textwindows_opened();
    t_object *x = fileload_unique(name, path, long(type), 1);
    send_vis(x);
    *made = x;
    if (x) {
        recent_add(name, path, type);
        loader_record_opened(name, path, type, "document");
    } else {
        opened_load(name, path, type);
    }
    // Plain text makes no patcher but opens in a text window.
    return {1, x || loader_textwindows_opened() != windows_before};
}

Dropped drop(char *name, short path, t_object **made)
{
    *made = nullptr;
    t_fourcc type = 0;
    if (!name || !file_type(name, path, 79, &type))
        return {};
    if (is_collective(type)) {
        t_atom placeholders[10];
        crosshatch(placeholders);
        *made = loader_collective_open(name, path, type, 10, placeholders);
        if (*made)
            recent_add(name, path, type);
        return {1, *made != nullptr};
    }
    if (type == k_external)
        return {1, loader_external_load(name, path) == 0};
    if (is_patcher_like(type) || type == k_device)
        return drop_patcher(name, path, type, made);
    if (type == k_lesson) {
        const bool shown = loader_lesson_open(name, path);
        recent_add(name, path, type);
        opened_load(name, path, type);
        return {0, shown};
    }
    if (type == k_project) {
        *made = loader_project_load(name, path);
        if (*made)
            loader_record_opened(name, path, type, "project");
        return {1, *made != nullptr};
    }
    opened_load(name, path, type);
    return {};
}

} // namespace

long dropload(char *name, short path)
{
    t_object *made = nullptr;
    return drop(name, path, &made).handled;
}

long dropload_extended(char *name, short path, t_object **opened)
{
    t_object *made = nullptr;
    Dropped dropped = drop(name, path, &made);
    if (opened)
        *opened = made;
    return dropped.opened ? 1 : 0;
}

/* The Open command.  Its dialog starts where the last one ended (the key
   'mopn'); the file opens as what its type says, what it became is shown,
   and the file joins the recent files. */
void menuload(void)
{
    const long kinds = TYPELIST_PATCHERS | TYPELIST_COLLECTIVES | TYPELIST_DEVICES | TYPELIST_SNIPPETS;
    t_typelist types;
    short count = 0;
    typelist_make(types, kinds, &count);
    char name[MAX_PATH_CHARS] = "";
    short path = 0;
    t_fourcc chosen = 0;
    dialog_setkey(vyl_fourcc("mopn"));
    if (open_dialog(name, &path, &chosen, types, count) != 0)
        return;
    t_fourcc type = 0;
    file_type(name, path, kinds, &type);
    t_object *x = nullptr;
    if (chosen == k_lesson) {
        loader_lesson_open(name, path);
    } else if (chosen == k_project) {
        if (loader_project_load(name, path))
            loader_record_opened(name, path, chosen, "project");
    } else if (is_collective(chosen)) {
        loader_collective_open(name, path, chosen, 0, nullptr);
    } else {
        t_atom placeholders[10];
        crosshatch(placeholders);
        x = fileload_extended(name, path, long(type), 10, placeholders, nullptr);
    }
    send_vis(x);
    recent_add(name, path, type ? type : chosen);
    if (x)
        loader_record_opened(name, path, type ? type : chosen, "document");
}
