/*
 * The collection tabs that the image, video and snippet owners share: the
 * collections that hold listed files become tabs after "All"; a change to
 * the collections waits until the owner closes, after which the next base
 * pass gathers them again.  And the result view class each of them keeps
 * in the simple preferences.
 */
#include <string>

#include "vyl/internal/categoryowner.h"
#include "vyl/simpleprefs.h"
#include "vyl/symbol.h"

namespace {

void teardown(categoryowner_collectiontabs &t)
{
    if (!t.finalised)
        return;
    t.user.clear();
    t.all.clear();
    t.finalised = false;
}

} // namespace

t_dictionary *categoryowner_collectiontabs_filtertab(categoryowner_collectiontabs &t,
                                                      const std::vector<t_symbol *> &list)
{
    std::vector<std::string> labels{categoryowner_all()};
    for (t_symbol *name : list)
        labels.push_back(name->s_name);
    if (t.tabs)
        object_free(t.tabs);
    t.tabs = categoryowner_tabs(labels);
    return t.tabs;
}

t_dictionary *categoryowner_collectiontabs_extra(const std::vector<t_symbol *> &list, t_atom_long tab)
{
    t_dictionary *d = dictionary_new();
    if (tab >= 1 && size_t(tab) <= list.size())
        dictionary_appendsym(d, gensym("category"), list[size_t(tab - 1)]);
    return d;
}

void categoryowner_collectiontabs_finalize(categoryowner_collectiontabs &t)
{
    categoryowner_sortcollectionlist(t.user);
    categoryowner_sortcollectionlist(t.all);
    t.finalised = true;
}

long categoryowner_collectiontabs_notify(t_object *owner, categoryowner_collectiontabs &t, t_object *sender,
                                         t_symbol *message, void *data)
{
    if (!categoryowner_handlecollectionnotify(owner, sender, message, data))
        return 0;
    if (t.closed)
        teardown(t);
    else
        t.changed = true;
    return 1;
}

void categoryowner_collectiontabs_close(categoryowner_collectiontabs &t)
{
    t.closed = true;
    if (t.changed) {
        teardown(t);
        t.changed = false;
    }
}

void categoryowner_collectiontabs_free(categoryowner_collectiontabs &t)
{
    if (t.tabs)
        object_free(t.tabs);
    t.tabs = nullptr;
}

t_symbol *categoryowner_resultsclass(const char *key)
{
    t_symbol *value = nullptr;
    t_dictionary *prefs = simpleprefs_dictionary();
    if (prefs && dictionary_getsym(prefs, gensym(key), &value) == 0 && value &&
        (value == gensym("photogrid") || value == gensym("results")))
        return value;
    return gensym("photogrid");
}

void categoryowner_storeresultsclass(const char *key, t_symbol *value)
{
    t_dictionary *prefs = simpleprefs_dictionary();
    if (!prefs || !value)
        return;
    dictionary_deleteentry(prefs, gensym(key));
    dictionary_appendsym(prefs, gensym(key), value);
}

t_symbol *categoryowner_extracollection(t_dictionary *extra)
{
    t_symbol *name = nullptr;
    if (!extra || dictionary_getsym(extra, gensym("category"), &name) != 0 || !name || !name->s_name[0])
        return nullptr;
    return name;
}
