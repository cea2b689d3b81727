/*
 * The browser pane "patcherbrowser": the controller of its result list and
 * filter tabs.  It asks the category's owner for the tabs and the query of
 * the chosen tab, sends the browser model the query with the search text,
 * keeps the results the model answers and hands the list its rows, shows a
 * row's details, inserts or drags a row's object into the target patcher,
 * remembers each category's tab for the run, and switches between a list
 * and a grid.  Its host makes the pane's patcher, view and boxes.
 */
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "patcherbrowser_layout.h"
#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/attribute.h"
#include "vyl/charset_convert.h"
#include "vyl/class.h"
#include "vyl/defer.h"
#include "vyl/dictionary.h"
#include "vyl/hashtab.h"
#include "vyl/internal/categoryowner.h"
#include "vyl/internal/jcolor.h"
#include "vyl/attr_geometry.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/patcherbrowser.h"
#include "vyl/internal/types.h"
#include "vyl/internal/unibrowser.h"
#include "vyl/internal/vyldb.h"
#include "vyl/jbox.h"
#include "vyl/jcommand.h"
#include "vyl/jpatcher.h"
#include "vyl/jpopupmenu.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/post.h"
#include "vyl/qelem.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace {

using vyl::editor::browser::PaneLayout;
using vyl::editor::browser::PaneLayoutInput;

// The object header has to stay first, because the code casts freely between t_object and this
// struct. The pane frees found, query and saved itself, and its patcher too when that is still
// there; owner and tabs are borrowed.
struct t_patcherbrowser {
    t_object ob;
    t_object *patcher, *view, *targetview;
    t_object *label, *results, *filters, *search, *details, *rule;
    t_symbol *category, *searchtext, *classnamespace;
    t_object *dblistener;
    t_object *gridlabel, *gridmark, *gridarea, *listlabel, *listmark, *listarea;
    t_dictionary *found; // the model's last answer (a copy)
    t_dictionary *query; // the owner's query of the current tab
    t_object *owner;
    t_dictionary *tabs; // the owner's filter tabs (the owner's)
    // The list selection held over while the results box is rebuilt: set in keep_selection, handed
    // back and dropped when the new list reports "results_refreshed".
    long savedcount;
    t_atom *saved;
    // subcategory is the index shown in the selected tab's text. pendingsub carries a restored
    // index from restore_tab to filtertab_itemselected; -1 means nothing is waiting.
    t_atom_long subcategory, pendingsub;
    // shrunk is set once by pane_shrink and makes the next mouse-up free the pane. popupopen is 1
    // while a tab's submenu is up, so that a click then does not dismiss the pane.
    char shrunk, viewcontrol, popupopen;
    // The last rectangle laid out, which switch_view uses again for the new boxes.
    t_rect rect;
    // Queued freeing: handlers that run inside the pane set this instead of freeing the pane under
    // their own feet.
    t_qelem *freeing;
};

// What a dragged or double-clicked row hands to the drag. The role and file name are taken when it
// is made, so they stay the same when a later answer replaces the pane's results; pane is a plain
// pointer back.
struct t_browserdragger {
    t_object ob;
    t_patcherbrowser *pane;
    t_atom_long row;
    t_symbol *dragrole;
    t_symbol *filename;
};

t_class *s_class = nullptr;
t_class *s_dragger_class = nullptr;
t_hashtab *s_instances = nullptr; // target view -> pane
// One query copy for each category key, made at the first save and shared by the panes of this
// run, so a new pane can return to the tab an earlier one had.
t_dictionary *s_savedtabs = nullptr;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

// Untyped messages pass their arguments as pointer-sized values; this packs an integer for one,
// and as_long unpacks it on the receiving side.
void *arg(t_atom_long n)
{
    return reinterpret_cast<void *>(n);
}

long as_long(void *p)
{
    return static_cast<long>(reinterpret_cast<t_ptr_int>(p));
}

// No null check here: callers test x->owner before they read a field through the result.
t_categoryowner *owner_of(t_patcherbrowser *x)
{
    return reinterpret_cast<t_categoryowner *>(x->owner);
}

// The owner's messages are optional, so this is asked before sending one; it is false without an
// owner too.
bool owner_has(t_patcherbrowser *x, const char *name)
{
    return x->owner && zgetfn(x->owner, sym(name));
}

// Turns a null symbol into the empty one, so callers can read s_name or append the symbol without
// a test of their own.
t_symbol *text_of(t_symbol *s)
{
    return s ? s : sym("");
}

t_jrgba named(const char *name)
{
    // Starts as opaque black, which is what the caller gets if the lookup writes no colour.
    t_jrgba c = {0, 0, 0, 1};
    jcolor_getcolor(sym(name), &c, nullptr);
    return c;
}

/* ---- Results ---- */

t_dictionary *nth_result(t_patcherbrowser *x, t_atom_long row)
{
    // The dictionary returned still belongs to x->found: it is valid until the next "results"
    // notice replaces that copy, so callers must not free or keep it. A negative row, a row past
    // the end or an entry that is no object gives null.
    long count = 0;
    t_atom *atoms = nullptr;
    if (!x->found || row < 0 || dictionary_getatoms(x->found, sym("results"), &count, &atoms) != KERNEL_ERR_NONE ||
        row >= count || atom_gettype(atoms + row) != ATOMTYPE_OBJ)
        return nullptr;
    return static_cast<t_dictionary *>(atom_getobj(atoms + row));
}

long result_count(t_patcherbrowser *x)
{
    // Stays 0 before the first answer and when the answer has no "results" entry, so the list
    // shows no rows.
    long count = 0;
    t_atom *atoms = nullptr;
    if (x->found)
        dictionary_getatoms(x->found, sym("results"), &count, &atoms);
    return count;
}

/* A symbol entry, or NULL when the entry is missing or no symbol. */
t_symbol *result_sym(t_dictionary *result, const char *key)
{
    // A null result is accepted, so the outcome of nth_result or nth_tab can be passed straight
    // in.
    t_symbol *s = nullptr;
    return result && dictionary_getsym(result, sym(key), &s) == KERNEL_ERR_NONE ? s : nullptr;
}

/* ---- Queries and tabs ---- */

