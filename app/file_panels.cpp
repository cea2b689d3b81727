/*
 * The file panels of the windowed application: the toolkit's modal file
 * chooser behind the files layer's open, save and folder dialogs.  The
 * chosen file's suffix gives its type; a save keeps the type the caller
 * preselected when the suffix names none.
 */
#include "file_panels.h"

#include <cstring>

#include <juce_gui_basics/juce_gui_basics.h>

#include "application.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"

namespace {

/* "*.vylpat;*.vylhelp" for the types' suffixes; every file without types. */
juce::String patterns(const uint32_t *typelist, short numtypes)
{
    juce::StringArray found;
    for (short k = 0; typelist && k < numtypes; ++k) {
        t_symbol *suffixes[FILEFORMAT_MAX_ROWS_PER_TYPE];
        long count = 0;
        fileformat_typetosuffix(typelist[k], suffixes, &count);
        for (long n = 0; n < count; ++n)
            found.addIfNotAlreadyThere("*" + juce::String::fromUTF8(suffixes[n]->s_name));
    }
    return found.isEmpty() ? juce::String("*") : found.joinIntoString(";");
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
    juce::File folder = folder_of(start);
    juce::File proposed = folder.getChildFile(juce::String::fromUTF8(defaultname ? defaultname : ""));
    juce::FileChooser chooser(title(prompt, "Save"), proposed, patterns(typelist, numtypes));
    if (!chooser.browseForFileToSave(true))
        return 1;
    juce::File chosen = chooser.getResult();
    if (autoextension && chosen.getFileExtension().isEmpty() && typelist && numtypes > 0) {
        t_symbol *suffix = nullptr;
        fileformat_typetofirstsuffix(type && *type ? *type : typelist[0], &suffix);
        if (suffix && suffix->s_name[0])
            chosen = chosen.withFileExtension(juce::String::fromUTF8(suffix->s_name));
    }
    if (!split(chosen, false, name, path))
        return 1;
    t_fourcc found = 0;
    fileformat_type(name, &found);
    if (type && found)
        *type = found;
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

void install_file_panels()
{
    g_files_hooks.dialog_getfile = open_panel;
    g_files_hooks.dialog_savefile = save_panel;
    g_files_hooks.dialog_choosefolder = folder_panel;
}

} // namespace vyl::app
