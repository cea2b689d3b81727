/*
 * Patcher templates: finding a template in the template folders, applying
 * a template document's patcher attributes to a patcher, the names the
 * "default_template" preference offers, the default template of each
 * class namespace, saving a patcher as a template in the user's
 * "Templates" folder and making a patcher from the default template.
 */
#include "vyl/internal/templates.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "package_files.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/post.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/sysfile.h"
#include "vyl/internal/syslog.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"

namespace {

// Joined to a bare template name and searched for as a substring in file_name_of, so "lead"
// becomes "lead.vylpat" while "lead.vylpat" stays as it is.
constexpr char k_suffix[] = ".vylpat";

/* The patcher attributes a template always hands on. */
const char *const k_copied[] = {"defrect",
                                "locked_bgcolor",
                                "editing_bgcolor",
                                "bglocked",
                                "openinpresentation",
                                "default_fontsize",
                                "default_fontface",
                                "default_fontname",
                                "gridonopen",
                                "gridsize",
                                "gridsnaponopen",
                                "statusbarvisible",
                                "toolbarvisible",
                                "lefttoolbarpinned",
                                "toptoolbarpinned",
                                "righttoolbarpinned",
                                "bottomtoolbarpinned",
                                "toolbars_unpinned_last_save",
                                "tallnewobj",
                                "boxanimatetime",
                                "enablehscroll",
                                "enablevscroll",
                                "devicewidth",
                                "style",
                                "showrootpatcherontab",
                                "objectsnaponopen",
                                "subpatcher_template",
                                "default_bgcolor",
                                "rect"};

/* Keys saved under another name than the attribute they set. */
const std::pair<const char *, const char *> k_renamed[] = {{"default_bgcolor", "bgcolor"},
                                                           {"bgcolor", "locked_bgcolor"},
                                                           {"default_fontname", "fontname"},
                                                           {"default_fontface", "fontface"},
                                                           {"default_fontsize", "fontsize"}};

// Default template name by class namespace. Symbols are compared by pointer here and throughout,
// which works because gensym gives one symbol for one text.
std::map<t_symbol *, t_symbol *> &default_names()
{
    // Made on the first call and not deleted, so no static destructor runs at exit and a late call
    // still finds a valid table.
    static auto *table = new std::map<t_symbol *, t_symbol *>;
    return *table;
}

std::vector<short> template_folders()
{
    std::vector<short> folders;
    if (t_linklist *list = packages_createsubpathlist("templates", 0)) {
        // The list carries folder ids in its pointer slots, not objects, so each item is cast back
        // to a short.
        for (t_atom_long k = 0; k < linklist_getsize(list); ++k)
            folders.push_back(static_cast<short>(reinterpret_cast<intptr_t>(linklist_getindex(list, k))));
        object_free(list);
    }
    // Empty when there is no list; the loops in templates_find and templates_getfilenames then
    // simply find nothing.
    return folders;
}

/* The template's file name: the name, ".vylpat" added unless it holds it. */
std::string file_name_of(t_symbol *name)
{
    std::string file = name->s_name;
    return file.find(k_suffix) == std::string::npos ? file + k_suffix : file;
}

/* A name that keeps the file inside its folder: no "/", no leading ".". */
bool stays_in_folder(const std::string &file)
{
    return !file.empty() && file[0] != '.' && file.find('/') == std::string::npos;
}

// A key passes in one of three ways: it is in k_copied, the patcher has it as an attribute whose
// own "save" attribute is set, or it is a style attribute or contains "bgfillcolor". Other keys of
// the document are ignored.
bool is_copied(t_object *patcher, t_symbol *key)
{
    for (const char *name : k_copied)
        if (key == gensym(name))
            return true;
    // The attribute is looked up first, so "save" is asked only of an attribute the patcher has.
    if (object_attr_get(patcher, key) && object_attr_attr_getlong(patcher, key, gensym("save")))
        return true;
    return object_attr_isstyleattr(patcher, key) || std::strstr(key->s_name, "bgfillcolor");
}

t_symbol *attribute_for(t_symbol *key)
{
    // One pass with a return at the first match, so renames don't chain: "default_bgcolor" becomes
    // "bgcolor" and is not carried on to "locked_bgcolor", while a stored "bgcolor" does become
    // "locked_bgcolor".
    for (const auto &pair : k_renamed)
        if (key == gensym(pair.first))
            return gensym(pair.second);
    return key;
}

/* The grid flags of a template open the grid only for the stored 2. */
void apply_grid_flag(t_object *patcher, t_dictionary *d, t_symbol *key)
{
    // Starts at 0 so that a value that can't be read leaves the flag off. A stored 1 gives 0 and a
    // stored 2 gives 1.
    t_atom_long stored = 0;
    dictionary_getlong(d, key, &stored);
    object_attr_setchar(patcher, key, stored == 2 ? 1 : 0);
}

// Used both to build the list of names and to recognise the choice in templates_setdefaultname, so
// the two agree in whatever language the text is translated to.
t_symbol *none_name()
{
    return gensym_tr("<none>");
}

} // namespace

