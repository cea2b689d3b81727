/*
 * The box class "searchhandler": the search page's lists become actions.
 * A list names a command and up to two arguments: open a document, a
 * reference page (also of an operator of a code-generation family), a help
 * patcher, a file found by name on the search path, a web address, or the
 * package manager at a package.  "onloadend" from the page reaches the
 * handler's clients.
 */
#include <cstring>
#include <string>

#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/recent.h"
#include "vyl/internal/refpage_hooks.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jpatcher.h"
#include "vyl/obex.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"
#include "vyl/post.h"
#include "vyl/registration.h"

namespace {

struct t_searchhandler {
    t_object ob;
};

t_class *s_class = nullptr;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

t_object *application()
{
    return sym("vyl")->s_thing;
}

/* The n-th atom as a symbol; a missing or non-symbol atom is the empty
   symbol. */
t_symbol *word(long argc, t_atom *argv, long n)
{
    return n < argc && atom_gettype(argv + n) == ATOMTYPE_SYM ? atom_getsym(argv + n) : sym("");
}

/* The application's service, where it has one. */
void tell(t_object *app, const char *selector, t_symbol *argument)
{
    if (app && zgetfn(app, sym(selector)))
        object_method(app, sym(selector), argument);
}

/* A page names a file; it never reaches into a folder. */
bool plain_file_name(const char *name)
{
    return name[0] && !std::strchr(name, '/') && !std::strstr(name, "..") && std::strlen(name) <= 511;
}

void open_file(t_symbol *name)
{
    post("searchhandler_openfile: [%s]\n", name->s_name);
    if (!plain_file_name(name->s_name))
        return;
    t_fourcc types[16] = {};
    short count = 0;
    if (refpage_hooks().document_types)
        refpage_hooks().document_types(types, &count);
    char found[MAX_PATH_CHARS];
    std::strncpy(found, name->s_name, sizeof found - 1);
    found[sizeof found - 1] = 0;
    t_pathid path = 0;
    t_fourcc type = 0;
    if (locatefile_extended(found, &path, &type, count ? types : nullptr, count) == 0)
        recent_openfile(found, static_cast<short>(path), type);
}

t_symbol *family_of(t_symbol *classname)
{
    if (classname == sym("zyvobject_dsp"))
        return sym("dsp.zyv");
    if (classname == sym("zyvobject_qiv"))
        return sym("qiv.zyv");
    return classname;
}

void searchhandler_list(t_searchhandler *, t_symbol *, long argc, t_atom *argv)
{
    t_symbol *command = word(argc, argv, 0), *first = word(argc, argv, 1), *second = word(argc, argv, 2);
    t_object *app = application();
    if (command == sym("opendoc")) {
        tell(app, "showdoc", first);
    } else if (command == sym("openref")) {
        classname_openrefpage(first->s_name);
    } else if (command == sym("openhelp")) {
        classname_openhelp(first->s_name);
    } else if (command == sym("opengenref")) {
        classname_openrefpage_ext(family_of(first), second->s_name);
    } else if (command == sym("openfile")) {
        open_file(first);
    } else if (command == sym("openurl")) {
        tell(app, "launchbrowser", first);
    } else if (command == sym("showpackage")) {
        tell(app, "showpackage", first);
    }
}

void searchhandler_anything(t_searchhandler *x, t_symbol *s, long, t_atom *)
{
    if (s == sym("onloadend"))
        object_notify(x, sym("onloadend"), nullptr);
}

void searchhandler_closesidebar(t_searchhandler *x)
{
    t_object *patcher = nullptr;
    object_obex_lookup(x, sym("#P"), &patcher);
    t_object *view = patcher ? jpatcher_get_firstview(patcher) : nullptr;
    if (view)
        object_method(view, sym("closesidebar"));
}

void *searchhandler_new(t_symbol *, long, t_atom *)
{
    return object_alloc(s_class);
}

} // namespace

void searchhandler_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("searchhandler", as_method(searchhandler_new), nullptr, sizeof(t_searchhandler), nullptr,
                           ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(searchhandler_list), "list", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(searchhandler_anything), "anything", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(searchhandler_closesidebar), "closesidebar", 0);
    class_register(sym("box"), c);
    s_class = c;
}
