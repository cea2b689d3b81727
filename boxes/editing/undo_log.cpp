/*
 * The crash-recovery log: while a patcher has edits its file does not
 * hold, the commands between its saved and its current state are kept as
 * JSON in a file of the editor-logs folder, so that a launch after a crash
 * can read the file back and replay them.  Writes are coalesced through the
 * undo manager's queue element and go through a handle that replaces the
 * file only once every write succeeded, so a crash mid-write leaves the
 * previous log whole.  A log that cannot be read is set aside under
 * "<name>.bad" rather than overwritten by the next edit.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "controller_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jsonreader.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/sysfile.h"

namespace {

using namespace vyl::editing;

constexpr t_fourcc k_json_type = 0x4A534F4E; // 'JSON'
constexpr size_t k_name_capacity = sizeof(t_jpatchercontroller::c_logname);
constexpr const char *k_bad_suffix = ".bad";

bool recovery_off()
{
    t_symbol *mode = preferences_getsym("crashrecovery");
    return mode && std::strcmp(mode->s_name, "Never") == 0;
}

bool has_log(const t_jpatchercontroller *x)
{
    return x->c_logpath != 0 && x->c_logname[0] != '\0';
}

void notify_workspace(t_jpatchercontroller *x)
{
    if (x->c_patcher)
        object_method(x->c_patcher, gensym("notifyvylworkspacechange"));
}

std::string state_home()
{
    if (const char *state = std::getenv("XDG_STATE_HOME"); state && *state)
        return state;
    const char *home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/state";
}

/* "stack-2026-12-29_06-49-04.log", or with "[n]" before ".log" when a log
   of that name exists already. */
std::string free_log_name(t_pathid folder)
{
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char stem[64];
    std::snprintf(stem, sizeof stem, "stack-%d-%.2d-%.2d_%.2d-%.2d-%.2d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    std::string name = std::string(stem) + ".log";
    for (int n = 1; path_exists(folder, name.c_str()); ++n)
        name = std::string(stem) + "[" + std::to_string(n) + "].log";
    return name;
}

bool all_digits(const char *from, const char *to)
{
    if (from == to)
        return false;
    for (const char *c = from; c < to; ++c)
        if (*c < '0' || *c > '9')
            return false;
    return true;
}

/* Whether a name is one free_log_name makes: the name is later deleted, so
   nothing with a separator or a parent step may pass. */
bool is_log_name(const char *name)
{
    int year, month, day, hour, minute, second, used = 0;
    if (std::sscanf(name, "stack-%4d-%2d-%2d_%2d-%2d-%2d%n", &year, &month, &day, &hour, &minute, &second, &used) !=
            6 ||
        used != 25)
        return false;
    const char *rest = name + used;
    if (*rest == '[') {
        const char *close = std::strchr(rest, ']');
        if (!close || !all_digits(rest + 1, close))
            return false;
        rest = close + 1;
    }
    return std::strcmp(rest, ".log") == 0;
}

void write_text(t_jpatchercontroller *x, t_handle text)
{
    t_filehandle file = nullptr;
    if (path_createsysfile(x->c_logname, x->c_logpath, k_json_type, &file) != 0)
        return;
    sysfile_writetextfile(file, text, TEXT_LB_UNIX);
    sysfile_close(file);
}

/* The log's dictionary, or null when it cannot be opened, read or parsed. */
t_dictionary *read_log(t_jpatchercontroller *x, bool &opened)
{
    t_filehandle file = nullptr;
    opened = path_opensysfile(x->c_logname, x->c_logpath, &file, PATH_READ_PERM) == 0;
    if (!opened)
        return nullptr;
    t_handle text = sysmem_newhandle(0);
    t_kernel_err read = text ? sysfile_readtextfile(file, text, 0, TEXT_LB_UNIX | TEXT_NULL_TERMINATE) : -1;
    sysfile_close(file);
    t_dictionary *found = nullptr;
    if (read == 0 && *text) {
        t_jsonreader *reader = jsonreader_new();
        t_atom result;
        atom_setlong(&result, 0);
        if (reader && jsonreader_parse(reader, *text, &result) == 0 && atomisdictionary(&result))
            found = static_cast<t_dictionary *>(atom_getobj(&result));
        else
            json_freeatoms(1, &result);
        if (reader)
            object_free(reader);
    }
    if (text)
        sysmem_freehandle(text);
    return found;
}

/* Keeps an unreadable log's edits out of the way of the next write, which
   would replace it. */
void set_aside(t_jpatchercontroller *x)
{
    const std::string bad = std::string(x->c_logname) + k_bad_suffix;
    path_deletefile(bad.c_str(), x->c_logpath);
    path_renamefile(x->c_logname, x->c_logpath, bad.c_str());
}

/* Moves commands from the top of one stack to the other while `moves`
   says so, keeping the serial counter above every serial number seen. */
template <class Moves>
long shift(t_undomanager *m, t_linklist *from, t_linklist *to, Moves moves)
{
    long moved = 0;
    while (linklist_getsize(from) > 0) {
        auto *top = static_cast<t_undoable_command *>(linklist_getindex(from, 0));
        if (m->u_serial <= top->c_serialnumber)
            m->u_serial = top->c_serialnumber + 1;
        if (!moves(top->c_serialnumber))
            break;
        linklist_chuckindex(from, 0);
        linklist_insertindex(to, top, 0);
        ++moved;
    }
    return moved;
}

/* Edits undone past the save are first taken as done (the file holds
   them) and undone again; edits made since the save are replayed oldest
   first.  True when the empty undo stack now stands for a state before the
   saved one. */
bool replay(t_undomanager *m, t_atom_long saved)
{
    long undone = shift(m, m->u_redo, m->u_undo, [saved](t_atom_long serial) { return serial <= saved; });
    for (long k = 0; k < undone; ++k)
        undomanager_undo(m);
    long redone = shift(m, m->u_undo, m->u_redo, [saved](t_atom_long serial) { return serial > saved; });
    for (long k = 0; k < redone; ++k)
        undomanager_redo(m);
    if (undone == 0 || linklist_getsize(m->u_undo) > 0)
        return false;
    // The log holds nothing older, so the emptied stack stands for the
    // state just before the oldest undone edit: the patcher differs from
    // its file, and must say so.
    auto *oldest = static_cast<t_undoable_command *>(linklist_getindex(m->u_redo, 0));
    m->u_savedserialnumber = oldest->c_serialnumber - 1;
    return true;
}

} // namespace

