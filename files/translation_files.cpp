/*
 * Interface translation from files: the translations folder (one subfolder
 * per language, holding CSV and quoted-pairs text files and a
 * "versioninfo.json"), the preference files that name the chosen language,
 * the preference "translation" of the application object, and the
 * translated help, documentation, tours, extras and interface files,
 * which take the place of the English ones on the search path.  The table is filled once, at start-up, on
 * the main thread; a change of language takes effect at the next start.
 * Translation files are outside input: the readers only ever build text,
 * and a string longer than the readers hold is cut.
 */
#include "translation_internal.h"

#include "path_internal.h"
#include "vyl/internal/itm.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/translation.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "vyl/internal/types.h"

namespace {

// One language folder found at start-up, with the folder's own name as a symbol for find() to
// match. State::chosen points at one of these, so they must stay where they are in the list.
struct Translation {
    t_symbol *name;
    std::string folder;
    long version;
};

struct State {
    t_hashtab *table = nullptr;
    std::vector<Translation> list;
    // What the preference shows. translation_set() changes it at once, while the table keeps the
    // texts read at start-up.
    t_symbol *current = nullptr;
    std::string translations_folder;
    // Points into list, so list must not grow or shrink once this is set. It stays null while no
    // language folder is in use, and translation_initpaths() then leaves the search path alone.
    const Translation *chosen = nullptr;
    std::string interfaces_folder;
    // Bare file names without their folders, gathered by translation_initpaths().
    // translation_getinterfacepath() looks here first and walks the disk only for a name it finds.
    std::vector<std::string> interface_files;
    // Set by translation_init() and cleared by translation_prefsloaded(). While it holds,
    // translation_setter() drops what it is given.
    bool waiting_for_preferences = false;
};

State &state()
{
    static State s;
    return s;
}

constexpr size_t kStringMax = 4000;
constexpr size_t kEnumListMax = 4096;

// The values are symbols cast to object pointers, so a reader of the table has to cast them back.
// translation_init() flags the table with OBJ_FLAG_DATA to match.
void store(t_hashtab *table, const std::string &key, const std::string &value)
{
    hashtab_store(table, gensym(key.c_str()), reinterpret_cast<t_object *>(gensym(value.c_str())));
}

/* ---- CSV text ---- */

void read_csv_line(const std::string &line, t_hashtab *table)
{
    // One pass over the bytes, with two flags: quoted is true between quotes, where commas are
    // text, and content tells whether the current field has begun. For "Open","Datei" the comma
    // after the closing quote ends the field, so Open becomes the key, and the end of the line
    // ends Datei as the value.
    std::string field, key, value;
    bool quoted = false, content = false, first = true, have_value = false;
    auto end_field = [&] {
        if (first)
            key = field;
        else {
            // Each later field overwrites the one before, so in Open,note,Datei the key Open gets
            // Datei.
            value = field;
            have_value = true;
        }
        first = false;
        field.clear();
        content = false;
    };
    for (size_t k = 0; k < line.size(); ++k) {
        char c = line[k];
        char next = k + 1 < line.size() ? line[k + 1] : '\0';
        if (c == '"') {
            // A doubled quote inside a field stands for one quote character. The test of the flags
            // keeps an empty field written as "" from being read that way: at its first quote
            // neither flag is set, so it opens the field and the second one closes it.
            if (next == '"' && (quoted || content)) {
                field += '"';
                ++k;
                content = !content;
                continue;
            }
            quoted = !quoted;
            content = !content;
            // A quote with other text on both sides is kept as a character as well as switching
            // the state. In "the "big" one",x the two inner quotes cancel out, so the comma still
            // ends the field and the key is: the "big" one.
            if (k >= 2 && line[k - 1] != ',' && next != ',' && next != '\0')
                field += '"';
        } else if (c == ',') {
            if (quoted) {
                field += c;
                content = true;
            } else {
                end_field();
            }
        } else if (c == '\\') {
            // Only an escaped quote or backslash is taken as a pair. Before any other character
            // the backslash is dropped and that character is read as usual, so \n gives a plain n.
            if ((quoted || content) && (next == '"' || next == '\\')) {
                field += next;
                ++k;
            }
        } else {
            field += c;
            content = true;
        }
    }
    // The last field has no comma after it and is ended here. One that is empty or whose quote is
    // still open is not ended, so the fields before it decide the entry.
    if (!quoted && !field.empty())
        end_field();
    if (first)
        return; // no field ended: nothing to map
    // A line with a key alone, such as Open or Open followed by a comma, is stored with an empty
    // translation.
    store(table, key, have_value ? value : std::string());
}

/* ---- Quoted pairs ---- */

/* Reads the string whose opening quote is at text[at]; false when it has
   no closing quote. */
bool read_quoted(const char *text, size_t &at, std::string &out)
{
    out.clear();
    // The caller guarantees that text[at] is the opening quote, so reading starts one past it.
    size_t k = at + 1;
    for (; text[k] && text[k] != '"'; ++k) {
        char c = text[k];
        // An escaped quote becomes part of the string instead of closing it. Any other backslash
        // is dropped, and the character after it is read on the next turn of the loop.
        if (c == '\\') {
            if (text[k + 1] == '"')
                ++k, c = '"';
            else
                continue;
        } else if (c == '%') {
            // Spacing around a percent sign is made uniform: one space before it, unless it stands
            // right before the closing quote, and none after it. Size:% s becomes Size: %s, while
            // 100% stays as it is.
            if ((out.empty() || out.back() != ' ') && text[k + 1] != '"' && out.size() < kStringMax)
                out += ' ';
            out += '%';
            while (text[k + 1] == ' ')
                ++k;
            continue;
        }
        // Past the limit the character is dropped but the scan goes on, so at still ends up behind
        // the closing quote and the next string is found.
        if (out.size() < kStringMax)
            out += c;
    }
    // The loop stopped at the end of the text. at is left unmoved and the caller gives up, so the
    // partial string in out is not used.
    if (text[k] != '"')
        return false;
    at = k + 1;
    return true;
}

std::string file_text(const std::string &file)
{
    // Binary mode leaves line breaks as they are in the file; translation_readcsv() removes the CR
    // itself. A file that cannot be opened gives an empty string, from which the readers store
    // nothing.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/* ---- Folders and preference files ---- */

t_dictionary *read_json(const std::string &folder, const char *name)
{
    // Null covers a missing folder, a path that does not resolve completely to a folder, and a
    // file that cannot be read. Otherwise the caller owns the dictionary and must free it with
    // object_free().
    if (!vyl::files::is_folder(folder))
        return nullptr;
    t_pathid path = 0;
    char rest[MAX_PATH_CHARS] = "";
    t_dictionary *d = nullptr;
    if (path_frompathname(folder.c_str(), &path, rest) != 0 || rest[0])
        return nullptr;
    if (dictionary_read(name, path, &d) != KERNEL_ERR_NONE)
        return nullptr;
    return d;
}

long read_version(const std::string &folder)
{
    t_dictionary *info = read_json(folder, "versioninfo.json");
    if (!info)
        return 0;
    // Starts at 0, the same answer that a missing versioninfo.json gives.
    t_atom_long version = 0;
    dictionary_getlong(info, gensym("version"), &version);
    object_free(info);
    return static_cast<long>(version);
}

std::string translations_folder()
{
    std::string folder = vyl::files::posix_join(vyl::files::support_folder(), "translations");
    // The support folder wins when it has a translations folder. The application's own folder is
    // returned without a check, since entries() gives an empty list for a folder it cannot open.
    if (vyl::files::is_folder(folder))
        return folder;
    return vyl::files::posix_join(vyl::files::application_folder(), "Translations");
}

std::vector<std::string> entries(const std::string &folder, bool folders)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(folder, ec)) {
        // With folders true only subfolders are listed, with false everything else.
        if (entry.is_directory(ec) == folders)
            names.push_back(entry.path().filename().string());
    }
    // The file system promises no order. Sorting makes the files of a translation load, and the
    // languages appear, in the same order at each start.
    std::sort(names.begin(), names.end());
    return names;
}

