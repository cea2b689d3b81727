/*
 * The patcher view's side of its window's find bar: opening and closing
 * it (an editing view drives it itself, a locked one lends it to its
 * "findmaster"), the results of the last search (the matching boxes of
 * the view's own patcher and the subpatchers below it that hold matches),
 * the deferred search that fills them and the bar's labels, stepping
 * through the matches, and the jump into a subpatcher with matches.
 * Edits to the text, and activating a view while its window shows the
 * bar, only ask for a search; it runs once from the queue however often
 * it was asked.
 */
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "patcherview_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jpopupmenu.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"
#include "vyl/jgraphics.h"
#include "vyl/jpatcher.h"
#include "vyl/jpopupmenu.h"
#include "vyl/patcherview.h"
#include "vyl/qelem.h"

namespace vyl::editor::view {
namespace {

/* The bar a view uses: its window's view's. */
FindComponent *find_bar(t_patcherview *x)
{
    t_patcherview *windowview = root_view(x);
    return windowview->patcherframe ? &windowview->patcherframe->getFindBar() : nullptr;
}

juce::String count_label(long count)
{
    char text[256];
    std::snprintf(text, sizeof text, "%ld %s", count, str_tr(count == 1 ? "match" : "matches"));
    return juce::String::fromUTF8(text);
}

juce::String subpatcher_label(const t_patcherview *x)
{
    char text[256] = "";
    if (x->findpatchercount == 1)
        snprintf_tr(text, sizeof text, "(%lld in a subpatcher)",
                    static_cast<long long>(atom_getlong(x->findpatchers + 1)));
    else if (x->findpatchercount > 1)
        snprintf_tr(text, sizeof text, "(%ld subpatchers have matches)", x->findpatchercount);
    return juce::String::fromUTF8(text);
}

/* Only an editing view searches: a locked one lets the bar drive its
   find master instead. */
void run_find(t_patcherview *x)
{
    FindComponent *bar = find_bar(x);
    if (x->locked || !bar || !x->patcher)
        return;
    const juce::String text = bar->getFindText();
    patcherview_clearsearchresults(x);
    jpatcher_find(x->patcher, text.toRawUTF8(), static_cast<long>(bar->getFindFlags()), &x->findresultcount, &x->findresults,
                  &x->findpatchercount, &x->findpatchers);
    bar->setFindEnablement(x->findresultcount != 0);
    bar->setFindResult1Text(count_label(x->findresultcount));
    bar->setFindResult2Text(subpatcher_label(x));
}

void view_updatefind(t_patcherview *x)
{
    schedule_find(x);
}

/* The master a view lends the bar: itself while editing; when locked, its
   "findmaster", only when that object takes the bar ("showfind" sets its
   flag). */
t_object *find_master(t_patcherview *x)
{
    if (!x->locked)
        return &x->ob;
    if (!x->findmaster || !zgetfn(x->findmaster, gensym("showfind")))
        return nullptr;
    long shown = 0;
    object_method(x->findmaster, gensym("showfind"), &shown);
    return shown ? x->findmaster : nullptr;
}

void open_find(t_patcherview *x)
{
    t_patcherview *windowview = root_view(x);
    if (!windowview->patcherframe)
        return;
    t_object *master = find_master(x);
    if (!master)
        return;
    const bool selectAll = object_method(master, gensym("find_enableselectall")) != nullptr;
    windowview->patcherframe->setFindVisible(true, selectAll);
    x->findopen = 1;
    if (x->locked)
        x->findopenlocked = 1;
    windowview->patcherframe->getFindBar().setFindMaster(master);
}

void *find_command(t_patcherview *x, t_symbol *, void *, void *, void *)
{
    open_find(x);
    return nullptr;
}

long find_enabled(t_patcherview *x, t_symbol *)
{
    return root_view(x)->patcherframe != nullptr;
}

void view_executefind(t_patcherview *x, const char *text)
{
    if (x->locked)
        return;
    open_find(x);
    if (FindComponent *bar = find_bar(x))
        bar->setFindText(juce::String::fromUTF8(text ? text : ""));
    schedule_find(x);
}

/* Makes the matches the selection, scrolled into view, the canvas
   focused. */
void select_results(t_patcherview *x, long count, t_atom *results)
{
    object_attr_setvalueof(&x->ob, gensym("selectedboxes"), count, results);
    object_method(&x->ob, gensym("scrollselectedobjectsintoview"), reinterpret_cast<void *>(1));
    if (x->patchercomponent)
        x->patchercomponent->grabKeyboardFocus();
}

/* One step through the matches, wrapping at both ends.  The index is kept
   across searches: one left past the end of a shorter list is brought back
   into range, Prev from there selecting the last match. */
void step(t_patcherview *x, bool forward)
{
    const t_atom_long count = x->findresultcount;
    if (count <= 0 || !x->findresults)
        return;
    t_atom_long &k = x->findcurrent;
    if (forward)
        k = k + 1 < count && k + 1 >= 0 ? k + 1 : 0;
    else
        k = k <= 0 || k > count ? count - 1 : k - 1;
    select_results(x, 1, x->findresults + k);
}

void view_findnext(t_patcherview *x)
{
    step(x, true);
}

void view_findprev(t_patcherview *x)
{
    step(x, false);
}

void *findnext_command(t_patcherview *x, t_symbol *, void *, void *, void *)
{
    step(x, true);
    return nullptr;
}

void *findprev_command(t_patcherview *x, t_symbol *, void *, void *, void *)
{
    step(x, false);
    return nullptr;
}

long step_enabled(t_patcherview *x, t_symbol *)
{
    return x->findresultcount > 0;
}

void view_findselectall(t_patcherview *x)
{
    if (x->findresultcount > 0 && x->findresults)
        select_results(x, x->findresultcount, x->findresults);
}

void view_findreturn(t_patcherview *x)
{
    schedule_find(x);
    for (long k = 0; k < x->findresultcount && x->findresults; ++k)
        patcherview_showboxes(&x->ob, 1, x->findresults + k, nullptr, 0, 1, 1, 0);
}

void view_findresults1(t_patcherview *) {}

t_jrgba rgb255(double r, double g, double b)
{
    t_jrgba c;
    jrgba_set(&c, r / 255, g / 255, b / 255, 1);
    return c;
}

/* The entry to open: the only one, or the one chosen from a menu of those
   whose patcher still exists; -1 for none. */
long choose_subpatcher(t_patcherview *x, double sx, double sy)
{
    if (x->findpatchercount < 1 || !x->findpatchers)
        return -1;
    if (x->findpatchercount == 1)
        return 0;
    t_jpopupmenu *menu = jpopupmenu_create();
    t_jfont *font = jfont_create(systemfontname()->s_name, JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_BOLD, 11.5);
    jpopupmenu_setfont(menu, font);
    t_jrgba header;
    jrgba_set(&header, 0.5, 0.5, 0.5, 1);
    jpopupmenu_setheadercolor(menu, &header);
    jpopupmenu_setcolors(menu, rgb255(61, 53, 53), rgb255(244, 251, 215), rgb255(61, 53, 53), rgb255(216, 221, 192));
    for (long k = 0; k < x->findpatchercount; ++k) {
        t_object *p = jpatcher_frompatcherid(atom_getsym(x->findpatchers + 2 * k));
        if (!p)
            continue;
        char description[256] = "", item[320];
        jpatcher_getdescription(p, description, sizeof description);
        const long long n = atom_getlong(x->findpatchers + 2 * k + 1);
        std::snprintf(item, sizeof item, "%s (%lld match%s)", description, n, n == 1 ? "" : "es");
        jpopupmenu_additem(menu, static_cast<int>(k + 1), item, nullptr, 0, 0, nullptr);
    }
    const int chosen = jpopupmenu_popup(menu, 0, sx, sy);
    jpopupmenu_destroy(menu);
    jfont_destroy(font);
    return chosen > 0 ? chosen - 1 : -1;
}

/* The subpatcher's view, brought forward: its tab in this window's frame
   when it has one, else its own window. */
t_object *show_subpatcher(t_patcherview *x, t_object *p)
{
    t_object *v = jpatcher_get_firstview(p);
    PatcherTabbedComponent *tabs =
        root_view(x) == x && x->patcherframe ? x->patcherframe->getTabbedComponent() : nullptr;
    const int index = v && tabs ? tabs->getIndexForPatcherview(v) : -1;
    if (index >= 0) {
        tabs->setCurrentTabIndex(index, true);
        return v;
    }
    object_method(p, gensym("vis"));
    return jpatcher_get_firstview(p);
}

void view_findresults2(t_patcherview *x, double sx, double sy)
{
    const long entry = choose_subpatcher(x, sx, sy);
    if (entry < 0 || entry >= x->findpatchercount)
        return;
    // The menu ran the message loop: the results may have changed under it.
    t_object *p = jpatcher_frompatcherid(atom_getsym(x->findpatchers + 2 * entry));
    t_object *v = p ? show_subpatcher(x, p) : nullptr;
    FindComponent *bar = find_bar(x);
    if (!v || !bar)
        return;
    const juce::String text = bar->getFindText();
    if (text.isEmpty())
        return;
    // A view's lock follows its patcher's, as the Edit command sets it.
    object_attr_setchar(p, gensym("locked"), 0);
    object_method(v, gensym("executefind"), text.toRawUTF8());
}

void view_finddone(t_patcherview *x)
{
    x->findopen = 0;
    if (x->locked)
        x->findopenlocked = 0;
    if (t_patcherview *windowview = root_view(x); windowview->patcherframe)
        windowview->patcherframe->setFindVisible(false, false);
}

void *view_find_enableselectall(t_patcherview *)
{
    return reinterpret_cast<void *>(1);
}

void *view_find_active(t_patcherview *x)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(x->locked ? x->findopenlocked : x->findopen));
}