std::string saved_key(t_patcherbrowser *x)
{
    // With the category "audio" the key is "patcherbrowser_audio_selectedtab"; a null category
    // leaves the middle part empty.
    return std::string("patcherbrowser_") + text_of(x->category)->s_name + "_selectedtab";
}

// Builds a fresh query from the search text, category, namespace and the tab's own query. The
// answer is not returned here: it comes back to pane_notify as the "results" message.
void send_query(t_patcherbrowser *x)
{
    t_dictionary *q = dictionary_new();
    dictionary_appendsym(q, sym("text"), text_of(x->searchtext));
    dictionary_appendsym(q, sym("category"), text_of(x->category));
    dictionary_appendsym(q, sym("classnamespace"), text_of(x->classnamespace));
    // Without a valid query of the tab the query still goes, with an
    // empty "extra": a copy of nothing is no dictionary.
    const bool valid = x->query != nullptr;
    if (!valid)
        cpost("SENDQUERY NOGOOD\n");
    // A clone is appended because the outer dictionary takes over what is appended to it and frees
    // it along with itself; x->query must survive for the next search and for save_tab.
    t_dictionary *extra = valid ? dictionary_clone(x->query) : dictionary_new();
    dictionary_appenddictionary(q, sym("extra"), &extra->d_ob);
    object_method(browsermodel_shared(), sym("query"), q);
    // Freed as soon as the message returns, and the cloned "extra" goes with it.
    object_free(q);
}

// Remembers the current tab's query under the category's key. Without a query the earlier entry is
// left as it was.
void save_tab(t_patcherbrowser *x)
{
    if (!x->query) {
        cpost("NOGOOD!\n");
        return;
    }
    if (!s_savedtabs)
        s_savedtabs = dictionary_new();
    t_symbol *key = sym(saved_key(x).c_str());
    // The old entry goes first, so the key holds one copy, the newest.
    dictionary_deleteentry(s_savedtabs, key);
    // The saved table gets its own copy, since x->query is freed as soon as another tab's query
    // replaces it.
    t_dictionary *copy = dictionary_clone(x->query);
    dictionary_appenddictionary(s_savedtabs, key, &copy->d_ob);
}

/* The owner hands over a new query dictionary: the pane keeps it. */
void keep_query(t_patcherbrowser *x, t_dictionary *query)
{
    // The comparison guards against an owner that answers with the dictionary the pane already
    // holds: freeing it would leave x->query dangling.
    if (x->query && x->query != query)
        object_free(x->query);
    x->query = query;
}

/* The owner's query for the tab. */
void ask_query(t_patcherbrowser *x, t_atom_long tab, t_atom_long subcategory)
{
    // Stays null when the owner lacks the method or gives no answer. keep_query then drops the old
    // query too, and send_query goes out with an empty "extra" rather than with the previous
    // tab's.
    t_dictionary *answer = nullptr;
    if (owner_has(x, "ouc_dictionary"))
        object_method(x->owner, sym("ouc_dictionary"), arg(tab), arg(subcategory), &answer);
    keep_query(x, answer);
}

// Common path for a tab click, a restored tab and a submenu choice: settle the subcategory, fetch
// the owner's query, remember it, then send it. The query must be fetched before the last two
// steps, as both read x->query.
void apply_tab(t_patcherbrowser *x, t_atom_long tab, t_atom_long subcategory)
{
    if (subcategory != x->subcategory) {
        // Stored before the repaint, because filtertab_getitem reads it to build the text of the
        // selected row.
        x->subcategory = subcategory;
        if (x->filters)
            object_method(x->filters, sym("repaintrow"), arg(tab));
    }
    ask_query(x, tab, subcategory);
    save_tab(x);
    send_query(x);
}

long tab_count(t_patcherbrowser *x)
{
    // Without tabs from the owner the count is 0, so the tab list is empty and restore_tab finds
    // no match.
    long count = 0;
    t_atom *atoms = nullptr;
    if (x->tabs)
        dictionary_getatoms(x->tabs, sym("tabs"), &count, &atoms);
    return count;
}

t_dictionary *nth_tab(t_patcherbrowser *x, long row)
{
    // Same bounds and type checks as nth_result, on the owner's tabs. The dictionary returned is
    // the owner's, not to be freed.
    long count = 0;
    t_atom *atoms = nullptr;
    if (!x->tabs || row < 0 || dictionary_getatoms(x->tabs, sym("tabs"), &count, &atoms) != KERNEL_ERR_NONE ||
        row >= count || atom_gettype(atoms + row) != ATOMTYPE_OBJ)
        return nullptr;
    return static_cast<t_dictionary *>(atom_getobj(atoms + row));
}

/* The tab's subcategories (count 0 without). */
t_atom *subcategories(t_dictionary *tab, long *count)
{
    // The atoms stay inside the tab's dictionary, so the caller must not free them; a null tab
    // gives a null pointer and count 0.
    t_atom *atoms = nullptr;
    *count = 0;
    if (tab)
        dictionary_getatoms(tab, sym("subcategories"), count, &atoms);
    return atoms;
}

long selected_tab(t_patcherbrowser *x)
{
    // The answer is -1 when there is no tab list, as in the grid view, or when nothing is
    // selected.
    if (!x->filters)
        return -1;
    long count = 0;
    t_atom *atoms = nullptr;
    // Starting from a null pointer lets the attribute supply the memory, which is released below
    // once the index has been read.
    object_attr_getvalueof(x->filters, sym("selected"), &count, &atoms);
    const long tab = count > 0 ? long(atom_getlong(atoms)) : -1;
    sysmem_freeptr(atoms);
    return tab;
}

void select_tab(t_patcherbrowser *x, long tab)
{
    // Does not test x->filters: callers make sure that the tab list exists.
    t_atom a;
    atom_setlong(&a, tab);
    object_method_typed(x->filters, sym("selected"), 1, &a, nullptr);
}

