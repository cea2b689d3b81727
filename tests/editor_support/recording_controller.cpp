// The recording controller of result views (recording_controller.h).
#include "recording_controller.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "vyl/dictionary.h"
#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jgeometry.h"
#include "vyl/linklist.h"
#include "vyl/memory.h"

namespace editorsupport {
namespace {

using RC = RecordingController;

long arg(void *p)
{
    return static_cast<long>(reinterpret_cast<intptr_t>(p));
}

const char *const k_prefixes[] = {"results_", "filtertab_", ""};
const char *const k_events[] = {"itemselected", "itemdblclick", "displayinfo", "enableclickscreen"};

// Methods of no atoms are called without their selector: each prefix has
// its own copy of the handlers, which know their word.
void log(RC *x, int prefix, const char *word, const std::string &rest = "")
{
    if (x->asked)
        x->asked->push_back(std::string(k_prefixes[prefix]) + word + (rest.empty() ? "" : " " + rest));
}

const ControllerRow *row_of(RC *x, long row)
{
    if (!x->rows || row < 0 || row >= static_cast<long>(x->rows->size()))
        return nullptr;
    return &(*x->rows)[size_t(row)];
}

char *handed(RC *x, const std::string &text)
{
    if (!x->mustfree) {
        static std::vector<std::string> kept(64);
        static size_t next = 0;
        std::string &slot = kept[next++ % kept.size()];
        slot = text;
        return slot.data();
    }
    char *copy = static_cast<char *>(sysmem_newptr(static_cast<long>(text.size() + 1)));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

template <int P> void rc_count(RC *x, long *count)
{
    log(x, P, "count");
    *count = x->count >= 0 ? x->count : static_cast<long>(x->rows ? x->rows->size() : 0);
}

template <int P> void rc_getitem(RC *x, void *row, void *selected, char **text, char **filename, char **info,
                char *mustfree)
{
    log(x, P, "getitem", std::to_string(arg(row)) + " " + std::to_string(arg(selected)));
    const ControllerRow *r = row_of(x, arg(row));
    *text = handed(x, r ? r->text : "");
    if (filename)
        *filename = handed(x, r ? r->filename : "");
    if (info)
        *info = r && !r->info.empty() ? handed(x, r->info) : nullptr;
    if (mustfree)
        *mustfree = x->mustfree;
}

template <int P> void rc_itemcolors(RC *x, void *row, void *selected, t_jrgba *bg, t_jrgba *frame, t_jrgba *text)
{
    log(x, P, "itemcolors", std::to_string(arg(row)) + " " + std::to_string(arg(selected)));
    if (const ControllerRow *r = row_of(x, arg(row))) {
        *bg = r->background;
        *frame = r->frame;
        *text = r->textcolor;
    }
}

template <int P> void rc_submenucount(RC *x, void *row, long *count)
{
    log(x, P, "itemsubmenucount", std::to_string(arg(row)));
    const ControllerRow *r = row_of(x, arg(row));
    *count = r ? r->submenus : 0;
}

template <int P> void rc_submenupopup(RC *x, void *row, t_rect *rect)
{
    log(x, P, "itemsubmenupopup",
        std::to_string(arg(row)) + " " + std::to_string(long(rect->x)) + " " + std::to_string(long(rect->y)) + " " +
            std::to_string(long(rect->width)) + " " + std::to_string(long(rect->height)));
}

template <int P, int W> void rc_event(RC *x, void *row)
{
    log(x, P, k_events[W], std::to_string(arg(row)));
}

template <int P> void rc_contextmenu(RC *x, void *row, void *item)
{
    log(x, P, "contextmenu", std::to_string(arg(row)) + " " + std::to_string(arg(item)));
}

template <int P> void rc_getdrag(RC *x, void *row, t_object **out)
{
    log(x, P, "getdrag", std::to_string(arg(row)));
    const ControllerRow *r = row_of(x, arg(row));
    *out = r ? r->drag : nullptr;
}

template <int P> void rc_previewcomponent(RC *x, void *row, void **out)
{
    log(x, P, "previewcomponent", std::to_string(arg(row)));
    const ControllerRow *r = row_of(x, arg(row));
    *out = r && r->preview ? r->preview() : nullptr;
}

template <int P> void rc_rowfilename(RC *x, void *row, char **out)
{
    log(x, P, "rowfilename", std::to_string(arg(row)));
    const ControllerRow *r = row_of(x, arg(row));
    *out = handed(x, r ? r->filename : "");
}

template <int P> void rc_getcontextmenu(RC *x, void *row, long *count, t_symbol ***items)
{
    log(x, P, "getcontextmenu", std::to_string(arg(row)));
    const ControllerRow *r = row_of(x, arg(row));
    *count = r ? static_cast<long>(r->menu.size()) : 0;
    if (*count == 0)
        return;
    *items = reinterpret_cast<t_symbol **>(sysmem_newptr(static_cast<long>(sizeof(t_symbol *) * size_t(*count))));
    for (long i = 0; i < *count; i++)
        (*items)[i] = gensym(r->menu[size_t(i)].c_str());
}

t_dictionary *rc_getnthresult(RC *x, void *index)
{
    log(x, 2, "getnthresult", std::to_string(arg(index)));
    const ControllerRow *r = row_of(x, arg(index));
    if (!r || r->folder.empty())
        return nullptr;
    t_dictionary *d = dictionary_new();
    t_dictionary *meta = dictionary_new();
    dictionary_appendsym(meta, gensym("path"), gensym(r->folder.c_str()));
    dictionary_appendsym(d, gensym("filename"), gensym(r->filename.c_str()));
    dictionary_appenddictionary(d, gensym("metadata"), &meta->d_ob);
    linklist_append(reinterpret_cast<t_linklist *>(x->results), d);
    return d;
}

template <int P> void add_prefixed(t_class *c)
{
    const std::pair<const char *, method> words[] = {
        {"count", as_method(rc_count<P>)},
        {"getitem", as_method(rc_getitem<P>)},
        {"itemcolors", as_method(rc_itemcolors<P>)},
        {"itemsubmenucount", as_method(rc_submenucount<P>)},
        {"itemsubmenupopup", as_method(rc_submenupopup<P>)},
        {"itemselected", as_method(rc_event<P, 0>)},
        {"itemdblclick", as_method(rc_event<P, 1>)},
        {"displayinfo", as_method(rc_event<P, 2>)},
        {"getdrag", as_method(rc_getdrag<P>)},
        {"previewcomponent", as_method(rc_previewcomponent<P>)},
        {"rowfilename", as_method(rc_rowfilename<P>)},
        {"getcontextmenu", as_method(rc_getcontextmenu<P>)},
        {"contextmenu", as_method(rc_contextmenu<P>)},
    };
    for (const auto &[word, fn] : words)
        class_addmethod(c, fn, (std::string(k_prefixes[P]) + word).c_str(), ATOMTYPE_CANT, 0);
}

void rc_free(RC *x)
{
    if (x->name && x->name->s_thing == &x->ob)
        x->name->s_thing = nullptr;
    object_free(x->results);
}

t_class *controller_class()
{
    static t_class *c = [] {
        t_class *made = class_new("trescontroller", nullptr, as_method(rc_free), sizeof(RC), nullptr, 0);
        add_prefixed<0>(made);
        add_prefixed<1>(made);
        class_addmethod(made, as_method(rc_getnthresult), "getnthresult", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(rc_event<2, 3>), "enableclickscreen", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

} // namespace

RecordingController *recording_controller_new(const char *name, std::vector<std::string> *asked,
                                              std::vector<ControllerRow> *rows)
{
    auto *x = static_cast<RC *>(object_alloc(controller_class()));
    x->asked = asked;
    x->rows = rows;
    x->count = -1;
    x->mustfree = 0;
    x->name = gensym(name);
    x->name->s_thing = &x->ob;
    x->results = reinterpret_cast<t_object *>(linklist_new());
    return x;
}

std::vector<std::string> asked_without(const std::vector<std::string> &asked, const std::vector<std::string> &words)
{
    std::vector<std::string> kept;
    for (const std::string &a : asked) {
        const std::string selector = a.substr(0, a.find(' '));
        const std::string word = selector.substr(selector.find('_') == std::string::npos ? 0 : selector.find('_') + 1);
        if (std::find(words.begin(), words.end(), word) == words.end())
            kept.push_back(a);
    }
    return kept;
}

} // namespace editorsupport