void view_getfindtext(t_patcherview *x, char **out)
{
    FindComponent *bar = find_bar(x);
    if (!bar || !out)
        return;
    const juce::String text = bar->getFindText();
    const size_t size = std::strlen(text.toRawUTF8()) + 1;
    if ((*out = reinterpret_cast<char *>(sysmem_newptr(static_cast<t_ptr_size>(size)))))
        std::memcpy(*out, text.toRawUTF8(), size);
}

void view_setfindtext(t_patcherview *x, const char *text)
{
    if (FindComponent *bar = find_bar(x))
        bar->setFindText(juce::String::fromUTF8(text ? text : ""));
}

void view_getfindflags(t_patcherview *x, uint64_t *out)
{
    if (FindComponent *bar = find_bar(x); bar && out)
        *out = bar->getFindFlags();
}

void view_setfindflags(t_patcherview *x, uint64_t flags)
{
    if (FindComponent *bar = find_bar(x))
        bar->setFindFlags(static_cast<unsigned long>(flags));
}

void view_setfindresult1text(t_patcherview *x, const char *text)
{
    if (FindComponent *bar = find_bar(x))
        bar->setFindResult1Text(juce::String::fromUTF8(text ? text : ""));
}

void view_setfindresult2text(t_patcherview *x, const char *text)
{
    if (FindComponent *bar = find_bar(x))
        bar->setFindResult2Text(juce::String::fromUTF8(text ? text : ""));
}