// Looks up the category's saved query and selects the tab it came from. False means that no tab
// was selected, and init_query then takes the first one.
bool restore_tab(t_patcherbrowser *x)
{
    t_object *stored = nullptr;
    if (!s_savedtabs ||
        dictionary_getdictionary(s_savedtabs, sym(saved_key(x).c_str()), &stored) != KERNEL_ERR_NONE || !stored)
        return false;
    auto *saved = reinterpret_cast<t_dictionary *>(stored);
    if (t_symbol *filter = result_sym(saved, "filter")) {
        // The search text is taken over before the tabs are searched, so it is back in place even
        // when the saved tab no longer exists.
        x->searchtext = filter;
        if (x->search)
            object_method(x->search, sym("set"), filter);
    }
    t_symbol *category = result_sym(saved, "category");
    for (long tab = 0; category && tab < tab_count(x); ++tab) {
        t_dictionary *t = nth_tab(x, tab);
        // Symbols are unique for their text, so comparing pointers compares the labels. The first
        // tab with a matching label wins.
        if (result_sym(t, "label") != category)
            continue;
        long n = 0;
        t_atom *subs = subcategories(t, &n);
        t_symbol *chosen = result_sym(saved, "subcategory");
        // Index 0 is the default, also when the saved subcategory is missing or no longer offered.
        // With the subcategories All, Delay, Filter and a saved "Filter", the loop below stops at
        // k = 2 and pendingsub becomes 2.
        x->pendingsub = 0;
        if (n > 0 && chosen && chosen != atom_getsym(subs))
            for (long k = 1; k < n; ++k)
                if (atom_getsym(subs + k) == chosen) {
                    x->pendingsub = k;
                    break;
                }
        // Comes after pendingsub is set, because the selection leads to filtertab_itemselected,
        // which uses that value up.
        select_tab(x, tab);
        return true;
    }
    return false;
}

void load_tabs(t_patcherbrowser *x)
{
    // Cleared first, so that an owner without "filtertab" leaves no old pointer behind. The old
    // tabs are not freed, since they belong to the owner.
    x->tabs = nullptr;
    if (owner_has(x, "filtertab"))
        object_method(x->owner, sym("filtertab"), &x->tabs);
    if (x->filters)
        object_method(x->filters, sym("refresh"));
}

void init_query(t_patcherbrowser *x)
{
    // With a tab list no query is sent from here: selecting a tab leads through
    // filtertab_itemselected to apply_tab, which sends it. Sending one here as well would ask the
    // model twice.
    if (x->filters) {
        object_method(x->filters, sym("refresh")); // the tabs as the view now shows them
        if (!restore_tab(x))
            select_tab(x, 0);
        return;
    }
    // No tab list to select in, so the query for tab 0, subcategory 0 is asked for and sent
    // directly.
    ask_query(x, 0, 0);
    send_query(x);
}

/* ---- Details ---- */

void show_details(t_patcherbrowser *x, t_atom_long row)
{
    if (!x->details)
        return;
    // Emptied before anything else, so a negative row, a missing result or an owner without
    // "makedetails" leaves a blank area and not the previous row's text.
    object_method(x->details, sym("text"), sym(""));
    t_dictionary *result = row >= 0 ? nth_result(x, row) : nullptr;
    if (!result || !owner_has(x, "makedetails"))
        return;
    // The owner fills in the text and says through mustfree whether the pane has to release it.
    char *html = nullptr;
    char mustfree = 0;
    object_method(x->owner, sym("makedetails"), result, &html, &mustfree);
    // Making a symbol copies the text, so the buffer can be released right after.
    if (html)
        object_method(x->details, sym("prepend2"), sym(html));
    if (html && mustfree)
        sysmem_freeptr(html);
}

/* ---- Lists ---- */

/* The owner's "results_classname", when its class has the attribute. */
t_symbol *list_class(t_patcherbrowser *x)
{
    // A missing owner, a missing attribute and an empty value all come out as "results", the plain
    // list.
    t_symbol *c = x->owner ? object_attr_getsym(x->owner, sym("results_classname")) : nullptr;
    return c && *c->s_name ? c : sym("results");
}

// Creates the results box and, where it applies, the tab list in the pane's patcher. The 10 by 10
// rectangles are placeholders: layout has to follow.
void make_lists(t_patcherbrowser *x)
{
    const t_jrgba bg = named("browser_background");
    t_symbol *controller = sym("__patcherbrowser__");
    // Bound before the boxes are made, since they are given the controller by this name. The name
    // is shared, so it stands for the pane that made its lists last; pane_free takes that into
    // account.
    controller->s_thing = &x->ob;
    t_symbol *kind = x->owner ? text_of(owner_of(x)->kind) : sym("");
    const long multiselect = x->owner ? owner_of(x)->multiselect : 0;
    t_symbol *font = systemfontname();
    x->results = newobject_sprintf(x->patcher,
                                   "@vylclass %s @controllername %s @kind %s @fontsize 11 @fontname %s "
                                   "@patching_rect 10 10 10 10 @multiselect %ld @bgcolor %.2f %.2f %.2f %.2f",
                                   list_class(x)->s_name, controller->s_name, kind->s_name, text_of(font)->s_name,
                                   multiselect, bg.red, bg.green, bg.blue, bg.alpha);
    // The owner can adjust the new box before the pane attaches to it.
    if (owner_has(x, "results_customize"))
        object_method(x->owner, sym("results_customize"), x->results);
    if (x->results)
        object_attach_byptr(&x->ob, x->results);
    // The tab list exists only beside the plain list, and only when the owner does not lay out a
    // filter area of its own. Elsewhere x->filters stays null, which the rest of the code tests
    // for.
    x->filters = nullptr;
    if (list_class(x) == sym("results") && !owner_has(x, "filtertab_layout"))
        x->filters = newobject_sprintf(x->patcher,
                                       "@vylclass results @controllername %s @fontsize 11 @fontname %s "
                                       "@patching_rect 10 10 10 10 @prefix filtertab",
                                       controller->s_name, text_of(font)->s_name);
}

void place(t_object *box, const t_rect &r)
{
    // Boxes are optional, so a null one is skipped; the copy is there because the setter takes a
    // pointer to a rectangle that is not const.
    if (box) {
        t_rect copy = r;
        jbox_set_patching_rect(box, &copy);
    }
}

/* A method of the owner called directly, with a rectangle by value. */
using t_layout_method = void *(*)(t_object *, t_object *, t_object *, t_object *, t_rect *);

