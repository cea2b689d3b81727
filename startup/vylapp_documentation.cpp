/*
 * The application object's messages that open documentation and web pages:
 * reference pages and vignettes in the combined browser "unibrowser",
 * addresses in the desktop's web browser, a web page in a patcher window,
 * the start-up tour, the Clue window's jargon and help patchers.  The Help
 * menu's commands reach most of them.
 */
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jclue.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/systhread.h"
#include "vyl/internal/tour.h"
#include "vyl/internal/unibrowser.h"
#include "vyl/internal/types.h"
#include "vyl/defer.h"
#include "vyl/atom_format.h"
#include "vyl/jpatcher.h"
#include "vyl/modifierkeys.h"
#include "vyl/preferences.h"
#include "vyl/proxy.h"
#include "vyl/refpage.h"
#include "vyl/sysprocess.h"

#include "startup_internal.h"

char g_vyl_sornstartup = 0;

namespace {

t_dictionary *s_jargon = nullptr;

bool option_held()
{
    return (jkeyboard_getcurrentmodifiers() & MODIFIER_OPTION) != 0;
}

/* ---- The desktop's web browser ---- */

/* Only addresses of these kinds go to the desktop: a plain path would
   open, or run, whatever the desktop associates with it, and a text
   starting with "-" would be an option of the opener. */
bool launchable(const std::string &address)
{
    for (const char *scheme : {"http://", "https://", "ftp://", "mailto:", "file://"})
        if (address.compare(0, std::strlen(scheme), scheme) == 0)
            return true;
    return false;
}

/* The launcher splits its argument text at spaces outside quotes: inside
   quotes, the characters that could end them are written as URL escapes. */
std::string quoted(const std::string &address)
{
    std::string out = "\"";
    for (char c : address) {
        if (c == '"')
            out += "%22";
        else if (c == '\\')
            out += "%5C";
        else if (c == ' ')
            out += "%20";
        else
            out += c;
    }
    return out + "\"";
}

std::string program_on_path(const char *name)
{
    const char *path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

void vyl_dolaunch_browser(t_object *, t_symbol *, short argc, t_atom *argv)
{
    t_symbol *address = symbol_argument(argc, argv, 0);
    if (!address)
        return;
    const std::string opener = program_on_path("xdg-open");
    if (!launchable(address->s_name) || opener.empty() ||
        sysprocess_launch(opener.c_str(), quoted(address->s_name).c_str()) == 0)
        post("Vyl could not launch URL. err = %d", -1);
}

using t_deferred = void (*)(t_object *, t_symbol *, short, t_atom *);

/* Off the main thread the call waits for the main queue. */
void run_on_main(t_object *x, t_deferred fn, long argc, t_atom *argv)
{
    if (systhread_ismainthread())
        fn(x, nullptr, short(argc), argv);
    else
        defer_medium(x, as_method(fn), nullptr, short(argc), argv);
}

void vylapp_launchbrowser(t_object *x, t_symbol *, long argc, t_atom *argv)
{
    run_on_main(x, vyl_dolaunch_browser, argc, argv);
}

void launch_maker_page(t_object *x, const std::string &path)
{
    t_atom address;
    atom_setsym(&address, gensym((std::string(k_maker_address) + path).c_str()));
    object_method_typed(x, gensym("launchbrowser"), 1, &address, nullptr);
}

void vylapp_doctesting(t_object *x, t_symbol *, long, t_atom *)
{
    const long version = vylversion();
    char path[64];
    std::snprintf(path, sizeof path, "/support/version_%ld_%ld_%ld.html", (version >> 8) & 0xf, (version >> 4) & 0xf,
                  version & 0xf);
    launch_maker_page(x, path);
}

void vylapp_supportpage(t_object *x, t_symbol *, long, t_atom *)
{
    launch_maker_page(x, "/support");
}

void vylapp_communitypage(t_object *x, t_symbol *, long, t_atom *)
{
    launch_maker_page(x, "/community");
}

/* ---- Documentation pages ---- */

/* A "unibrowser" showing the page (empty: the browser's start), or one
   line when the browser is not part of this build. */
void open_in_unibrowser(const char *asker, const std::string &page, bool newwindow)
{
    if (!class_findbyname(gensym("nobox"), gensym("unibrowser"))) {
        post("%s: the documentation browser is not available yet", asker);
        return;
    }
    t_atom args[3];
    atom_setsym(args, gensym(page.c_str()));
    atom_setsym(args + 1, gensym(""));
    atom_setlong(args + 2, newwindow ? 1 : 0);
    object_new_typed(gensym("nobox"), gensym("unibrowser"), 3, args);
}

bool found_on_search_path(const char *name)
{
    char buffer[MAX_PATH_CHARS];
    std::snprintf(buffer, sizeof buffer, "%s", name);
    t_pathid path = 0;
    t_fourcc type = 0;
    return locatefile_extended(buffer, &path, &type, nullptr, 0) == 0;
}

bool is_web_address(const char *name)
{
    for (const char *scheme : {"http:", "https:", "file:", "ftp:"})
        if (std::strstr(name, scheme))
            return true;
    return false;
}

/* The page of a document: a reference page by its class, else a document
   by its file name; the anchor follows a "#". */
std::string page_of(const char *name, t_symbol *anchor)
{
    std::string file = name;
    if (const size_t slash = file.rfind('/'); slash != std::string::npos)
        file.erase(0, slash + 1);
    std::string page;
    if (const size_t suffix = file.find(".vylref.xml"); suffix != std::string::npos)
        page = "#vylobject/" + file.substr(0, suffix);
    else
        page = "#documentation/" + file;
    if (anchor && *anchor->s_name)
        page += "#" + std::string(anchor->s_name);
    return page;
}

void *vylapp_showdoc(t_object *x, t_symbol *s, long argc, t_atom *argv)
{
    const bool newwindow = s == gensym("opendoc") || option_held();
    t_symbol *name = symbol_argument(argc, argv, 0);
    if (!name || !*name->s_name) {
        error("vyl showdoc needs URL/filename and optional style arg");
        return reinterpret_cast<void *>(-1);
    }
    // The second argument, the page's style, is no longer used.
    t_symbol *anchor = symbol_argument(argc, argv, 2);
    if (!found_on_search_path(name->s_name)) {
        if (!is_web_address(name->s_name))
            return reinterpret_cast<void *>(-1);
        t_atom address;
        atom_setsym(&address, name);
        object_method_typed(x, gensym("launchbrowser"), 1, &address, nullptr);
        return nullptr;
    }
    if (gensym("##tessaline_docs##")->s_thing)
        open_in_unibrowser("showdoc", page_of(name->s_name, anchor), newwindow);
    return nullptr;
}

void vyl_dohtml_ref(t_object *x, t_symbol *, short argc, t_atom *argv)
{
    t_symbol *classname = symbol_argument(argc, argv, 0);
    if (!classname)
        return;
    char name[MAX_PATH_CHARS];
    std::snprintf(name, sizeof name, "%s.vylref.xml", classname->s_name);
    t_pathid path = 0;
    t_fourcc type = 0;
    char full[MAX_PATH_CHARS];
    if (locatefile_extended(name, &path, &type, nullptr, 0) != 0 || path_toabsolutesystempath(path, name, full) != 0) {
        post("Vyl could not locate %s.vylref.xml", classname->s_name);
        post("Please make sure that the xml object ");
        post("reference is in the Vyl search path.");
        return;
    }
    t_atom file;
    atom_setsym(&file, gensym(full));
    object_method_typed(x, gensym("showdoc"), 1, &file, nullptr);
}

void vylapp_htmlref(t_object *x, t_symbol *, long argc, t_atom *argv)
{
    run_on_main(x, vyl_dohtml_ref, argc, argv);
}

/* "docintro", "docnew", ... open the vignette of their own name; "docintro"
   opens the browser at its start. */
void vyl_docmenu_vylvig(t_object *, t_symbol *s, long, t_atom *)
{
    const std::string page = s == gensym("docintro") ? "" : "#documentation/" + std::string(s->s_name) + ".vylvig.xml";
    open_in_unibrowser(s->s_name, page, option_held());
}

void vyl_docmenu_vyltut(t_object *, t_symbol *s, long, t_atom *)
{
    open_in_unibrowser(s->s_name, "#documentation/" + std::string(s->s_name) + ".vyltut.xml", option_held());
}

/* The front window's own "reference" answers first (a patcher shows its
   class's page); otherwise the browser window. */
void *vylapp_reference(t_object *x, t_symbol *, long, t_atom *)
{
    t_object *front = object_attr_getobj(x, gensym("activewindow"));
    if (front && zgetfn(front, gensym("reference")))
        return object_method(front, gensym("reference"), gensym("reference"));
    object_method(x, gensym("showunibrowser"));
    return nullptr;
}

/* ---- Web pages in a patcher window ---- */

void vylapp_openweb(t_object *, t_symbol *, long argc, t_atom *argv)
{
    t_symbol *address = symbol_argument(argc, argv, 0);
    if (!address) {
        error("vyl showweb needs URL/filename");
        return;
    }
    if (!class_findbyname(gensym("box"), gensym("jweb"))) {
        post("openweb: web views are not available yet");
        return;
    }
    t_dictionary *d = dictionary_sprintf(
        "@defrect 50.0 50.0 600.0 700.0 @title \"Web Page\" @bgcolor 1.0 1.0 1.0 1.0 @noedit 1 @presentation 0 "
        "@workspacedisabled 1 @lefttoolbarpinned 2 @righttoolbarpinned 2 @toptoolbarpinned 2 @bottomtoolbarpinned 2");
    if (!d)
        return;
    t_atom arg;
    atom_setobj(&arg, d);
    auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &arg));
    object_free(d);
    if (!patcher)
        return;
    object_attr_setlong(patcher, gensym("locked"), 1);
    newobject_sprintf(patcher, "@vylclass jweb @patching_rect 0.0 0.0 600.0 700.0 @scrollbars 1 @autosize 1 @url %s",
                      address->s_name);
    object_method(patcher, gensym("vis"));
}