void view_setfindenablement(t_patcherview *x, t_atom_long flag)
{
    if (FindComponent *bar = find_bar(x))
        bar->setFindEnablement(flag != 0);
}

} // namespace

void make_find_state(t_patcherview *x)
{
    x->findqelem = qelem_new(x, as_method(run_find));
    x->findcurrent = -1;
}

void free_find_state(t_patcherview *x)
{
    if (x->findqelem)
        qelem_free(x->findqelem);
    x->findqelem = nullptr;
    patcherview_clearsearchresults(x);
}

void schedule_find(t_patcherview *x)
{
    if (x->findqelem)
        qelem_set(x->findqelem);
}

void patcherview_clearsearchresults(t_patcherview *x)
{
    sysmem_freeptr(x->findresults);
    sysmem_freeptr(x->findpatchers);
    x->findresults = x->findpatchers = nullptr;
    x->findresultcount = x->findpatchercount = 0;
}

void add_find_methods(t_class *c)
{
    class_addmethod(c, as_method(view_updatefind), "updatefind", 0);
    class_addmethod(c, as_method(view_updatefind), "findtextchanged", 0);
    patcherview_addcommand(c, as_method(find_command), as_method(find_enabled), "find", 0);
    patcherview_addcommand(c, as_method(findnext_command), as_method(step_enabled), "findnext", 0);
    patcherview_addcommand(c, as_method(findprev_command), as_method(step_enabled), "findprev", 0);
    add_cant_methods(c, {
                            {as_method(view_executefind), "executefind"},
                            {as_method(view_findnext), "findnextclicked"},
                            {as_method(view_findprev), "findprevclicked"},
                            {as_method(view_findselectall), "findselectallclicked"},
                            {as_method(view_findreturn), "findreturnkeypressed"},
                            {as_method(view_findresults1), "findresults1clicked"},
                            {as_method(view_findresults2), "findresults2clicked"},
                            {as_method(view_finddone), "finddoneclicked"},
                            {as_method(view_find_enableselectall), "find_enableselectall"},
                            {as_method(view_find_active), "find_active"},
                            {as_method(view_getfindtext), "getfindtext"},
                            {as_method(view_setfindtext), "setfindtext"},
                            {as_method(view_getfindflags), "getfindflags"},
                            {as_method(view_setfindflags), "setfindflags"},
                            {as_method(view_setfindresult1text), "setfindresult1text"},
                            {as_method(view_setfindresult2text), "setfindresult2text"},
                            {as_method(view_setfindenablement), "setfindenablement"},
                        });
}

} // namespace vyl::editor::view
