/*
 * The code-generation categories: the saved code-generation patchers of
 * the audio ("browsezyvdsp") and matrix ("browsezyvqiv") domains, from
 * the file database; and the operators of each domain ("browsezyvop_dsp",
 * "browsezyvop_qiv"), from the classes of the domain's namespace grouped
 * by the operator dictionary bound to the namespace's symbol.  There is
 * no shaders category: its set-up registers nothing.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "vyl/class.h"
#include "vyl/hashtab.h"
#include "vyl/internal/categoryowner.h"
#include "vyl/internal/types.h"
#include "vyl/memory.h"
#include "vyl/post.h"
#include "vyl/symbol.h"

namespace {

/* What both kinds of code-generation owner answer alike. */
struct CodegenState {
    // Callers get pointers into these strings, so each text lasts until the same method writes it
    // again.
    std::string sql, display, details;
    t_dictionary *tabs = nullptr;
    // Read by operator_finalize, which gathers its names once.
    bool finalised = false;
};

// Takes ownership of the new tabs and frees the old ones, so it must not be given the dictionary
// it already holds. Null just frees, as the two free functions use it.
void keep_tabs(CodegenState &s, t_dictionary *tabs)
{
    if (s.tabs)
        object_free(s.tabs);
    s.tabs = tabs;
}

/* ---- The file owners ---- */

/* Both kinds of owner begin with this. */
struct FileOwner {
    t_categoryowner head;
    // Must directly follow the head in both records: bold_details is registered for the operator
    // owners too and reaches their state through a FileOwner pointer.
    CodegenState *s;
    t_symbol *rowkind; /* the kind of the listed files */
};

void *file_query(FileOwner *x, t_symbol *text, t_dictionary *, char **sql)
{
    // One column is selected, matching the single text file_filter reads. The kind goes between
    // the quotes as it stands, so it must contain none; it comes from kFileKinds.
    x->s->sql = "SELECT _filename FROM _things WHERE _kind IS '" + std::string(x->rowkind->s_name) + "' " +
                categoryowner_setfiltercondition("_filename", text, 0) + " AND _status = '' ORDER BY _filename";
    *sql = &x->s->sql[0];
    return nullptr;
}

// Leaves the skip flag untouched, so rows are not dropped here. The display text lives in the
// state and is overwritten by the next row, while each row gets a new, empty metadata dictionary.
void *file_filter(FileOwner *x, t_atom_long, t_atom_long fields, char **texts, t_dictionary *, char **display,
                  char *, t_dictionary **metadata, t_symbol **kind)
{
    x->s->display = categoryowner_stripextension(fields > 0 ? texts[0] : "");
    *display = &x->s->display[0];
    *kind = x->rowkind;
    *metadata = dictionary_new();
    return nullptr;
}

// The state keeps the dictionary and the caller borrows it until the next call.
void *all_tab(FileOwner *x, t_dictionary **tabs)
{
    keep_tabs(*x->s, categoryowner_tabs({categoryowner_all()}));
    *tabs = x->s->tabs;
    return nullptr;
}

// Makes a new dictionary on each call and keeps no hold on it. It needs nothing from the owner,
// hence the void pointer.
void *empty_extra(void *, t_atom_long, t_atom_long, t_dictionary **d)
{
    *d = dictionary_new();
    return nullptr;
}

void *nothing(void *)
{
    return nullptr;
}

// Null for whatever index is asked, so these owners have no base rows; that is why an empty method
// suffices for "baseresult".
void *no_sql(void *, t_atom_long, char **sql)
{
    *sql = nullptr;
    return nullptr;
}

void *no_preview(void *, t_object *, void **component)
{
    *component = nullptr;
    return nullptr;
}

/* "<b>file name</b><br />" */
void *bold_details(FileOwner *x, t_dictionary *result, char **text, char *mustfree)
{
    // Stays null if the result has no file name, which gives "<b></b><br />". The text belongs to
    // the state, so mustfree is 0.
    t_symbol *name = nullptr;
    dictionary_getsym(result, gensym("filename"), &name);
    x->s->details = std::string("<b>") + (name ? name->s_name : "") + "</b><br />";
    *text = &x->s->details[0];
    *mustfree = 0;
    return nullptr;
}

