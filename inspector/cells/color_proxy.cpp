/*
 * "colorcomponentproxy": the relay between a colour cell and the colour
 * popup and well it opened.  It hears their notifications ("colorchange",
 * "popuphiding", the well's transactions, the popup's "free") and the
 * data view's click screen ("clickinscreen"), and calls its cell.  A cell
 * that goes frees its relay, which then calls nobody.
 */
#include "color_cell.h"

#include "vyl/class.h"
#include "vyl/internal/types.h"
#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/systime.h"

namespace vyl::inspector {

namespace {

struct t_colorproxy {
    t_object ob;
    ColorCustomComponent *cell;
    double lasthide;
    char intransaction;
    char popupfreed;
};

t_class *s_class = nullptr;

t_colorproxy *as_proxy(t_object *x)
{
    return reinterpret_cast<t_colorproxy *>(x);
}

void proxy_notify(t_colorproxy *x, t_symbol *, t_symbol *msg, t_object *sender, void *data)
{
    ColorCustomComponent *cell = x->cell;
    if (msg == gensym("free") && sender && object_classname(sender) == gensym("colorpopup")) {
        x->popupfreed = 1;
        if (cell)
            cell->popupFreed();
        return;
    }
    if (!cell)
        return;
    if (msg == gensym("colorchange") && data) {
        cell->handleGradientColorChange(*static_cast<t_fillspec *>(data), x->intransaction != 0);
    } else if (msg == gensym("popuphiding")) {
        cell->popupHidden();
    } else if (msg == gensym("colorwell_begintransaction")) {
        x->intransaction = 1;
        cell->notifyBegin();
    } else if (msg == gensym("colorwell_endtransaction")) {
        cell->notifyEnd();
        x->intransaction = 0;
    }
}

void proxy_clickinscreen(t_colorproxy *x)
{
    if (x->cell && !x->popupfreed)
        x->cell->hidePopup();
}

} // namespace

t_object *colorcomponentproxy_new(ColorCustomComponent *cell)
{
    if (!s_class) {
        s_class = class_new("colorcomponentproxy", nullptr, nullptr, sizeof(t_colorproxy), nullptr, 0, 0);
        class_addmethod(s_class, as_method(proxy_notify), "notify", ATOMTYPE_CANT, 0);
        class_addmethod(s_class, as_method(proxy_clickinscreen), "clickinscreen", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), s_class);
    }
    auto *x = static_cast<t_colorproxy *>(object_alloc(s_class));
    if (x) {
        x->cell = cell;
        x->lasthide = -1e9;
    }
    return &x->ob;
}

void colorcomponentproxy_forget(t_object *proxy)
{
    if (proxy)
        as_proxy(proxy)->cell = nullptr;
}

void colorcomponentproxy_opened(t_object *proxy)
{
    if (proxy)
        as_proxy(proxy)->popupfreed = 0;
}

void colorcomponentproxy_hidden(t_object *proxy)
{
    if (proxy)
        as_proxy(proxy)->lasthide = double(systime_ms());
}

double colorcomponentproxy_lasthide(t_object *proxy)
{
    return proxy ? as_proxy(proxy)->lasthide : -1e9;
}

} // namespace vyl::inspector
