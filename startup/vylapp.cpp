/*
 * The application object: one object of the class "vyl", the thing of the
 * symbol "vyl", to which patchers and start-up files send messages
 * (";vyl loadbangsuspend", the comment lines of a start-up file, "showdoc"
 * from the loaders).  It knows only the messages the loaders need; the
 * rest are accepted and ignored, as the application grows into them.
 */
#include "vyl/loader.h"

#include "vyl/class.h"
#include "vyl/common_symbols.h"
#include "vyl/object.h"
#include "vyl/post.h"
#include "vyl/preferences.h"
#include "vyl/symbol.h"

namespace {

t_object *s_app = nullptr;

void vylapp_loadbangsuspend(t_object *)
{
    loadbang_suspend();
}

void vylapp_loadbangresume(t_object *)
{
    loadbang_resume();
}

void vylapp_showdoc(t_object *, t_symbol *file)
{
    error("%s: reference pages are not available yet", file ? file->s_name : "");
}

void vylapp_anything(t_object *, t_symbol *, long, t_atom *) {}

} // namespace

void vylapp_initclass(void)
{
    if (s_app)
        return;
    t_class *c = class_new("vyl", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    class_addmethod(c, as_method(vylapp_loadbangsuspend), "loadbangsuspend", 0);
    class_addmethod(c, as_method(vylapp_loadbangresume), "loadbangresume", 0);
    class_addmethod(c, as_method(vylapp_showdoc), "showdoc", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vylapp_anything), "anything", ATOMTYPE_GIMME, 0);
    preferences_vylclass(c); // the built-in preferences are attributes of this class
    class_register(_sym_(nobox), c);
    s_app = static_cast<t_object *>(object_alloc(c));
    gensym("vyl")->s_thing = s_app;
}

t_object *vylapp_get(void)
{
    return s_app;
}