// Works out the positions from the size, the details height and the kind of list, then moves the
// boxes. It can be repeated at will and must run again after make_lists.
void layout(t_patcherbrowser *x, const t_rect &r)
{
    // Kept so that switch_view can lay out the rebuilt boxes without being given a size.
    x->rect = r;
    PaneLayoutInput in;
    in.width = r.width;
    in.height = r.height;
    in.detailsheight = x->owner ? double(owner_of(x)->detailsheight) : 0;
    in.viewcontrol = x->viewcontrol != 0;
    in.resultslist = list_class(x) == sym("results");
    t_rect option = vyl::editor::browser::patcherbrowser_optionrect(in.viewcontrol);
    // The owner may move the option rectangle in place. Of its answer only the y position goes on
    // into the layout.
    if (method m = x->owner ? zgetfn(x->owner, sym("option_layout")) : nullptr) {
        // Called through a cast pointer so that the arguments go over with their real types,
        // instead of as untyped message arguments.
        reinterpret_cast<t_layout_method>(reinterpret_cast<void *>(m))(x->owner, &x->ob, x->patcher, x->view,
                                                                        &option);
        in.optiontop = true;
        in.optiony = option.y;
    }
    const PaneLayout l = vyl::editor::browser::patcherbrowser_layout(in);
    if (x->label && x->owner)
        object_method(x->label, sym("set"), text_of(owner_of(x)->label));
    place(x->label, l.label);
    place(x->search, l.search);
    if (x->filters) {
        place(x->filters, l.filters);
    } else if (method m = x->owner ? zgetfn(x->owner, sym("filtertab_layout")) : nullptr) {
        // The owner gets a copy of the area the tab list would have had, and places its own
        // controls there.
        t_rect area = l.filters;
        reinterpret_cast<t_layout_method>(reinterpret_cast<void *>(m))(x->owner, &x->ob, x->patcher, x->view, &area);
    }
    place(x->results, l.results);
    place(x->details, l.details);
    place(x->rule, l.rule);
    // The six boxes of the view switch are taken as one group, with gridlabel standing for the
    // rest.
    if (x->gridlabel) {
        place(x->gridlabel, l.gridlabel);
        place(x->listlabel, l.listlabel);
        place(x->gridmark, l.gridmark);
        place(x->listmark, l.listmark);
        place(x->gridarea, l.gridarea);
        place(x->listarea, l.listarea);
    }
}

void keep_selection(t_patcherbrowser *x)
{
    // An earlier selection that was never handed back is released first, or its memory would be
    // lost when the attribute fills in the new one.
    if (x->saved)
        sysmem_freeptr(x->saved);
    x->saved = nullptr;
    x->savedcount = 0;
    if (x->results)
        object_attr_getvalueof(x->results, sym("selected"), &x->savedcount, &x->saved);
}

// Takes the field itself by reference, so the pane's pointer is null afterwards.
void delete_box(t_patcherbrowser *x, t_object *&box)
{
    if (!box)
        return;
    // Detached before the deletion, so the pane is not notified of a box it is removing itself.
    object_detach_byptr(&x->ob, box);
    jpatcher_deleteobj(x->patcher, box);
    box = nullptr;
}

// Rebuilds the pane as a list or a grid. The owner's class name is changed first because
// make_lists and layout both read it through list_class.
void switch_view(t_patcherbrowser *x, bool tolist)
{
    if (!x->owner)
        return;
    object_attr_setsym(x->owner, sym("results_classname"), sym(tolist ? "results" : "photogrid"));
    if (tolist)
        object_method(x->owner, sym("close"));
    if (x->listmark)
        object_method(x->listmark, sym("int"), arg(tolist ? 1 : 0));
    if (x->gridmark)
        object_method(x->gridmark, sym("int"), arg(tolist ? 0 : 1));
    t_jrgba active = named("toolbar_active_unique"), other = named("vylwindow_posttext");
    if (x->listlabel)
        object_attr_setcolor(x->listlabel, sym("textcolor"), tolist ? &active : &other);
    if (x->gridlabel)
        object_attr_setcolor(x->gridlabel, sym("textcolor"), tolist ? &other : &active);
    // The selection must be read while the old box still exists; pane_notify gives it to the new
    // one.
    keep_selection(x);
    delete_box(x, x->results);
    delete_box(x, x->filters);
    make_lists(x);
    layout(x, x->rect);
    // The query goes out again, and the "results" answer makes the new box refresh itself.
    send_query(x);
}

/* ---- The results protocol ---- */

void results_count(t_patcherbrowser *x, long *count)
{
    *count = result_count(x);
}

void results_getitem(t_patcherbrowser *x, void *row, void *, char **text, char **filename, char **info,
                     char *mustfree)
{
    // A row past the end gives a null result, which comes out below as empty text rather than a
    // null pointer.
    t_dictionary *result = nth_result(x, as_long(row));
    *text = const_cast<char *>(text_of(result_sym(result, "displayname"))->s_name);
    if (filename)
        *filename = const_cast<char *>(text_of(result_sym(result, "filename"))->s_name);
    if (info) {
        *info = nullptr;
        if (result && owner_has(x, "getresultinfo"))
            object_method(x->owner, sym("getresultinfo"), row, result, info);
    }
    // The strings belong to symbols, so the caller is told not to free them.
    if (mustfree)
        *mustfree = 0;
}

void results_itemcolors(t_patcherbrowser *, void *row, void *selected, t_jrgba *bg, t_jrgba *frame, t_jrgba *text)
{
    *bg = named(as_long(row) % 2 ? "patcherbrowser_results_darkrowbg" : "patcherbrowser_results_lightrowbg");
    *frame = selected ? named("patcherbrowser_results_selected") : t_jrgba{0, 0, 0, 0};
    *text = named("patcherbrowser_results_textcolor");
}

void results_itemselected(t_patcherbrowser *x, void *row)
{
    // Also registered for "results_displayinfo", so both messages fill the details area in the
    // same way.
    show_details(x, as_long(row));
}