/* The preference dictionary naming the chosen language, or null. */
t_dictionary *read_choice()
{
    // The first file that can be read decides. translation2.vylpref comes first because it is the
    // one translation_set() writes, so a choice made in the program outranks both
    // translation.vylpref files. The caller frees the result.
    const std::string prefs = vyl::files::preferences_folder();
    if (t_dictionary *d = read_json(prefs, "translation2.vylpref"))
        return d;
    if (t_dictionary *d = read_json(vyl::files::support_folder(), "translation.vylpref"))
        return d;
    return read_json(prefs, "translation.vylpref");
}

const Translation *find(t_symbol *name)
{
    for (const Translation &t : state().list) {
        // The result points into state().list and is valid only as long as the list is unchanged.
        // When several names match, the first in sorted order is taken.
        if (translation_matchsym(t.name, name))
            return &t;
    }
    return nullptr;
}

/* Every file of a translation folder whose name holds ".csv", or that is
   plain text, in folder order. */
void read_translation(const Translation &t)
{
    for (const std::string &name : entries(t.folder, false)) {
        // This one describes the translation. The pairs reader looks only for quotes and would
        // take its JSON strings for entries.
        if (name == "versioninfo.json")
            continue;
        std::string text = file_text(vyl::files::posix_join(t.folder, name.c_str()));
        if (name.find(".csv") != std::string::npos)
            translation_readcsv(text.c_str(), state().table);
        else
            translation_readpairs(text.c_str(), state().table);
    }
}

