/*
 * The MIDI drivers: loading them from the "mididrivers" folder on the
 * search path (else from the folder of the default driver's external),
 * adding each accepted one to the MIDI system, and the drivers' setup
 * files "midi@NAME.txt" in the preferences folder, whose lines are
 * messages to the application object, to "#SM" and to the driver being
 * set up ("#MD").  While a driver object is made "#SM_DI" names the MIDI
 * system; while its setup file is read "#MD" names the driver.
 */
#include <cstring>
#include <string>
#include <strings.h>

#include "sysmidi_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/midi_hooks.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/path_startup.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/post.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/proxy.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/textpreferences.h"

t_midi_hooks g_midi_hooks{};

namespace {

constexpr t_fourcc k_external = vyl_fourcc("iLaX");
constexpr const char *k_suffix = ".vyo";

/* Binds a symbol's thing for as long as the scope lasts. */
class Bound {
public:
    Bound(const char *name, t_object *thing) : m_symbol(gensym(name)) { m_symbol->s_thing = thing; }
    ~Bound() { m_symbol->s_thing = nullptr; }
    Bound(const Bound &) = delete;
    Bound &operator=(const Bound &) = delete;

private:
    t_symbol *m_symbol;
};

/* The folder of that name on the search path, else in the application's
   support folder (the resources beside the program), which the search path
   holds only in part. */
t_pathid drivers_folder(const char *name)
{
    t_pathlink **list = path_listhead(PATHLIST_SEARCH);
    for (t_pathlink *link = list ? *list : nullptr; link; link = link->next) {
        char folder[MAX_PATH_CHARS] = {};
        t_pathid parent = 0;
        if (path_getname(link->path, folder, &parent) == 0 && std::strcmp(folder, name) == 0)
            return link->path;
    }
    t_pathid support = path_getsupportpath();
    t_pathid folder = 0;
    return support && path_getpath(support, name, &folder) == 0 ? folder : 0;
}

/* The folder of the default driver's external, or 0. */
t_pathid default_driver_folder()
{
    char name[MAX_PATH_CHARS] = SYSMIDI_DEFAULT_DRIVER;
    t_pathid path = 0;
    t_fourcc type = 0;
    return locatefile_extended(name, &path, &type, &k_external, 1) == 0 ? path : 0;
}

std::string class_name_of(const char *file)
{
    std::string name = file;
    const size_t n = std::strlen(k_suffix);
    if (name.size() > n && name.compare(name.size() - n, n, k_suffix) == 0)
        name.resize(name.size() - n);
    return name;
}

/* Makes the driver of one external file and adds it when it accepts. */
void try_driver(t_sysmidi *x, t_pathid folder, const char *file)
{
    if (g_midi_hooks.loader_setpath)
        g_midi_hooks.loader_setpath(k_external, folder);
    t_object *made = nullptr;
    {
        Bound making("#SM_DI", &x->ob);
        made = static_cast<t_object *>(newinstance(gensym(class_name_of(file).c_str()), 0, nullptr));
    }
    if (!made)
        return;
    auto *driver = reinterpret_cast<t_sysmididriver *>(made);
    const bool answers = zgetfn(made, gensym("mididriverinfo")) != nullptr;
    if (answers)
        object_method(made, gensym("mididriverinfo"));
    if (answers && driver->d_accepted)
        object_method(x, gensym("adddriver"), driver->d_name, made);
    else
        object_free(made);
}

/* Tries every external file of the folder; true when a driver was added. */
bool try_folder(t_sysmidi *x, t_pathid folder)
{
    const t_atom_long before = linklist_getsize(x->drivers);
    t_folderstate *state = folder ? path_openfolder(folder) : nullptr;
    if (!state)
        return false;
    char name[MAX_PATH_CHARS];
    t_fourcc type = 0;
    while (path_foldernextfile(state, &type, name, 0))
        if (type == k_external)
            try_driver(x, folder, name);
    path_closefolder(state);
    return linklist_getsize(x->drivers) > before;
}

void sysmidi_adddriver(t_sysmidi *x, t_symbol *, t_object *driver)
{
    if (!driver)
        return;
    object_method(driver, gensym("setup"), x);
    linklist_append(x->drivers, driver);
    sysmidi_driverloaded(1);
    object_attach_byptr_register(x, driver, _sym_(nobox));
    vyl::midi::read_setup_file(reinterpret_cast<t_sysmididriver *>(driver));
}

const char *driver_name(const t_sysmididriver *driver)
{
    return driver && driver->d_name ? driver->d_name->s_name : "";
}

std::string setup_file_name(const t_sysmididriver *driver)
{
    return std::string("midi@") + driver_name(driver) + ".txt";
}

/* The lines of the driver's saved ports of one list. */
void write_ports(void *doc, const t_sysmididriver *driver, long isinput)
{
    t_symbol *sm = gensym("#SM");
    t_symbol *list = gensym(isinput ? "innum" : "outnum");
    t_symbol *create = gensym(isinput ? "createinport" : "createoutport");
    const int output = isinput ? 0 : 1;
    vyl::midi::find_port(isinput, [&](t_midiportinfo *p) {
        if (p->p_driver != &driver->d_ob || !p->p_saved || p->p_deleted)
            return false;
        if (p->p_recreate)
            textpreferences_addraw(doc, "ssss", sm, create, p->p_name, driver->d_name);
        textpreferences_addraw(doc, "ssssl", sm, gensym("portabbrev"), list, p->p_name, int(p->p_abbrev));
        textpreferences_addraw(doc, "ssssl", sm, gensym("portoffset"), list, p->p_name, int(p->p_offset));
        textpreferences_addraw(doc, "sssll", sm, gensym("portenable"), p->p_name, int(p->p_enabled ? 1 : 0), output);
        textpreferences_addraw(doc, "sssll", sm, gensym("mappingenable"), p->p_name, int(p->p_mapping ? 1 : 0),
                               output);
        return false;
    });
}

} // namespace