t_object *new_dragger(t_patcherbrowser *x, long row)
{
    t_dictionary *result = nth_result(x, row);
    // A row without a "kind" cannot be dragged: null is returned, a double click then does
    // nothing, and a drag request gets null.
    t_symbol *kind = result_sym(result, "kind");
    if (!kind)
        return nullptr;
    auto *d = static_cast<t_browserdragger *>(object_alloc(s_dragger_class));
    if (!d)
        return nullptr;
    d->pane = x;
    d->row = row;
    d->dragrole = kind;
    d->filename = text_of(result_sym(result, "filename"));
    return &d->ob;
}

// A double click inserts the object through the same drag item that a real drag would carry, so
// both ways share the role and naming code.
void results_itemdblclick(t_patcherbrowser *x, void *row)
{
    t_object *dragger = new_dragger(x, as_long(row));
    if (!dragger)
        return;
    t_object *drag = jdrag_new();
    jdrag_additem(drag, dragger, 0);
    // Without a target view, or when it has no patcher, the drag is just made and freed again.
    if (t_object *target = x->targetview ? object_attr_getobj(x->targetview, sym("patcher")) : nullptr)
        object_method(target, sym("insertdrag"), drag, x->targetview);
    object_free(drag);
}

void results_getdrag(t_patcherbrowser *x, void *row, t_object **out)
{
    *out = new_dragger(x, as_long(row));
}

void results_previewcomponent(t_patcherbrowser *x, void *, void **out)
{
    if (owner_has(x, "createpreviewcomponent"))
        object_method(x->owner, sym("createpreviewcomponent"), &x->ob, out);
}

void results_rowfilename(t_patcherbrowser *x, void *row, char **out)
{
    *out = const_cast<char *>(text_of(result_sym(nth_result(x, as_long(row)), "filename"))->s_name);
}

void results_addmetadata(t_patcherbrowser *x, void *row, t_dictionary *into)
{
    t_object *meta = nullptr;
    t_dictionary *result = nth_result(x, as_long(row));
    // Rows without metadata leave the caller's dictionary untouched.
    if (result && into && dictionary_getdictionary(result, sym("metadata"), &meta) == KERNEL_ERR_NONE && meta)
        dictionary_copyunique(into, reinterpret_cast<t_dictionary *>(meta));
}

void results_getcontextmenu(t_patcherbrowser *x, void *row, long *count, t_symbol ***items)
{
    if (owner_has(x, "getcontextmenu"))
        object_method(x->owner, sym("getcontextmenu"), &x->ob, row, count, items);
}

void results_contextmenu(t_patcherbrowser *x, void *row, void *item)
{
    if (owner_has(x, "contextmenu"))
        object_method(x->owner, sym("contextmenu"), &x->ob, row, item);
}

void results_getrowheight(t_patcherbrowser *, long *height)
{
    *height = 22;
}

/* ---- The filter tabs' protocol ---- */

void filtertab_count(t_patcherbrowser *x, long *count)
{
    *count = tab_count(x);

}

void filtertab_getitem(t_patcherbrowser *x, void *row, void *selected, char **text, char **, char **info,
                       char *mustfree)
{
    t_dictionary *tab = nth_tab(x, as_long(row));
    const char *label = text_of(result_sym(tab, "label"))->s_name;
    long n = 0;
    t_atom *subs = subcategories(tab, &n);
    *text = const_cast<char *>(label);
    if (info)
        *info = nullptr;
    if (mustfree)
        *mustfree = 0;
    // The subcategory is added only for the selected row and only from index 1 on; index 0 shows
    // the bare label. A caller that passes no mustfree could not be told to release the buffer, so
    // it gets the bare label too.
    if (!selected || x->subcategory <= 0 || x->subcategory >= n || !mustfree)
        return;
    // With the label "Effects", subcategories All, Delay, Filter and index 1 the text is "Effects
    // Delay". snprintf cuts longer text at 255 characters, and the caller frees the buffer because
    // mustfree is set to 1.
    char *joined = sysmem_newptr(256);
    std::snprintf(joined, 256, "%s %s", label, atom_getsym(subs + x->subcategory)->s_name);
    *text = joined;
    *mustfree = 1;
}

void filtertab_itemcolors(t_patcherbrowser *, void *, void *selected, t_jrgba *bg, t_jrgba *frame, t_jrgba *text)
{
    *bg = named("browser_background");
    *frame = {0, 0, 0, 0};
    *text = named(selected ? "toolbar_active_unique" : "patcherbrowser_results_textcolor");
}

void filtertab_itemselected(t_patcherbrowser *x, void *row)
{
    // A selection made by restore_tab brings its subcategory along; an ordinary click finds -1
    // here and starts at 0.
    const t_atom_long sub = x->pendingsub >= 0 ? x->pendingsub : 0;
    // Reset before the tab is applied, so a restored subcategory is used once and not again for
    // the next click.
    x->pendingsub = -1;
    apply_tab(x, as_long(row), sub);
}

void filtertab_itemsubmenucount(t_patcherbrowser *x, void *row, long *count)
{
    *count = 0;
    if (owner_has(x, "submenucount")) {
        // The owner writes a full t_atom_long, so it gets a variable of that type, and the result
        // is narrowed afterwards.
        t_atom_long n = 0;
        object_method(x->owner, sym("submenucount"), row, &n);
        *count = long(n);
    }
}

void filtertab_itemsubmenupopup(t_patcherbrowser *x, void *row, t_rect *r)
{
    long n = 0;
    t_atom *subs = subcategories(nth_tab(x, as_long(row)), &n);
    if (n == 0 || !r)
        return;
    t_jpopupmenu *menu = jpopupmenu_create();
    // Item numbers start at 1, because a result of 0 or less is treated as no choice. Picking the
    // third entry returns 3 and applies subcategory 2.
    for (long k = 0; k < n; ++k)
        jpopupmenu_additem(menu, int(k + 1), atom_getsym(subs + k)->s_name, nullptr, k == x->subcategory, 0,
                           nullptr);
    // Raised just around the popup: pane_clickinscreen checks it, so the click that works the menu
    // does not free the pane.
    x->popupopen = 1;
    const int chosen = jpopupmenu_popup(menu, 0, r->x, r->y + r->height);
    x->popupopen = 0;
    jpopupmenu_destroy(menu);
    if (chosen > 0)
        apply_tab(x, as_long(row), chosen - 1);
}

void filtertab_getrowheight(t_patcherbrowser *x, long *height)
{
    *height = x->owner ? long(owner_of(x)->rowheight) : 22;
}

