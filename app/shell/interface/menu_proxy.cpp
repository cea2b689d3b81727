/*
 * A menu of plain names popped up for an object's window, answering which
 * name was chosen: each popup makes the menu "proxypop" and a "menu_proxy"
 * object that fills it and hears the choice, both freed afterwards.  The
 * command "invoke" that joins them is made on the first popup and kept, so
 * that later popups neither replace it (which the command table would log)
 * nor leave a command behind each time.
 */
#include "vyl/internal/jmenu.h"

#include <cstring>

#include "vyl/internal/jcommand.h"

#include "vyl/atom.h"
#include "vyl/class.h"
#include "vyl/linklist.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

namespace {

struct t_menu_proxy {
    t_object ob;
    long count;
    t_symbol **names;
    long chosen;
};

t_class *s_proxy_class = nullptr;

t_symbol *proxy_name()
{
    return gensym("__jmenu_proxy__");
}

void proxy_enumerate(t_menu_proxy *x, t_jmenu *menu, t_jcommand *command)
{
    for (long i = 0; i < x->count; ++i) {
        const char *name = x->names[i] ? x->names[i]->s_name : "";
        if (std::strcmp(name, "-") == 0)
            jmenu_addseparator(menu);
        else if (name[0] == '(')
            jmenu_addenum3(menu, command, name + 1, nullptr, 0);
        else
            jmenu_addenum3(menu, command, name, nullptr, 1);
    }
}

void proxy_invoke(t_menu_proxy *x, t_symbol *, long argc, t_atom *argv)
{
    t_symbol *text = argc > 0 ? atom_getsym(argv) : nullptr;
    for (long i = 0; text && i < x->count; ++i)
        if (x->names[i] == text) {
            x->chosen = i;
            return;
        }
}

void proxy_initclass()
{
    if (s_proxy_class)
        return;
    t_class *c = class_new("menu_proxy", nullptr, nullptr, sizeof(t_menu_proxy), nullptr, 0);
    class_addmethod(c, as_method(proxy_enumerate), "enumerate", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(proxy_invoke), "invoke", ATOMTYPE_GIMME, 0);
    class_register(_sym_(nobox), c);
    s_proxy_class = c;
}

t_jcommand *invoke_command()
{
    static t_jcommand *made = nullptr;
    if (!made) {
        t_symbol *e = gensym("");
        made = jcommand_new(gensym("invoke"), gensym("Inv"), proxy_name(), proxy_name(), gensym("enumerate"), e, e, e,
                            0, 0, nullptr, nullptr, nullptr, nullptr, e, e, 0, nullptr);
    }
    return made;
}

} // namespace

long jmenu_proxy_popup(long count, t_symbol **names, t_object *object, long x, long y)
{
    t_object *window = object ? static_cast<t_object *>(object_method(object, _sym_(getwind))) : nullptr;
    if (!window)
        return -1;
    proxy_initclass();
    t_jcommand *invoke = invoke_command();
    auto *proxy = static_cast<t_menu_proxy *>(object_alloc(s_proxy_class));
    if (!invoke || !proxy)
        return -1;
    proxy->count = count;
    proxy->names = names;
    proxy->chosen = -1;
    proxy_name()->s_thing = &proxy->ob;
    t_jmenu *menu = jmenu_new(gensym("proxypop"), gensym("proxypop"), nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, 0, 0, 0, nullptr);
    if (menu) {
        jmenu_add(menu, invoke);
        jmenu_popup(menu, window, x, y, nullptr);
        linklist_chuckobject(invoke->mastermenus, menu);
        object_free(menu);
    }
    proxy_name()->s_thing = nullptr;
    const long chosen = proxy->chosen;
    object_free(proxy);
    return chosen;
}
