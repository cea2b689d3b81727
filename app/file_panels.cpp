/*
 * The file panels of the windowed application: the toolkit's modal file
 * chooser behind the files layer's open, save and folder dialogs.  The
 * types' suffixes are the choosers' wildcard filters; a save offers no
 * types for plain text, puts the type of the default name's suffix first,
 * and answers the chosen file's type when it is one offered.  The open
 * panel is a file browser of our own: it lists what the filters let
 * through, follows symbolic links to what they name, keeps packages
 * closed unless asked to show their contents, and lets several items be
 * chosen when asked.
 */
#include "file_panels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include <juce_gui_basics/juce_gui_basics.h>

#include "application.h"
#include "vyl/internal/appshell_hooks.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/interface_menus.h"
#include "vyl/internal/jdialog.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/translation.h"

namespace {

/* While a panel is open, cut, copy and paste of the Edit menu stay on for
   its text fields, whatever window is in front. */
class PanelEditing {
public:
    // The override lasts exactly as long as the object. Callers declare one right before a modal
    // loop, and an early return still switches the override off.
    PanelEditing()
    {
        interface_editmenuoverride_enable(1);
    }
    ~PanelEditing()
    {
        interface_editmenuoverride_enable(0);
    }
    // A copy would switch the override off when it ended, while the panel was still open.
    PanelEditing(const PanelEditing &) = delete;
    PanelEditing &operator=(const PanelEditing &) = delete;
};

// No patterns means no restriction. A null or empty type list, or types without a known suffix,
// give "*" and so list every file.
juce::String patterns(const uint32_t *typelist, short numtypes)
{
    const std::string found = vyl::app::cocoa_utils_typestopatterns(typelist, numtypes);
    return found.empty() ? juce::String("*") : juce::String::fromUTF8(found.c_str());
}

// Path 0 stands for no folder. The empty file it gives is not a directory, so start_folder goes on
// to its fallbacks.
juce::File folder_of(short path)
{
    return path ? VylApplication::getJuceFileFromVylPath(path, "") : juce::File();
}

/* The folder a panel starts in: the given one, else the user's documents
   (their home when there is no such folder). */
juce::File start_folder(short path)
{
    if (juce::File given = folder_of(path); given.isDirectory())
        return given;
    const juce::File documents = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    return documents.isDirectory() ? documents : juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}

// A null text and an empty one both give the fallback.
juce::String title(const char *text, const char *fallback)
{
    return juce::String::fromUTF8(text && *text ? text : fallback);
}

/* The folder and name of a chosen file; false when they cannot be had. */
bool split(const juce::File &file, bool must_exist, char *name, short *path)
{
    char found[MAX_PATH_CHARS] = "";
    t_pathid folder = 0;
    // The file keeps its path string itself and hands out a reference, so this raw pointer stays
    // valid for the whole function, the error message included.
    const char *full = file.getFullPathName().toRawUTF8();
    // A file to open must exist. A file to save may not exist yet, so its path goes through the
    // call for potential names.
    short err = must_exist ? path_frompathname(full, &folder, found) : path_frompotentialpathname(full, &folder, found);
    if (err != 0) {
        error("unable to use %s", full);
        return false;
    }
    // strncpy leaves no terminator when the text fills the space, so the last byte is set by hand.
    // The caller's buffer must hold MAX_PATH_CHARS. On failure neither name nor path has been
    // written.
    std::strncpy(name, found, MAX_PATH_CHARS - 1);
    name[MAX_PATH_CHARS - 1] = '\0';
    *path = folder;
    return true;
}

// Answers 0 with name, path and type filled in, or 1 when the person cancels, chooses nothing or
// picks a file that split cannot use. It passes no k_panel_several, and takes the first path of
// the answer.
long open_panel(char *name, short *path, uint32_t *type, const uint32_t *typelist, short numtypes, short start,
                const char *, const char *prompt)
{
    const auto chosen = vyl::app::cocoa_utils_do_openfiledialog(title(prompt, "Open").toRawUTF8(), start, typelist,
                                                                numtypes, vyl::app::k_panel_files);
    if (!chosen || chosen->empty() ||
        !split(juce::File(juce::String::fromUTF8(chosen->front().c_str())), true, name, path))
        return 1;
    // The type is worked out from the chosen name, not from typelist, and a caller that does not
    // want it may pass null.
    t_fourcc found = 0;
    fileformat_type(name, &found);
    if (type)
        *type = found;
    return 0;
}

// The comparison is case-sensitive: "Kit.vyo" is a package, "Kit.VYO" is an ordinary folder.
bool is_package(const std::filesystem::path &folder)
{
    return folder.extension() == ".vyo";
}

// Case is ignored here, so "Synth.AVYD" passes "*.avyd". An empty filter list matches nothing,
// which is why open_panel_shows handles that case before it calls this.
bool matches_a_filter(const std::string &name, const std::vector<std::string> &filters)
{
    const juce::String text = juce::String::fromUTF8(name.c_str());
    return std::any_of(filters.rbegin(), filters.rend(), [&](const std::string &filter) {
        return text.matchesWildcard(juce::String::fromUTF8(filter.c_str()), true);
    });
}

/* Lists what the panel's filters let through. */
class OpenPanelFilter : public juce::FileFilter {
public:
    explicit OpenPanelFilter(std::vector<std::string> filters) : juce::FileFilter({}), filters(std::move(filters)) {}
    // Files and folders take the same test, because open_panel_shows looks at the disk itself to
    // tell them apart.
    bool isFileSuitable(const juce::File &file) const override
    {
        return shows(file);
    }
    bool isDirectorySuitable(const juce::File &file) const override
    {
        return shows(file);
    }
    // The panel's switch writes this and shows reads it at each test, so a list already on screen
    // changes only after a refresh.
    bool packageContents = false;

private:
    bool shows(const juce::File &file) const
    {
        return vyl::app::open_panel_shows(file.getFullPathName().toStdString(), filters, packageContents);
    }
    std::vector<std::string> filters;
};

/* The toolkit's browser lists every folder; this one asks the filter. */
class OpenPanelBrowser : public juce::FileBrowserComponent {
public:
    // The filter is kept by reference here and by pointer in the base class, so it must outlive
    // the browser.
    OpenPanelBrowser(int flags, const juce::File &start, const OpenPanelFilter &filter)
        : juce::FileBrowserComponent(flags, start, &filter, nullptr), filter(filter)
    {}
    bool isDirectorySuitable(const juce::File &folder) const override
    {
        return filter.isDirectorySuitable(folder);
    }

private:
    const OpenPanelFilter &filter;
};

/* The open panel's content: the browser, the switch that opens packages
   when device files are listed, and the buttons. */
class OpenPanel : public juce::Component, private juce::FileBrowserListener {
public:
    // The filters are copied into the filter, not moved, because the body below still searches the
    // list.
    OpenPanel(const juce::File &start, long flags, std::vector<std::string> filters)
        : filter(filters), browser(browser_flags(flags), start, filter),
          packages(juce::String::fromUTF8(str_tr("Show Package Contents")))
    {
        addAndMakeVisible(browser);
        browser.addListener(this);
        // The switch appears only if device files are among the filters. With no filters at all it
        // is not needed, since open_panel_shows then lets packages through anyway.
        if (std::find(filters.begin(), filters.end(), "*.avyd") != filters.end()) {
            addAndMakeVisible(packages);
            packages.onClick = [this] {
                filter.packageContents = packages.getToggleState();
                // The visible list was filtered with the old setting and has to be read again.
                browser.refresh();
            };
        }
        for (juce::TextButton *button : {&open, &cancel})
            addAndMakeVisible(button);
        open.setButtonText(juce::String::fromUTF8(str_tr("Open")));
        cancel.setButtonText(juce::String::fromUTF8(str_tr("Cancel")));
        open.onClick = [this] { finish(1); };
        cancel.onClick = [this] { finish(0); };
        // Setting the size calls resized, which lays out the parts, so it comes after they have
        // been added.
        setSize(600, 440);
    }

