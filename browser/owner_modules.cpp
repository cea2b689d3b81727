/*
 * The module collections and the plug-ins: clippings of the package
 * "Brix" named "kx.*" ("browsebrix") and of the package "orvani"
 * ("browseorvani"), tabbed by the folder they sit in; and audio plug-ins
 * and device files ("browser_plugin"), tabbed by their type description.
 * The tab names are gathered once, by the base pass.
 */
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "vyl/class.h"
#include "vyl/fileformat.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/categoryowner.h"
#include "vyl/internal/types.h"
#include "vyl/pathobject.h"
#include "vyl/symbol.h"

namespace {

// The order matters: a value is the row number in kKinds and in the query table of basequery, and
// module_new casts its template argument back to this type.
enum Family { BRIX, ORVANI, PLUGIN };

struct Kind {
    const char *classname, *registration, *label, *description, *omnistring, *prefix, *kind;
    t_atom_long detailsheight;
    char multiselect;
};
const Kind kKinds[] = {
    {"brix_categoryowner", "browsebrix", "Brix", "Brix files", "package:brix", ".kx", "patcher", 60, 1},
    {"orvani_categoryowner", "browseorvani", "Orvani", "orvani", "package:orvani", "", "patcher", 60, 1},
    {"plugin_categoryowner", "browser_plugin", "Plug-ins", "Plug-in files", "kind:audioplugin", "", "", 40, 0},
};

// The callbacks hand out bare pointers into these strings, so such a pointer holds only until the
// same string is next assigned or the owner is freed. basequery and query share sql.
struct State {
    std::map<std::string, t_symbol *> gathered; /* tab name to plug-in type (the first seen) */
    std::vector<std::string> names;
    t_dictionary *tabs = nullptr;
    std::string sql, display, details, filename;
    bool finalised = false;
};

// The memory from object_alloc is merely cast to this type and no constructor runs on it, so the
// members that need one sit behind s, which module_new creates.
struct ModuleOwner {
    t_categoryowner head;
    Family family;
    State *s;
};

// A column that the row lacks or that is null reads as "", so callers can build strings from it
// unchecked. i must not be negative.
const char *field(t_atom_long count, char **texts, long i)
{
    return i < count && texts[i] ? texts[i] : "";
}

void *basequery(ModuleOwner *x, t_atom_long index, char **sql)
{
    *sql = nullptr;
    // One query serves each family, so other indexes get a null sql, and so does index 0 once
    // finalize has run.
    if (index != 0 || x->s->finalised)
        return nullptr;
    static const char *const queries[] = {
        "SELECT _path FROM _things WHERE _status = '' AND _kind IS 'clipping' AND _package = 'Brix' AND _filename "
        "LIKE 'kx.%'",
        "SELECT _path FROM _things WHERE _status = '' AND  _kind IS 'clipping' AND _package = 'orvani'",
        "SELECT _filename, _kind, _type, _typedesc FROM _things WHERE (_kind IS 'audioplugin' OR _kind IS "
        "'vylforsorn') AND _status = '' ",
    };
    x->s->sql = queries[x->family];
    *sql = &x->s->sql[0];
    return nullptr;
}

// A clipping's tab is the last part of its _path: "a/b/Drums" gives "Drums", and a path without a
// slash adds no tab. emplace leaves an existing key alone, so many files in one folder yield one
// tab.
void *baseresult(ModuleOwner *x, t_atom_long, t_atom_long, t_atom_long count, char **texts)
{
    if (x->family == PLUGIN) {
        // Columns 3 and 2 are _typedesc and _type in the plug-in query of basequery; a change to
        // that SELECT list must be followed here.
        x->s->gathered.emplace(field(count, texts, 3), gensym(field(count, texts, 2)));
        return nullptr;
    }
    const char *path = field(count, texts, 0);
    if (const char *slash = std::strrchr(path, '/'))
        x->s->gathered.emplace(slash + 1, nullptr);
    return nullptr;
}

void *finalize(ModuleOwner *x)
{
    State &s = *x->s;
    // Clearing first keeps a second call from doubling the list, whose positions are what tab
    // numbers refer to.
    s.names.clear();
    for (const auto &entry : s.gathered) /* a std::map keeps byte order */
        s.names.push_back(entry.first);
    s.finalised = true;
    return nullptr;
}

void *filtertab(ModuleOwner *x, t_dictionary **tabs)
{
    // The "all" label goes first and shifts the names up by one, so names[0] is tab 1.
    std::vector<std::string> labels{categoryowner_all()};
    labels.insert(labels.end(), x->s->names.begin(), x->s->names.end());
    // The owner keeps the dictionary it hands out, so each call ends the life of the one returned
    // before.
    if (x->s->tabs)
        object_free(x->s->tabs);
    x->s->tabs = categoryowner_tabs(labels);
    *tabs = x->s->tabs;
    return nullptr;
}

void *ouc_dictionary(ModuleOwner *x, t_atom_long tab, t_atom_long, t_dictionary **d)
{
    *d = dictionary_new();
    // With the names "Bass" and "Drums", tab 2 gives "Drums". Tab 0 and numbers past the end leave
    // the dictionary empty, which tab_condition takes as no restriction.
    if (tab >= 1 && size_t(tab) <= x->s->names.size())
        dictionary_appendsym(*d, gensym("category"), gensym(x->s->names[size_t(tab - 1)].c_str()));
    return nullptr;
}

std::string tab_condition(Family family, t_dictionary *extra)
{
    t_symbol *category = nullptr;
    if (!extra || dictionary_getsym(extra, gensym("category"), &category) != 0 || !category || !category->s_name[0])
        return "";
    if (family == PLUGIN)
        return "AND _typedesc IS '" + categoryowner_quoted(category->s_name) + "'";
    // The folder name becomes part of a LIKE pattern, hence a different helper from the exact
    // comparison above. The doubled backslash is a single one in the SQL, where ESCAPE names it.
    const std::string t = categoryowner_likevalue(category->s_name);
    return "AND (_path LIKE '" + t + "%' ESCAPE '\\' OR _path LIKE '%" + t + "%' ESCAPE '\\')";
}

// The tab condition brings its own AND or is empty, so it can be spliced in as it is. filter reads
// the selected columns by position, so both must change together.
void *query(ModuleOwner *x, t_symbol *text, t_dictionary *extra, char **sql)
{
    const std::string search = categoryowner_setfiltercondition("_filename", text, 0);
    const std::string tab = tab_condition(x->family, extra);
    switch (x->family) {
    case BRIX:
        x->s->sql = "SELECT _filename, _text FROM _things WHERE _status = '' AND _kind IS 'clipping' AND _package = "
                    "'Brix' " + search + " " + tab + " ORDER BY _filename ASC";
        break;
    case ORVANI:
        x->s->sql = "SELECT _filename, _text FROM _things WHERE _status = '' AND _kind IS 'clipping' AND _package = "
                    "'orvani' " + search + " " + tab + " ORDER BY _filename";
        break;
    // AND binds tighter than OR in SQL: without the parentheses round the two kinds, the later
    // conditions would apply to the second kind alone.
    case PLUGIN:
        x->s->sql = "SELECT _name, _path, _kind, _typedesc, _filename FROM _things WHERE (_kind IS 'audioplugin' OR "
                    "_kind IS 'vylforsorn') " + search + " " + tab + " AND _status = '' ORDER BY _name";
        break;
    }
    *sql = &x->s->sql[0];
    return nullptr;
}

std::string cut_at(const std::string &text, const char *marker)
{
    const size_t at = text.find(marker);
    return at == std::string::npos ? text : text.substr(0, at);
}

/* The plug-in's full name: its path, a separator, and its name under a
   plug-in root or its file name elsewhere. */
std::string plugin_fullname(const char *name, const char *path, const char *filename)
{
    const std::string p = path;
    const bool root = p == "WUZ_VST:/" || p == "WUZ_VST3:/" || p == "WUZ_AU:/";
    // Testing for an empty path first keeps back() off an empty string. "WUZ_VST:/" with the name
    // "Echo" gives "WUZ_VST:/Echo"; "fx/old" with the file name "echo.dll" gives
    // "fx/old/echo.dll".
    const char *separator = !p.empty() && p.back() == '/' ? "" : "/";
    std::string full = p + separator + (root ? name : filename);
    return full.size() > 2047 ? full.substr(0, 2047) : full;
}

void *filter(ModuleOwner *x, t_atom_long, t_atom_long count, char **texts, t_dictionary *, char **display,
             char *skip, t_dictionary **metadata, t_symbol **kind)
{
    State &s = *x->s;
    const std::string first = field(count, texts, 0);
    if (x->family == PLUGIN) {
        s.display = first;
        s.filename = plugin_fullname(texts[0] ? texts[0] : "", field(count, texts, 1), field(count, texts, 4));
        // The full name replaces the first column in the caller's own row. The display text was
        // copied beforehand and still shows the plain name.
        texts[0] = &s.filename[0];
        *kind = gensym(field(count, texts, 2));
        *metadata = dictionary_new();
        dictionary_appendsym(*metadata, gensym("category"), gensym(field(count, texts, 3)));
        *display = &s.display[0];
        return nullptr;
    }
    const size_t kx = first.find("kx.");
    // Unlike basequery, the Brix text in query does not ask for "kx." in the file name, so other
    // clippings of the package arrive here and are dropped.
    if (x->family == BRIX && kx == std::string::npos) {
        *skip = 1;
        return nullptr;
    }
    // "kx.echo.vylpat" loses its first three characters and then everything from the marker on,
    // which leaves "echo".
    s.display = cut_at(x->family == BRIX ? first.substr(kx + 3) : first, ".vylpat");
    *display = &s.display[0];
    *kind = gensym("clipping");
    *metadata = dictionary_new();
    categoryowner_append_description(field(count, texts, 1), *metadata);
    return nullptr;
}

std::string markup(const char *text)
{
    return vyl::markup_escaped(text);
}

void *makedetails(ModuleOwner *x, t_dictionary *result, char **text, char *mustfree)
{
    State &s = *x->s;
    t_symbol *filename = gensym(""), *displayname = gensym("");
    const char *description = nullptr;
    t_object *metadata = nullptr;
    dictionary_getdefsym(result, gensym("filename"), &filename, gensym(""));
    dictionary_getdefsym(result, gensym("displayname"), &displayname, gensym(""));
    dictionary_getdictionary(result, gensym("metadata"), &metadata);
    auto *meta = reinterpret_cast<t_dictionary *>(metadata);
    if (meta)
        dictionary_getstring(meta, gensym("description"), &description);
    if (x->family == BRIX) {
        // A description stands alone here; the file name in bold is only the fallback.
        s.details = description ? description : std::string("<b>") + filename->s_name + "</b><br />";
    } else if (x->family == ORVANI) {
        char stripped[MAX_PATH_CHARS] = "";
        // Copying one byte less than the buffer holds leaves the last zero of the initialiser in
        // place, so an overlong name is cut but still terminated.
        std::strncpy(stripped, filename->s_name, sizeof stripped - 1);
        const t_fourcc json = vyl_fourcc("JSON");
        fileformat_stripsuffix(stripped, &json, 1);
        s.details = std::string("<b>") + stripped + "</b>" + (description ? std::string(" - ") + description : "");
    } else {
        t_symbol *category = gensym("");
        if (meta)
            dictionary_getdefsym(meta, gensym("category"), &category, gensym(""));
        s.details = "<b>" + markup(displayname->s_name) + "</b><br />" + markup(category->s_name);
    }
    *text = &s.details[0];
    *mustfree = 0;
    return nullptr;
}

void *no_preview(ModuleOwner *, t_object *, void **component)
{
    *component = nullptr;
    return nullptr;
}

template <int K>
void *module_new(t_symbol *, t_symbol *)
{
    // Each K has its own static pointer. The lookup runs once, at the first call, so initclass
    // must have registered the class by then.
    static t_class *c = class_findbyname(gensym("nobox"), gensym(kKinds[K].classname));
    auto *x = static_cast<ModuleOwner *>(object_alloc(c));
    if (!x)
        return nullptr;
    const Kind &k = kKinds[K];
    categoryowner_setattributes(&x->head, 20, k.detailsheight, k.label, k.description, k.omnistring, k.kind,
                                k.multiselect);
    x->head.prefix = gensym(k.prefix);
    x->family = Family(K);
    x->s = new State();
    return x;
}

void module_free(ModuleOwner *x)
{
    // Deleting the State would not release the dictionary, which it holds by bare pointer, so that
    // goes first.
    if (x->s->tabs)
        object_free(x->s->tabs);
    delete x->s;
}


// The families share all their callbacks, which tell them apart by x->family where they differ.
template <int K>
void initclass()
{
    categoryowner_makeclass(
        kKinds[K].classname, kKinds[K].registration, sizeof(ModuleOwner), as_method(module_new<K>),
        as_method(module_free), CATEGORYOWNER_DETAILSHEIGHT,
        {{"basequery", as_method(basequery)}, {"baseresult", as_method(baseresult)}, {"finalize", as_method(finalize)},
         {"filtertab", as_method(filtertab)}, {"ouc_dictionary", as_method(ouc_dictionary)},
         {"query", as_method(query)}, {"filter", as_method(filter)}, {"makedetails", as_method(makedetails)},
         {"createpreviewcomponent", as_method(no_preview)}});
}

} // namespace

void brix_categoryowner_initclass(void)
{
    initclass<BRIX>();
}

void orvani_categoryowner_initclass(void)
{
    initclass<ORVANI>();
}

void plugin_categoryowner_initclass(void)
{
    initclass<PLUGIN>();
}
