/*
 * Remembered dialog folders: one record per dialog key, in the order the
 * keys were first used, holding the folder last chosen and whether the
 * last dialog under the key was cancelled.  The records are read from the
 * text preference file at start-up (through the "setdialogpath" message of
 * the application object) and written back at shutdown.
 */
#include "vyl/internal/dialogpaths.h"

#include "vyl/path.h"
#include "vyl/pathobject.h"
#include "vyl/preferences.h"
#include "vyl/symbol.h"
#include "vyl/textpreferences.h"

#include <string>
#include <vector>

namespace {

constexpr const char *kDialogPathsFile = "vyldialogpaths.txt";

struct Record {
    t_fourcc key;
    short path;
    char cancelled;
};

std::vector<Record> s_records;
t_fourcc s_next_key = 0;

// The first four characters of a key, padded with blanks.
t_fourcc key_code(const char *text)
{
    t_fourcc code = 0;
    for (int i = 0; i < 4; ++i) {
        unsigned char c = (text && *text) ? static_cast<unsigned char>(*text++) : ' ';
        code = (code << 8) | c;
    }
    return code;
}

// A key's characters up to the first blank.
std::string key_text(t_fourcc code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        char c = static_cast<char>((code >> shift) & 0xFF);
        if (c == ' ' || c == '\0')
            break;
        text += c;
    }
    return text;
}

Record *find(t_fourcc key)
{
    for (Record &r : s_records)
        if (r.key == key)
            return &r;
    return nullptr;
}

} // namespace

void fileutils_init(void)
{
    s_records.clear();
    textpreferences_read(kDialogPathsFile, 0, 0);
}

void fileutils_setdialogpath(t_symbol **key, t_symbol **pathname)
{
    if (!key || !*key || !pathname || !*pathname)
        return;
    char filename[MAX_PATH_CHARS] = "";
    t_pathid path = 0;
    if (path_frompathname((*pathname)->s_name, &path, filename) != 0 || filename[0])
        return; // not a folder, or gone
    fileutils_savedialogpath(key_code((*key)->s_name), path, 0);
}

void fileutils_saveprefs(void)
{
    short folder = 0;
    if (preferences_path("", 1, &folder) != 0)
        return;
    void *doc = textpreferences_open();
    for (const Record &r : s_records) {
        char name[MAX_PATH_CHARS] = "";
        if (r.cancelled || !r.path || path_topathname(r.path, "", name) != 0)
            continue;
        textpreferences_add(doc, "sss", gensym("setdialogpath"), gensym(key_text(r.key).c_str()), gensym(name));
    }
    textpreferences_close(doc, kDialogPathsFile, folder);
}

void fileutils_savedialogpath(t_fourcc key, short path, char cancelled)
{
    if (Record *r = find(key)) {
        r->path = path;
        r->cancelled = cancelled;
        return;
    }
    s_records.push_back(Record{key, path, cancelled});
}

short fileutils_getdialogpath(t_fourcc key, short *path)
{
    Record *r = find(key);
    if (!r)
        return -1;
    if (path)
        *path = r->path;
    return 0;
}

void dialog_setkey(t_fourcc key)
{
    s_next_key = key;
}

t_fourcc dialog_getkey(void)
{
    return s_next_key;
}
