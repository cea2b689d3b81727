/*
 * The snippet category ("browser_snippet"): the user's snippets that suit
 * the kind of patcher the browser serves (one owner per class namespace,
 * each with its condition on the snippets' metadata), tabbed by the
 * collections that hold them; a drag carries a snippet's full path, and
 * the context menu removes a snippet of the user's own snippets folder.
 */
#include <cstring>
#include <string>

#include "vyl/attr_args.h"
#include "vyl/class.h"
#include "vyl/internal/categoryowner.h"
#include "vyl/internal/snippets.h"
#include "vyl/internal/types.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/path.h"
#include "vyl/pathobject.h"
#include "vyl/post.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"

namespace {

const char *const kClass = "snippet_categoryowner";
const char *const kResultsClass = "snippet_categoryowner_resultsclass";

struct State {
    categoryowner_collectiontabs tabs;
    // Fixed when the owner is made and used by both basequery and query, so that the tabs and the
    // listed rows come from the same set of snippets.
    std::string metacondition;
    std::string sql, display, details;
};

struct SnippetOwner {
    t_categoryowner head;
    State *s;
};

std::string metadata_condition(t_symbol *ns)
{
    // "dsp.zyv" gives a LIKE test for the quoted word "zyvaudio" after a colon and a blank. A null
    // or unlisted namespace gets only the snippets without metadata. The blank at the end of each
    // condition keeps it apart from what follows in the SQL.
    const struct {
        const char *ns, *type;
    } kinds[] = {{"dsp.zyv", "zyvaudio"}, {"qiv.zyv", "zyvvorlem"}, {"quop", "quop"}};
    for (const auto &k : kinds)
        if (ns && ns == gensym(k.ns))
            return std::string("AND (_meta LIKE '%: \"") + k.type + "\"%') ";
    return "AND (_meta IS NULL) ";
}

void *basequery(SnippetOwner *x, t_atom_long index, char **sql)
{
    *sql = nullptr;
    // The single query runs before finalize; later calls and other indexes get a null sql.
    if (index != 0 || x->s->tabs.finalised)
        return nullptr;
    x->s->sql = "SELECT _filename, _path, _text FROM _things WHERE (_status = '' AND _kind IS 'snippetfile' AND "
                "_path NOT LIKE 'Wuz:/snippets/%'  " + x->s->metacondition + ") ";
    *sql = &x->s->sql[0];
    return nullptr;
}

void *baseresult(SnippetOwner *x, t_atom_long, t_atom_long, t_atom_long fields, char **texts)
{
    // Both the file name and the folder are needed to find the file, so a row without either is
    // passed over.
    if (fields < 2 || !texts[0] || !texts[1])
        return nullptr;
    t_pathid path = 0;
    char name[MAX_PATH_CHARS] = "";
    const std::string full = std::string(texts[1]) + "/" + texts[0];
    // Membership is tested with the name the path function yields, and only when the file could be
    // resolved; a row whose file is gone adds no tab.
    if (path_frompathname(full.c_str(), &path, name) == 0)
        categoryowner_testcollectionmembership(&x->head.ob, gensym(name), x->s->tabs.user);
    return nullptr;
}

void *finalize(SnippetOwner *x)
{
    categoryowner_collectiontabs_finalize(x->s->tabs);
    return nullptr;
}

void *filtertab(SnippetOwner *x, t_dictionary **tabs)
{
    *tabs = categoryowner_collectiontabs_filtertab(x->s->tabs, x->s->tabs.user);
    return nullptr;
}

// Unlike a column condition, the chosen collection does not enter the SQL: query ignores its
// dictionary, and filter checks each row against the collection instead.
void *ouc_dictionary(SnippetOwner *x, t_atom_long tab, t_atom_long, t_dictionary **d)
{
    *d = categoryowner_collectiontabs_extra(x->s->tabs.user, tab);
    return nullptr;
}

void *query(SnippetOwner *x, t_symbol *text, t_dictionary *, char **sql)
{
    // filter reads the first three columns by position as file name, path and description, so
    // their order must be kept.
    x->s->sql = "SELECT _filename, _path, _desc, _text FROM _things WHERE (_status = '' AND _kind IS 'snippetfile' " +
                categoryowner_setfiltercondition("_filename", text, 0) +
                " AND _status = '' AND _path NOT LIKE 'Wuz:/snippets/%'  " + x->s->metacondition +
                ") ORDER BY _filename";
    *sql = &x->s->sql[0];
    return nullptr;
}

void *filter(SnippetOwner *x, t_atom_long, t_atom_long fields, char **texts, t_dictionary *extra, char **display,
             char *skip, t_dictionary **metadata, t_symbol **kind)
{
    const char *filename = fields > 0 && texts[0] ? texts[0] : "";
    t_symbol *collection = categoryowner_extracollection(extra);
    // The row is dropped before the metadata dictionary is created, so a skipped row leaves none
    // behind. Without a collection in the dictionary, no row is dropped.
    if (collection && !categoryowner_isfileincollection(gensym(filename), collection)) {
        *skip = 1;
        return nullptr;
    }
    x->s->display = categoryowner_stripextension(filename);
    *display = &x->s->display[0];
    *kind = gensym("snippetfile");
    *metadata = dictionary_new();
    // full_path reads this entry back to rebuild the file's location. Without it, getname falls
    // back to its default and the context menu stays empty.
    dictionary_appendstring(*metadata, gensym("path"), fields > 1 && texts[1] ? texts[1] : "");
    dictionary_appendstring(*metadata, gensym("description"), fields > 2 && texts[2] ? texts[2] : "");
    return nullptr;
}

void *makedetails(SnippetOwner *x, t_dictionary *result, char **text, char *mustfree)
{
    std::string &d = x->s->details;
    t_symbol *filename = gensym("");
    t_object *meta = nullptr;
    dictionary_getdefsym(result, gensym("filename"), &filename, gensym(""));
    dictionary_getdictionary(result, gensym("metadata"), &meta);
    auto *m = reinterpret_cast<t_dictionary *>(meta);
    d = std::string("<b>") + filename->s_name + "</b> ";
    long count = 0;
    t_atom *dims = nullptr;
    // The size is shown only when at least two numbers are there: 320 and 200 add "(320 x 200)"
    // after the name.
    if (m && dictionary_getatoms(m, gensym("dimensions"), &count, &dims) == 0 && count >= 2)
        d += "(" + std::to_string(atom_getlong(dims)) + " x " + std::to_string(atom_getlong(dims + 1)) + ")";
    const char *path = nullptr;
    if (m && dictionary_getstring(m, gensym("path"), &path) == 0 && path)
        d += std::string("<br />") + path;
    *text = &d[0];
    *mustfree = 0;
    return nullptr;
}

/* The row's result, its path and file name ("" when it has no path). */
std::string full_path(t_object *pane, t_atom_long row, t_dictionary **out = nullptr)
{
    t_dictionary *result = nullptr;
    if (pane)
        object_method(pane, gensym("getnthresult"), reinterpret_cast<void *>(row), &result);
    // The result is handed over before the checks below, so the caller may receive one even when
    // the returned path is "".
    if (out)
        *out = result;
    t_object *meta = nullptr;
    const char *path = nullptr;
    t_symbol *filename = nullptr;
    if (!result || dictionary_getdictionary(result, gensym("metadata"), &meta) != 0 ||
        dictionary_getstring(reinterpret_cast<t_dictionary *>(meta), gensym("path"), &path) != 0 || !path ||
        dictionary_getsym(result, gensym("filename"), &filename) != 0 || !filename)
        return "";
    return std::string(path) + "/" + filename->s_name;
}

// Gives the name that stands for the row. A row without a usable path gets the caller's default.
void *getname(SnippetOwner *, t_object *pane, t_atom_long row, t_symbol *def, t_symbol **name)
{
    const std::string full = full_path(pane, row);
    *name = full.empty() ? def : gensym(full.c_str());
    return nullptr;
}

void *getresultinfo(SnippetOwner *, t_atom_long, t_dictionary *, const char **text)
{
    *text = nullptr;
    return nullptr;
}

/* The folder and name of a row's file when it lies in the user's own
   snippets folder. */
bool removable(t_object *pane, t_atom_long row, t_pathid &folder, char *name, t_dictionary **result)
{
    // "Home:/snips/echo" is split at the last slash into the folder "Home:/snips" and the name
    // "echo". The folder must resolve completely, with nothing left over in rest, and must not be
    // read-only.
    const std::string full = full_path(pane, row, result);
    const size_t slash = full.rfind('/');
    if (full.empty() || slash == std::string::npos)
        return false;
    char rest[MAX_PATH_CHARS] = "";
    if (path_frompathname(full.substr(0, slash).c_str(), &folder, rest) != 0 || rest[0] ||
        snippet_pathisreadonly(folder))
        return false;
    // At most MAX_PATH_CHARS - 1 bytes are copied, and strncpy adds no zero when it cuts. The
    // caller must therefore pass a buffer of MAX_PATH_CHARS that is already zeroed, as both
    // callers here do.
    std::strncpy(name, full.c_str() + slash + 1, MAX_PATH_CHARS - 1);
    return true;
}

void *getcontextmenu(SnippetOwner *, t_object *pane, t_atom_long row, t_atom_long *count, t_symbol ***items)
{
    *count = 0;
    *items = nullptr;
    t_pathid path = 0;
    char name[MAX_PATH_CHARS] = "";
    t_dictionary *result = nullptr;
    // The count is still 0 and the list null at this point, so a row that cannot be removed gets
    // no menu.
    if (!removable(pane, row, path, name, &result))
        return nullptr;
    t_symbol *display = gensym("");
    dictionary_getdefsym(result, gensym("displayname"), &display, gensym(""));
    std::string item = str_tr("Remove %s");
    const size_t at = item.find("%s");
    // A translation may lack the placeholder; the name is then added at the end. Plain replacement
    // is used instead of a format call, so a percent sign in the name has no effect.
    if (at == std::string::npos)
        item += std::string(" ") + display->s_name;
    else
        item.replace(at, 2, display->s_name);
    *items = reinterpret_cast<t_symbol **>(sysmem_newptr(sizeof(t_symbol *)));
    if (!*items)
        return nullptr;
    (*items)[0] = gensym(item.c_str());
    *count = 1;
    return nullptr;
}

// The item number is ignored, as the menu has a single entry. The row is checked afresh, and only
// if it still passes is the file deleted; a failed deletion is reported with the file's name.
void *contextmenu(SnippetOwner *, t_object *pane, t_atom_long row, t_atom_long)
{
    t_pathid path = 0;
    char name[MAX_PATH_CHARS] = "";
    if (removable(pane, row, path, name, nullptr) && path_deletefile(name, path) != 0)
        error("snippet: could not remove %s", name);
    return nullptr;
}

void *viewcontrol(SnippetOwner *, t_symbol **first, t_symbol **second)
{
    *first = gensym_tr("View by Preview");
    *second = gensym_tr("View by Name");
    return nullptr;
}

void *results_customize(SnippetOwner *, t_object *view)
{
    if (!view)
        return nullptr;
    object_attr_setlong(view, gensym("itemsize"), 120);
    object_attr_setlong(view, gensym("centeringmode"), 0);
    object_attr_setlong(view, gensym("scalingmode"), 1);
    // All four components are 1, which makes an opaque white background.
    t_atom white[4];
    for (t_atom &a : white)
        atom_setfloat(&a, 1);
    object_attr_setvalueof(view, gensym("imagebgcolor"), 4, white);
    return nullptr;
}

void *no_preview(SnippetOwner *, t_object *, void **component)
{
    *component = nullptr;
    return nullptr;
}

// Passes the message on unfiltered; the shared collection code decides whether the sender concerns
// the tabs.
void *notify(SnippetOwner *x, t_symbol *, t_symbol *message, t_object *sender, void *data)
{
    categoryowner_collectiontabs_notify(&x->head.ob, x->s->tabs, sender, message, data);
    return nullptr;
}

void *close(SnippetOwner *x)
{
    categoryowner_collectiontabs_close(x->s->tabs);
    // Stores the current results class under the key that snippet_new reads, so the choice of view
    // carries over to an owner made later.
    categoryowner_storeresultsclass(kResultsClass, x->head.results_classname);
    return nullptr;
}

void *snippet_new(t_symbol *, t_symbol *classnamespace)
{
    static t_class *c = class_findbyname(gensym("nobox"), gensym(kClass));
    auto *x = static_cast<SnippetOwner *>(object_alloc(c));
    if (!x)
        return nullptr;
    categoryowner_setattributes(&x->head, 20, 60, "Snippets", "snippets", "kind:snippet factory:true", "snippetfile",
                                0);
    x->head.results_classname = categoryowner_resultsclass(kResultsClass);
    // notify and the query methods go through x->s, so the State and its condition must be in
    // place before the owner attaches to the collections.
    x->s = new State();
    x->s->metacondition = metadata_condition(classnamespace);
    categoryowner_attachtocollections(&x->head.ob);
    return x;
}

void snippet_free(SnippetOwner *x)
{
    // The tabs are a member of the State, so their contents are released before the delete.
    categoryowner_collectiontabs_free(x->s->tabs);
    delete x->s;
}


} // namespace

void snippet_categoryowner_initclass(void)
{
    // The results class flag goes with the results_classname that snippet_new sets and close
    // stores.
    categoryowner_makeclass(
        kClass, "browser_snippet", sizeof(SnippetOwner), as_method(snippet_new), as_method(snippet_free),
        CATEGORYOWNER_DETAILSHEIGHT | CATEGORYOWNER_RESULTSCLASS,
        {{"basequery", as_method(basequery)}, {"baseresult", as_method(baseresult)}, {"finalize", as_method(finalize)},
         {"filtertab", as_method(filtertab)}, {"ouc_dictionary", as_method(ouc_dictionary)},
         {"query", as_method(query)}, {"filter", as_method(filter)}, {"makedetails", as_method(makedetails)},
         {"createpreviewcomponent", as_method(no_preview)}, {"results_customize", as_method(results_customize)},
         {"getname", as_method(getname)}, {"getresultinfo", as_method(getresultinfo)},
         {"notify", as_method(notify)}, {"close", as_method(close)}, {"viewcontrol", as_method(viewcontrol)},
         {"contextmenu", as_method(contextmenu)}, {"getcontextmenu", as_method(getcontextmenu)}});
}