namespace vyl::midi {

t_sysmididriver *driver_named(t_symbol *name)
{
    t_sysmididriver *found = nullptr;
    each_driver([&](t_sysmididriver *driver) {
        if (!found && name && strcasecmp(driver_name(driver), name->s_name) == 0)
            found = driver;
    });
    return found;
}

void read_setup_file(t_sysmididriver *driver)
{
    Bound reading("#MD", &driver->d_ob);
    if (textpreferences_read(setup_file_name(driver).c_str(), 0, 0) != 0 &&
        strcasecmp(driver_name(driver), SYSMIDI_DEFAULT_DRIVER) == 0)
        textpreferences_read("vylmidiprefs.txt", 0, 0);
}

void add_driver_methods(t_class *c)
{
    class_addmethod(c, as_method(sysmidi_adddriver), "adddriver", ATOMTYPE_CANT, 0);
}

} // namespace vyl::midi

void sysmidi_initdrivers(void)
{
    t_sysmidi *x = vyl::midi::instance();
    if (!x)
        return;
    if (!try_folder(x, drivers_folder("mididrivers")) && !try_folder(x, default_driver_folder()))
        error("No midi driver folder or default driver");
}

void sysmidi_writesetupfile(t_object *driver)
{
    auto *d = reinterpret_cast<t_sysmididriver *>(driver);
    short folder = 0;
    if (!d || preferences_path("", 1, &folder) != 0)
        return;
    void *doc = textpreferences_open();
    textpreferences_add(doc, "sss", gensym("midi"), gensym("driverselect"), gensym(""));
    write_ports(doc, d, 1);
    write_ports(doc, d, 0);
    if (zgetfn(driver, gensym("saveprefs")))
        object_method(driver, gensym("saveprefs"), gensym("#MD"), doc);
    textpreferences_close(doc, setup_file_name(d).c_str(), folder);
}