t_pathid jpatchercontroller_geteditorlogspath(void)
{
    const std::string folder = state_home() + "/" + VYL_MAKER_FOLDER + "/" + path_uservylfoldername() + "/EditorLogs";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    t_pathid path = 0;
    char rest[MAX_PATH_CHARS] = "";
    return path_frompathname(folder.c_str(), &path, rest) == 0 && !rest[0] ? path : 0;
}

void jpatchercontroller_createlogfile(t_object *controller)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || has_log(x))
        return;
    t_pathid folder = jpatchercontroller_geteditorlogspath();
    if (!folder)
        return;
    const std::string name = free_log_name(folder);
    x->c_logpath = folder;
    std::snprintf(x->c_logname, k_name_capacity, "%s", name.c_str());
    t_filehandle file = nullptr;
    if (path_createsysfile(x->c_logname, folder, k_json_type, &file) != 0)
        return;
    if (sysfile_close(file) == 0)
        notify_workspace(x);
}

void jpatchercontroller_getlogfilepath(t_object *controller, t_pathid *path, char *name)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (path)
        *path = x ? x->c_logpath : 0;
    if (name)
        std::snprintf(name, k_name_capacity, "%s", x ? x->c_logname : "");
}

void jpatchercontroller_setlogfilename(t_object *controller, const char *name)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || !name || std::strlen(name) >= k_name_capacity || !is_log_name(name))
        return;
    t_pathid folder = jpatchercontroller_geteditorlogspath();
    if (!folder || !path_exists(folder, name))
        return;
    x->c_logpath = folder;
    std::snprintf(x->c_logname, k_name_capacity, "%s", name);
}

void jpatchercontroller_deletelogfile(t_object *controller, long notify)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || !has_log(x))
        return;
    path_deletefile(x->c_logname, x->c_logpath);
    x->c_logpath = 0;
    x->c_logname[0] = '\0';
    if (notify)
        notify_workspace(x);
}

void jpatchercontroller_writelogfile(t_object *controller)
{
    if (t_jpatchercontroller *x = as_controller(controller))
        undomanager_doupdatelogfile(x->c_undomanager);
}

void jpatchercontroller_restorependingchanges(t_object *controller)
{
    if (t_jpatchercontroller *x = as_controller(controller))
        undomanager_loadfromlogfile(x->c_undomanager);
}

void undomanager_doupdatelogfile(t_undomanager *m)
{
    t_jpatchercontroller *x = m ? as_controller(m->u_controller) : nullptr;
    if (!x || recovery_off())
        return;
    t_handle text = nullptr;
    if (log_text(m, &text) != 0) {
        jpatchercontroller_deletelogfile(&x->c_ob, 1);
        return;
    }
    jpatchercontroller_createlogfile(&x->c_ob);
    if (has_log(x) && text)
        write_text(x, text);
    if (text)
        sysmem_freehandle(text);
}

void undomanager_loadfromlogfile(t_undomanager *m)
{
    t_jpatchercontroller *x = m ? as_controller(m->u_controller) : nullptr;
    if (!x || recovery_off())
        return;
    m->u_loading = 1;
    const t_atom_long saved = jpatcher_getsavedserialnumber(x->c_patcher);
    bool before_save = false;
    if (has_log(x) && linklist_getsize(m->u_undo) == 0 && linklist_getsize(m->u_redo) == 0) {
        bool opened = false;
        t_dictionary *d = read_log(x, opened);
        if (d && undomanager_fromdictionary(m, d) == 0)
            before_save = replay(m, saved);
        else if (opened)
            set_aside(x);
        if (d)
            object_free(d);
    }
    if (!before_save && m->u_savedserialnumber == 0 && saved > 0)
        m->u_savedserialnumber = saved;
    // The next edit must lie past the saved state, or the log's filter,
    // which keeps only the commands between the two, would never write it.
    if (m->u_serial < m->u_savedserialnumber)
        m->u_serial = m->u_savedserialnumber;
    m->u_loading = 0;
}
