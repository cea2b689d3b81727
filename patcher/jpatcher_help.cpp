/*
 * The help, reference-page and search entry points of objects and class
 * names.  The names are resolved here (the object-name table's help name,
 * through the start-up's hooks) and a class's help patcher ("H.vylhelp")
 * is found on the search path; opening it, showing a page or a search is
 * the loader's, documentation's and browser's work.
 */
#include <cstdio>
#include <string>

#include "vyl/charset_convert.h"
#include "vyl/path_names.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jpatcher.h"

namespace {

/* The event context help is opened in. */
constexpr long k_help_context = 12;
constexpr size_t k_name_max = 1024;

t_jpatcher_help_hooks s_hooks = {};

bool is_set(t_symbol *s)
{
    return s && s->s_name[0];
}

/* The reference page of a class name: the documentation's mapping of the
   name, the name itself until it has one. */
std::string refpage_name(t_symbol *name)
{
    t_symbol *mapped = s_hooks.refpage_name ? s_hooks.refpage_name(name) : nullptr;
    return is_set(mapped) ? mapped->s_name : name->s_name;
}

void show_refpage(const std::string &page)
{
    if (s_hooks.show_refpage)
        s_hooks.show_refpage(gensym(page.c_str()));
}

} // namespace

void jpatcher_set_help_hooks(const t_jpatcher_help_hooks *hooks)
{
    s_hooks = hooks ? *hooks : t_jpatcher_help_hooks{};
}

void object_openhelp(t_object *object)
{
    t_symbol *name = object ? object_classname(object) : nullptr;
    eventcontext_begin(k_help_context, 0, 0, object);
    if (is_set(name))
        classname_openhelp(name->s_name);
    eventcontext_end();
}

void classname_openhelp(const char *classname)
{
    if (!classname)
        return;
    t_symbol *name = gensym(classname);
    char help[k_name_max] = "";
    if (!s_hooks.helpname || !s_hooks.helpname(help, name) || !help[0]) {
        t_class *c = class_findbyname(_sym_(box), name);
        std::snprintf(help, sizeof help, "%s", c && c->c_sym ? c->c_sym->s_name : classname);
    }
    char file[k_name_max + 16];
    std::snprintf(file, sizeof file, "%s.vylhelp", help);
    t_pathid path = 0;
    t_fourcc type = 0;
    if (s_hooks.open_help && locatefile_extended(file, &path, &type, nullptr, 0) == 0 && s_hooks.open_help(file, path))
        return;
    post("no help file found for %s", help);
}

void object_openrefpage(t_object *object)
{
    t_symbol *name = object ? object_classname(object) : nullptr;
    if (is_set(name))
        classname_openrefpage(name->s_name);
}

void classname_openrefpage(const char *classname)
{
    if (classname)
        show_refpage(refpage_name(gensym(classname)));
}

void classname_openrefpage_ext(t_symbol *name_space, const char *classname)
{
    if (!classname)
        return;
    if (!name_space || name_space == _sym_(box)) {
        classname_openrefpage(classname);
        return;
    }
    const char *prefix = name_space == gensym("dsp.zyv")   ? "zyv_dsp_"
                         : name_space == gensym("qiv.zyv") ? "zyv_qiv_"
                                                           : "zyv_common_";
    show_refpage(prefix + refpage_name(gensym(classname)));
}

void classname_openquery(const char *text)
{
    if (!text)
        return;
    std::string encoded(std::string(text).size() * 3 + 1, '\0');
    charset_urlencode(text, &encoded[0]);
    encoded.resize(encoded.find('\0'));
    t_atom arg;
    atom_setsym(&arg, gensym(("#search/" + encoded).c_str()));
    object_new_typed(_sym_(nobox), gensym("unibrowser"), 1, &arg);
}

long openhelp(void)
{
    return -1;
}

long openrefpage(void)
{
    return -1;
}

void openrefbar(void) {}

void object_openquery(t_object *) {}
