/*
 * The objects category ("browser_objects"): the object classes of the
 * file database, one tab per package with the package's tags as
 * subtabs, the arithmetic and operator classes hidden unless the pane's
 * check box "Show Math Operators" is ticked, and a details text with the
 * class's one-line summary.
 */
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/internal/categoryowner.h"
#include "vyl/internal/types.h"
#include "vyl/jpatcher.h"
#include "vyl/mess.h"
#include "vyl/refpage.h"
#include "vyl/symbol.h"
#include "vyl/syslog.h"
#include "vyl/translation.h"

namespace {

const char *const kClass = "objects_categoryowner";

// One tab. The position in State::packages is the tab number less one, and also the index less one
// of the base query that fetches the package's tags.
struct Package {
    t_symbol *name;
    std::map<std::string, std::string> subcategories; /* display name to full tag; the first tag seen wins */
    // The keys of subcategories in map order, filled by finalize so that a subtab number can be
    // turned into a name by position.
    std::vector<std::string> sorted;
};

struct State {
    std::vector<Package> packages;
    // Leads from a package symbol to its position in packages. The lookup compares symbol
    // pointers, so the key must come from gensym.
    std::map<t_symbol *, size_t> index;
    t_dictionary *tabs = nullptr;
    // The class last shown by makedetails; help and ref act on it.
    t_symbol *detailsclass = nullptr;
    t_object *pane = nullptr;
    categoryowner_option option;
    std::string sql, details;
    bool finalised = false;
};

struct ObjectsOwner {
    t_categoryowner head;
    t_symbol *rolename;
    char operators;
    State *s;
};

/* Package names of the first base query, until the tags arrive. */
std::vector<t_symbol *> &pending_packages()
{
    static auto *list = new std::vector<t_symbol *>();
    return *list;
}

const char *const kObjectRows = "_kind = 'object' AND (_type IS NULL OR  _type = 'iLaX')";

// Index 0 asks for the packages and index n for the tags of the nth one. The rows of query 0 must
// therefore have reached baseresult before index 1 is requested. With three packages, indexes 0 to
// 3 yield a query and index 4 yields none.
void *basequery(ObjectsOwner *x, t_atom_long index, char **sql)
{
    State &s = *x->s;
    *sql = nullptr;
    if (s.finalised)
        return nullptr;
    if (index == 0) {
        // Grouping by the lower-case name folds spellings that differ only in case into one row,
        // and so into one tab.
        s.sql = std::string("SELECT DISTINCT _package FROM _things WHERE _status = '' AND ") + kObjectRows +
                " GROUP BY LOWER(_package)";
    } else if (size_t(index) <= pending_packages().size()) {
        s.sql = std::string("SELECT _tags FROM _things WHERE _status = '' AND ") + kObjectRows + " AND _package = '" +
                categoryowner_quoted(pending_packages()[size_t(index - 1)]->s_name) + "'";
    } else {
        return nullptr;
    }
    *sql = &s.sql[0];
    return nullptr;
}

void take_packages(State &s)
{
    // Copies the names once: a State that already has packages stays as it is, so its positions
    // hold while tags arrive. baseresult calls this before it stores tags, and finalize calls it
    // again in case no tag row came.
    if (!s.packages.empty() || pending_packages().empty())
        return;
    for (t_symbol *name : pending_packages()) {
        s.index[name] = s.packages.size();
        s.packages.push_back(Package{name, {}, {}});
    }
}

/* The tags of a tag list: each runs to the next comma; after a comma,
   further commas and white space are skipped. */
std::vector<std::string> split_tags(const char *list)
{
    // "Math, , Dict" gives "Math" and "Dict", since the skip after the first comma runs over the
    // blank and the second comma too. A trailing comma adds no empty tag, but a blank before a
    // comma stays part of its tag.
    std::vector<std::string> tags;
    const char *p = list;
    while (*p) {
        const char *comma = std::strchr(p, ',');
        tags.emplace_back(p, comma ? size_t(comma - p) : std::strlen(p));
        if (!comma)
            break;
        p = comma;
        while (*p == ',' || std::isspace(static_cast<unsigned char>(*p)))
            ++p;
    }
    return tags;
}

// The display name drops the leading package name and the blanks after it, and gets a capital. In
// the package "Brix" the tag "Brix effects" is stored under "Effects" with the value "Brix
// Effects"; the capital goes into the stored tag as well, because tag is a copy that is edited in
// place.
void add_tag(Package &package, std::string tag)
{
    const std::string name = package.name->s_name;
    size_t start = 0;
    if (tag.compare(0, name.size(), name) == 0) {
        start = name.size();
        while (start < tag.size() && tag[start] == ' ')
            ++start;
    }
    if (start < tag.size())
        tag[start] = char(std::toupper(static_cast<unsigned char>(tag[start])));
    package.subcategories.emplace(tag.substr(start), tag);
}

void *baseresult(ObjectsOwner *x, t_atom_long index, t_atom_long, t_atom_long fields, char **texts)
{
    State &s = *x->s;
    const char *field = fields > 0 && texts[0] ? texts[0] : "";
    if (index == 0) {
        if (field[0] && std::strcmp(field, "testpackage") != 0)
            pending_packages().push_back(gensym(field));
        return nullptr;
    }
    // Rows with an index above 0 carry tag lists, and their package must be in place before a tag
    // can be added to it.
    take_packages(s);
    if (size_t(index) > s.packages.size())
        return nullptr;
    for (const std::string &tag : split_tags(field))
        add_tag(s.packages[size_t(index - 1)], tag);
    return nullptr;
}

void *finalize(ObjectsOwner *x)
{
    State &s = *x->s;
    if (s.finalised)
        return nullptr;
    take_packages(s);
    std::vector<std::string> labels{categoryowner_all()};
    // Starts with one empty list, the partner of the "all" label, so that labels and subcategories
    // keep the same length and order.
    std::vector<std::vector<std::string>> subcategories{{}};
    for (Package &p : s.packages) {
        p.sorted.clear();
        for (const auto &entry : p.subcategories)
            p.sorted.push_back(entry.first); /* a std::map keeps byte order */
        labels.push_back(p.name->s_name);
        // Each package's subtabs open with their own "all" entry, so sorted[0] is subtab 1.
        std::vector<std::string> subs{categoryowner_all()};
        subs.insert(subs.end(), p.sorted.begin(), p.sorted.end());
        subcategories.push_back(subs);
    }
    s.tabs = categoryowner_tabs(labels, &subcategories);
    // The names have been copied into packages by now, so the shared list can be emptied for the
    // next owner that gathers.
    pending_packages().clear();
    s.finalised = true;
    return nullptr;
}

// The dictionary still belongs to the State after this call; objects_free releases it.
void *filtertab(ObjectsOwner *x, t_dictionary **tabs)
{
    *tabs = x->s->tabs;
    return nullptr;
}

void *ouc_dictionary(ObjectsOwner *x, t_atom_long tab, t_atom_long subtab, t_dictionary **d)
{
    State &s = *x->s;
    *d = dictionary_new();
    // Tab 0 is "all", and a number past the last package is treated the same way. No subcategory
    // is set then, and query falls back to "all" for it.
    if (tab <= 0 || size_t(tab) > s.packages.size()) {
        dictionary_appendsym(*d, gensym("category"), gensym(categoryowner_all()));
        return nullptr;
    }
    const Package &p = s.packages[size_t(tab - 1)];
    const char *sub = subtab > 0 && size_t(subtab) <= p.sorted.size() ? p.sorted[size_t(subtab - 1)].c_str()
                                                                       : categoryowner_all();
    dictionary_appendsym(*d, gensym("category"), p.name);
    dictionary_appendsym(*d, gensym("subcategory"), gensym(sub));
    return nullptr;
}

void *submenucount(ObjectsOwner *x, t_atom_long tab, t_atom_long *count)
{
    // Counts the package's own subcategories without the "all" entry that finalize puts before
    // them.
    const State &s = *x->s;
    *count = tab >= 1 && size_t(tab) <= s.packages.size() ? t_atom_long(s.packages[size_t(tab - 1)].sorted.size()) : 0;
    return nullptr;
}

// The default comes back when the dictionary, the key or the value is missing, so query can
// compare the result without a null check.
t_symbol *extra_sym(t_dictionary *extra, const char *key, t_symbol *def)
{
    t_symbol *value = nullptr;
    return extra && dictionary_getsym(extra, gensym(key), &value) == 0 && value ? value : def;
}

/* A tag list that begins with the tag or holds it after a comma, with or
   without a blank after the comma. */
/* Whether the row's tags hold the tag, or (negated) do not.  A row
   without tags holds none: it is kept by a negated test, where a NULL in
   the comparison would have dropped every untagged row (the built-in
   classes among them). */
std::string tag_condition(const std::string &tag, bool negate)
{
    const std::string t = categoryowner_likevalue(tag.c_str());
    const char *op = negate ? " NOT LIKE '" : " LIKE '";
    // The negated form must fail all three patterns, hence AND, while one match is enough
    // otherwise. For "Math" the patterns are "Math%", "%,Math%" and "%, Math%". The OR form has to
    // stand in parentheses, which query adds.
    const char *join = negate ? " AND " : " OR ";
    std::string out;
    for (const char *pattern : {"", "%,", "%, "})
        out += std::string(out.empty() ? "" : join) + "IFNULL(_tags, '')" + op + pattern + t + "%' ESCAPE '\\'";
    return out;
}

// Turns a subtab's display name back into the tag held by the database. An unknown package or name
// gives "", and query then leaves the tag condition out.
std::string package_tag(const State &s, t_symbol *package, t_symbol *sub)
{
    auto found = s.index.find(package);
    if (found == s.index.end())
        return "";
    const auto &table = s.packages[found->second].subcategories;
    auto tag = table.find(sub->s_name);
    return tag == table.end() ? "" : tag->second;
}

void *query(ObjectsOwner *x, t_symbol *text, t_dictionary *extra, char **sql)
{
    State &s = *x->s;
    t_symbol *all = gensym(categoryowner_all());
    t_symbol *package = extra_sym(extra, "category", all);
    t_symbol *sub = extra_sym(extra, "subcategory", all);
    std::string packagecond, tagcond, opcond;
    // Symbols with the same text are one pointer, so comparing pointers is enough to recognise
    // "all".
    if (package != all)
        packagecond = "AND _package='" + categoryowner_quoted(package->s_name) + "'";
    if (sub != all) {
        const std::string tag = package_tag(s, package, sub);
        if (!tag.empty())
            tagcond = "AND (" + tag_condition(tag, false) + ")";
    }
    // Both conditions must hold, so a class tagged either Operator or Math is hidden. Untagged
    // classes stay in the list.
    if (!x->operators)
        opcond = "AND (" + tag_condition("Operator", true) + " AND " + tag_condition("Math", true) + ")";
    s.sql = "SELECT _name FROM _things WHERE _kind = 'object' AND (_type IS NULL OR _type = 'iLaX') AND _status = '' " +
            packagecond + " " + categoryowner_setfiltercondition("_name", text, CATEGORYOWNER_FILTER_AFTERDOT) + " " +
            tagcond + " " + opcond + " ORDER BY _name";
    *sql = &s.sql[0];
    return nullptr;
}

void *filter(ObjectsOwner *, t_atom_long, t_atom_long fields, char **texts, t_dictionary *, char **display, char *,
             t_dictionary **, t_symbol **kind)
{
    *display = fields > 0 ? texts[0] : nullptr;
    *kind = gensym("object");
    return nullptr;
}

// Class names may themselves consist of markup characters: "<" becomes "&lt;" and "&&" becomes
// "&amp;&amp;". Each character of the name is looked at once, so an inserted "&" is not escaped
// again.
std::string markup_escaped(const char *name)
{
    std::string out;
    for (const char *c = name; *c; ++c) {
        switch (*c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += *c;
        }
    }
    return out;
}

void *makedetails(ObjectsOwner *x, t_dictionary *result, char **text, char *mustfree)
{
    State &s = *x->s;
    *mustfree = 0;
    // Without a file name in the result the text stays empty, while detailsclass keeps its earlier
    // value.
    s.details.clear();
    t_symbol *name = nullptr;
    if (result && dictionary_getsym(result, gensym("filename"), &name) == 0 && name) {
        s.detailsclass = name;
        const char *digest = "";
        t_dictionary *info = object_refpage_get_class_info_fromclassname_ex(gensym("box"), name);
        if (info)
            dictionary_getstring(info, gensym("digest"), &digest);
        s.details = "<b>" + markup_escaped(name->s_name) + "</b> - " + (digest ? digest : "");
    }
    *text = &s.details[0];
    return nullptr;
}

void *createpreviewcomponent(ObjectsOwner *, t_object *, void **component)
{
    *component = nullptr;
    return nullptr;
}

void *help(ObjectsOwner *x)
{
    if (x->s->detailsclass)
        classname_openhelp(x->s->detailsclass->s_name);
    return nullptr;
}

void *ref(ObjectsOwner *x)
{
    if (x->s->detailsclass)
        classname_openrefpage(x->s->detailsclass->s_name);
    return nullptr;
}

// The pane is remembered because notify needs it to start a new query when the check box changes.
void *option_layout(ObjectsOwner *x, t_object *pane, t_object *patcher, t_object *, t_rect *r)
{
    x->s->pane = pane;
    categoryowner_option_layout(&x->head.ob, x->s->option, patcher, r, {5, 2, 24, 24, 23, "Show Math Operators"},
                                x->operators);
    return nullptr;
}

void *notify(ObjectsOwner *x, t_symbol *, t_symbol *message, t_object *sender, void *)
{
    State &s = *x->s;
    if (message != gensym("modified") || !sender || sender != s.option.checkbox)
        return nullptr;
    // The flag must change before "sendquery" goes out, since query reads it to decide on the
    // operator condition.
    x->operators = categoryowner_option_value(sender) ? 1 : 0;
    if (s.pane)
        object_method(s.pane, gensym("sendquery"));
    return nullptr;
}

void *close(ObjectsOwner *x)
{
    // The option lives inside the State, so it has to be released while x->s still exists, before
    // objects_free deletes it.
    categoryowner_option_free(&x->head.ob, x->s->option);
    return nullptr;
}

void *objects_new(t_symbol *, t_symbol *)
{
    static t_class *c = class_findbyname(gensym("nobox"), gensym(kClass));
    auto *x = static_cast<ObjectsOwner *>(object_alloc(c));
    if (!x)
        return nullptr;
    categoryowner_setattributes(&x->head, 22, 60, "Objects", "objects", "kind:object factory:true", "object", 0);
    x->rolename = gensym("object");
    // Starts in step with an unticked box: operators and arithmetic are hidden at first.
    x->operators = 0;
    x->s = new State();
    return x;
}

void objects_free(ObjectsOwner *x)
{
    cocoa_utils_outputdebugstring("objects_categoryowner_free\n");
    if (x->s->tabs)
        object_free(x->s->tabs);
    delete x->s;
}


} // namespace

