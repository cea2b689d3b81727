/*
 * The first-run copy of the examples (full edition): the "Examples" folder
 * beside the Wuz root is copied into the product folder of Application
 * Support, and "examples_info.json" in the preferences folder records the
 * program version and the modification dates of the copy and of each of
 * its subfolders.  A later start copies again only when the record no
 * longer matches what is on disk, so a changed copy is replaced.
 */
#include "vyl/path_startup.h"

#include <cstdio>
#include <string>
#include <vector>

#include "path_internal.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/object.h"
#include "vyl/path_folder.h"
#include "vyl/internal/pathlist.h"
#include "vyl/preferences.h"
#include "vyl/internal/proxy.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/symbol.h"

namespace {

constexpr const char *kRecordFile = "examples_info.json";
constexpr const char *kExamples = "Examples";

std::string version_text()
{
    char text[16];
    std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(vylversion() & 0xffff));
    return text;
}

/* A folder's modification date as the record writes it; "" when unknown. */
std::string date_text(t_pathid folder)
{
    uint64_t date = 0;
    if (!folder || path_getmoddate(folder, &date) != 0)
        return "";
    char text[32];
    std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(date));
    return text;
}

struct Subfolder {
    std::string name;
    std::string date;
};

std::vector<Subfolder> subfolders(t_pathid folder)
{
    std::vector<Subfolder> found;
    t_folderstate *state = path_openfolder(folder);
    t_fileref ref;
    while (state && path_foldernextfileref(state, &ref, 0)) {
        t_pathid sub = 0;
        if ((ref.fr_flags & FILEREF_FOLDER) && path_getpath(folder, ref.fr_name->s_name, &sub) == 0)
            found.push_back({ref.fr_name->s_name, date_text(sub)});
    }
    path_closefolder(state);
    return found;
}

bool entry_is(t_dictionary *d, const char *key, const std::string &expected)
{
    const char *value = nullptr;
    return dictionary_getstring(d, gensym(key), &value) == KERNEL_ERR_NONE && value && expected == value;
}

/* The copy is current when the record matches the version, the copy's
   date and the date of every one of its subfolders (of which there must
   be at least one). */
bool copy_is_current(t_pathid destination, short prefs)
{
    t_dictionary *record = nullptr;
    if (!destination || dictionary_read(kRecordFile, prefs, &record) != KERNEL_ERR_NONE || !record)
        return false;
    t_object *contents = nullptr;
    bool current = entry_is(record, "version", version_text()) && entry_is(record, "signature", date_text(destination)) &&
                   dictionary_getdictionary(record, gensym("contents"), &contents) == KERNEL_ERR_NONE && contents;
    const std::vector<Subfolder> subs = current ? subfolders(destination) : std::vector<Subfolder>();
    current = current && !subs.empty();
    for (const Subfolder &sub : subs)
        current = current && entry_is(reinterpret_cast<t_dictionary *>(contents), sub.name.c_str(), sub.date);
    object_free(record);
    return current;
}

void write_record(t_pathid destination, short prefs)
{
    t_dictionary *contents = dictionary_new();
    for (const Subfolder &sub : subfolders(destination))
        dictionary_appendstring(contents, gensym(sub.name.c_str()), sub.date.c_str());
    t_dictionary *record = dictionary_new();
    dictionary_appendstring(record, gensym("version"), version_text().c_str());
    dictionary_appendstring(record, gensym("signature"), date_text(destination).c_str());
    dictionary_appenddictionary(record, gensym("contents"), reinterpret_cast<t_object *>(contents));
    dictionary_write(record, kRecordFile, prefs);
    object_free(record);
}

std::string parent_of(const std::string &posix)
{
    const size_t slash = posix.rfind('/');
    return slash == std::string::npos || slash == 0 ? "/" : posix.substr(0, slash);
}

} // namespace

extern "C" {

void path_copyexamples(void)
{
    if (!(g_vyl_target_flags & VYL_EDITION_FULL))
        return;
    const std::string wuz = vyl::files::support_folder();
    const t_pathid source = wuz.empty() ? 0 : vyl::files::folder_id(parent_of(wuz) + "/" + kExamples);
    const t_pathid product = path_appsupport_vylfolder();
    short prefs = 0;
    if (!source || !product || preferences_path("", 1, &prefs) != 0)
        return;
    t_pathid destination = 0;
    path_getpath(product, kExamples, &destination);
    if (copy_is_current(destination, prefs))
        return;
    if (destination)
        cocoa_utils_path_deletefolder(product, kExamples);
    destination = 0;
    if (cocoa_utils_path_copyfolder(source, product, kExamples, &destination, nullptr) != 0 || !destination)
        return;
    write_record(destination, prefs);
    path_build(path_listhead(PATHLIST_SEARCH), destination, 1);
}

} // extern "C"