void *file_finalize(FileOwner *x)
{
    x->s->finalised = true;
    return nullptr;
}

void file_free(FileOwner *x)
{
    // The state has no destructor that frees the tabs, so they go first.
    keep_tabs(*x->s, nullptr);
    delete x->s;
}

// Shared by file and operator owners, so a method listed here may use the head and the state but
// no field beyond them. The set-up functions copy the list before they add their own entries.
const std::vector<categoryowner_method> &common_methods()
{
    static const std::vector<categoryowner_method> methods{
        {"basequery", as_method(no_sql)},
        {"baseresult", as_method(nothing)},
        {"makedetails", as_method(bold_details)},
        {"createpreviewcomponent", as_method(no_preview)}};
    return methods;
}

struct FileKind {
    const char *classname, *registration, *label, *description, *omnistring, *kind;
};
// The template argument K is the row number in this table: 0 for "browsezyvdsp", 1 for
// "browsezyvqiv". A new row needs its own set-up function at the end of the file.
const FileKind kFileKinds[] = {
    {"zyvdsp_categoryowner", "browsezyvdsp", "Zyv DSP", "Zyv DSP files", "kind:zyvdsp", "zyvdsp"},
    {"zyvqiv_categoryowner", "browsezyvqiv", "Zyv Vorlem", "Zyv Vorlem files", "kind:zyvqiv", "zyvqiv"},
};

// One function per kind, since the constructor's parameters carry nothing to tell the kinds apart.
// Each instance has its own static class pointer, looked up on first use, so the class must be
// registered by then.
template <int K>
void *file_new(t_symbol *, t_symbol *)
{
    static t_class *c = class_findbyname(gensym("nobox"), gensym(kFileKinds[K].classname));
    auto *x = static_cast<FileOwner *>(object_alloc(c));
    if (!x)
        return nullptr;
    const FileKind &k = kFileKinds[K];
    categoryowner_setattributes(&x->head, 20, 40, k.label, k.description, k.omnistring, "", 0);
    x->rowkind = gensym(k.kind);
    x->s = new CodegenState();
    return x;
}


template <int K>
void file_initclass()
{
    std::vector<categoryowner_method> methods = common_methods();
    methods.insert(methods.end(), {{"query", as_method(file_query)},
                                   {"filtertab", as_method(all_tab)},
                                   {"ouc_dictionary", as_method(empty_extra)},
                                   {"filter", as_method(file_filter)},
                                   {"finalize", as_method(file_finalize)}});
    categoryowner_makeclass(kFileKinds[K].classname, kFileKinds[K].registration, sizeof(FileOwner),
                            as_method(file_new<K>), as_method(file_free), CATEGORYOWNER_DETAILSHEIGHT, methods);
}

/* ---- The operator owners ---- */

const size_t kMostGroups = 100;

// The lists are pointers made with new because object_alloc does not run the constructors of
// vector members; operator_free deletes them.
struct OperatorOwner {
    t_categoryowner head;
    CodegenState *s;
    t_symbol *rowkind; /* unused: the record begins like a file owner's */
    t_symbol *domain;  /* "dsp.zyv" or "qiv.zyv" */
    const char *error; /* said when the domain has no operator dictionary */
    // The sorted operators of the whole namespace, filled by operator_finalize.
    std::vector<t_symbol *> *names;
    // The rows of the latest search, which operator_nthresult reads by row number.
    std::vector<t_symbol *> *results;
    // The groups behind the tabs: tab 0 is "all", so tab n stands for entry n - 1.
    std::vector<t_symbol *> *groups;
    t_symbol *text;
    t_symbol *group;
};

t_dictionary *operator_dictionary(OperatorOwner *x)
{
    // Looked up on each call and not kept, so a dictionary bound to the symbol later is found. The
    // class name is tested before the cast because a symbol may be bound to an object of another
    // class.
    t_object *thing = x->domain->s_thing;
    if (thing && !object_isnogood(thing) && object_classname(thing) == gensym("dictionary"))
        return reinterpret_cast<t_dictionary *>(thing);
    error("%s", x->error);
    return nullptr;
}

