/*
 * The start-up's wiring of the layers: what each lower layer's hooks call
 * in the layers above, the order in which obex_init makes the classes of
 * every layer above the kernel (the kernel's own come first, in obex_init),
 * and the order of the application's services after it.  The scheduler and
 * the console install their own entries (their object-free listeners
 * among them) when they start; the start-up has them install those first,
 * before obex_init, so the kernel's own classes already defer and post
 * through them.
 */
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "vyl/vyl.h"

#include "loader_handoffs.h"

#include "vyl/internal/atom.h"
#include "vyl/internal/backgroundtask.h"
#include "vyl/internal/classfactory.h"
#include "vyl/clock.h"
#include "vyl/charset_convert.h"
#include "vyl/internal/console.h"
#include "vyl/internal/data_hooks.h"
#include "standalone.h"
#include "startup_internal.h"
#include "vyl/alerts.h"
#include "vyl/defer.h"
#include "vyl/internal/error_listen.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/interface_classes.h"
#include "vyl/internal/internals.h"
#include "vyl/internal/itm.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jbox_classes.h"
#include "vyl/internal/objectcollection.h"
#include "vyl/internal/jboxgroup.h"
#include "vyl/internal/jbpatcher.h"
#include "vyl/internal/dependencylist.h"
#include "vyl/internal/snippets.h"
#include "vyl/jcommand.h"
#include "vyl/internal/interface_menus.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/jnewobj.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/localize.h"
#include "vyl/internal/tour.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/device_project.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatcher_error.h"
#include "vyl/internal/jsonreader.h"
#include "vyl/internal/loadbang.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/midi_hooks.h"
#include "vyl/internal/midiobjects.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/filedb.h"
#include "vyl/internal/unibrowser.h"
#include "vyl/internal/unibrowser_search.h"
#include "vyl/internal/collection.h"
#include "vyl/internal/categoryowner.h"
#include "vyl/internal/vyldb.h"
#include "vyl/internal/console_hooks.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/wiretap.h"
#include "vyl/internal/xpcoll.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/modifierkeys.h"
#include "vyl/internal/legacy_creator.h"
#include "vyl/internal/appshell.h"
#include "vyl/internal/appshell_hooks.h"
#include "vyl/internal/jdialog.h"
#include "vyl/jdialog.h"
#include "vyl/internal/styles_hooks.h"
#include "vyl/internal/transform_defaults.h"
#include "vyl/internal/types.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/binop_names.h"
#include "vyl/internal/fileusage.h"
#include "vyl/internal/multigraph.h"
#include "vyl/internal/nametab.h"
#include "vyl/internal/jwind.h"
#include "vyl/internal/calendar.h"
#include "vyl/internal/lesson.h"
#include "vyl/internal/lessonbrowser.h"
#include "vyl/internal/lessonwindow.h"
#include "vyl/internal/vylworkspace.h"
#include "vyl/internal/numtext.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/packages.h"
#include "vyl/internal/project.h"
#include "vyl/internal/projects_hooks.h"
#include "vyl/internal/external.h"
#include "vyl/internal/object.h"
#include "vyl/internal/objects_hooks.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/post.h"
#include "vyl/internal/prototype.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/quickmap.h"
#include "vyl/internal/readatom.h"
#include "vyl/refpage.h"
#include "vyl/internal/refpage_hooks.h"
#include "vyl/internal/schedule.h"
#include "vyl/internal/scheduler.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/symobject.h"
#include "vyl/sysfile.h"
#include "vyl/table.h"
#include "vyl/internal/templates.h"
#include "vyl/internal/templates_menu.h"
#include "vyl/internal/text_hooks.h"
#include "vyl/internal/jed.h"
#include "vyl/internal/textfield.h"
#include "vyl/internal/thispatcher.h"
#include "vyl/internal/indexmap.h"
#include "vyl/systime.h"
#include "vyl/typelist.h"
#include "vyl/internal/values_hooks.h"

#include "vyl/internal/loadbang_walk.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/globalsymbol.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/yaml.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/asyncfile.h"
#include "vyl/internal/remote.h"