/* ---- Path substitution ---- */

t_pathid folder_id(const std::string &posix)
{
    char rest[MAX_PATH_CHARS] = "";
    t_pathid id = 0;
    // Returns 0 for a folder that does not exist or resolve, which the callers test as "nothing to
    // add or remove".
    if (!vyl::files::is_folder(posix) || path_frompathname((posix + "/").c_str(), &id, rest) != 0)
        return 0;
    return id;
}

/* The system's folder of that name (the application's "help" ...), or "". */
std::string system_folder(const char *name)
{
    t_pathid id = 0;
    char posix[MAX_PATH_CHARS] = "";
    if (path_sysnameinpath(name, &id) != 0 || path_toabsolutesystempath(id, "", posix) != 0)
        return "";
    std::string folder = posix;
    // Trailing slashes go, so /app/help/ becomes /app/help. The length test keeps a lone slash
    // from becoming the empty string, which here means that there is no such folder.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

void replace_on_search_path(const std::string &system, const std::string &translated)
{
    // The two halves are independent: the translated folder is added even when the system's cannot
    // be resolved.
    if (t_pathid old = folder_id(system))
        path_remove(path_listhead(PATHLIST_SEARCH), old, 1);
    if (t_pathid now = folder_id(translated))
        path_addpath(now, 1, 0);
}

/* Each subfolder of the translation's folder takes the place of the
   system folder's subfolder of the same name, and joins the search path
   with its subfolders even where the system has none. */
void substitute_subfolders(const std::string &translated, const std::string &system)
{
    // A translation without this folder gives an empty list, so the system's subfolders stay on
    // the search path.
    for (const std::string &name : entries(translated, true)) {
        std::string mine = vyl::files::posix_join(translated, name.c_str());
        // An empty system name is not joined, because the result would name a folder that is not
        // the system's.
        std::string theirs = system.empty() ? "" : vyl::files::posix_join(system, name.c_str());
        if (!theirs.empty() && vyl::files::is_folder(theirs))
            path_remove(path_listhead(PATHLIST_SEARCH), folder_id(theirs), 1);
        if (t_pathid now = folder_id(mine))
            path_addpath(now, 1, 0);
    }
}

void substitute_paths(const Translation &t)
{
    // For these two only the subfolders are exchanged; the top folders themselves are not touched.
    for (const char *top : {"help", "content"})
        substitute_subfolders(vyl::files::posix_join(t.folder, top), system_folder(top));
    std::string docs = system_folder("docs");
    std::string my_docs = vyl::files::posix_join(t.folder, "docs");
    // This goes through the system's subfolders, not the translation's. Those without a translated
    // counterpart stay, and a docs subfolder that only the translation has is not added.
    for (const std::string &name : docs.empty() ? std::vector<std::string>() : entries(docs, true)) {
        std::string mine = vyl::files::posix_join(my_docs, name.c_str());
        if (vyl::files::is_folder(mine))
            replace_on_search_path(vyl::files::posix_join(docs, name.c_str()), mine);
    }
    for (const char *top : {"tours", "extras"}) {
        std::string mine = vyl::files::posix_join(t.folder, top);
        // Checked before anything is removed, as otherwise a translation without tours or extras
        // would lose the system's folder and put nothing in its place.
        if (!vyl::files::is_folder(mine))
            continue;
        std::string theirs = system_folder(top);
        substitute_subfolders(mine, theirs);
        // Unlike help and content, these top folders are exchanged too, once their subfolders have
        // been dealt with.
        if (t_pathid old = folder_id(theirs))
            path_remove(path_listhead(PATHLIST_SEARCH), old, 0);
        path_addpath(folder_id(mine), 1, 0);
    }
}

/* ---- Language names ---- */

struct LanguageName {
    const char *code;
    const char *name;
};

// Codes are matched exactly and the callers pass two characters, so a new entry needs a two-letter
// code in lower case. A language missing here still works and is shown by its bare code.
const LanguageName k_languages[] = {
    {"en", "English"}, {"de", "German"},  {"fr", "French"},  {"es", "Spanish"},   {"it", "Italian"},
    {"ja", "Japanese"}, {"zh", "Chinese"}, {"ko", "Korean"}, {"pt", "Portuguese"}, {"ru", "Russian"},
    {"nl", "Dutch"},   {"sv", "Swedish"}, {"da", "Danish"},  {"fi", "Finnish"},   {"nb", "Norwegian"},
    {"pl", "Polish"},  {"cs", "Czech"},   {"tr", "Turkish"}, {"el", "Greek"},     {"hu", "Hungarian"},
};

const char *language_name(const std::string &code)
{
    for (const LanguageName &l : k_languages) {
        if (code == l.code)
            return l.name;
    }
    return nullptr;
}

/* A display entry of the language list: prefix, then the quoted name and
   code, or the bare code when the language has no name here. */
std::string display_entry(const std::string &code, bool first)
{
    // Entries are joined into one string, so the space separates them and the quotes hold a name
    // with spaces together. The code de gives "German (de)" in quotes, and an unlisted xx gives
    // just xx.
    std::string prefix = first ? "" : " ";
    const char *name = language_name(code);
    if (!name)
        return prefix + code;
    return prefix + "\"" + name + " (" + code + ")\"";
}

std::string english_entry()
{
    return display_entry("en", true);
}

/* The language code of a name: after its first "(", else its first two
   characters. */
std::string code_of(const std::string &name)
{
    // German (de) gives de, and a folder named french gives fr.
    size_t open = name.find('(');
    std::string from = open == std::string::npos ? name : name.substr(open + 1);
    return from.substr(0, 2);
}

std::string strip_quotes(const std::string &s)
{
    // The size test keeps a single quote character from counting as both the opening and the
    // closing one.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
        return s.substr(1, s.size() - 2);
    return s;
}

/* ---- The preference "translation" ---- */

t_kernel_err translation_get(t_object *, t_object *, long *count, t_atom **atoms)
{
    // A caller may bring its own atom. If it brings none, or a count below 1, one is allocated
    // here and handed over through atoms.
    if (!*atoms || *count < 1)
        *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
    *count = 1;
    atom_setsym(*atoms, state().current ? state().current : gensym(""));
    return KERNEL_ERR_NONE;
}

/* Ignored until the preferences are loaded, so the saved value never
   overrides the choice of the preference files. */
t_kernel_err translation_setter(t_object *, t_object *, long count, t_atom *atoms)
{
    if (state().waiting_for_preferences || count < 1 || !atoms)
        return KERNEL_ERR_NONE;
    // The entries of the list are built with quotes, which may come back with the chosen value,
    // while find() compares against bare folder names.
    t_symbol *wanted = gensym(strip_quotes(atom_getsym(atoms)->s_name).c_str());
    // The restart is offered only when the name was accepted. For an unknown name
    // translation_set() has already posted an error, and the setter still reports success.
    if (translation_set(wanted) == KERNEL_ERR_NONE)
        preferences_askrestart("Restart Vyl to change Vyl Translation", "Restart Vyl to change Vyl Translation.");
    return KERNEL_ERR_NONE;
}

std::string language_list()
{
    std::string list = english_entry();
    for (const Translation &t : state().list) {
        std::string entry = display_entry(code_of(t.name->s_name), false);
        // The list stays below kEnumListMax. The first entry that would reach the limit ends it,
        // so an entry is left out whole and never cut in the middle.
        if (list.size() + entry.size() >= kEnumListMax)
            break;
        list += entry;
    }
    return list;
}

} // namespace