void objects_categoryowner_initclass(void)
{
    t_class *c = categoryowner_makeclass(
        kClass, "browser_objects", sizeof(ObjectsOwner), as_method(objects_new), as_method(objects_free),
        CATEGORYOWNER_DETAILSHEIGHT,
        {{"basequery", as_method(basequery)}, {"baseresult", as_method(baseresult)}, {"finalize", as_method(finalize)},
         {"filtertab", as_method(filtertab)}, {"ouc_dictionary", as_method(ouc_dictionary)},
         {"submenucount", as_method(submenucount)}, {"query", as_method(query)}, {"filter", as_method(filter)},
         {"makedetails", as_method(makedetails)}, {"createpreviewcomponent", as_method(createpreviewcomponent)},
         {"help", as_method(help)}, {"ref", as_method(ref)}, {"option_layout", as_method(option_layout)},
         {"notify", as_method(notify)}, {"close", as_method(close)}});
    // The attributes reach the struct fields by offset, so the declared types must match the
    // fields: a symbol pointer for rolename, one char for operators.
    class_addattr(c, attr_offset_new("rolename", gensym("symbol"), 0, nullptr, nullptr,
                                     long(offsetof(ObjectsOwner, rolename))));
    class_addattr(c, attr_offset_new("operators", gensym("char"), 0, nullptr, nullptr,
                                     long(offsetof(ObjectsOwner, operators))));
}