namespace {

/* ---- The classes of the layers above the kernel, in order. ---- */

void make_classes()
{
    values_initclasses();
    scheduler_init();
    quickmap_initclass();
    symobject_initclass();
    multigraph_init();
    legacy_creator_init(); // binds the object creator "#N"
}

void shut_down()
{
    asyncfile_quit(); // the file request worker ends before the files go
    backgroundtask_terminate();
    parameter_free();
}

/* ---- What the kernel's hooks call. ---- */

void strip_class_file_suffix(char *name)
{
    t_fourcc types[TYPELIST_MAX];
    short count = 0;
    typelist_make(types, TYPELIST_EXTERNALS, &count);
    fileformat_stripsuffix(name, types, count);
}

static_assert(long(KERNEL_READATOM_BUFFER) == long(READATOM_BUFFER), "the kernel's token buffers fit the reader");
static_assert(long(APPSHELL_TYPELIST_MAX) == long(TYPELIST_MAX), "the shell's type lists fit the object classes' ones");

void install_kernel_hooks()
{
    scheduler_install_hooks();
    console_install_hooks();
    t_kernel_hooks &h = g_kernel_hooks;
    h.make_classes = make_classes;
    h.shutdown = shut_down;

    h.readatom = readatom;
    h.binbuf_countatoms = [](void *b) { return binbuf_countatoms(static_cast<t_binbuf *>(b)); };
    h.binbuf_getatom = [](void *b, long *typeindex, long *valueoffset, t_atom *out) {
        return binbuf_getatom(static_cast<t_binbuf *>(b), typeindex, valueoffset, out);
    };

    h.string_getptr = [](t_object *s) { return string_getptr(reinterpret_cast<t_string *>(s)); };
    h.string_new = [](const char *text) { return reinterpret_cast<t_object *>(string_new(text)); };

    h.class_buildprototype = class_buildprototype;
    h.class_cloneprototype = class_cloneprototype;
    h.dictionary_copyunique_defaults = dictionary_copyunique_defaults;
    h.toppatcher = jpatcher_get_toppatcher;
    h.outletsdisabled = jpatcher_get_outletsdisabled;
    h.set_outletsdisabled = jpatcher_set_outletsdisabled;
    h.error_obtrusive_owner = jpatcher_error_obtrusive_owner;
    h.box_object = jbox_get_object;

    h.class_parameter_init = class_parameter_init;
    h.object_parameter_alloc = object_parameter_alloc;

    h.class_info = object_refpage_get_class_info_fromclassname;
    h.strip_class_file_suffix = strip_class_file_suffix;
    h.class_load = classfactory_load_class;
    h.unlock_overdrive = vyl_unlockoverdrive;
    // The kernel cannot search paths: the files layer reads the transform
    // defaults that tell a changed attribute.
    h.transform_default = transformdefaults_lookup;
}

/* ---- What the values layer's hooks call. ---- */

t_kernel_err json_parse(const char *text, t_atom *result, char *error, long errorsize)
{
    t_jsonreader *reader = jsonreader_new();
    if (!reader)
        return -1;
    t_kernel_err err = jsonreader_parse(reader, text, result);
    if (err != 0 && error && errorsize > 0) {
        error[0] = '\0';
        jsonreader_errorstring_sized(reader, text, error, errorsize);
    }
    object_free(reader);
    return err;
}

/* The writer's output goes to the caller even when writing failed. */
t_kernel_err json_write(t_object *value, t_handle *text)
{
    t_jsonwriter *writer = jsonwriter_new();
    if (!writer)
        return KERNEL_ERR_GENERIC;
    t_atom probe;
    atom_setobj(&probe, value);
    t_kernel_err err =
        atomisdictionary(&probe) ? jsonwriter_writedictionary(writer, value) : jsonwriter_writeatomarray(writer, value);
    jsonwriter_getoutput(writer, text);
    jsonwriter_detachoutput(writer, 1);
    object_free(writer);
    return err;
}

t_kernel_err file_read(const char *filename, short path, t_handle *bytes)
{
    t_filehandle file = nullptr;
    if (short err = path_opensysfile(filename, path, &file, PATH_READ_PERM))
        return err;
    t_kernel_err err = sysfile_readtohandle(file, bytes);
    sysfile_close(file);
    return err;
}

t_kernel_err file_write_text(const char *filename, short path, uint32_t type, t_handle text)
{
    t_filehandle file = nullptr;
    if (short err = path_createsysfile(filename, path, type, &file)) {
        char number[32];
        numtext_format_long(number, sizeof number, err);
        if (err != PATH_ERR_READ_ONLY) // a read-only file was said already
            error("error %s writing %s", number, filename);
        return err;
    }
    t_kernel_err err = sysfile_writetextfile(file, text, TEXT_LB_UNIX);
    t_kernel_err closed = sysfile_close(file); // the rename over the old file
    return err ? err : closed;
}

void install_values_hooks()
{
    t_values_hooks &h = g_values_hooks;
    h.json_parse = json_parse;
    h.json_freeatoms = json_freeatoms;
    h.json_write = json_write;
    h.file_read = file_read;
    h.file_write_text = file_write_text;
    h.binbuf_countatoms = g_kernel_hooks.binbuf_countatoms;
    h.binbuf_getatom = g_kernel_hooks.binbuf_getatom;
}

/* File usage declarations go into the caller's message buffer. */
void write_fileusage(void *list, long argc, t_atom *argv)
{
    binbuf_insert(static_cast<t_binbuf *>(list), nullptr, argc, argv);
}

void install_data_hooks()
{
    g_data_hooks.table_fromhandle = tabfromhandle;
    g_data_hooks.advise_explain = wind_advise_explain;
    fileusage_setwriter(write_fileusage);
}

/* A load bang walks the patcher's whole tree, subpatchers first. */
void walk_patcher_tree(t_object *patcher, vyl::objects::LoadbangVisit visit, void *arg)
{
    long result = 0;
    jpatcher_traverse_flags(patcher, visit, arg, &result, JPATCHER_TRAVERSE_CHILDRENFIRST);
}

/* Patchers join and leave the built-in objects' load-bang queue, and the
   queue walks the patchers' trees; the creator "#N" hands unknown names to
   the class factory. */
/* The patcher of the first open window whose patcher has this title. */
t_object *window_titled(t_symbol *title)
{
    struct Search {
        t_symbol *title;
        t_object *patcher;
    } search = {title, nullptr};
    jwind_iterate(
        [](t_object *owner, void *arg, t_jwind *) -> long {
            auto *s = static_cast<Search *>(arg);
            t_object *patcher = object_attr_getobj(owner, gensym("patcher"));
            if (!patcher || object_attr_getsym(patcher, gensym("title")) != s->title)
                return 0;
            s->patcher = patcher;
            return 1;
        },
        &search);
    return search.patcher;
}

/* The workspace reopens patchers through the loader or their project,
   keeps the untitled-window numbers of the windows it restores and finds
   the open windows of the host's devices. */
void install_workspace_hooks()
{
    static const t_vylworkspace_hooks hooks = {
        [](const char *name, short path) {
            std::string copy(name);
            return fileload_unique(&copy[0], path, 0, 1);
        },
        [](const char *name, short path) {
            std::string copy(name);
            return fileload(&copy[0], path);
        },
        jwind_getuntitledprefix,
        jwind_setuntitlednum_inuse,
        [](const char *name, short path) {
            std::string copy(name);
            return loader_findtoplevelwindow(&copy[0], path);
        },
        window_titled,
        [](const char *name, short path) { return project_load(name, path); },
        [](t_object *project, t_symbol *name) { return project_openpatcher(project, name, 0); },
    };
    vylworkspace_set_hooks(&hooks);
}


/* A help patcher opens once: asked again while it is open (its window not
   shown yet, or in a run without windows), the same patcher comes
   forward.  Each opened one is remembered by its registered name, which
   goes with the patcher. */
t_object *open_help_patcher(const char *filename, short path)
{
    static std::map<std::pair<std::string, short>, t_symbol *> opened;
    const auto key = std::make_pair(std::string(filename), path);
    const auto found = opened.find(key);
    if (found != opened.end()) {
        if (auto *open = static_cast<t_object *>(object_findregistered(_sym_(nobox), found->second))) {
            if (zgetfn(open, gensym("front")))
                object_method(open, gensym("front"));
            return open;
        }
        opened.erase(found);
    }
    std::string name(filename);
    t_object *patcher = onecopy_fileload(&name[0], path);
    if (!patcher)
        return nullptr;
    loader_record_opened(filename, path, jpatcher_filetype(patcher), "helpfile");
    t_symbol *space = nullptr, *registered = nullptr;
    if (object_findregisteredbyptr(&space, &registered, patcher) != KERNEL_ERR_NONE || space != _sym_(nobox)) {
        registered = symbol_unique();
        object_register(_sym_(nobox), registered, patcher);
    }
    opened[key] = registered;
    return patcher;
}

void install_patcher_hooks()
{
    static const t_jpatcher_loadbang_hooks hooks = {loadbang_queueobject, loadbang_deleteobject, loadbang_suspend,
                                                    loadbang_resume};
    jpatcher_set_loadbang_hooks(&hooks);
    // A bpatcher box loads its file through the loader, its arguments
    // already padded, with the patcher types of the type lists.
    static const t_jbpatcher_hooks bpatcher = {
        [](char *name, short path, long type, short argc, t_atom *argv) {
            return lowload_type(name, path, type, argc, argv, 0);
        },
        [](t_fourcc *types, short *count) { typelist_make(types, TYPELIST_PATCHERS, count); }, loadbang_suspend,
        loadbang_resume, fileload};
    jbpatcher_set_hooks(&bpatcher);
    // The user's "Templates" folder, made on first use, joins the folders
    // the templates menu watches.
    templates_set_folder_made(templates_menu_watchfolder);
    // The dependency list loads the patcher files it investigates without
    // showing them, and writes collectives through the collective writer.
    static const t_dependencylist_hooks dependencies = {
        [](char *name, short path, uint32_t type) { return primload_type(name, path, long(type)); },
        [](long kinds, uint32_t *types, short *count) { typelist_make(types, kinds, count); },
        classfilename_getproperty_forfile,
        [](const char *name, short path) -> t_object * {
            t_xpcoll *x = nullptr;
            return xpcoll_beginwrite(name, path, &x) == 0 ? reinterpret_cast<t_object *>(x) : nullptr;
        },
        [](t_object *c, const char *name, short path, uint32_t type) {
            t_filehandle file = nullptr;
            if (path_opensysfile(name, path, &file, PATH_READ_PERM) != 0)
                return;
            xpcoll_addfilehandle(reinterpret_cast<t_xpcoll *>(c), name, file, type, 0, 0);
            sysfile_close(file);
        },
        [](t_object *c, const char *name, char **data, uint32_t type, long flags) {
            xpcoll_addhandle(reinterpret_cast<t_xpcoll *>(c), data, name, type, 0, 0, uint64_t(flags), systime_seconds());
        },
        // The writer is done with once its directory is written.
        [](t_object *c) {
            xpcoll_endwrite(reinterpret_cast<t_xpcoll *>(c));
            object_free(c);
        },
    };
    dependencylist_set_hooks(&dependencies);
    // The save-by-name bar's command loses its check mark when the bar goes.
    favoritesave_set_clearstate(
        [](t_object *command) { jmenu_command_setstate(reinterpret_cast<t_jcommand *>(command)->name, 0); });
    jbogus_sethelpnames(nametab_helpname);
    jbox_set_objectcount(nametab_objectcount);
    // Typed object names complete from the file database and the name table.
    t_jnewobj_completion_hooks completion = {};
    completion.name_matches = nametab_getmatches;
    completion.db_search = vyldb_search;
    completion.db_search_or = vyldb_search_or;
    jnewobj_set_completion_hooks(&completion);
    static const vyl::objects::LoadbangWalk walk = {walk_patcher_tree, jpatcher_loadbang_parameter};
    vyl::objects::set_loadbang_walk(&walk);
    g_objects_hooks.newload = newload;
    g_objects_hooks.nameload = nameload_unique;
    g_objects_hooks.fileload = fileload;
    g_objects_hooks.midi_initclasses = midiobjects_initclasses;
    // Watchpoints redraw with the trace switch, and the last one to go
    // switches tracing off.
    g_kernel_hooks.wiretap_redraw = wiretap_redraw;
    vyl::patcher::wiretap_settraceoff([] { trace_enable(0); });
    g_objects_hooks.stripnote_initclass = stripnote_initclass;
    g_objects_hooks.midiseq_initclass = midiseq_initclass;
    g_objects_hooks.follow_initclass = follow_initclass;
    g_objects_hooks.midiseq_new = midiseq_new;
    g_objects_hooks.stripnote_new = stripnote_new;
    g_midi_hooks.loader_setpath = loader_setpath;
    style_set_box_patcher_hook(jbox_get_patcher);
    style_set_patcher_boxes_hooks(jpatcher_get_firstobject, jbox_get_nextobject, jbox_get_object);
    t_jpatcher_help_hooks help = {};
    help.helpname = nametab_helpname;
    help.refpage_name = object_refpage_objname2objname;
    // Reference pages show in the reference sidebar.
    help.show_refpage = refbarwindow_showpage;
    help.open_help = open_help_patcher;
    jpatcher_set_help_hooks(&help);
    // The reference lookups read the object-name table; an object whose
    // parameter is enabled borrows the parameters' shared documentation.
    // The reference sidebar ticks its menu items through the commands; a
    // search page opens documents of the kinds a recent item may be.
    static const t_refpage_hooks refpage = {nametab_helpname, nametab_filename_for_helpname,
                                            [](t_object *x) {
                                                t_symbol *enable = gensym("parameter_enable");
                                                return x && object_attr_get(x, enable) &&
                                                               object_attr_getlong(x, enable)
                                                           ? 1L
                                                           : 0L;
                                            },
                                            jmenu_command_setstate, [](t_fourcc *types, short *count) {
                                                typelist_make(types,
                                                              TYPELIST_PATCHERS | TYPELIST_COLLECTIVES |
                                                                  TYPELIST_DEVICES | TYPELIST_SNIPPETS,
                                                              count);
                                            },
                                            nameload};
    refpage_set_hooks(&refpage);
    // A lesson's start patcher loads by name as a document of its own;
    // its progress is kept in the activity calendar.
    t_lesson_hooks lessons = {};
    lessons.load = [](const char *name, short argc, t_atom *argv) {
        std::string file = name;
        return nameload(file.data(), argc, argv, 0);
    };
    lessons.addevent = [](t_symbol *path, t_symbol *name, t_symbol *type, t_symbol *kind) {
        calendar_addevent(path->s_name, name->s_name, type, kind);
    };
    lessons.search = [](t_symbol *name, t_symbol *type, long flags, t_datetime *date, t_symbol **kind) {
        calendar_search(name->s_name, type, flags, date, kind);
    };
    lesson_set_hooks(&lessons);
    // Tours load their stops as documents; the about window shows the
    // version text.
    g_learning_hooks.load_document = fileload;
    g_learning_hooks.version_text = startup_versiontext;
    // Old-font maps join these as they land.
    t_jpatcher_showing_hooks showing = {};
    showing.fileload = fileload;
    showing.thispatcher_outlet = thispatcher_getoutlet1;
    showing.thispatcher_pathoutlet = thispatcher_getoutlet2;
    showing.nextuntitled = jwind_nextuntitled;
    jpatcher_set_showing_hooks(&showing);
    device_project_install();
    install_workspace_hooks();
    // Undo steps are named by the labels of the interface's commands and
    // menus, or by the interface's element labels.
    static const t_jpatchercontroller_hooks controller = {
        [](t_symbol *name) -> const char * {
            t_jcommand *command = jcommand_lookup(name);
            return command && command->label ? command->label->s_name : nullptr;
        },
        [](t_symbol *name) -> const char * {
            t_jmenu *menu = jmenu_lookup(name);
            return menu && menu->label ? menu->label->s_name : nullptr;
        },
        [](t_symbol *table, t_symbol *key) -> const char * {
            char *text = nullptr;
            return localize_lookupstring(table, key, &text) == 0 ? text : nullptr;
        },
    };
    jpatchercontroller_set_hooks(&controller);
    jpatchline_set_modifiers_hook(jkeyboard_getcurrentmodifiers);
    // The console's own notices about an object show in its patcher.
    g_console_hooks.error_obtrusive = [](t_object *x, const char *text) { object_error_obtrusive(x, "%s", text); };
}

/* The collective behind an object the conflict window was given, or
   null when it is none. */
t_xpcoll *collective_of(t_object *x)
{
    return x && object_classname(x) == gensym("xpcoll") ? reinterpret_cast<t_xpcoll *>(x) : nullptr;
}

/* A frozen device's conflict window reads and settles its collective's
   conflicts. */
void install_conflict_hooks()
{
    g_projects_hooks.collective_numconflicts = [](t_object *c) { return xpcoll_numconflicts(collective_of(c)); };
    g_projects_hooks.collective_conflict = [](t_object *c, long index, t_project_conflict *out) -> long {
        const t_xpcentry *e = xpcoll_getconflict(collective_of(c), index);
        if (!e || !out)
            return -1;
        *out = {e->e_name, e->e_type, e->e_date, e->e_size, e->e_diskpath, e->e_diskdate, e->e_disksize, e->e_action};
        return 0;
    };
    g_projects_hooks.collective_setmergeaction = [](t_object *c, long index, long action) {
        xpcentry_setmergeaction(xpcoll_getconflict(collective_of(c), index), action);
    };
    g_projects_hooks.collective_open = [](t_object *c, const char *name, short folder, uint32_t type) -> t_object * {
        t_xpcoll *x = collective_of(c);
        char file[MAX_PATH_CHARS];
        if (!x || !name || std::snprintf(file, sizeof file, "%s", name) >= int(sizeof file))
            return nullptr;
        return fileload_unique(file, folder ? folder : xpcoll_getvol(x), long(type), 1);
    };
}

// A project's items open through the loader: patchers as patchers, the
// rest in the text editor; externals tell whether projects may hold them.
void install_project_hooks()
{
    g_files_hooks.project_load = [](const char *name, short path) { loader_project_load(name, path); };
    g_projects_hooks.fileload = [](char *name, short path, uint32_t type) { return fileload_type(name, path, long(type)); };
    g_projects_hooks.open_in_editor = [](const char *name, short path) { loader_open_in_editor(name, path, nullptr); };
    g_projects_hooks.patcher_types = [](uint32_t *types, short *count) {
        typelist_make(types, TYPELIST_PATCHERS | TYPELIST_DEVICES | TYPELIST_SNIPPETS, count);
    };
    g_projects_hooks.external_property = classfilename_getproperty_forfile;
    g_projects_hooks.command_setstate = [](t_symbol *name, long state) { jmenu_command_setstate(name, state); };
    // "savecoll" writes through the collective writer.
    g_projects_hooks.collective_begin = [](const char *name, short folder) -> t_object * {
        t_xpcoll *x = nullptr;
        return xpcoll_beginwrite(name, folder, &x) == 0 ? reinterpret_cast<t_object *>(x) : nullptr;
    };
    g_projects_hooks.collective_add = [](t_object *c, const char *name, short folder) -> long {
        t_filehandle file = nullptr;
        if (path_opensysfile(name, folder, &file, PATH_READ_PERM) != 0)
            return -1;
        t_fourcc type = 0;
        getfiletype(name, folder, &type);
        const bool added = xpcoll_addfilehandle(reinterpret_cast<t_xpcoll *>(c), name, file, type, 0, 0) != nullptr;
        sysfile_close(file);
        return added ? 0 : -1;
    };
    g_projects_hooks.collective_end = [](t_object *c) -> long {
        const long result = xpcoll_endwrite(reinterpret_cast<t_xpcoll *>(c));
        object_free(c);
        return result;
    };
    install_conflict_hooks();
    g_projects_hooks.opens_archives = []() -> long {
        t_object *app = vylapp_get();
        return !app || object_attr_getlong(app, gensym("openvylzip")) != 0;
    };
    g_files_hooks.project_unpack = [](const char *name, short path) { project_unpack(name, path); };
    g_projects_hooks.choose_files = [](short folder, void (*take)(void *, const char *, short), void *context) {
        t_linklist *chosen = nullptr;
        if (jdialog_open_dialog_multi(&chosen, folder, nullptr, 0) != 0 || !chosen)
            return 1L;
        for (long i = 0; i < linklist_getsize(chosen); ++i)
            if (auto *item = static_cast<t_jdialog_multi_selection *>(linklist_getindex(chosen, i)))
                take(context, item->name, item->path);
        object_free(chosen);
        return 0L;
    };
    jpatcher_set_device_project_hook([](t_object *patcher, t_dictionary *d) -> t_object * {
        if (d)
            return project_newfrompatcherdictionary(patcher, d);
        t_symbol *name = nullptr;
        object_obex_lookupsym(patcher, gensym("##devicename##"), &name);
        return name ? project_newfromdevicepatcher(name, patcher) : nullptr;
    });
}

/* The window objects answer the old "window" queries out of the serving
   "thispatcher" object, as the patcher does; views open dropped files
   through the loader and list a box's general help from the name table. */
void install_shell_hooks()
{
    g_appshell_hooks.thispatcher_outlet = thispatcher_getoutlet1;
    g_appshell_hooks.dropload = dropload;
    g_appshell_hooks.typelist_make = typelist_make;
    g_appshell_hooks.generalhelp_forbox = nametab_generalhelpforbox;
    g_appshell_hooks.wiretap_count = wiretap_count;
}

/* The text field asks whether its box waits to be laid out and tells the
   box's views about it through the patcher. */
void install_text_hooks()
{
    g_text_hooks.box_layout_deferred = [](t_object *box) -> char {
        const t_class *c = object_class(box);
        bool is_box = c && (c->c_flags & CLASS_FLAG_UI); // only a box's record holds the state
        return is_box && (reinterpret_cast<t_jbox *>(box)->b_state & JBOX_STATE_DEFERRED) != 0;
    };
    g_text_hooks.boxnotify = jpatcher_boxnotify;
}

/* The file database reads the package a folder belongs to from the
   package registry, and serves the entry points of the files layer. */
void install_database_hooks()
{
    t_filedb_hooks hooks = {};
    hooks.package_of_folder = packages_getpackage_holding;
    filedb_install(&hooks);
}

/* Each library's initialiser in its slot of the interface classes' order;
   the editor and the windows fill theirs when they exist. */
void fill_interface_slots()
{
    const struct {
        const char *name;
        t_interface_init init;
    } slots[] = {
        {"style_initclass", style_initclass},
        {"jpatcher_initclass", jpatcher_initclass},
        {"jpatchline_initclass", jpatchline_initclass},
        {"jboxgroup_initclass", jboxgroup_initclass},
        {"favoritesave_initclass", favoritesave_initclass},
        {"jpatcher_registerfileformats", jpatcher_registerfileformats},
        {"jpatchercontroller_initclass", jpatchercontroller_initclass},
        {"undomanager_initclass", undomanager_initclass},
        {"jnewobj_initclass", jnewobj_initclass},
        {"jbogus_initclass", jbogus_initclass},
        {"jinlet_initclass", jinlet_initclass},
        {"jbpatcher_initclass", jbpatcher_initclass},
        {"joutlet_initclass", joutlet_initclass},
        {"clipboard_initclass", clipboard_initclass},
        {"textfield_initclass", textfield_initclass},
        {"jed_initclass", jed_initclass},
        {"vylwindow_initclass", vylwindow_initclass},
        {"indexmap_initclass", indexmap_initclass},
        {"objectcollection_initclass", objectcollection_initclass},
        {"jdrag_initclass", jdrag_initclass},
        {"parameter_map_init", parameter_map_init},
        {"unibrowser_search_initclass", unibrowser_search_initclass},
        {"collection_initclass", collection_initclass},
        {"querykind_initclass", querykind_initclass},
        {"browsermodel_initclass", browsermodel_initclass},
        {"browsercategories_initclass", browsercategories_initclass},
        {"objectsearch_initclass", objectsearch_initclass},
        {"unibrowser_initclass", unibrowser_initclass},
        {"unibrowser_communicator_initclass", unibrowser_communicator_initclass},
        {"coloreditor_initclass", coloreditor_initclass},
        {"refbarwindow_initclass", refbarwindow_initclass},
        {"lesson_initclass", lesson_initclass},
        {"lessonwindow_initclass", lessonwindow_initclass},
        {"lessonbrowser_initclass", lessonbrowser_initclass},
        {"localize_init", [] { localize_init(); }},
        {"tourguide_initclass", tourguide_initclass},
        {"wiretap_initclass", wiretap_initclass},
        {"jipcwrapper_initclass", jipcwrapper_initclass},
        {"dependencylist_initclass", dependencylist_initclass},
        {"dependency_initclass", dependency_initclass},
    };
    for (const auto &slot : slots)
        interface_classes_fill(slot.name, slot.init);
    jpatcher_set_api_init_hook(interface_classes_run);
}

// A text preferences file: each line is a message to the receiver it names.
long load_messages(const char *name, short path)
{
    t_binbuf *b = binbuf_new();
    long previous = loader_setdisablesetoldreadatom(1);
    short err = b ? binbuf_read(b, name, path, 0) : short(-1);
    if (!err)
        binbuf_eval(b, 0, nullptr, nullptr);
    loader_setdisablesetoldreadatom(previous);
    if (b)
        freeobject(reinterpret_cast<t_object *>(b));
    return err ? -1 : 0;
}

// A recent item of no special kind: loaded and shown.
void open_and_show(const char *name, short path)
{
    std::string file = name;
    if (t_object *x = fileload(file.data(), path)) {
        object_method(x, gensym("vis"));
        loader_record_opened(name, path, jpatcher_filetype(x), "document");
    }
}

void relaunch_task(void *, t_symbol *, short, t_atom *)
{
    vyl_relaunchvyl();
}

} // namespace

