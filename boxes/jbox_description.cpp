/*
 * What a box holds and how it is named: its object, whether making that
 * object failed, the "description" attribute (the class name, or for a
 * subpatcher "patcher - " or "bpatcher - " and its file), the name its
 * help is found under, whether it shows a patcher as a "bpatcher" or
 * holds a plug-in host, and the request to put another box in its place.
 */
#include <cstring>
#include <string>

#include "jbox_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/textfield.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jbox.h"

namespace {

/* How many object names the object-name table lists for a class file;
   start-up gives the table. */
long (*s_objectcount)(char *filename) = nullptr;

t_symbol *sym(const char *s)
{
    return gensym(s);
}

/* The object's "helpname" answer, or null when it has none or an empty one. */
t_symbol *helpname_of(t_object *object)
{
    char name[256] = "";
    if (!object || !zgetfn(object, _sym_(helpname)))
        return nullptr;
    object_method(object, _sym_(helpname), name);
    return name[0] ? gensym(name) : nullptr;
}

/* A class file that holds several objects names them by their help. */
t_symbol *name_among_several(t_jbox *b, t_object *object, t_symbol *d)
{
    t_class *c = object_class(object);
    if (!s_objectcount || !c || !c->c_filename)
        return d;
    std::string file = c->c_filename->s_name;
    if (s_objectcount(&file[0]) < 2)
        return d;
    if (zgetfn(object, _sym_(helpname))) {
        t_symbol *help = helpname_of(object);
        return help ? help : d;
    }
    if (b->b_textatoms && b->b_textatoms->a_argc > 0 && b->b_textatoms->a_argv[0].a_type == ATOMTYPE_SYM)
        return atom_getsym(b->b_textatoms->a_argv);
    return d;
}

t_symbol *subpatcher_description(t_jbox *b, t_object *sub)
{
    std::string text = object_classname(&b->b_ob) == _sym_(bpatcher) ? "bpatcher - " : "patcher - ";
    t_symbol *name = jpatcher_get_filename(sub);
    if (!name || name == _sym_(nothing))
        name = jpatcher_get_name(sub);
    if (name && name != _sym_(nothing))
        text += name->s_name;
    return gensym(text.c_str());
}

} // namespace

void jbox_set_objectcount(long (*objectcount)(char *filename))
{
    s_objectcount = objectcount;
}

char jbox_get_bogus(t_jbox *b)
{
    return b ? b->b_bogus : 0;
}

t_symbol *jbox_getdescription(t_jbox *b)
{
    t_object *object = (b ? jbox_get_object(&b->b_ob) : nullptr);
    if (!object)
        return _sym_(nothing);
    t_symbol *d = name_among_several(b, object, object_classname(object));
    if (d == _sym_(jpatcher))
        return subpatcher_description(b, object);
    if (d == sym("jbogus")) {
        t_symbol *help = helpname_of(object);
        return help ? help : d;
    }
    return d;
}

void jbox_get_helpname_for_namespace(t_jbox *b, t_symbol *name_space, char *name, char *displayname, long size)
{
    if (displayname)
        displayname[0] = 0;
    if (!b || !name || size < 1)
        return;
    t_object *object = (b ? jbox_get_object(&b->b_ob) : nullptr);
    t_symbol *cls = object ? object_classname(object) : nullptr;
    if (name_space == _sym_(box)) {
        if (!cls)
            return;
        if (cls == _sym_(jpatcher)) {
            object_method(object, _sym_(helpname), name);
            return;
        }
        if (displayname && zgetfn(object, sym("helpdisplayname")))
            object_method(object, sym("helpdisplayname"), displayname);
        if (zgetfn(object, _sym_(helpname))) {
            object_method(object, _sym_(helpname), name);
            return;
        }
        strncpy_zero(name, object_attr_getsym(&b->b_ob, _sym_(description))->s_name, size);
        return;
    }
    if (t_object *field = vyl::boxes::textfield_of(b)) {
        const char *text = textfield_gettext(field);
        if (text && *text) {
            strncpy_zero(name, text, size);
            if (char *blank = std::strchr(name, ' '))
                *blank = 0;
        }
        return;
    }
    if (cls)
        strncpy_zero(name, cls->s_name, size);
}

long jbox_containsbpatcher(t_jbox *b)
{
    t_object *object = (b ? jbox_get_object(&b->b_ob) : nullptr);
    if (!object)
        return 0;
    return object_classname(object) == _sym_(bpatcher) || (jpatcher_is_patcher(object) && isbpatcher(object));
}

void jbox_swapme(t_jbox *b, t_object *replacement)
{
    if (!b || !replacement || !b->b_patcher)
        return;
    t_atom args[2];
    atom_setobj(args, replacement);
    atom_setobj(args + 1, &b->b_ob);
    object_method_typed(b->b_patcher, _sym_(replace), 2, args, nullptr);
}