void filtertab_nothing(t_patcherbrowser *, void *)
{
}

/* ---- Messages ---- */

void pane_free_now(t_patcherbrowser *x)
{
    object_free(&x->ob);
}

void pane_clickscreen_mousedown(t_patcherbrowser *x, t_object *box, t_object *, t_pt, long)
{
    // Any box other than the list area, a null one included, chooses the grid.
    switch_view(x, box && box == x->listarea);
}

// A click on the target view's click screen dismisses the pane, through the queue because the pane
// is still handling the message.
void pane_clickinscreen(t_patcherbrowser *x)
{
    if (!x->popupopen)
        patcherbrowser_freelater(&x->ob);
}

void pane_detailsaction(t_patcherbrowser *x, t_symbol *, long argc, t_atom *argv)
{
    // The first atom names a message of the owner and the rest are its arguments. Input that does
    // not begin with a symbol is ignored.
    if (x->owner && argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM)
        object_method_typed(x->owner, atom_getsym(argv), argc - 1, argv + 1, nullptr);
}

t_dictionary *pane_getnthresult(t_patcherbrowser *x, void *row)
{
    return nth_result(x, as_long(row));
}

void pane_updatefiltertabs(t_patcherbrowser *x)
{
    // The index is read before the tabs are reloaded and refreshed. If tab 4 was selected and the
    // owner now has 3 tabs, tab 0 is selected instead.
    const long tab = selected_tab(x);
    load_tabs(x);
    if (x->filters)
        select_tab(x, tab >= 0 && tab < tab_count(x) ? tab : 0);
}

// Narrows the pane's view to a width of 1 but leaves the pane alive, so a drag that began in it
// can finish; pane_mouseup then frees it.
void pane_shrink(t_patcherbrowser *x)
{
    if (x->shrunk)
        return;
    x->shrunk = 1;
    if (x->view) {
        double r[4] = {0, 0, 0, 0};
        object_attr_getdouble_array(x->view, sym("rect"), 4, r);
        t_atom a[4];
        // Only the third value, the width, changes: 10 20 300 400 becomes 10 20 1 400.
        for (int i = 0; i < 4; ++i)
            atom_setfloat(a + i, i == 2 ? 1 : r[i]);
        object_attr_setvalueof(x->view, sym("rect"), 4, a);
    }
}

void pane_mouseup(t_patcherbrowser *x)
{
    if (x->shrunk)
        patcherbrowser_freelater(&x->ob);
}

void pane_enableclickscreen(t_patcherbrowser *x, t_atom_long flag)
{
    // Turning the screen on is ignored once the pane has shrunk; turning it off works in either
    // state.
    if (!x->targetview)
        return;
    if (!flag)
        object_method(x->targetview, sym("removeclickscreen"));
    else if (!x->shrunk) // one pixel of the frame's left stays the frame's
        object_method(x->targetview, sym("addclickscreen"), &x->ob, arg(0), arg(1), arg(0), arg(0));
}

/* The hand-off to a file browser: the encoding is as long as the text
   needs, so a long search is never cut or overrun. */
void open_query(t_patcherbrowser *x, t_symbol *, short, t_atom *)
{
    t_symbol *omni = x->owner ? text_of(owner_of(x)->omnistring) : sym("");
    const std::string joined = std::string(omni->s_name) + " " + text_of(x->searchtext)->s_name;
    // URL encoding turns one byte into three characters at most, plus one for the terminator: a
    // joined text of 4 bytes gets 13.
    std::string encoded(joined.size() * 3 + 1, '\0');
    charset_urlencode(joined.c_str(), &encoded[0]);
    // Built from the C string, so the unused zero bytes at the end of the buffer stay out of the
    // address.
    const std::string address = "#browse/" + std::string(encoded.c_str());
    unibrowser_open(sym(address.c_str()), sym("file"), 0);
}

/* The target view is no longer told anything. */
void forget_target(t_patcherbrowser *x)
{
    // Clearing the field makes a second call harmless. The table entry goes too, or
    // patcherbrowser_visiblefortarget would still find the pane for a view that is gone.
    if (t_object *target = x->targetview) {
        object_detach_byptr(&x->ob, target);
        hashtab_chuckkey(s_instances, reinterpret_cast<t_symbol *>(target));
        x->targetview = nullptr;
    }
}

t_kernel_err pane_notify(t_patcherbrowser *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    // For a changed attribute data is the attribute object, so its name is asked for; with other
    // messages name stays null and the comparisons on it fail.
    t_symbol *name = msg == sym("attr_modified") && data ? static_cast<t_symbol *>(object_method(data, sym("getname")))
                                                         : nullptr;
    t_object *app = sym("vyl")->s_thing;
    if (msg == sym("free") && sender == x->targetview) {
        forget_target(x); // it goes now; the pane at the next pass
        patcherbrowser_freelater(&x->ob);
    } else if (sender == app && name == sym("activewindow")) {
        // The pane does not outlive a change of the active window; it goes through the queue, as
        // this runs inside its own notify method.
        patcherbrowser_freelater(&x->ob);
    } else if (msg == sym("free") && sender == x->patcher) {
        // The patcher was freed from outside. Its boxes go with it, so the pane tells the owner to
        // close and forgets them; with x->patcher null, pane_free does not free it a second time.
        if (x->owner)
            object_method(x->owner, sym("close"));
        object_detach_byptr(&x->ob, x->patcher);
        x->patcher = x->view = nullptr;
        x->results = x->filters = nullptr;
        if (x->category)
            jmenu_command_setstate(x->category, 0);
        // Cleared once the menu command is switched off, so later branches and pane_free do not
        // set its state again.
        x->category = nullptr;
    } else if (msg == sym("free") && sender == x->dblistener) {
        object_detach_byptr(&x->ob, x->dblistener);
        x->dblistener = nullptr;
    } else if (msg == sym("free") && (sender == x->results || sender == x->filters)) {
        (sender == x->results ? x->results : x->filters) = nullptr;
    } else if (sender == x->view && name == sym("visible")) {
        // Hiding the view switches the category's menu command off, while the pane itself stays.
        if (x->view && !object_attr_getlong(x->view, sym("visible")) && x->category)
            jmenu_command_setstate(x->category, 0);
    } else if (msg == sym("searchtext")) {
        x->searchtext = text_of(static_cast<t_symbol *>(data));
        save_tab(x);
        // The new search text goes out with the current tab's query; the owner is not asked again.
        send_query(x);
    } else if (msg == sym("update") && sender == x->dblistener && !data) {
        // A change in the database runs the same query again, so that the list follows it.
        send_query(x);
    } else if (msg == sym("results") && data) {
        if (x->found)
            object_free(x->found);
        // The data belongs to the sender, so the pane keeps a copy. Freeing the previous copy ends
        // the life of any row dictionary that nth_result gave out.
        x->found = dictionary_clone(static_cast<t_dictionary *>(data));
        if (x->results)
            object_method(x->results, sym("refresh"));
    } else if (msg == sym("openquery")) {
        // Deferred so that the file browser opens after this notification has returned.
        defer_low(&x->ob, as_method(open_query), nullptr, 0, nullptr);
    } else if (msg == sym("results_refreshed") && x->saved) {
        // Rows can be selected again only once the new list has them. The saved selection is
        // dropped right after, so later refreshes leave the user's own selection alone.
        object_method_typed(x->results, sym("selected"), x->savedcount, x->saved, nullptr);
        sysmem_freeptr(x->saved);
        x->saved = nullptr;
        x->savedcount = 0;
    }
    return KERNEL_ERR_NONE;
}

