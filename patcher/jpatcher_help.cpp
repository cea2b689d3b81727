/*
 * The help, reference-page and search entry points of objects and class
 * names.  The names are resolved here (the object-name table's help name,
 * through the start-up's hooks) and a class's help patcher ("H.vylhelp"),
 * or that of a patcher file used as an object, is found on the search
 * path; opening it, showing a page or a search is the loader's,
 * documentation's and browser's work.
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

/* Opens the help patcher of that file name when the search path has it. */
bool open_located_help(std::string file)
{
    t_pathid path = 0;
    t_fourcc type = 0;
    return s_hooks.open_help && locatefile_extended(&file[0], &path, &type, nullptr, 0) == 0 &&
           s_hooks.open_help(file.c_str(), path);
}

/* A patcher read from a file and used as an object has the help named
   after that file, the current form before the older one; without either
   it borrows the help of its box's class, "patcher" for a typed object
   box.  False for any other object. */
bool open_patcher_file_help(t_object *object)
{
    if (!jpatcher_is_patcher(object))
        return false;
    t_object *box = jpatcher_get_box(object);
    t_symbol *file = jpatcher_get_filename(object);
    if (!box || !is_set(file))
        return false;
    std::string stem = file->s_name;
    const size_t dot = stem.rfind('.'), slash = stem.rfind('/');
    if (dot != std::string::npos && dot > 0 && (slash == std::string::npos || dot > slash + 1))
        stem.erase(dot);
    for (const char *suffix : {".vylhelp", ".help"})
        if (open_located_help(stem + suffix))
            return true;
    t_symbol *cls = object_classname(box);
    classname_openhelp(cls == _sym_(newobj) || !is_set(cls) ? "patcher" : cls->s_name);
    return true;
}

} // namespace

void jpatcher_set_help_hooks(const t_jpatcher_help_hooks *hooks)
{
    s_hooks = hooks ? *hooks : t_jpatcher_help_hooks{};
}

const t_jpatcher_help_hooks *jpatcher_get_help_hooks(void)
{
    return &s_hooks;
}

void object_openhelp(t_object *object)
{
    t_symbol *name = object ? object_classname(object) : nullptr;
    eventcontext_begin(k_help_context, 0, 0, object);
    if (!open_patcher_file_help(object) && is_set(name))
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
    if (open_located_help(std::string(help) + ".vylhelp"))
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
