/*
 * The file dialogs: open, save and choose-folder, with their one-shot
 * settings (start folder, preselected save type, the dialog key) and
 * sticky ones (prompts, messages, the automatic extension).  The panels
 * themselves are the application's (the files hooks); without them, and
 * while dialogs are suppressed for automated tests, every dialog answers
 * "cancelled" at once.  The folder chosen under a dialog key is
 * remembered (dialogpaths.cpp).
 */
#include "vyl/internal/dialogs.h"

#include "vyl/internal/dialogpaths.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/sched.h"

#include <string>

namespace {

// Setters fill one process-wide Settings object; a dialog reads it, looks up the folder remembered
// for its key and passes both to a panel hook. saveasdialog_extended zeroes the start folder and
// the preselected type as it uses them, so they must be set before each such dialog, while the
// texts and switches stay until set again. saveas_dialog is a front end that builds a type list
// for saveasdialog_extended. A result of 0 means that something was chosen.
struct Settings {
    short save_start = 0;
    std::string open_prompt, open_message, save_prompt, save_message;
    long autoextension = 0;
    t_fourcc selected_type = 0;
    bool suppressed = false;
    bool set_to_file_path = true;
};

Settings &settings()
{
    static Settings s;
    return s;
}

const t_fourcc k_fold = vyl_fourcc("fold");

/* The stop key does nothing while a dialog is up. */
class NoCancel {
public:
    // What sched_ignorecancel returns is handed back by the destructor, so it is restored on
    // whichever path the dialog returns.
    NoCancel() : m_before(sched_ignorecancel(1)) {}
    ~NoCancel() { sched_ignorecancel(m_before); }

private:
    long m_before;
};

/* Takes the dialog key, which lasts for one dialog. */
t_fourcc take_key()
{
    t_fourcc key = dialog_getkey();
    dialog_setkey(0);
    return key;
}

short take(short &one_shot)
{
    short value = one_shot;
    one_shot = 0;
    return value;
}

} // namespace

void dialog_setsuppress(long on)
{
    settings().suppressed = on != 0;
}

long dialog_getsuppress(void)
{
    return settings().suppressed ? 1 : 0;
}

void open_promptset(const char *text)
{
    settings().open_prompt = text ? text : "";
}

void open_messageset(const char *text)
{
    settings().open_message = text ? text : "";
}

void saveas_promptset(const char *text)
{
    settings().save_prompt = text ? text : "";
}

void saveas_messageset(const char *text)
{
    settings().save_message = text ? text : "";
}

// With set_to_file_path off, a path is dropped unless force is nonzero; a path already stored then
// stays as it was.
void saveasdialog_pathset(short path, short force)
{
    if (force || settings().set_to_file_path)
        settings().save_start = path;
}

void dialog_setdlgtofilepath(long on)
{
    settings().set_to_file_path = on != 0;
}

long dialog_getdlgtofilepath(void)
{
    return settings().set_to_file_path ? 1 : 0;
}

void saveas_autoextension(char flag)
{
    settings().autoextension = flag;
}

void saveas_setselectedtype(t_fourcc type)
{
    settings().selected_type = type;
}

short open_dialog(char *name, short *path, t_fourcc *type, const t_fourcc *typelist, short numtypes)
{
    Settings &s = settings();
    if (s.suppressed)
        return 1;
    NoCancel no_cancel;
    t_fourcc key = take_key();
    short start = 0;
    if (key)
        fileutils_getdialogpath(key, &start);
    long answer = g_files_hooks.dialog_getfile ? g_files_hooks.dialog_getfile(name, path, type, typelist, numtypes,
                                                                           start, s.open_message.c_str(),
                                                                           s.open_prompt.c_str())
                                               : 1;
    // On a cancel the start folder is stored again with the cancelled flag: the next open dialog
    // under this key still starts there, but fileutils_saveprefs leaves the record out of the
    // file.
    if (key)
        fileutils_savedialogpath(key, answer == 0 ? *path : start, answer != 0);
    return answer == 0 ? 0 : 1;
}

short saveasdialog_extended(char *name, short *path, t_fourcc *type, const t_fourcc *typelist, short numtypes)
{
    Settings &s = settings();
    // Without a type list saveas_dialog supplies one of a single type and calls back here with a
    // count of 1, so the two do not recurse further.
    if (numtypes < 1)
        return saveas_dialog(name, path, nullptr);
    if (s.suppressed)
        return 1;
    NoCancel no_cancel;
    t_fourcc key = take_key();
    short start = take(s.save_start);
    t_fourcc selected = s.selected_type;
    s.selected_type = 0;
    // A preselected type wins. Otherwise the caller's variable is cleared, except when it is the
    // list's own first element, where a 0 would wipe out the first type on offer.
    if (type && selected)
        *type = selected;
    else if (type && type != typelist)
        *type = 0;
    // A copy, because the hook gets name as its output buffer and this string as the default name.
    std::string defaultname = name ? name : "";
    long answer = g_files_hooks.dialog_savefile
                      ? g_files_hooks.dialog_savefile(name, path, type, typelist, numtypes, start, defaultname.c_str(),
                                                      s.save_prompt.c_str(), s.save_message.c_str(), s.autoextension)
                      : 1;
    if (key)
        fileutils_savedialogpath(key, answer == 0 ? *path : 0, answer != 0);
    return static_cast<short>(answer);
}

short saveas_dialog(char *name, short *path, short *compact)
{
    t_fourcc types[2] = {vyl_fourcc("TEXT"), 0};
    short count = 1;
    t_fourcc type = types[0];
    if (compact) {
        types[0] = vyl_fourcc("vylb");
        types[1] = vyl_fourcc("TEXT");
        count = 2;
        type = *compact ? types[0] : types[1];
        // Without this the called function would find no selected type and clear type to 0 before
        // the panel opens.
        saveas_setselectedtype(type);
    }
    short answer = saveasdialog_extended(name, path, &type, types, count);
    // 2 is written for vylb and 0 for TEXT, while any nonzero value coming in preselects vylb.
    // After a cancel *compact keeps its value.
    if (answer == 0 && compact)
        *compact = type == vyl_fourcc("vylb") ? 2 : 0;
    return answer ? 1 : 0;
}

short getfolder(short *path)
{
    Settings &s = settings();
    if (s.suppressed)
        return 1;
    NoCancel no_cancel;
    short start = 0;
    fileutils_getdialogpath(k_fold, &start);
    long answer = g_files_hooks.dialog_choosefolder ? g_files_hooks.dialog_choosefolder(path, start) : 1;
    if (answer == 0)
        fileutils_savedialogpath(k_fold, *path, 0);
    return answer == 0 ? 0 : 1;
}
