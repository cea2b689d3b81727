/*
 * The object search: the least controller of a result list.  It keeps the
 * text of a search, refreshes its list whenever a new text is announced
 * ("searchtext"), and answers the list's questions with three rows, each a
 * fixed word joined to the text.  Whoever makes one hands it its patcher,
 * target and list with "setresultslist".
 */
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "vyl/class.h"
#include "vyl/hashtab.h"
#include "vyl/internal/categoryowner.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/types.h"
#include "vyl/jgeometry.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace {

struct ObjectSearch {
    t_object ob;
    t_object *patcher;
    t_object *view;
    t_object *target;
    t_object *results;
    t_symbol *searchtext;
};

t_class *s_class = nullptr;
t_hashtab *s_instances = nullptr; // by target

constexpr size_t k_row_text_size = 256;
const char *const k_words[] = {"alpha", "beta", "gamma", "other"};

/* One row's text, valid until the next is made: the three empty texts
   after it answer the file-name and information questions. */
char s_rowtext[k_row_text_size + 3];

long as_long(void *p)
{
    return static_cast<long>(reinterpret_cast<intptr_t>(p));
}

/* The joined text, cut before the first character that does not fit
   whole. */
const char *row_text(long row, t_symbol *text)
{
    const char *word = k_words[row >= 0 && row < 3 ? row : 3];
    const char *tail = text ? text->s_name : "";
    const size_t lead = std::strlen(word) + 1;
    std::snprintf(s_rowtext, k_row_text_size, "%s_%s", word, tail);
    if (lead + std::strlen(tail) >= k_row_text_size) {
        size_t n = k_row_text_size - 1; // the first byte left out
        while (n > lead && (static_cast<unsigned char>(tail[n - lead]) & 0xC0) == 0x80)
            n--;
        s_rowtext[n] = '\0';
    }
    std::memset(s_rowtext + k_row_text_size, 0, 3);
    return s_rowtext;
}

char *empty_text()
{
    return s_rowtext + k_row_text_size;
}

void count(ObjectSearch *, long *n)
{
    *n = 3;
}

void getitem(ObjectSearch *x, void *row, void *, char **text, char **filename, char **info, char *)
{
    *text = const_cast<char *>(row_text(as_long(row), x->searchtext));
    if (filename)
        *filename = empty_text();
    if (info)
        *info = empty_text() + 1;
}

void named(const char *id, t_jrgba *out)
{
    jcolor_getcolor(gensym(id), out, nullptr);
}

void itemcolors(ObjectSearch *, void *row, void *selected, t_jrgba *bg, t_jrgba *frame, t_jrgba *text)
{
    named(as_long(row) % 2 ? "objectsearch_results_darkrowbg" : "objectsearch_results_lightrowbg", bg);
    if (as_long(selected))
        named("patcher_box_selection", frame);
    else
        *frame = {0, 0, 0, 0};
    named("objectsearch_results_textcolor", text);
}

void getdrag(ObjectSearch *, void *, t_object **out)
{
    *out = nullptr;
}

void previewcomponent(ObjectSearch *, void *, void **out)
{
    *out = nullptr;
}

void rowfilename(ObjectSearch *, void *, char **out)
{
    *out = empty_text() + 2;
}

void getrowheight(ObjectSearch *, long *height)
{
    *height = 22;
}

void nothing(ObjectSearch *, void *) {}

t_atom_long notify(ObjectSearch *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    if (msg == gensym("free") && sender && sender == x->patcher) {
        object_detach_byptr(x, x->patcher);
        x->patcher = x->view = nullptr;
    } else if (msg == gensym("searchtext")) {
        x->searchtext = data ? static_cast<t_symbol *>(data) : gensym("");
        if (x->results)
            object_method(x->results, gensym("refresh"));
    }
    return 0;
}

/* Its patcher (freed with it), the target it is known by, and its list. */
void setresultslist(ObjectSearch *x, t_object *patcher, t_object *target, t_object *results)
{
    if (x->target && s_instances)
        hashtab_chuckkey(s_instances, reinterpret_cast<t_symbol *>(x->target));
    if (x->patcher && x->patcher != patcher)
        object_detach_byptr(x, x->patcher);
    x->patcher = patcher;
    x->target = target;
    x->results = results;
    if (patcher)
        object_attach_byptr_register(x, patcher, gensym("nobox"));
    if (target)
        hashtab_store(s_instances, reinterpret_cast<t_symbol *>(target), &x->ob);
}

void *objectsearch_new()
{
    auto *x = static_cast<ObjectSearch *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->patcher = x->view = x->target = x->results = nullptr;
    x->searchtext = gensym("");
    return x;
}

void objectsearch_free(ObjectSearch *x)
{
    if (x->target)
        hashtab_chuckkey(s_instances, reinterpret_cast<t_symbol *>(x->target));
    if (t_object *patcher = x->patcher) {
        object_detach_byptr(x, patcher);
        x->patcher = nullptr;
        object_free(patcher);
    }
}

} // namespace

void objectsearch_initclass(void)
{
    if (s_class)
        return;
    s_instances = hashtab_new(0);
    hashtab_flags(s_instances, OBJ_FLAG_REF);
    t_class *c = class_new("objectsearch", as_method(objectsearch_new), as_method(objectsearch_free),
                           sizeof(ObjectSearch), nullptr, 0);
    class_addmethod(c, as_method(notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(setresultslist), "setresultslist", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(count), "results_count", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(getitem), "results_getitem", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(itemcolors), "results_itemcolors", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(getdrag), "results_getdrag", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(previewcomponent), "results_previewcomponent", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(rowfilename), "results_rowfilename", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(getrowheight), "results_getrowheight", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(nothing), "results_itemselected", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(nothing), "results_itemdblclick", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    s_class = c;
}