std::vector<t_symbol *> ordered_keys(t_dictionary *d)
{
    long count = 0;
    t_symbol **keys = nullptr;
    std::vector<t_symbol *> out;
    // The symbols are copied out so that the key array can be freed before returning. A null
    // dictionary or a failed call gives an empty list.
    if (d && dictionary_getkeys_ordered(d, &count, &keys) == 0)
        out.assign(keys, keys + count);
    if (keys)
        dictionary_freekeys(d, count, keys);
    return out;
}

// Fills groups and labels in step, which operator_extra relies on to turn a tab number back into a
// group. At most 100 groups are taken, so at most 101 tabs result; without a dictionary just the
// first tab remains.
void *operator_filtertab(OperatorOwner *x, t_dictionary **tabs)
{
    x->groups->clear();
    std::vector<std::string> labels{categoryowner_all()};
    if (t_dictionary *d = operator_dictionary(x)) {
        for (t_symbol *group : ordered_keys(d)) {
            if (x->groups->size() == kMostGroups)
                break;
            x->groups->push_back(group);
            labels.push_back(group->s_name);
        }
    }
    keep_tabs(*x->s, categoryowner_tabs(labels));
    *tabs = x->s->tabs;
    return nullptr;
}

void *operator_extra(OperatorOwner *x, t_atom_long tab, t_atom_long, t_dictionary **d)
{
    *d = dictionary_new();
    // Tab 0 and numbers past the last group add no category, which later means no restriction. Tab
    // 2 gives entry 1. Testing tab >= 1 first keeps a negative number from becoming a huge size_t.
    if (tab >= 1 && size_t(tab) <= x->groups->size())
        dictionary_appendsym(*d, gensym("category"), (*x->groups)[size_t(tab - 1)]);
    return nullptr;
}

void *operator_finalize(OperatorOwner *x)
{
    if (x->s->finalised)
        return nullptr;
    x->names->clear();
    t_hashtab *classes = class_namespace_fromsym(x->domain);
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    if (classes && hashtab_getkeys(classes, &count, &keys) == 0)
        for (t_atom_long i = 0; i < count; ++i)
            if (keys[i] != gensym("newobj"))
                x->names->push_back(keys[i]);
    sysmem_freeptr(keys);
    categoryowner_sortcollectionlist(*x->names);
    x->s->finalised = true;
    return nullptr;
}

// Gives no SQL; it notes the text and group, and operator_results does the search from them. The
// group is reset on each call, so a category from an earlier tab does not linger.
void *operator_query(OperatorOwner *x, t_symbol *text, t_dictionary *extra, char **sql)
{
    x->text = text ? text : gensym("");
    x->group = gensym("");
    if (extra)
        dictionary_getdefsym(extra, gensym("category"), &x->group, gensym(""));
    *sql = nullptr;
    return nullptr;
}

// Case-sensitive. An empty text keeps all names, a short one must match the start, and from three
// characters on it may stand anywhere: "oa" does not keep "load", but "oad" does.
bool operator_kept(const char *name, const char *text)
{
    const size_t n = std::strlen(text);
    return n == 0 || std::strncmp(name, text, n) == 0 || (n >= 3 && std::strstr(name, text));
}

void *operator_results(OperatorOwner *x, t_atom_long *count, t_atom_long *fields)
{
    *count = 0;
    *fields = 1;
    t_dictionary *d = operator_dictionary(x);
    if (!d)
        return nullptr;
    x->results->clear();
    t_object *group = nullptr;
    // Starts from all names and narrows to the keys of the chosen group, in that dictionary's own
    // order. A group that the dictionary does not hold leaves the full list in place.
    std::vector<t_symbol *> candidates = *x->names;
    if (x->group->s_name[0] && dictionary_getdictionary(d, x->group, &group) == 0 && group)
        candidates = ordered_keys(reinterpret_cast<t_dictionary *>(group));
    for (t_symbol *name : candidates)
        if (operator_kept(name->s_name, x->text->s_name))
            x->results->push_back(name);
    *count = t_atom_long(x->results->size());
    return nullptr;
}

