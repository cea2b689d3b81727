/*
 * What an object box answers the completion of typed text: the object
 * names the typed word could become (from the class registry of a patcher
 * domain, or from the search database and the object-name table for box
 * classes), the texts typed before, where the caret is, and what the
 * class reference says of a class, its arguments and its attributes.  The
 * database and the name table lie above this layer and are reached through
 * hooks; without them the answers are simply empty.
 */
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jnewobj.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/userhistory.h"

namespace {

// Starts with null hooks, and each call below tests the hook it needs first, so completion works
// before jnewobj_set_completion_hooks has run.
t_jnewobj_completion_hooks s_hooks = {};
struct _jsurface *(*s_kind_icon)(t_symbol *kind) = nullptr;

t_symbol *sym(const char *s)
{
    return gensym(s);
}

// Null gives an empty string. Bytes pass through unsigned char because tolower is undefined for
// the negative values a plain char may hold.
std::string lowered(const char *s)
{
    std::string out(s ? s : "");
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

/* The class reference information of a class (kept by the reference
   pages; not freed here), or null. */
t_dictionary *class_info(t_symbol *name)
{
    return name && g_kernel_hooks.class_info ? g_kernel_hooks.class_info(name) : nullptr;
}

/* A text entry of a dictionary, string or symbol; "" when missing. */
const char *text_at(t_dictionary *d, const char *key)
{
    // The string form is tried first, then the symbol form. The result is borrowed from the
    // dictionary or the symbol, so callers must not free it, and a null dictionary simply gives
    // "".
    const char *text = nullptr;
    if (d && dictionary_getstring(d, sym(key), &text) == KERNEL_ERR_NONE && text)
        return text;
    t_symbol *s = nullptr;
    if (d && dictionary_getsym(d, sym(key), &s) == KERNEL_ERR_NONE && s)
        return s->s_name;
    return "";
}

// The dictionary found still belongs to its parent. Null in gives null out, so lookups can be
// chained without a test at each step.
t_dictionary *dictionary_at(t_dictionary *d, t_symbol *key)
{
    t_object *found = nullptr;
    if (!d || dictionary_getdictionary(d, key, &found) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_dictionary *>(found);
}

// Matches gathered from one or more sources: names[i] and kinds[i] belong together, so both must
// grow in step, which add sees to.
struct Results {
    std::vector<t_symbol *> names, kinds;
    std::vector<std::string> seen; /* lowered */

    // Ignores case, so "Foo" and "foo" count as one name. add does not check this itself; sources
    // that may repeat a name ask here first.
    bool has(t_symbol *name) const
    {
        return std::find(seen.begin(), seen.end(), lowered(name->s_name)) != seen.end();
    }
    void add(t_symbol *name, t_symbol *kind)
    {
        names.push_back(name);
        kinds.push_back(kind);
        seen.push_back(lowered(name->s_name));
    }
};

/* ---- Query dictionaries, built key by key: the typed text is one value
   and never read as further keys. ---- */

void append_syms(t_dictionary *d, const char *key, std::vector<std::string> values)
{
    std::vector<t_atom> atoms(values.size());
    for (size_t k = 0; k < values.size(); ++k)
        atom_setsym(&atoms[k], gensym(values[k].c_str()));
    dictionary_appendatoms(d, sym(key), long(atoms.size()), atoms.data());
}

enum class Kind { object, abstraction };

/* field LIKE pattern, of objects (the names and kinds, distinct) or of
   abstractions (patchers tagged "abstraction"). */
t_dictionary *query(const char *field, const std::string &pattern, Kind kind, bool select = true)
{
    // The caller owns the new dictionary and must free it.
    t_dictionary *d = dictionary_new();
    // A dictionary holds one value per key, so when the searched field is "_tags" itself, the
    // pattern and the abstraction tag have to go into a single entry.
    if (kind == Kind::abstraction && std::strcmp(field, "_tags") == 0)
        append_syms(d, field, {pattern, "%abstraction%"});
    else
        append_syms(d, field, {pattern});
    append_syms(d, "_kind", {kind == Kind::object ? "object" : "patcher"});
    append_syms(d, "_status", {""});
    if (kind == Kind::abstraction && std::strcmp(field, "_tags") != 0)
        append_syms(d, "_tags", {"%abstraction%"});
    // Only object queries can ask for distinct names and kinds; searches of their descriptions
    // pass select as false to leave this out.
    if (kind == Kind::object && select) {
        append_syms(d, "select", {"_name", "_kind"});
        dictionary_appendlong(d, sym("distinct"), 1);
    }
    return d;
}

// The caller frees the queries. e must already be escaped by like_literal, since the "%" added
// here are wildcards: "cyc" gives "cyc%", "%.cyc%" and "%cyc%". Mode 1 must keep to one query,
// because database_rows sends only the first in that mode.
std::vector<t_dictionary *> queries_for(const std::string &e, long mode)
{
    const std::string prefix = e + "%", dotted = "%." + e + "%", inside = "%" + e + "%";
    switch (mode) {
    case 0: return {query("_name", prefix, Kind::object), query("_name", prefix, Kind::abstraction)};
    case 1: return {query("_name", dotted, Kind::object)};
    case 2:
        return {query("_name", dotted, Kind::object),        query("_name", inside, Kind::object),
                query("_desc", inside, Kind::object, false), query("_desc", inside, Kind::abstraction),
                query("_tags", inside, Kind::object),        query("_tags", inside, Kind::abstraction)};
    default: {
        // The longer the text, the wider the search: "c" looks for names starting with it, "cy"
        // for names containing it, and "cyc" also looks in tags and descriptions, six queries in
        // all.
        const std::string &name = e.size() == 1 ? prefix : inside;
        std::vector<t_dictionary *> all = {query("_name", name, Kind::object), query("_name", name, Kind::abstraction)};
        if (e.size() >= 3)
            for (t_dictionary *d :
                 {query("_tags", inside, Kind::object), query("_tags", inside, Kind::abstraction),
                  query("_desc", inside, Kind::object, false), query("_desc", inside, Kind::abstraction)})
                all.push_back(d);
        return all;
    }
    }
}

// Adds the rows of a search answer to r. The rows and their atoms stay the property of the answer,
// so nothing is freed here.
void collect_rows(Results &r, t_dictionary *answer, const char *typed, long mode)
{
    t_object *rows = nullptr;
    if (dictionary_getatomarray(answer, sym("results"), &rows) != KERNEL_ERR_NONE || !rows)
        return;
    long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(rows), &count, &atoms);
    const std::string start = lowered(typed);
    for (long k = 0; k < count; ++k) {
        if (!atomisdictionary(atoms + k))
            continue;
        auto *row = static_cast<t_dictionary *>(atom_getobj(atoms + k));
        t_symbol *name = gensym(text_at(row, "_name")), *kind = gensym(text_at(row, "_kind"));
        // Rows without a name are dropped, and of names differing only in case the first row wins,
        // with its kind. Outside mode 0, names that start with the typed text are dropped too, as
        // mode 0 looks for those: typing "Cyc" in mode 2 skips "cycle~". Empty typed text is a
        // prefix of every name, so those modes then add nothing.
        if (!*name->s_name || (mode != 0 && lowered(name->s_name).compare(0, start.size(), start) == 0) || r.has(name))
            continue;
        r.add(name, kind);
    }
}

/* The typed text as a literal inside a LIKE pattern: "\" before every
   "_", "%" and "\" (the database's patterns escape with "\"). */
std::string like_literal(const char *typed)
{
    // Unescaped, "_" would match any one character and "%" any run of them. "a_b" becomes "a\_b".
    std::string out;
    for (const char *c = typed; *c; ++c) {
        if (*c == '_' || *c == '%' || *c == '\\')
            out += '\\';
        out += *c;
    }
    return out;
}

void database_rows(Results &r, const char *typed, long mode)
{
    // Only the queries use the escaped text; collect_rows compares real names and so needs the
    // text as typed.
    std::vector<t_dictionary *> queries = queries_for(like_literal(typed), mode);
    t_dictionary *answer = dictionary_new();
    // Mode 1 has a single query and uses the plain search; the other modes hand over all their
    // queries at once. If the hook is null the answer stays empty and no rows are added.
    if (mode == 1 && s_hooks.db_search)
        s_hooks.db_search(answer, queries.front());
    else if (mode != 1 && s_hooks.db_search_or)
        s_hooks.db_search_or(answer, long(queries.size()), queries.data());
    collect_rows(r, answer, typed, mode);
    // Must come after collect_rows, which reads rows held by the answer. The names kept in r are
    // symbols and outlive it.
    object_free(answer);
    for (t_dictionary *d : queries)
        object_free(d);
}

void name_table_matches(Results &r, const char *typed, long mode)
{
    // The name table is consulted only in modes 0 and 1; the other modes rest on the database
    // alone.
    if ((mode != 0 && mode != 1) || !s_hooks.name_matches)
        return;
    // The hook takes a writable char pointer, so it gets a copy and the caller's const text is
    // left alone.
    std::string text(typed);
    long count = 0;
    t_symbol **names = nullptr;
    s_hooks.name_matches(&text[0], &count, &names, mode == 0 ? 1 : 0);
    // Names the database already gave are skipped and keep the kind found there; the rest are
    // entered as objects.
    for (long k = 0; k < count; ++k)
        if (names[k] && !r.has(names[k]))
            r.add(names[k], sym("object"));
    sysmem_freeptr(names);
}

/* The classes of a patcher domain that match, alphabetically. */
void domain_matches(Results &r, t_symbol *name_space, const char *typed, long mode)
{
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    if (class_namespace_getclassnames(name_space, &count, &names) != KERNEL_ERR_NONE)
        return;
    // Copying the pointers lets the array be freed at once; the symbols themselves are not ours to
    // free.
    std::vector<t_symbol *> sorted(names, names + count);
    sysmem_freeptr(names);
    // Sorted by the bytes of the names, so capitals come before small letters; comparing the
    // symbol pointers would give an arbitrary order.
    std::sort(sorted.begin(), sorted.end(),
              [](t_symbol *a, t_symbol *b) { return std::strcmp(a->s_name, b->s_name) < 0; });
    const size_t length = std::strlen(typed);
    for (t_symbol *name : sorted) {
        // Unlike the database path, matching here is case-sensitive. Empty text is a prefix of
        // every name, so mode 0 then lists the whole domain.
        const bool prefix = std::strncmp(name->s_name, typed, length) == 0;
        const bool inside = !prefix && length >= 2 && std::strstr(name->s_name, typed);
        // The modes do not overlap: a name starting with the text belongs to mode 0, one holding
        // it further in to mode 1, and one matching only through its digest to mode 2. For "ds",
        // "dsp" is found in mode 0 and "adsr~" in mode 1. Modes 1 and 2 need at least two
        // characters.
        bool taken = (mode == 0 && prefix) || (mode == 1 && inside);
        if (mode == 2 && !prefix && !inside && length >= 2)
            taken = std::strstr(text_at(class_info(name), "digest"), typed) != nullptr;
        if (taken)
            r.add(name, sym("object"));
    }
}

// Copies the items into sysmem memory that passes to the caller. Null means either no items or a
// failed allocation, and callers report a count of 0 for both. The memory is raw, so T must be a
// plain type that can be copied without construction.
template <class T>
T *new_array(const std::vector<T> &items)
{
    if (items.empty())
        return nullptr;
    auto *array = reinterpret_cast<T *>(sysmem_newptr(long(items.size() * sizeof(T))));
    if (array)
        std::copy(items.begin(), items.end(), array);
    return array;
}

// Returns a pointer into the same text, at its terminator if there is nothing but blanks.
const char *skip_blanks(const char *text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    return text;
}

} // namespace

void jnewobj_set_completion_hooks(const t_jnewobj_completion_hooks *hooks)
{
    // The struct is copied, so the caller's need not outlive the call; null clears all the hooks.
    s_hooks = hooks ? *hooks : t_jnewobj_completion_hooks{};
}

void jnewobj_set_kind_icon_hook(struct _jsurface *(*kind_icon)(t_symbol *kind))
{
    // Null turns icons off: jnewobj_getnametextandicon then hands back a null icon.
    s_kind_icon = kind_icon;
}

// Gives a table from each typed text to its date, or null when nothing matches. The caller owns
// the table.
t_hashtab *jnewobj_searchhistory(const char *text)
{
    long count = 0;
    t_userhistory_record *records = nullptr;
    userhistory_search(_sym_(newobj), text, &count, &records);
    if (count == 0)
        return nullptr;
    t_hashtab *table = hashtab_new(0);
    // If the table could not be made, the loop is skipped but the records are still freed, and
    // null is returned.
    for (long k = 0; table && k < count; ++k)
        hashtab_storelong(table, records[k].text, records[k].date);
    sysmem_freeptr(records);
    return table;
}

void jnewobj_autocompletion_query(t_object *box, const char *text, long mode, long *count, t_symbol ***names,
                                  t_symbol ***kinds, t_hashtab **history)
{
    if (!box || !text || !count || !names || !kinds)
        return;
    Results r;
    t_symbol *name_space = jnewobj_classnamespace(box);
    // A box whose class lives in another name space is completed from that domain alone, without
    // database, name table or history.
    if (name_space != _sym_(box)) {
        if (history)
            *history = nullptr;
        // When the domain has no match, the count and both arrays are left as the caller set them,
        // so callers should clear them beforehand.
        domain_matches(r, name_space, text, mode);
        if (r.names.empty())
            return;
    } else {
        // The database goes first so that its kinds win; the name table only fills in names it did
        // not give.
        database_rows(r, text, mode);
        name_table_matches(r, text, mode);
        if (history)
            *history = jnewobj_searchhistory(text);
    }
    *names = new_array(r.names);
    *kinds = new_array(r.kinds);
    *count = *names && *kinds ? long(r.names.size()) : 0;
}

// Returns 0 while the caret is in the name, 1 when it is past the name, and 2 if an "@" word also
// follows the name. In "cycle~ 440" the space is at offset 6, so caret 6 gives 0 and caret 7 gives
// 1.
long jnewobj_tokenmode(t_object *, const char *text, long caret, const char **start)
{
    if (!text)
        return 0;
    const char *begin = skip_blanks(text);
    if (start)
        *start = begin;
    const char *blank = std::strchr(begin, ' ');
    // The caret is counted from the start of text, leading blanks included, so the offset is taken
    // from text and not from begin.
    if (!blank || blank - text >= caret)
        return 0;
    // Reading word[-1] stays inside the text because the scan starts on the blank, which is not
    // itself "@". An "@" within a word, as in "a@b", does not count.
    for (const char *word = blank; *word; ++word)
        if (*word == '@' && (word[-1] == ' ' || word[-1] == '\t'))
            return 2;
    return 1;
}

// Swaps the first word of the text for name and keeps the rest, dropping leading blanks: "saw~"
// with "  cycle~ 440" gives "saw~ 440", and start and end are both 4. The caller owns the new
// text.
void jnewobj_replacenametext(t_object *, const char *name, const char *text, long, char **out, long *start, long *end)
{
    if (!name || !text || !out)
        return;
    const char *begin = skip_blanks(text);
    const char *blank = std::strpbrk(begin, " \t");
    std::string made = std::string(name) + (blank ? blank : "");
    *out = sysmem_newptr(long(made.size() + 1));
    if (*out)
        std::memcpy(*out, made.c_str(), made.size() + 1);
    // Equal start and end make an empty selection just after the new name. They are set even when
    // the allocation failed and *out is null.
    const long length = long(std::strlen(name));
    if (start)
        *start = length;
    if (end)
        *end = length;
}

void jnewobj_getdescription(t_object *, t_symbol *name, const char **text)
{
    t_dictionary *info = class_info(name);
    if (!text)
        return;
    *text = text_at(info, "description_xml");
    // text_at answers "" and not null for a missing entry, so the first character can be read
    // directly; the plain description is the fallback.
    if (!**text)
        *text = text_at(info, "description");
}

void jnewobj_getnametextandicon(t_object *, t_symbol *name, t_symbol *kind, const char **text,
                                struct _jsurface **icon)
{
    if (icon)
        *icon = s_kind_icon ? s_kind_icon(kind) : nullptr;
    if (!text)
        return;
    *text = text_at(class_info(name), "digest");
    // A name without a digest of its own may stand for a class under another name, so that class's
    // digest is tried before leaving the text empty.
    if (!**text && s_hooks.name_file_class)
        if (t_symbol *named = s_hooks.name_file_class(name))
            *text = text_at(class_info(named), "digest");
}

void jnewobj_getargumentinfo(t_object *box, t_symbol *name, long *count, t_jnewobj_argument **args)
{
    if (!count || !args)
        return;
    *count = 0;
    *args = nullptr;
    // A name that matches no class still gets its documented arguments; only a class known to be a
    // user interface class is answered with none.
    t_class *c = name ? class_findbyname_casefree(jnewobj_classnamespace(box), name) : nullptr;
    t_dictionary *objargs = dictionary_at(class_info(name), sym("objargs"));
    if (!objargs || (c && class_is_ui(c)))
        return;
    long n = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(objargs, &n, &keys);
    std::vector<t_jnewobj_argument> records;
    for (long k = 0; k < n; ++k) {
        t_dictionary *entry = dictionary_at(objargs, keys[k]);
        // An argument whose entry does not say is taken as optional.
        t_atom_long optional = 1;
        if (entry && dictionary_hasentry(entry, sym("optional")))
            dictionary_getlong(entry, sym("optional"), &optional);
        // The texts point into the class reference information, so the caller frees the array but
        // not the strings. A null entry yields empty texts.
        records.push_back({keys[k], text_at(entry, "fullname"), text_at(entry, "type"), text_at(entry, "digest"),
                           text_at(entry, "description"), optional ? 1 : 0});
    }
    // Frees only the key list; the key symbols stored in the records stay valid.
    if (keys)
        dictionary_freekeys(objargs, n, keys);
    *args = new_array(records);
    *count = *args ? long(records.size()) : 0;
}

void jnewobj_getattributeinfo(t_object *, t_symbol *name, long *count, t_jnewobj_attribute **attrs)
{
    if (!count || !attrs)
        return;
    *count = 0;
    *attrs = nullptr;
    t_dictionary *attributes = dictionary_at(class_info(name), sym("attributes"));
    if (!attributes)
        return;
    long n = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(attributes, &n, &keys);
    std::vector<t_jnewobj_attribute> records;
    for (long k = 0; k < n; ++k) {
        t_dictionary *entry = dictionary_at(attributes, keys[k]);
        // An attribute counts as settable unless its entry has "set" as 0, and its size stays 0
        // when none is given.
        t_atom_long settable = 1, size = 0;
        if (entry && dictionary_hasentry(entry, sym("set")))
            dictionary_getlong(entry, sym("set"), &settable);
        // Attributes that cannot be set are left out, so the count may be smaller than the number
        // of keys.
        if (!settable)
            continue;
        if (entry)
            dictionary_getlong(entry, sym("size"), &size);
        // As with arguments, the strings are borrowed and only the array passes to the caller.
        records.push_back({keys[k], "", text_at(entry, "type"), text_at(entry, "description"), text_at(entry, "digest"),
                           long(size), text_at(entry, "default_value")});
    }
    if (keys)
        dictionary_freekeys(attributes, n, keys);
    *attrs = new_array(records);
    *count = *attrs ? long(records.size()) : 0;
}