void *pane_new()
{
    auto *x = static_cast<t_patcherbrowser *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->searchtext = sym("");
    // An empty dictionary, not null, so a query sent before a tab is chosen still counts as valid.
    x->query = dictionary_new();
    x->pendingsub = -1;
    x->freeing = qelem_new(x, as_method(pane_free_now));
    if ((x->dblistener = vyldb_getlistener()))
        object_attach_byptr_register(&x->ob, x->dblistener, sym("nobox"));
    // The application object reports "activewindow" changes, which pane_notify uses to dismiss the
    // pane.
    if (t_object *app = sym("vyl")->s_thing)
        object_attach_byptr(&x->ob, app);
    return x;
}

// Also runs when the patcher or the target view went first, so each field is tested. The links are
// cut before the pane's own data is freed, so that no notice arrives for an object half taken
// down.
void pane_free(t_patcherbrowser *x)
{
    if (x->freeing)
        qelem_free(x->freeing);
    if (x->targetview)
        object_method(x->targetview, sym("commandupdate"));
    object_detach_byptr(&x->ob, browsermodel_shared());
    if (t_object *app = sym("vyl")->s_thing)
        object_detach_byptr(&x->ob, app);
    if (x->dblistener)
        object_detach_byptr(&x->ob, x->dblistener);
    if (t_object *target = x->targetview) {
        object_method(target, sym("unlockunpinnedtoolbar"), arg(1));
        object_method(target, sym("removeclickscreen"));
        forget_target(x);
    }
    // A newer pane may have taken the shared name since; only this pane's own binding is removed.
    if (sym("__patcherbrowser__")->s_thing == &x->ob)
        sym("__patcherbrowser__")->s_thing = nullptr;
    if (t_object *patcher = x->patcher) {
        // Detached and cleared before the patcher is freed below, so its "free" notice does not
        // come back into pane_notify.
        object_detach_byptr(&x->ob, patcher);
        x->patcher = nullptr;
        x->results = x->filters = nullptr;
        // The owner is told to close while the patcher and its boxes still exist.
        if (x->owner)
            object_method(x->owner, sym("close"));
        if (x->category)
            jmenu_command_setstate(x->category, 0);
        object_free(patcher);
    }
    if (x->found)
        object_free(x->found);
    if (x->query)
        object_free(x->query);
    if (x->saved)
        sysmem_freeptr(x->saved);
}

/* ---- The dragger ---- */

using t_getname_method = void *(*)(t_object *, t_object *, t_atom_long, t_symbol *, t_symbol **);

void dragger_getname(t_browserdragger *d, t_symbol **out)
{
    t_patcherbrowser *x = d->pane;
    // The owner may name the dragged object itself; otherwise the row's file name is used. The
    // direct call passes row as a real integer and not as a pointer-sized message argument.
    if (method m = x && x->owner ? zgetfn(x->owner, sym("getname")) : nullptr) {
        reinterpret_cast<t_getname_method>(reinterpret_cast<void *>(m))(x->owner, &x->ob, d->row, d->filename, out);
        return;
    }
    *out = d->filename;
}

// Has no constructor or free method: new_dragger allocates the objects directly and fills in the
// fields. The "dragrole" attribute reads its field by offset.
void make_dragger_class()
{
    t_class *c = class_new("browserdragger", nullptr, nullptr, sizeof(t_browserdragger), nullptr, 0);
    class_addmethod(c, as_method(dragger_getname), "getname", ATOMTYPE_CANT, 0);
    class_addattr(c, attr_offset_new("dragrole", sym("symbol"), 0, nullptr, nullptr,
                                     long(offsetof(t_browserdragger, dragrole))));
    class_register(sym("nobox"), c);
    s_dragger_class = c;
}

} // namespace