    // Meant to be read after the modal loop, while the panel still exists. The result can be empty
    // if nothing is selected.
    std::vector<std::string> chosen() const
    {
        std::vector<std::string> paths;
        for (int k = 0; k < browser.getNumSelectedFiles(); ++k)
            paths.push_back(browser.getSelectedFile(k).getFullPathName().toStdString());
        return paths;
    }

    void resized() override
    {
        // Each removeFrom call cuts a strip off what is left, so the order sets the layout. At 600
        // by 440 the reduced area is 584 by 424; the 28-pixel row and the 8-pixel gap leave the
        // browser 584 by 388. Cancel sits at the right edge, with Open to its left.
        auto area = getLocalBounds().reduced(8);
        auto row = area.removeFromBottom(28);
        cancel.setBounds(row.removeFromRight(90));
        row.removeFromRight(8);
        open.setBounds(row.removeFromRight(90));
        packages.setBounds(row.removeFromLeft(240));
        area.removeFromBottom(8);
        browser.setBounds(area);
    }

private:
    // Translates the panel's own bits one by one into the toolkit's. The toolkit's browser expects
    // files, folders or both to be selectable, so flags should hold at least one of those two
    // bits.
    static int browser_flags(long flags)
    {
        int f = juce::FileBrowserComponent::openMode;
        if (flags & vyl::app::k_panel_files)
            f |= juce::FileBrowserComponent::canSelectFiles;
        if (flags & vyl::app::k_panel_folders)
            f |= juce::FileBrowserComponent::canSelectDirectories;
        if (flags & vyl::app::k_panel_several)
            f |= juce::FileBrowserComponent::canSelectMultipleItems;
        return f;
    }
    // The result becomes the value of runModal in cocoa_utils_do_openfiledialog, where 1 means
    // Open and anything else counts as cancelled.
    void finish(int result)
    {
        if (auto *window = findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState(result);
    }
    void selectionChanged() override {}
    void fileClicked(const juce::File &, const juce::MouseEvent &) override {}
    void fileDoubleClicked(const juce::File &file) override
    {
        // A double click on a folder moves the browser into it, so the panel has to stay open.
        if (!file.isDirectory())
            finish(1);
    }
    void browserRootChanged(const juce::File &) override {}

    // Members are built in this order and destroyed in reverse. The filter stands before the
    // browser, which refers to it for its whole life.
    OpenPanelFilter filter;
    OpenPanelBrowser browser;
    juce::ToggleButton packages;
    juce::TextButton open, cancel;
};

/* The browser's field for the file name: the one text field among its
   own parts. */
juce::TextEditor *name_field(juce::FileBrowserComponent &browser)
{
    // Only direct children are examined. The field belongs to the browser, and SavePanelBox copes
    // with a null answer.
    for (juce::Component *child : browser.getChildren())
        if (auto *field = dynamic_cast<juce::TextEditor *>(child))
            return field;
    return nullptr;
}

/* The save panel's window hands the keyboard it is given to the name
   field, its name selected, so a new name is typed straight away and
   Return saves; Escape cancels, as the open panel's does. */
class SavePanelBox : public juce::FileChooserDialogBox {
public:
    // The browser is borrowed and must outlive the box, as must the field found in it. The true
    // makes the box ask before it accepts the name of an existing file.
    SavePanelBox(const juce::String &heading, juce::FileBrowserComponent &browser)
        : juce::FileChooserDialogBox(heading, {}, browser, true,
                                     browser.findColour(juce::AlertWindow::backgroundColourId)),
          field(name_field(browser))
    {
        if (field)
            field->onEscapeKey = [this] { exitModalState(0); }; // the field takes the key itself
    }
    void focusGained(FocusChangeType) override
    {
        if (field)
            field->grabKeyboardFocus();
    }
    bool keyPressed(const juce::KeyPress &key) override
    {
        // Escape reaches the window when a part other than the name field has the keyboard. The
        // result 0 is what chosen_to_save reads as cancelled.
        if (key != juce::KeyPress::escapeKey)
            return juce::FileChooserDialogBox::keyPressed(key);
        exitModalState(0);
        return true;
    }

private:
    juce::TextEditor *field;
};

/* The file a person names in the save panel, or nothing when cancelled. */
std::optional<juce::File> chosen_to_save(const juce::String &heading, const juce::File &proposed,
                                         const juce::String &wildcards)
{
    // The filter, the browser and the box each refer to the one before, so this order of
    // declaration matters. The "*" for folders keeps them all visible, so the person can walk to
    // any place.
    const juce::WildcardFileFilter filter(wildcards, "*", {});
    juce::FileBrowserComponent browser(
        juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles, proposed, &filter, nullptr);
    SavePanelBox box(heading, browser);
    box.centreWithDefaultSize(nullptr);
    const PanelEditing editing;
    if (box.runModalLoop() == 0)
        return std::nullopt;
    // In save mode the browser builds this file from its current folder and the text in the name
    // field, so it need not exist.
    return browser.getSelectedFile(0);
}

// Answers 0 when a file was named, 1 when cancelled or unusable. A type pointer that is not null
// must hold a value on entry, because that value is passed on as the preselected type.
long save_panel(char *name, short *path, uint32_t *type, const uint32_t *typelist, short numtypes, short start,
                const char *defaultname, const char *prompt, const char *, long)
{
    const std::vector<uint32_t> offered = vyl::app::save_panel_types(typelist, numtypes, defaultname);
    // Without a default name this is the start folder itself, so the panel opens there and
    // proposes no name.
    const juce::File proposed =
        start_folder(start).getChildFile(juce::String::fromUTF8(defaultname ? defaultname : ""));
    std::optional<juce::File> chosen =
        chosen_to_save(title(prompt, "Save"), proposed, patterns(offered.data(), static_cast<short>(offered.size())));
    if (!chosen)
        return 1;
    // As a desktop's save panel does, a name typed without a suffix gets
    // the suffix of the first type offered.
    if (chosen->getFileExtension().isEmpty() && !offered.empty()) {
        // If the first offered type has the suffix ".b", "take" becomes "take.b", while "take.c"
        // stays as typed. A null or empty suffix leaves the name alone.
        t_symbol *suffix = nullptr;
        fileformat_typetofirstsuffix(offered.front(), &suffix);
        if (suffix && suffix->s_name[0])
            chosen = chosen->withFileExtension(juce::String::fromUTF8(suffix->s_name));
    }
    if (!split(*chosen, false, name, path))
        return 1;
    if (type)
        *type = vyl::app::saved_type(name, offered, typelist, numtypes, *type);
    return 0;
}

long folder_panel(short *path, short start)
{
    juce::FileChooser chooser("Choose Folder", start_folder(start));
    {
        // The inner block ends the Edit menu override as soon as the chooser closes, on both ways
        // out.
        const PanelEditing editing;
        if (!chooser.browseForDirectory())
            return 1;
    }
    char rest[MAX_PATH_CHARS] = "";
    // The slash at the end marks the whole path as a folder rather than a file in its parent, as
    // in chosen_items. The name part in rest is not used.
    juce::String folder = chooser.getResult().getFullPathName() + "/";
    t_pathid found = 0;
    if (path_frompathname(folder.toRawUTF8(), &found, rest) != 0)
        return 1;
    *path = found;
    return 0;
}

} // namespace

namespace vyl::app {

// Two types with the suffixes ".a" and ".b" give "*.a,*.b". A null list or a count of 0 gives an
// empty string, which patterns and open_panel_filters rely on.
std::string cocoa_utils_typestopatterns(const uint32_t *types, short count)
{
    std::string out;
    for (short k = 0; types && k < count; ++k) {
        t_symbol *suffixes[FILEFORMAT_MAX_ROWS_PER_TYPE];
        long found = 0;
        fileformat_typetosuffix(types[k], suffixes, &found);
        // Only the first found entries of suffixes have been filled in; the rest of the array is
        // uninitialised.
        for (long n = 0; n < found; ++n)
            out += (out.empty() ? "*" : ",*") + std::string(suffixes[n]->s_name);
    }
    return out;
}

std::vector<uint32_t> save_panel_types(const uint32_t *types, short count, const char *defaultname)
{
    const uint32_t text = vyl_fourcc("TEXT");
    // TEXT alone offers no types, but TEXT beside others stays in the list. A first type of 0 also
    // means there is nothing to offer.
    if (!types || count < 1 || types[0] == 0 || (count == 1 && types[0] == text))
        return {};
    std::vector<uint32_t> offered(types, types + count);
    const char *dot = defaultname ? std::strrchr(defaultname, '.') : nullptr;
    // The order matters only if there are at least two types and the name has a suffix to go by.
    if (!dot || offered.size() < 2)
        return offered;
    for (size_t k = 0; k < offered.size(); ++k) {
        t_symbol *first = nullptr;
        fileformat_typetofirstsuffix(offered[k], &first);
        // dot points at the dot itself, so "take.b" is compared as ".b", with case respected. Only
        // the first suffix of a type counts here.
        if (first && !std::strcmp(first->s_name, dot)) {
            // The two types trade places and the others stay put: A, B, C with C matching becomes
            // C, B, A. The front one matters later, as the suffix for a bare name and as the
            // fallback in saved_type.
            std::swap(offered[0], offered[k]);
            break;
        }
    }
    return offered;
}

uint32_t saved_type(const char *name, const std::vector<uint32_t> &offered, const uint32_t *types, short count,
                    uint32_t preselected)
{
    // With nothing offered, as for plain text, the caller's first type is the answer even when it
    // is 0; the preselected type serves only when there is no list.
    if (offered.empty())
        return types && count >= 1 ? types[0] : preselected;
    t_fourcc found = 0;
    fileformat_type(name, &found);
    // With A and B offered, a name recognised as B answers B, and a name of another type answers
    // A, the front one.
    return std::find(offered.begin(), offered.end(), found) != offered.end() ? found : offered.front();
}

std::vector<std::string> open_panel_filters(const uint32_t *types, short count)
{
    std::string text = cocoa_utils_typestopatterns(types, count);
    // With one separator left, "*.a,*.b" becomes "*.a;*.b" and splits into two filters. Empty
    // parts are dropped below, and an empty result lets everything show.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == ',' || c == ':'; }, ';');
    std::vector<std::string> filters;
    for (const juce::String &part : juce::StringArray::fromTokens(juce::String::fromUTF8(text.c_str()), ";", ""))
        if (const juce::String trimmed = part.trim(); trimmed.isNotEmpty())
            filters.push_back(trimmed.toStdString());
    return filters;
}

// The tests run from the name to the disk, and the first that applies decides. The error_code
// forms report a failed look at the disk without throwing, so an unreadable entry does not break
// the listing.
bool open_panel_shows(const std::string &path, const std::vector<std::string> &filters, bool package_contents)
{
    namespace fs = std::filesystem;
    if (filters.empty() || matches_a_filter(fs::path(path).filename().string(), filters))
        return true;
    std::error_code failed;
    // Links must be handled before the folder test, because is_directory follows them. A link
    // "latest" to "Synth.avyd" shows under "*.avyd" because its target's name matches.
    if (fs::is_symlink(path, failed)) {
        const fs::path target = fs::canonical(path, failed);
        if (failed)
            return false;
        return fs::is_directory(target, failed) || matches_a_filter(target.filename().string(), filters);
    }
    // A folder "Kit" is listed so that it can be entered; "Kit.vyo" is listed only while package
    // contents are shown.
    if (fs::is_directory(path, failed))
        return package_contents || !is_package(path);
    return false;
}

t_linklist *chosen_items(const std::vector<std::string> &paths)
{
    t_linklist *list = linklist_new();
    // The items are plain memory blocks from sysmem_newptrclear, not objects, and this flag tells
    // the list so.
    linklist_flags(list, OBJ_FLAG_MEMORY);
    for (const std::string &chosen : paths) {
        std::error_code failed;
        const bool folder = std::filesystem::is_directory(chosen, failed);
        char name[MAX_PATH_CHARS] = "";
        t_pathid path = 0;
        // An empty path is not a directory, so back() is not reached for it.
        const std::string full = folder && chosen.back() != '/' ? chosen + "/" : chosen;
        // A path that cannot be resolved is skipped and the rest go on, so the list can be shorter
        // than paths, or empty.
        if (path_frompathname(full.c_str(), &path, name) != 0)
            continue;
        /* A name the record cannot hold whole is left out: cut, it would
           name another file. */
        if (!folder && std::strlen(name) >= sizeof(t_jdialog_multi_selection::name))
            continue;
        // The block starts zeroed, so a folder's record keeps an empty name and is described by
        // its path and type alone.
        auto *item = static_cast<t_jdialog_multi_selection *>(
            static_cast<void *>(sysmem_newptrclear(sizeof(t_jdialog_multi_selection))));
        item->path = static_cast<int16_t>(path);
        if (folder) {
            item->type = vyl_fourcc("fold");
        } else {
            // The added 1 copies the terminator; the length check above has made sure that it
            // fits.
            std::memcpy(item->name, name, std::strlen(name) + 1);
            t_fourcc type = 0;
            fileformat_type(name, &type);
            item->type = type;
        }
        linklist_append(list, item);
    }
    // This comes after the last append, since the list is finished here.
    linklist_readonly(list, 1);
    return list;
}

// Nothing means cancelled, whereas an empty vector means Open was pressed with no item selected.
// The call blocks until the window closes.
std::optional<std::vector<std::string>> cocoa_utils_do_openfiledialog(const char *title, short folder,
                                                                      const uint32_t *types, short count, long flags)
{
    OpenPanel panel(start_folder(folder), flags, open_panel_filters(types, count));
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = juce::String::fromUTF8(title ? title : "");
    // The panel is a local that is read after the loop, so the window must not own or delete it.
    options.content.setNonOwned(&panel);
    options.escapeKeyTriggersCloseButton = true;
    options.resizable = true;
    const PanelEditing editing;
    if (options.runModal() != 1)
        return std::nullopt;
    return panel.chosen();
}

// On cancel the answer is 1 and the list stays null. On 0 the caller receives a new list, which
// may have no items.
long cocoa_utils_openmultiplefiledialog(const char *title, short folder, t_linklist **list, const uint32_t *types,
                                        short count, long flags)
{
    *list = nullptr;
    const auto chosen = cocoa_utils_do_openfiledialog(title, folder, types, count, flags);
    if (!chosen)
        return 1;
    *list = chosen_items(*chosen);
    return 0;
}

namespace {

/* The shell's several-files chooser: its choice bits are the panel's flags. */
long choose_several(t_linklist **list, short folder, long choose, const t_fourcc *types, long count)
{
    // The null title gives the window an empty one.
    return cocoa_utils_openmultiplefiledialog(nullptr, folder, list, types, static_cast<short>(count), choose);
}

} // namespace

// VylApplication::initialise calls this before the main start-up phase, so the panels are in place
// before any document opens. Both several-files hooks end in chosen_items and deliver the same
// kind of list.
void install_file_panels()
{
    g_jdialog_toolkit.choosemulti = choose_several;
    g_appshell_hooks.open_panel_multiple = cocoa_utils_openmultiplefiledialog;
    g_files_hooks.dialog_getfile = open_panel;
    g_files_hooks.dialog_savefile = save_panel;
    g_files_hooks.dialog_choosefolder = folder_panel;
}

} // namespace vyl::app
