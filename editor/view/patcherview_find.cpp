/*
 * The patcher view's side of its window's find bar: the results of the
 * last search (the matching boxes of the view's own patcher and the
 * subpatchers below it that hold matches) and the deferred search that
 * fills them and the bar's labels.  Edits to the text, and activating a
 * view while its window shows the bar, only ask for a search; it runs once
 * from the queue however often it was asked.
 */
#include <cstdio>

#include "patcherview_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"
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
}

} // namespace vyl::editor::view