void startup_hooks_install(void)
{
    install_kernel_hooks();
    install_values_hooks();
    install_data_hooks();
    install_patcher_hooks();
    install_shell_hooks();
    install_project_hooks();
    install_text_hooks();
    install_database_hooks();
    fill_interface_slots();
    console_set_post_listeners(error_dispatch, post_dispatch);
    g_files_hooks.load_messages = load_messages;
    g_files_hooks.file_open = open_and_show;
    g_files_hooks.collective_open = [](const char *name, short path, uint32_t type) {
        xpcoll_open(name, path, type, 1, 0, nullptr);
    };
    g_files_hooks.overdrive = [](t_object *app, char on) { vyl_overdrive(app, on); };
    g_files_hooks.advise_explain = advise_explain;
    // Quitting runs on the main thread, so a relaunch asked elsewhere waits for it.
    g_files_hooks.relaunch = [] { defer(nullptr, as_method(relaunch_task), nullptr, 0, nullptr); };
    g_files_hooks.runs_standalone = [] { return long(single_check()); };
    g_styles_hooks.reading_modernui = [] {
        return gensym("#PD")->s_thing ? jpatcher_dictionary_modernui(nullptr) : -1L;
    };
    g_styles_hooks.register_palette_color = [](t_class *c, t_symbol *attribute, long colour, long flags) {
        class_parameter_register_default_color_flags(c, attribute, sorn_default_color_symbol(colour), flags);
    };
    packages_install_hooks();
}

void startup_kernel(void)
{
    startup_hooks_install();
    mess_init();
    utils_init();
    obex_init();
}