// Builds a pane from the boxes the host has made. A patcher and a target view are required, the
// rest of the setup may be null. No query is sent yet: that waits for "initquery" or "sendquery".
t_object *patcherbrowser_new(const t_patcherbrowser_setup *setup, const t_rect *rect)
{
    patcherbrowser_initclass();
    if (!setup || !setup->patcher || !setup->targetview)
        return nullptr;
    auto *x = static_cast<t_patcherbrowser *>(object_new(sym("box"), sym("patcherbrowser")));
    if (!x)
        return nullptr;
    x->patcher = setup->patcher;
    x->view = setup->view;
    x->targetview = setup->targetview;
    x->owner = setup->owner;
    x->label = setup->label;
    x->search = setup->search;
    x->details = setup->details;
    x->rule = setup->rule;
    x->gridlabel = setup->gridlabel;
    x->gridmark = setup->gridmark;
    x->gridarea = setup->gridarea;
    x->listlabel = setup->listlabel;
    x->listmark = setup->listmark;
    x->listarea = setup->listarea;
    x->category = setup->category;
    x->classnamespace = setup->classnamespace;
    x->viewcontrol = setup->viewcontrol ? 1 : 0;
    // The table compares keys by address, so the view's pointer can serve as one; forget_target
    // removes it with the same cast.
    hashtab_store_safe(s_instances, reinterpret_cast<t_symbol *>(x->targetview), &x->ob);
    object_attach_byptr_register(&x->ob, x->targetview, sym("nobox"));
    object_attach_byptr_register(&x->ob, x->patcher, sym("nobox"));
    if (x->view)
        object_attach_byptr_register(&x->ob, x->view, sym("nobox"));
    if (x->search)
        object_attach_byptr_register(&x->ob, x->search, sym("nobox"));
    // The model's answers arrive through this attachment; without it send_query would get no
    // "results" notice.
    object_attach_byptr_register(&x->ob, browsermodel_shared(), sym("nobox"));
    // Order matters: the tabs must be there when the tab list is made, and the boxes must exist
    // before layout can place them.
    load_tabs(x);
    make_lists(x);
    layout(x, rect ? *rect : t_rect{0, 0, 420, 600});
    return &x->ob;
}

void patcherbrowser_layout_in(t_object *pane, const t_rect *rect)
{
    // The class is checked before the cast, so null or an object of another class is ignored.
    if (pane && rect && object_classname(pane) == sym("patcherbrowser"))
        layout(reinterpret_cast<t_patcherbrowser *>(pane), *rect);
}

// The way to dismiss a pane from code that may be running inside it; the actual free happens when
// the queue element runs.
void patcherbrowser_freelater(t_object *pane)
{
    if (pane && object_classname(pane) == sym("patcherbrowser"))
        qelem_set(reinterpret_cast<t_patcherbrowser *>(pane)->freeing);
}

t_object *patcherbrowser_visiblefortarget(t_object *view)
{
    // Stays null for a view without a pane, and also before the class, and with it the table, has
    // been set up.
    t_object *pane = nullptr;
    if (s_instances && view)
        hashtab_lookup(s_instances, reinterpret_cast<t_symbol *>(view), &pane);
    return pane;
}

/* The view's unpinned toolbar on that side may hide again (built with and
   without the toolkit, as the view's message is). */
void patcherview_unlockunpinnedtoolbar(t_object *view, long side)
{
    if (view && object_classname(view) == gensym("patcherview"))
        object_method(view, gensym("unlockunpinnedtoolbar"), reinterpret_cast<void *>(t_atom_long(side)));
}

void patcherview_hideslideouts(t_object *view, long shrink)
{
    t_object *pane = patcherbrowser_visiblefortarget(view);
    if (!pane)
        return;
    // A nonzero shrink keeps the pane until the mouse is released; otherwise it is freed at once,
    // so the caller must not be inside one of its methods.
    if (shrink)
        object_method(pane, sym("shrink"));
    else
        object_free(pane);
}

void patcherbrowser_initclass(void)
{
    // Later calls return here, which lets patcherbrowser_new call this each time.
    if (s_class)
        return;
    t_class *c = class_new("patcherbrowser", as_method(pane_new), as_method(pane_free), sizeof(t_patcherbrowser),
                           nullptr, 0);
    // These messages carry raw C arguments without type checking, so a function's signature must
    // match what the list, the model or the view sends; changing one here needs the same change in
    // its sender.
    const struct {
        method fn;
        const char *name;
    } cant[] = {
        {as_method(pane_notify), "notify"},
        {as_method(pane_clickscreen_mousedown), "clickscreen_mousedown"},
        {as_method(pane_getnthresult), "getnthresult"},
        {as_method(pane_enableclickscreen), "enableclickscreen"},
        {as_method(results_count), "results_count"},
        {as_method(results_getitem), "results_getitem"},
        {as_method(results_itemcolors), "results_itemcolors"},
        {as_method(results_itemselected), "results_itemselected"},
        {as_method(results_itemselected), "results_displayinfo"},
        {as_method(results_itemdblclick), "results_itemdblclick"},
        {as_method(results_getdrag), "results_getdrag"},
        {as_method(results_previewcomponent), "results_previewcomponent"},
        {as_method(results_rowfilename), "results_rowfilename"},
        {as_method(results_addmetadata), "results_addmetadata"},
        {as_method(results_getcontextmenu), "results_getcontextmenu"},
        {as_method(results_contextmenu), "results_contextmenu"},
        {as_method(results_getrowheight), "results_getrowheight"},
        {as_method(filtertab_count), "filtertab_count"},
        {as_method(filtertab_getitem), "filtertab_getitem"},
        {as_method(filtertab_itemcolors), "filtertab_itemcolors"},
        {as_method(filtertab_itemselected), "filtertab_itemselected"},
        {as_method(filtertab_itemsubmenucount), "filtertab_itemsubmenucount"},
        {as_method(filtertab_itemsubmenupopup), "filtertab_itemsubmenupopup"},
        {as_method(filtertab_getrowheight), "filtertab_getrowheight"},
        {as_method(filtertab_nothing), "filtertab_itemdblclick"},
    };
    for (const auto &m : cant)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(pane_clickinscreen), "clickinscreen", 0);
    class_addmethod(c, as_method(pane_detailsaction), "detailsaction", ATOMTYPE_GIMME, 0);
    // The messages without arguments can also be sent by the host: "initquery" restores the saved
    // tab, while "sendquery" just repeats the current query.
    class_addmethod(c, as_method(init_query), "initquery", 0);
    class_addmethod(c, as_method(send_query), "sendquery", 0);
    class_addmethod(c, as_method(pane_updatefiltertabs), "updatefiltertabs", 0);
    class_addmethod(c, as_method(pane_shrink), "shrink", 0);
    class_addmethod(c, as_method(pane_mouseup), "mouseup", 0);
    class_addattr(c, attr_offset_new("category", sym("symbol"), ATTR_SET_OPAQUE_USER, nullptr, nullptr,
                                     long(offsetof(t_patcherbrowser, category))));
    class_register(sym("box"), c);
    s_class = c;
    s_instances = hashtab_new(0);
    hashtab_flags(s_instances, OBJ_FLAG_REF);
    make_dragger_class();
}