// Answers 0 with the file name, and the folder if asked for, or -1 with both outputs left as they
// were. The name may come with or without the suffix.
t_atom_long templates_find(t_symbol *name, char *filename, long size, short *folder)
{
    if (!name || !filename || size <= 0)
        return -1;
    std::string file = file_name_of(name);
    // A file name as long as the buffer is refused too, since the terminator needs a place: a
    // buffer of 2048 takes at most 2047 characters.
    if (!stays_in_folder(file) || static_cast<long>(file.size()) >= size)
        return -1;
    // The first folder that has the file wins, in the order of the list, so a template there hides
    // one of the same name further on.
    for (short candidate : template_folders()) {
        t_path_fileinfo info{};
        if (path_fileinfo(file.c_str(), candidate, &info) != 0)
            continue;
        std::snprintf(filename, static_cast<size_t>(size), "%s", file.c_str());
        if (folder)
            *folder = candidate;
        return 0;
    }
    return -1;
}

// Works on the "patcher" dictionary inside the document, not on the document's top level. A
// document without one changes nothing.
void templates_applyattributesfrompatcherdictionary(t_object *patcher, t_dictionary *document)
{
    t_object *inner = nullptr;
    if (!patcher || !document || dictionary_getdictionary(document, _sym_(patcher), &inner) != KERNEL_ERR_NONE ||
        !inner)
        return;
    auto *d = reinterpret_cast<t_dictionary *>(inner);
    long count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys(d, &count, &keys) != KERNEL_ERR_NONE)
        return;
    for (long k = 0; k < count; ++k) {
        t_symbol *key = keys[k];
        if (!is_copied(patcher, key))
            continue;
        // The grid flags can't take the general path, which would hand over the stored number as
        // it is; apply_grid_flag turns it into 0 or 1 first.
        if (key == gensym("gridonopen") || key == gensym("gridsnaponopen"))
            apply_grid_flag(patcher, d, key);
        else
            dictionary_getattribute(d, key, attribute_for(key), patcher);
    }
    if (keys)
        dictionary_freekeys(d, count, keys);
}

// Finds, reads and applies a template by name. The answer 0 says that the document was read, not
// that some attribute changed.
t_atom_long templates_applyattributes(t_object *patcher, t_symbol *name)
{
    char file[2048];
    short folder = 0;
    if (!patcher || templates_find(name, file, sizeof file, &folder) != 0)
        return -1;
    t_dictionary *document = nullptr;
    if (dictionary_read(file, folder, &document) != KERNEL_ERR_NONE || !document)
        return -1;
    templates_applyattributesfrompatcherdictionary(patcher, document);
    // The document was read for this call alone and is freed once its values are on the patcher.
    object_free(document);
    return 0;
}

void templates_getfilenames(long *count, t_symbol ***names)
{
    std::vector<t_symbol *> found;
    for (short folder : template_folders()) {
        t_folderstate *state = path_openfolder(folder);
        char file[2048];
        t_fourcc type = 0;
        while (state && path_foldernextfile(state, &type, file, 0))
            if (vyl::patcher::is_patcher_file_type(type)) {
                cocoa_utils_outputdebugstring(("appending file " + std::string(file) + "\n").c_str());
                // The stem is interned as a symbol, so it outlives the file buffer, which the next
                // entry overwrites.
                found.push_back(gensym(vyl::patcher::file_stem(file).c_str()));
            }
        if (state)
            path_closefolder(state);
    }
    *count = 0;
    *names = nullptr;
    if (found.empty())
        return;
    // strcmp orders by bytes, so capitals come before small letters: "Zoom" sorts ahead of
    // "alpha".
    std::sort(found.begin(), found.end(),
              [](t_symbol *a, t_symbol *b) { return std::strcmp(a->s_name, b->s_name) < 0; });
    // Put in after the sort, or it would land among the names according to its first character.
    found.insert(found.begin(), none_name());
    *names = reinterpret_cast<t_symbol **>(sysmem_newptr(static_cast<long>(found.size() * sizeof(t_symbol *))));
    // The count is still 0 at this point, so a failed allocation reads as an empty list.
    if (!*names)
        return;
    for (size_t k = 0; k < found.size(); ++k) {
        (*names)[k] = found[k];
        char line[2100];
        std::snprintf(line, sizeof line, "name %ld is %s\n", static_cast<long>(k), found[k]->s_name);
        cocoa_utils_outputdebugstring(line);
    }
    *count = static_cast<long>(found.size());
}