void translation_readcsv(const char *text, t_hashtab *table)
{
    if (!text || !table)
        return;
    const char *line = text;
    // Quoting does not carry over, since read_csv_line() starts afresh for each line. The last
    // line needs no line break, and an empty line maps nothing.
    while (*line) {
        const char *end = std::strchr(line, '\n');
        size_t length = end ? static_cast<size_t>(end - line) : std::strlen(line);
        if (length && line[length - 1] == '\r')
            --length; // a line break written as CR LF
        read_csv_line(std::string(line, length), table);
        if (!end)
            break;
        line = end + 1;
    }
}

void translation_readpairs(const char *text, t_hashtab *table)
{
    if (!text || !table)
        return;
    size_t at = 0;
    std::string key, value;
    // Pairing goes by order alone: whatever stands between the strings is skipped, so "Open" =
    // "Datei"; gives Open and Datei. read_quoted() moves at behind each closing quote, which is
    // what lets the loop advance. A key without a complete value is dropped.
    for (;;) {
        const char *open = std::strchr(text + at, '"');
        if (!open)
            return;
        at = static_cast<size_t>(open - text);
        if (!read_quoted(text, at, key))
            return;
        open = std::strchr(text + at, '"');
        if (!open)
            return;
        at = static_cast<size_t>(open - text);
        if (!read_quoted(text, at, value))
            return;
        store(table, key, value);
    }
}