/* ---- Tours ---- */

void vylapp_showtour(t_object *x, t_symbol *name)
{
    vyl_showtour(x, name);
}

void vylapp_startuptour(t_object *x, t_symbol *s, long, t_atom *)
{
    if (s == gensym("forcestartuptour") || (preferences_getlong("startuptour") && !g_vyl_sornstartup))
        vyl_showtour(x, gensym("vyl_startuptour.vyltour"));
}

/* ---- Jargon in the Clue window ---- */

void vylapp_jargon(t_object *, t_symbol *, long argc, t_atom *argv)
{
    t_symbol *word = symbol_argument(argc, argv, 0);
    if (!word || word == gensym("clear")) {
        jclue_writetext(-1, "", "");
        return;
    }
    t_symbol *text = nullptr;
    if (s_jargon && dictionary_getsym(s_jargon, word, &text) == KERNEL_ERR_NONE && text)
        jclue_writetext(-1, word->s_name, text->s_name);
}

void vylapp_definejargon(t_object *, t_symbol *, long argc, t_atom *argv)
{
    t_symbol *word = symbol_argument(argc, argv, 0);
    if (argc < 2 || !word || word == gensym("clear"))
        return;
    long length = 0;
    char *text = nullptr;
    atom_gettext(argc - 1, argv + 1, &length, &text, 0);
    if (text && *text) {
        if (!s_jargon)
            s_jargon = dictionary_new();
        if (s_jargon)
            dictionary_appendsym(s_jargon, word, gensym(text));
        else
            error("could not initialize jargon dictionary");
    }
    sysmem_freeptr(text);
}