// Hands out the symbol's own text without a copy, in the single field announced by
// operator_results. A row out of range gives null.
void *operator_nthresult(OperatorOwner *x, t_atom_long row, char **fields)
{
    fields[0] = row >= 0 && size_t(row) < x->results->size() ? const_cast<char *>((*x->results)[size_t(row)]->s_name)
                                                              : nullptr;
    return nullptr;
}

void *operator_filter(OperatorOwner *x, t_atom_long, t_atom_long fields, char **texts, t_dictionary *,
                      char **display, char *, t_dictionary **metadata, t_symbol **kind)
{
    x->s->display = categoryowner_stripextension(fields > 0 ? texts[0] : "");
    *display = &x->s->display[0];
    *kind = gensym("object");
    *metadata = dictionary_new();
    return nullptr;
}

struct OperatorKind {
    const char *classname, *registration, *description, *domain, *error;
};
// K picks the row, as for the file kinds. The domain symbol names both the class namespace that is
// listed and the holder of the operator dictionary.
const OperatorKind kOperatorKinds[] = {
    {"zyvop_dsp_categoryowner", "browsezyvop_dsp", "Zyv DSP Operators", "dsp.zyv",
     "zyvop_dsp can't get operator dictionary"},
    {"zyvop_qiv_categoryowner", "browsezyvop_qiv", "Zyv Vorlem Operators", "qiv.zyv",
     "zyvop_qiv can't get operator dictionary"},
};

template <int K>
void *operator_new_(t_symbol *, t_symbol *)
{
    static t_class *c = class_findbyname(gensym("nobox"), gensym(kOperatorKinds[K].classname));
    auto *x = static_cast<OperatorOwner *>(object_alloc(c));
    if (!x)
        return nullptr;
    const OperatorKind &k = kOperatorKinds[K];
    categoryowner_setattributes(&x->head, 20, 40, "Operators", k.description, "", "", 0);
    x->s = new CodegenState();
    x->domain = gensym(k.domain);
    x->error = k.error;
    x->names = new std::vector<t_symbol *>();
    x->results = new std::vector<t_symbol *>();
    x->groups = new std::vector<t_symbol *>();
    // Set at once because operator_results reads the names of both symbols, and would meet null if
    // it ran before a query.
    x->text = x->group = gensym("");
    return x;
}

void operator_free(OperatorOwner *x)
{
    // The tabs are freed through the state, so this must come before the state is deleted.
    keep_tabs(*x->s, nullptr);
    delete x->s;
    delete x->names;
    delete x->results;
    delete x->groups;
}


template <int K>
void operator_initclass()
{
    std::vector<categoryowner_method> methods = common_methods();
    // Adds "results" and "nthresult", which the file owners lack: they answer with SQL, while
    // these owners supply their rows themselves.
    methods.insert(methods.end(),
                   {{"filtertab", as_method(operator_filtertab)}, {"ouc_dictionary", as_method(operator_extra)},
                    {"finalize", as_method(operator_finalize)},   {"query", as_method(operator_query)},
                    {"results", as_method(operator_results)},     {"nthresult", as_method(operator_nthresult)},
                    {"filter", as_method(operator_filter)}});
    categoryowner_makeclass(kOperatorKinds[K].classname, kOperatorKinds[K].registration,
                            sizeof(OperatorOwner), as_method(operator_new_<K>), as_method(operator_free),
                            CATEGORYOWNER_DETAILSHEIGHT, methods);
}

} // namespace

void shaders_categoryowner_initclass(void)
{
}

void zyvdsp_categoryowner_initclass(void)
{
    // The number must match the row in kFileKinds, and for the operator set-ups below the row in
    // kOperatorKinds.
    file_initclass<0>();
}

void zyvqiv_categoryowner_initclass(void)
{
    file_initclass<1>();
}

void zyvop_dsp_categoryowner_initclass(void)
{
    operator_initclass<0>();
}

void zyvop_qiv_categoryowner_initclass(void)
{
    operator_initclass<1>();
}
