/*
 * A patcher's life: construction in the settled order (registration, a
 * load event context unless one is open, the scheduler it inherits or
 * owns, its lists and defaults, the patcher dictionary it is read from,
 * the load-bang queue) and the teardown that frees its lines before its
 * boxes.
 *
 * Which patchers are alive is kept in the patcher-id table and a set of
 * live records, so a creating patcher recorded at construction is known to
 * be gone without reading it.  A patcher's own scheduler stays chained to
 * the global one, so the clocks of its objects fire in the global polls; a
 * host that drives it unchains it itself.  The scheduler names the patcher
 * as its owner, so the kernel frees it with the patcher.
 */
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "vyl/internal/vyldebug_counts.h"
#include "jpatcher_lineindex.h"
#include "jpatcher_messages.h"
#include "vyl/internal/atom.h"
#include "jpatcher_vis.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/jpatcher_error.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/patcher_defaults.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/scheduler.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/templates.h"
#include "vyl/internal/jpatcher.h"

namespace vyl::patcher {
namespace {

std::mutex s_live_mutex;
std::unordered_set<const void *> s_live;
std::unordered_map<t_symbol *, t_jpatcher *> s_ids;
t_atom_long s_next_patcherid = 1;

t_symbol *sym_scheduler()
{
    static t_symbol *const s = gensym("#S");
    return s;
}

t_symbol *new_patcherid(t_jpatcher *x)
{
    std::lock_guard<std::mutex> hold(s_live_mutex);
    char text[32];
    std::snprintf(text, sizeof text, "pat-%lld", static_cast<long long>(s_next_patcherid++));
    t_symbol *id = gensym(text);
    s_ids[id] = x;
    return id;
}

void drop_patcherid(t_jpatcher *x)
{
    std::lock_guard<std::mutex> hold(s_live_mutex);
    auto found = s_ids.find(x->p_patcherid);
    if (found != s_ids.end() && found->second == x)
        s_ids.erase(found);
}

void set_color(t_jrgba &c, double r, double g, double b, double a)
{
    c = {r, g, b, a};
}

/* Every default of the record; colours take their factory values until the
   object defaults exist. */
void init_defaults(t_jpatcher *x, t_jpatcher *creator)
{
    t_symbol *empty = _sym_(nothing);
    x->p_defrect = {0, 0, 640, 480};
    x->p_title = x->p_name = x->p_filename = empty;
    x->p_nextboxnumber = 1;
    x->p_loadserial = -1; // no main-queue pass yet

    colors_setfactory(x);
    x->p_locked = 1;
    x->p_cansave = 1;
    x->p_gridsize[0] = x->p_gridsize[1] = 15;
    x->p_inletparams[0] = x->p_inletparams[1] = 1;
    x->p_inlettargetwidth = 7;
    x->p_inletscaleratio = 0.85;
    x->p_inletextra = 3;
    const double draw[7] = {8, 0, 8, 0, 0, 1, 0};
    for (int k = 0; k < 7; ++k)
        x->p_drawparams[k] = draw[k];
    set_color(x->p_bordercolor, 146 / 255.0, 146 / 255.0, 146 / 255.0, 1);
    set_color(x->p_bodycolor, 1, 1, 1, 0);
    x->p_boxanimatetime = 200;
    x->p_enablehscroll = x->p_enablevscroll = 1;
    x->p_toolbarvisible = 1;
    x->p_toolbarid = empty;
    x->p_fontname = gensym("Arial");
    x->p_fontsize = 12;
    x->p_globalpatchername = empty;
    x->p_oldfilename = x->p_legacyfontname = empty;
    x->p_legacyfontnumber = -1;
    x->p_defaultfocusbox = empty;
    x->p_save_frozen_text = 1;
    x->p_inletinset = 6;
    x->p_fileversion = 1;
    x->p_zoomfactor = 1;
    x->p_scale = x->p_fontscale = 1;
    x->p_outlinedcords = 1;
    x->p_cordwidth = 3.0;
    x->p_curveheight = 0.3;
    x->p_classnamespace = _sym_(box);
    x->p_showrootpatcherontab = 1;
    x->p_statusbarvisible = 2;
    x->p_description = x->p_digest = x->p_tags = empty;
    x->p_objectsnaponopen = 1;
    x->p_subpatcher_template = empty;
    x->p_boxidprefix = creator ? creator->p_boxidprefix : empty;
    x->p_patcherid = new_patcherid(x);
}

void make_lists(t_jpatcher *x)
{
    x->p_boxes = new ItemList;
    x->p_lines = new ItemList;
    x->p_views = linklist_new();
    linklist_flags(x->p_views, OBJ_FLAG_REF);
    x->p_pvars = linklist_new();
    linklist_flags(x->p_pvars, OBJ_FLAG_REF);
    x->p_names = hashtab_new(0);
    hashtab_flags(x->p_names, OBJ_FLAG_REF);
    boxids_make(x);
    lineindex_make(x);
}

/* Whether the thread is inside the load of a patcher already. */
bool inside_load()
{
    for (t_eventcontext *c = eventcontext_get(); c; c = c->ec_previous)
        if (c->ec_class == EVENTCONTEXT_CLASS_LOADING)
            return true;
    return false;
}

/* A subpatcher runs on its parent's scheduler; a top-level patcher gets
   one of its own.  Answers the scheduler that was current before. */
t_scheduler *take_scheduler(t_jpatcher *x, t_jpatcher *creator)
{
    t_scheduler *s = creator ? scheduler_fromobject(&creator->p_ob) : nullptr;
    if (!s) {
        s = scheduler_new();
        if (s)
            s->s_owner = &x->p_ob;
    }
    if (s)
        object_obex_store(x, sym_scheduler(), &s->s_ob);
    return s ? scheduler_set(s) : scheduler_get();
}

/* The patcher dictionary: the "patcher" entry of a document, or the
   dictionary itself. */
t_dictionary *patcher_dictionary(long argc, t_atom *argv)
{
    auto *d = static_cast<t_dictionary *>(object_dictionaryarg(argc, argv));
    t_object *inner = nullptr;
    if (d && dictionary_getdictionary(d, _sym_(patcher), &inner) == KERNEL_ERR_NONE && inner)
        return reinterpret_cast<t_dictionary *>(inner);
    return d;
}

/* Reads the patcher dictionary unless the document nests past the bound,
   which posts an error and leaves the patcher empty. */
/* A new subpatcher of a patcher that names a template for them takes
   that template's attributes and, unless it names its own, the name. */
void apply_subpatcher_template(t_jpatcher *x, t_dictionary *d)
{
    t_symbol *name = nullptr;
    if (dictionary_getsym(d, gensym("newobj_subpatcher_template"), &name) != KERNEL_ERR_NONE || !name ||
        !name->s_name[0])
        return;
    templates_applyattributes(&x->p_ob, name);
    if (!x->p_subpatcher_template || !x->p_subpatcher_template->s_name[0])
        x->p_subpatcher_template = name;
}

void read_dictionary(t_jpatcher *x, t_dictionary *d)
{
    static thread_local int depth = 0;
    if (depth >= JPATCHER_MAX_DOCUMENT_DEPTH) {
        object_error(&x->p_ob, "subpatchers nested more than %d deep: not read", JPATCHER_MAX_DOCUMENT_DEPTH);
        return;
    }
    struct Nested {
        Nested()
        {
            ++depth;
        }
        ~Nested()
        {
            --depth;
        } // also when memory runs out during the read
    } nested;
    patcher_fromdictionary(x, d);
    apply_subpatcher_template(x, d);
}

/* The document's "visible" and "locked" (absent: hidden and locked); the
   view opens in presentation when the document says so.  Answers whether
   the patcher is to be shown. */
bool read_shown_and_locked(t_jpatcher *x, t_dictionary *d)
{
    t_atom_long visible = 0, locked = 1;
    dictionary_getlong(d, gensym("visible"), &visible);
    dictionary_getlong(d, gensym("locked"), &locked);
    x->p_locked = locked ? 1 : 0;
    x->p_presentation = x->p_openinpresentation;
    x->p_converted = 0;
    return visible != 0;
}

/* A document that says it is shown (a new subpatcher typed as "p foo", a
   subpatcher saved with its window open) opens its window as it is
   built, unless subpatchers are kept hidden; a patcher that does not own
   the load leaves the workspace alone meanwhile. */
void show_when_built(t_jpatcher *x, bool owns_load)
{
    if (gensym("inhibit_subpatcher_vis")->s_thing)
        return;
    const char kept = x->p_workspacedisabled;
    if (!owns_load)
        x->p_workspacedisabled = 1;
    jpatcher_vis_imp(&x->p_ob, 1);
    x->p_workspacedisabled = kept;
}

/* Old-form arguments: x y width height, then the locked and visible
   flags.  The patcher stays the thing of "#P" until its "pop". */
void read_oldform(t_jpatcher *x, t_jpatcher *creator, long argc, t_atom *argv)
{
    double *rect = &x->p_defrect.x;
    for (long k = 0; k < argc && k < 4; ++k)
        rect[k] = atom_getfloat(argv + k);
    if (argc > 4)
        x->p_locked = atom_getlong(argv + 4) ? 1 : 0;
    x->p_importing = x->p_converted = x->p_awaitingpop = 1;
    if (!creator)
        x->p_path = static_cast<short>(path_getdefault());
    oldform_made(x);
}

/* "#P" and "#B" as they were before the construction, which ends here. */
void end_construction(t_jpatcher *x, t_object *bound_p)
{
    _sym_(pound_P)->s_thing = bound_p;
    _sym_(pound_B)->s_thing = x->p_creatingbox;
    x->p_creatingpatcher = x->p_creatingbox = nullptr;
    loadbang_queue(&x->p_ob);
    set_newest_object(x);
}

} // namespace

thread_local FoundLive t_found_live = {nullptr, 0};
std::atomic<unsigned long> g_patchers_unregistered{0};

bool is_live_patcher_in_table(const void *x)
{
    std::lock_guard<std::mutex> hold(s_live_mutex);
    if (s_live.count(x) == 0)
        return false;
    t_found_live = {x, g_patchers_unregistered.load(std::memory_order_relaxed)};
    return true;
}

void register_live(t_jpatcher *x)
{
    std::lock_guard<std::mutex> hold(s_live_mutex);
    s_live.insert(x);
}

std::vector<t_object *> live_patchers()
{
    std::lock_guard<std::mutex> hold(s_live_mutex);
    std::vector<t_object *> all;
    for (const void *p : s_live)
        all.push_back(static_cast<t_object *>(const_cast<void *>(p)));
    return all;
}

void unregister_live(t_jpatcher *x)
{
    std::lock_guard<std::mutex> hold(s_live_mutex);
    s_live.erase(x);
    g_patchers_unregistered.fetch_add(1, std::memory_order_release);
}

namespace {

/* A document of this many boxes or more gives its memory back as it goes. */
constexpr t_atom_long k_large_document_boxes = 1000;

/* What a patcher's making set for its time is put back, whether it was
   made or failed: the scheduler, the event context it began, and the
   waiting prototype it took, for the next patcher made. */
void leave_construction(t_jpatcher *x, t_scheduler *previous, bool owns_context, t_hashtab *prototype)
{
    scheduler_set(previous);
    if (owns_context)
        eventcontext_end();
    x->p_constructing = 0;
    if (prototype)
        jpatcher_setnextobexprototype(prototype);
}

} // namespace

void *patcher_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<t_jpatcher *>(object_alloc(patcher_class()));
    if (!x)
        return nullptr;
    if (object_register(_sym_(nobox), symbol_unique(), x) != x)
        return nullptr;
    t_symbol *pound_p = _sym_(pound_P);
    t_object *bound_p = pound_p->s_thing;
    t_jpatcher *creator = as_patcher(bound_p);
    x->p_creatingpatcher = creator ? &creator->p_ob : nullptr;
    x->p_creatingbox = _sym_(pound_B)->s_thing;
    register_live(x);
    vyldebug_count(_sym_(jpatcher_instances), _sym_(jpatcher_bytecount), 1, sizeof(t_jpatcher));
    pound_p->s_thing = &x->p_ob;
    x->p_constructing = 1;
    bool owns_context = !inside_load();
    if (owns_context)
        eventcontext_begin(EVENTCONTEXT_CLASS_LOADING, EVENTCONTEXT_VARIANT_CONSTRUCTION, 0, &x->p_ob);
    t_scheduler *previous = take_scheduler(x, creator);
    make_lists(x);
    x->p_controller = jpatchercontroller_new(&x->p_ob);
    init_defaults(x, creator);
    t_hashtab *prototype = patcher_take_obexprototype(x);
    defaults_attach(x);
    redrawq_make(x);
    attach_to_itself(x);
    t_dictionary *d = patcher_dictionary(argc, argv);
    if (!creator)
        jpatcher_joinproject(&x->p_ob, d);
    if (owns_context && !creator)
        snapshots_setup(x, d);
    bool visible = false;
    if (d) {
        try {
            read_dictionary(x, d);
            visible = read_shown_and_locked(x, d);
        } catch (...) {
            // Memory ran out while the document was read: the patcher goes
            // with what it made, and what its making set is put back.
            pound_p->s_thing = bound_p;
            _sym_(pound_B)->s_thing = x->p_creatingbox;
            x->p_creatingpatcher = x->p_creatingbox = nullptr;
            leave_construction(x, previous, owns_context, prototype);
            object_free(&x->p_ob);
            throw;
        }
    } else if (argc > 0) {
        read_oldform(x, creator, argc, argv);
    }
    if (visible)
        show_when_built(x, owns_context);
    if (!x->p_awaitingpop)
        end_construction(x, bound_p);
    if (!creator)
        device_constructed(x);
    leave_construction(x, previous, owns_context, prototype);
    workspace_restore_waiting(x);
    return x;
}