void vylapp_killjargon(t_object *)
{
    if (s_jargon)
        object_free(s_jargon);
    s_jargon = nullptr;
}

/* ---- Help patchers ---- */

void vyl_openhelp_deferred(t_object *, t_symbol *, short argc, t_atom *argv)
{
    t_symbol *name = symbol_argument(argc, argv, 0);
    t_symbol *patcher = symbol_argument(argc, argv, 1);
    if (!name)
        return;
    if (!patcher || !*patcher->s_name)
        classname_openhelp(name->s_name);
    else if (openhelp() != 0) // a named patcher's help cannot be shown yet
        error("no help file found for %s", name->s_name);
}

void vylapp_openhelp(t_object *x, t_symbol *name, t_symbol *patcher)
{
    t_atom args[2];
    atom_setsym(args, name);
    atom_setsym(args + 1, patcher);
    defer_low(x, as_method(vyl_openhelp_deferred), nullptr, 2, args);
}

void vylapp_nothing(t_object *) {}

} // namespace

void vylapp_documentationclass(t_class *c)
{
    for (const char *name : {"launchbrowser", "launch_browser"})
        class_addmethod(c, as_method(vylapp_launchbrowser), name, ATOMTYPE_GIMME, 0);
    for (const char *name : {"htmlref", "html_ref"})
        class_addmethod(c, as_method(vylapp_htmlref), name, ATOMTYPE_GIMME, 0);
    for (const char *name : {"showdoc", "opendoc"})
        class_addmethod(c, as_method(vylapp_showdoc), name, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_openweb), "openweb", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_reference), "reference", ATOMTYPE_GIMME, 0);
    // "showunibrowser" [kind] brings a browser window of the kind forward (a
    // new one when none is open); "openunibrowser" [kind] opens another.
    for (const char *name : {"showunibrowser", "openunibrowser"})
        class_addmethod(c, as_method(+[](t_object *, t_symbol *s, long argc, t_atom *argv) {
                            vyl_showbrowserwindow(nullptr, s, argc, argv);
                        }),
                        name, ATOMTYPE_GIMME, 0);
    for (const char *name : {"docintro", "docnew", "docsorn", "shortcuts", "keycommands"})
        class_addmethod(c, as_method(vyl_docmenu_vylvig), name, ATOMTYPE_GIMME, 0);
    for (const char *name : {"vylindex", "qexindex", "qivindex"})
        class_addmethod(c, as_method(vyl_docmenu_vyltut), name, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_doctesting), "doctesting", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_supportpage), "supportpage", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_communitypage), "communitypage", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_showtour), "showtour", ATOMTYPE_SYM, 0);
    for (const char *name : {"startuptour", "forcestartuptour"})
        class_addmethod(c, as_method(vylapp_startuptour), name, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_jargon), "jargon", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_definejargon), "definejargon", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_killjargon), "killjargon", 0);
    class_addmethod(c, as_method(+[](t_object *) { jclue_show(); }), "showclue", 0);
    class_addmethod(c, as_method(vylapp_openhelp), "openhelp", ATOMTYPE_SYM, ATOMTYPE_DEFSYM, 0);
    class_addmethod(c, as_method(+[](t_object *, t_symbol *) { openrefbar(); }), "openrefbar", ATOMTYPE_SYM, 0);
    // The reference pages' cache and the page generator's folders.
    class_addmethod(c, as_method(+[](t_object *) { object_refpage_invalidate_cache(); }), "invalidaterefcache", 0);
    class_addmethod(c, as_method(+[](t_object *, t_symbol *s) { object_refpage_setsourcepath(s); }),
                    "setrefgensourcepath", ATOMTYPE_DEFSYM, 0);
    class_addmethod(c, as_method(+[](t_object *, t_symbol *s) { object_refpage_setdestinationpath(s); }),
                    "setrefgendestinationpath", ATOMTYPE_DEFSYM, 0);
    class_addmethod(c, as_method(+[](t_object *, t_symbol *s) { object_refpage_settestpath(s); }),
                    "setrefgentestpath", ATOMTYPE_DEFSYM, 0);
    // Generating pages and the older database are gone; their messages stay harmless.
    for (const char *name : {"refgen", "ref_generate", "defaultgen", "exportobjects", "db.reset", "userdb.reset",
                             "userdb.purge", "db.filter", "db.flushorphans", "db.object_addinternal", "db.addvirtual",
                             "db.object_typed", "db.addobjectmetadata", "db.addmetadata", "db.updatemetadata",
                             "db.exportmetadata", "db.importmetadata", "db.log", "db.dump", "db.search"})
        class_addmethod(c, as_method(vylapp_nothing), name, ATOMTYPE_GIMME, 0);
}