void translation_init(void)
{
    State &s = state();
    // The table doubles as the mark that start-up is done, so a second call changes nothing.
    if (s.table)
        return;
    // Set before the client is registered: if the event came during registration, setting the flag
    // afterwards would leave it on for good.
    s.waiting_for_preferences = true;
    preferences_addclient(translation_prefsloaded);
    s.table = hashtab_new(0);
    hashtab_flags(s.table, OBJ_FLAG_DATA);
    translation_core_map(s.table);
    itm_settranslation(gensym_tr); // the timelines' labels and categories
    // English is in place before the choice is looked up, so each early return below leaves a
    // working state with the core entries alone.
    s.current = gensym("English (en)");
    s.translations_folder = translations_folder();
    // The list has to be complete before find() runs, as the pointer it returns is kept in chosen.
    for (const std::string &name : entries(s.translations_folder, true)) {
        std::string folder = vyl::files::posix_join(s.translations_folder, name.c_str());
        s.list.push_back({gensym(name.c_str()), folder, read_version(folder)});
    }
    t_dictionary *choice = read_choice();
    if (!choice)
        return;
    t_symbol *wanted = nullptr;
    dictionary_getsym(choice, gensym("current_translation"), &wanted);
    // The dictionary is no longer needed, and wanted is a symbol that is used on after this.
    object_free(choice);
    if (!wanted || wanted == gensym("") || translation_matchsym(wanted, gensym("en")))
        return;
    const Translation *t = find(wanted);
    // The chosen language may no longer have a folder. English then stays current, and the
    // preference file is left as it is.
    if (!t)
        return;
    read_translation(*t);
    s.current = wanted;
    s.chosen = t;
    // Packages may hold translated content of their own in the translation's folder.
    if (g_files_hooks.packages_settranslation)
        g_files_hooks.packages_settranslation(t->name, folder_id(t->folder));
}

// Call this after translation_init(), because language_list() reads the folders found there;
// before it, only English would be offered.
void translation_initpreferences(void)
{
    preferences_define("translation", "symbol", "Language", "enum", "Language", 0, as_method(translation_get),
                       as_method(translation_setter), 0);
    t_class *c = preferences_class();
    if (!c)
        return;
    class_attr_addattr_parse(c, "translation", "basic", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "translation", "enumvals", gensym("symbol"), 0, language_list().c_str());
}

void translation_prefsloaded(long event, short)
{
    if (event == PREFERENCES_EVENT_LOADED)
        state().waiting_for_preferences = false;
}