void free_lines_of_box(t_jpatcher *x, t_object *box)
{
    for (t_object *line : lines_of(x, box))
        object_free(line);
}

void patcher_free(t_jpatcher *x)
{
    vyldebug_count(_sym_(jpatcher_instances), _sym_(jpatcher_bytecount), -1, sizeof(t_jpatcher));
    tabs_free(x);
    jpatcher_freebang(&x->p_ob);
    loadbang_unqueue(&x->p_ob);
    oldform_forget(x);
    defaults_detach(x);
    patcher_forgetdefaults(&x->p_ob);
    x->p_freed = 1;
    if (x->p_assoc)
        object_method(x->p_assoc, gensym("pclose"));
    // Each view frees itself on hearing "free", before the boxes it shows go.
    views_hear_free(x);
    object_free(x->p_views);
    x->p_views = nullptr;
    // The banners let go of the boxes they name while those still stand:
    // a freeing patcher does not hear its boxes go.
    clear_obtrusive_errors(&x->p_ob);
    // Its parameters become orphans before their boxes go.
    if (t_object *hub = jpatcher_gethub(&x->p_ob))
        object_method(hub, gensym("bogusify"), &x->p_ob);
    x->p_freeing = 1;
    // A large document gives its memory back to the system once it is gone.
    const bool large_document = !x->p_box && x->p_boxes->size() >= k_large_document_boxes;
    while (t_object *line = x->p_lines->pop_front())
        object_free(line);
    // The lines went without leaving the index (the patcher is freeing);
    // a box that asks for its lines as it goes must find none.
    lineindex_free(x);
    while (t_object *box = x->p_boxes->pop_front())
        object_free(box);
    delete x->p_lines;
    delete x->p_boxes;
    x->p_lines = x->p_boxes = nullptr;
    object_free(x->p_names);
    boxids_free(x);
    marks_free(x);
    vis_free(x);
    viewservices_free(x);
    globalname_forget(x);
    bulkupdate_free(x);
    redrawq_free(x);
    object_free(x->p_pvars);
    if (x->p_newobjects)
        object_free(x->p_newobjects);
    if (x->p_renames)
        object_free(x->p_renames);
    if (x->p_controller)
        object_free(x->p_controller);
    x->p_controller = nullptr;
    x->p_freeing = 0;
    if (_sym_(pound_P)->s_thing == &x->p_ob)
        _sym_(pound_P)->s_thing = nullptr;
    drop_patcherid(x);
    if (x->p_readdependencycache)
        object_free(x->p_readdependencycache);
    snapshots_free(x);
    filewatch_free(x);
    workspace_forget(x);
    jpatcher_setcoll(x, nullptr);
    jpatcher_freeownproject(&x->p_ob);
    unregister_live(x);
    if (large_document)
        sysmem_returnfree();
}

} // namespace vyl::patcher

t_object *jpatcher_frompatcherid(t_symbol *id)
{
    using namespace vyl::patcher;
    std::lock_guard<std::mutex> hold(s_live_mutex);
    auto found = s_ids.find(id);
    return found == s_ids.end() ? nullptr : &found->second->p_ob;
}

std::vector<t_object *> jpatcher_toppatchers()
{
    std::vector<t_object *> tops = vyl::patcher::live_patchers();
    tops.erase(std::remove_if(tops.begin(), tops.end(),
                              [](t_object *p) { return jpatcher_get_parentpatcher(p) != nullptr; }),
               tops.end());
    return tops;
}
