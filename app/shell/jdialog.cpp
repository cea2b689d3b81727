/*
 * The dialogs of the shell.  The file choosers run the application's
 * panels (the files layer's hooks) and answer in their own terms; the
 * text question, the several-files chooser and the name-and-password
 * question run the windows the windowed application gives them.  While
 * dialogs are suppressed for automated tests, the single-file choosers
 * and the text question answer "nothing chosen" at once.
 */
#include "vyl/internal/jdialog.h"

#include <cstring>

#include "vyl/internal/dialogs.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/memory.h"

t_jdialog_toolkit g_jdialog_toolkit = {};

namespace {

constexpr t_fourcc k_fold = 0x666f6c64; // 'fold'

long ask_text(const char *prompt, const char *initial, char *answer, long size)
{
    char *result = nullptr;
    if (jdialog_showtext(prompt, initial, 0, &result) != 1 || !result)
        return 0;
    if (size > 0) {
        long n = static_cast<long>(std::strlen(result));
        if (n > size - 1)
            n = size - 1;
        while (n > 0 && (static_cast<unsigned char>(result[n]) & 0xC0) == 0x80)
            --n;
        std::memcpy(answer, result, static_cast<size_t>(n));
        answer[n] = '\0';
    }
    sysmem_freeptr(result);
    return 1;
}

long choose_multi(t_linklist **list, short folder, long choose, const t_fourcc *types, long count)
{
    if (list)
        *list = nullptr;
    if (!g_jdialog_toolkit.choosemulti || !list)
        return 1;
    if (g_jdialog_toolkit.choosemulti(list, folder, choose, types, count) != 0 || !*list) {
        *list = nullptr;
        return 1;
    }
    return 0;
}

} // namespace

long jdialog_showtext(const char *message, const char *text, long flags, char **result)
{
    if (dialog_getsuppress() || !g_jdialog_toolkit.textdialog)
        return 0;
    const long answer = g_jdialog_toolkit.textdialog(message, text, flags, result);
    return answer == 1 || answer == 2 ? answer : 0;
}

void jdialog_install_asktext(void)
{
    g_files_hooks.ask_text = ask_text;
}

long jdialog_getfile(char *name, short *path, t_fourcc *type, const t_fourcc *types, long count, short folder, long,
                     const char *title)
{
    if (dialog_getsuppress())
        return -1;
    if (!g_files_hooks.dialog_getfile)
        return 1;
    return g_files_hooks.dialog_getfile(name, path, type, types, static_cast<short>(count), folder, "", title) == 0 ? 0
                                                                                                                    : 1;
}

long jdialog_choosefolder(short *path, short folder)
{
    if (dialog_getsuppress())
        return -1;
    if (!g_files_hooks.dialog_choosefolder)
        return 1;
    return g_files_hooks.dialog_choosefolder(path, folder) == 0 ? 0 : 1;
}

long jdialog_savefile(char *name, short *path, t_fourcc *type, const t_fourcc *types, long count, short folder,
                      const char *defaultname)
{
    if (dialog_getsuppress() || !g_files_hooks.dialog_savefile)
        return -1;
    return g_files_hooks.dialog_savefile(name, path, type, types, static_cast<short>(count), folder, defaultname, "",
                                         "", 0) == 0
               ? 0
               : -1;
}

long jdialog_open_dialog_multi(t_linklist **list, short folder, const t_fourcc *types, long count)
{
    long choose = 0;
    if (count <= 0) {
        choose = JDIALOG_CHOOSE_FILES | JDIALOG_CHOOSE_MANY;
    } else {
        for (long i = 0; i < count; ++i)
            choose |= types && types[i] == k_fold ? JDIALOG_CHOOSE_FOLDERS : JDIALOG_CHOOSE_FILES;
    }
    return choose_multi(list, folder, choose, types, count);
}

long jdialog_choosefilesandfolders(t_linklist **list, short folder)
{
    return choose_multi(list, folder, JDIALOG_CHOOSE_FILES | JDIALOG_CHOOSE_FOLDERS | JDIALOG_CHOOSE_MANY, nullptr, 0);
}

long jdialog_getnameandpassword(char *name, char *password)
{
    return jdialog_getnameandpasswordandremember(name, password, nullptr);
}

long jdialog_getnameandpasswordandremember(char *name, char *password, char *remember)
{
    if (!name || !password || !g_jdialog_toolkit.nameandpassword)
        return 0;
    return g_jdialog_toolkit.nameandpassword(name, password, remember) == 1 ? 1 : 0;
}