t_kernel_err translation_set(t_symbol *name)
{
    State &s = state();
    t_symbol *chosen = nullptr;
    // A null or empty name means English, which has no folder of its own and so must not go
    // through find().
    if (!name || name == gensym("") || translation_matchsym(name, gensym("en"))) {
        chosen = gensym(english_entry().c_str());
    } else if (find(name)) {
        chosen = name;
    } else {
        char text[512];
        snprintf_tr(text, sizeof text, "%s: no such translation", name->s_name); // never a foreign format
        error("%s", text);
        return KERNEL_ERR_GENERIC;
    }
    s.current = chosen;
    short path = 0;
    if (preferences_path("", 1, &path) != 0)
        return KERNEL_ERR_NONE; // recorded for this run only
    // The existing file is read first so that its other entries survive the rewrite; a new
    // dictionary is made only when there is none.
    t_dictionary *d = read_json(vyl::files::preferences_folder(), "translation2.vylpref");
    if (!d)
        d = dictionary_new();
    dictionary_appendsym(d, gensym("current_translation"), chosen);
    dictionary_write(d, "translation2.vylpref", path);
    object_free(d);
    return KERNEL_ERR_NONE;
}

void translation_getpreferredlanguage(t_symbol **code, t_symbol **name)
{
    std::string language;
    // The first variable with a usable value decides. With LC_ALL=C and LC_MESSAGES=de_DE.UTF-8,
    // and LANGUAGE unset, the answer is de and German.
    for (const char *variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
        const char *value = std::getenv(variable);
        if (value && *value && std::strcmp(value, "C") != 0 && std::strcmp(value, "POSIX") != 0) {
            language = value;
            break;
        }
    }
    std::string two;
    // The cast matters: tolower() and isalpha() are undefined for negative values, which bytes
    // above 127 can have as plain char.
    for (char c : language.substr(0, 2))
        two += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Anything that does not start with two letters falls back to English. C.UTF-8, for example,
    // passes the test above but gives "c." here.
    if (two.size() < 2 || !std::isalpha(static_cast<unsigned char>(two[0])) ||
        !std::isalpha(static_cast<unsigned char>(two[1])))
        two = "en";
    const char *display = language_name(two);
    if (code)
        *code = gensym(two.c_str());
    if (name)
        *name = gensym(display ? display : two.c_str());
}

void translation_initpaths(void)
{
    State &s = state();
    // Depends on translation_init() having set chosen, so it has to run later.
    if (!s.chosen)
        return;
    substitute_paths(*s.chosen);
    std::string interfaces = vyl::files::posix_join(s.chosen->folder, "interfaces");
    if (!vyl::files::is_folder(interfaces))
        return;
    // Set only when the folder exists; translation_getinterfacepath() takes an empty name as "no
    // translated interfaces".
    s.interfaces_folder = interfaces;
    s.interface_files.clear();
    std::error_code ec;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(interfaces, ec)) {
        if (!entry.is_directory(ec))
            s.interface_files.push_back(entry.path().filename().string());
    }
}

short translation_getinterfacepath(const char *filename, short *path)
{
    State &s = state();
    if (!filename || !path)
        return -1;
    // The remembered names spare a walk through the folder for each file that has no translation.
    if (!s.interfaces_folder.empty() &&
        std::find(s.interface_files.begin(), s.interface_files.end(), filename) != s.interface_files.end()) {
        char rest[MAX_PATH_CHARS] = "";
        t_pathid found = 0;
        std::string absolute;
        std::error_code ec;
        // Only names were remembered, so a second walk finds the subfolder that holds the file.
        // The first match counts, and the result is its folder, not the file.
        for (const auto &entry : std::filesystem::recursive_directory_iterator(s.interfaces_folder, ec)) {
            if (entry.path().filename() == filename) {
                absolute = entry.path().parent_path().string();
                break;
            }
        }
        // A file removed since start-up leaves absolute empty, and the call falls through to the
        // system's interfaces folder.
        if (!absolute.empty() && path_frompathname(absolute.c_str(), &found, rest) == 0) {
            *path = found;
            return 0;
        }
    }
    return path_sysnameinpath("interfaces", path);
}