// A null namespace means `box`. The `nothing` symbol stands for no default, whether none was ever
// set or it was cleared.
t_symbol *templates_getdefaultname(t_symbol *name_space)
{
    auto found = default_names().find(name_space ? name_space : _sym_(box));
    return found == default_names().end() ? _sym_(nothing) : found->second;
}

void templates_setdefaultname(t_symbol *name, t_symbol *name_space)
{
    default_names()[name_space ? name_space : _sym_(box)] = !name || name == none_name() ? _sym_(nothing) : name;
}

namespace {
// Null while nobody wants to hear of a new folder; templates_getlibrarypath checks before calling
// it.
t_templates_folder_made s_folder_made = nullptr;
}

void templates_set_folder_made(t_templates_folder_made made)
{
    s_folder_made = made;
}

// Answers the id of the user's "Templates" folder, made on demand, or 0 when there is no user
// folder or the new one can't be made.
short templates_getlibrarypath(void)
{
    t_pathid user = path_uservylfolder();
    if (!user)
        return 0;
    char full[2048];
    if (path_topathname(user, "Templates", full) == 0) {
        t_pathid folder = 0;
        char rest[2048];
        // An empty rest means the whole path was resolved as a folder. With something left over,
        // the code goes on to create the folder.
        if (path_frompathname(full, &folder, rest) == 0 && rest[0] == 0)
            return static_cast<short>(folder);
    }
    t_pathid made = 0;
    if (path_createfolder(user, "Templates", &made) != 0)
        return 0;
    // Reached only when the folder was just created; finding an existing one returns earlier, so
    // the callback isn't repeated for it.
    if (s_folder_made)
        s_folder_made(static_cast<short>(made));
    return static_cast<short>(made);
}

// Answers 0 when the file was written and closed without error, otherwise -1. The folder and the
// name are settled before the patcher is turned into text.
t_atom_long templates_savepatcher(t_object *patcher, t_symbol *name, long asdefault)
{
    if (!patcher)
        return -1;
    short folder = templates_getlibrarypath();
    if (!folder) {
        object_error(patcher, "%s: can't create templates folder", name ? name->s_name : "");
        return -1;
    }
    // Must come before file_name_of, which reads the name without a null check and would turn a
    // blank one into the bare suffix.
    if (!name || !name->s_name[0]) {
        object_error(patcher, "can't create template with a blank name");
        return -1;
    }
    std::string file = file_name_of(name);
    // The limit counts the suffix: a bare name of 504 characters makes a file name of 511 and
    // passes, one of 505 is refused.
    if (!stays_in_folder(file) || file.size() >= 512) {
        object_error(patcher, "can't create template named \"%s\": the name must not hold \"/\" or begin with \".\"",
                     name->s_name);
        return -1;
    }
    t_handle text = sysmem_newhandle(0);
    t_filehandle handle = nullptr;
    t_atom_long result = -1;
    // The text is made before the file is created, so a patcher that fails to save leaves no file
    // behind.
    if (text && jpatcher_savetohandle(patcher, text) == 0 &&
        path_createsysfile(file.c_str(), folder, 0x4A534F4E /* 'JSON' */, &handle) == 0) {
        // The handle holds a terminated string; strlen leaves the terminator out of the file.
        t_ptr_size size = std::strlen(*text);
        // The outcome is kept rather than acted on at once, because the file has to be closed
        // after a failed write as well.
        bool written = sysfile_write(handle, &size, *text) == KERNEL_ERR_NONE;
        // Closing puts the new file in place only when every write went.
        result = sysfile_close(handle) == KERNEL_ERR_NONE && written ? 0 : -1;
    }
    if (text)
        sysmem_freehandle(text);
    // The default changes only after a good save, so it can't come to name a template that failed
    // to be written. It is filed under the patcher's own class namespace.
    if (result == 0 && asdefault)
        templates_setdefaultname(name, object_attr_getsym(patcher, gensym("classnamespace")));
    return result;
}

// Answers a new patcher, or null when the namespace has no default or its template can't be found
// or read.
t_object *templates_loaddefault(t_symbol *name_space)
{
    t_symbol *name = templates_getdefaultname(name_space);
    char file[2048];
    short folder = 0;
    if (name == _sym_(nothing) || templates_find(name, file, sizeof file, &folder) != 0)
        return nullptr;
    t_dictionary *document = nullptr;
    if (dictionary_read(file, folder, &document) != KERNEL_ERR_NONE || !document)
        return nullptr;
    t_atom arg;
    atom_setobj(&arg, document);
    auto *patcher = static_cast<t_object *>(object_new_typed(_sym_(nobox), _sym_(jpatcher), 1, &arg));
    // Freed only after the constructor has returned, since the atom carries just a pointer to the
    // document.
    object_free(document);
    return patcher;
}
