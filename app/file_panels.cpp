/*
 * The file panels of the windowed application: the toolkit's modal file
 * chooser behind the files layer's open, save and folder dialogs.  The
 * types' suffixes are the choosers' wildcard filters; a save offers no
 * types for plain text, puts the type of the default name's suffix first,
 * and answers the chosen file's type when it is one offered.
 */
#include "file_panels.h"

#include <algorithm>
#include <cstring>

#include <juce_gui_basics/juce_gui_basics.h>

#include "application.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"

namespace {

juce::String patterns(const uint32_t *typelist, short numtypes)
{
    const std::string found = vyl::app::cocoa_utils_typestopatterns(typelist, numtypes);
    return found.empty() ? juce::String("*") : juce::String::fromUTF8(found.c_str());
}

juce::File folder_of(short path)
{
    return path ? VylApplication::getJuceFileFromVylPath(path, "") : juce::File();
}

juce::String title(const char *text, const char *fallback)
{
    return juce::String::fromUTF8(text && *text ? text : fallback);
}

/* The folder and name of a chosen file; false when they cannot be had. */
bool split(const juce::File &file, bool must_exist, char *name, short *path)
{
    char found[MAX_PATH_CHARS] = "";
    t_pathid folder = 0;
    const char *full = file.getFullPathName().toRawUTF8();
    short err = must_exist ? path_frompathname(full, &folder, found) : path_frompotentialpathname(full, &folder, found);
    if (err != 0) {
        error("unable to use %s", full);
        return false;
    }
    std::strncpy(name, found, MAX_PATH_CHARS - 1);
    name[MAX_PATH_CHARS - 1] = '\0';
    *path = folder;
    return true;
}

long open_panel(char *name, short *path, uint32_t *type, const uint32_t *typelist, short numtypes, short start,
                const char *, const char *prompt)
{
    juce::FileChooser chooser(title(prompt, "Open"), folder_of(start), patterns(typelist, numtypes));
    if (!chooser.browseForFileToOpen() || !split(chooser.getResult(), true, name, path))
        return 1;
    t_fourcc found = 0;
    fileformat_type(name, &found);
    if (type)
        *type = found;
    return 0;
}

long save_panel(char *name, short *path, uint32_t *type, const uint32_t *typelist, short numtypes, short start,
                const char *defaultname, const char *prompt, const char *, long autoextension)
{
    const std::vector<uint32_t> offered = vyl::app::save_panel_types(typelist, numtypes, defaultname);
    juce::File folder = folder_of(start);
    juce::File proposed = folder.getChildFile(juce::String::fromUTF8(defaultname ? defaultname : ""));
    juce::FileChooser chooser(title(prompt, "Save"), proposed,
                              patterns(offered.data(), static_cast<short>(offered.size())));
    if (!chooser.browseForFileToSave(true))
        return 1;
    juce::File chosen = chooser.getResult();
    if (autoextension && chosen.getFileExtension().isEmpty() && !offered.empty()) {
        t_symbol *suffix = nullptr;
        fileformat_typetofirstsuffix(offered.front(), &suffix);
        if (suffix && suffix->s_name[0])
            chosen = chosen.withFileExtension(juce::String::fromUTF8(suffix->s_name));
    }
    if (!split(chosen, false, name, path))
        return 1;
    if (type)
        *type = vyl::app::saved_type(name, offered, typelist, numtypes, *type);
    return 0;
}

long folder_panel(short *path, short start)
{
    juce::FileChooser chooser("Choose Folder", folder_of(start));
    if (!chooser.browseForDirectory())
        return 1;
    char rest[MAX_PATH_CHARS] = "";
    juce::String folder = chooser.getResult().getFullPathName() + "/";
    t_pathid found = 0;
    if (path_frompathname(folder.toRawUTF8(), &found, rest) != 0)
        return 1;
    *path = found;
    return 0;
}

} // namespace

namespace vyl::app {

std::string cocoa_utils_typestopatterns(const uint32_t *types, short count)
{
    std::string out;
    for (short k = 0; types && k < count; ++k) {
        t_symbol *suffixes[FILEFORMAT_MAX_ROWS_PER_TYPE];
        long found = 0;
        fileformat_typetosuffix(types[k], suffixes, &found);
        for (long n = 0; n < found; ++n)
            out += (out.empty() ? "*" : ",*") + std::string(suffixes[n]->s_name);
    }
    return out;
}

std::vector<uint32_t> save_panel_types(const uint32_t *types, short count, const char *defaultname)
{
    const uint32_t text = vyl_fourcc("TEXT");
    if (!types || count < 1 || types[0] == 0 || (count == 1 && types[0] == text))
        return {};
    std::vector<uint32_t> offered(types, types + count);
    const char *dot = defaultname ? std::strrchr(defaultname, '.') : nullptr;
    if (!dot || offered.size() < 2)
        return offered;
    for (size_t k = 0; k < offered.size(); ++k) {
        t_symbol *first = nullptr;
        fileformat_typetofirstsuffix(offered[k], &first);
        if (first && !std::strcmp(first->s_name, dot)) {
            std::swap(offered[0], offered[k]);
            break;
        }
    }
    return offered;
}

uint32_t saved_type(const char *name, const std::vector<uint32_t> &offered, const uint32_t *types, short count,
                    uint32_t preselected)
{
    if (offered.empty())
        return types && count >= 1 ? types[0] : preselected;
    t_fourcc found = 0;
    fileformat_type(name, &found);
    return std::find(offered.begin(), offered.end(), found) != offered.end() ? found : offered.front();
}

void install_file_panels()
{
    g_files_hooks.dialog_getfile = open_panel;
    g_files_hooks.dialog_savefile = save_panel;
    g_files_hooks.dialog_choosefolder = folder_panel;
}

} // namespace vyl::app
