/*
 * Box groups: the "jboxgroup" record, the patcher's list of groups, the
 * queries by box and by group, the saved form "boxgroups" and the log of
 * new groups.  A group is a client of each member box, so a box that goes
 * leaves its groups; a group left with fewer than two members goes too.
 * A group is also a client of each view that shows it: the views' lock,
 * selection and presentation changes show, fade and select its frame
 * there.  The frames themselves are the editor's, reached through hooks.
 */
#include <algorithm>
#include <vector>

#include "vyl/internal/jboxgroup.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/patcherview.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/post.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/string_object.h"
#include "vyl/internal/types.h"

namespace {

// Set at the end of jboxgroup_initclass. Until then as_group answers null for everything and
// jboxgroup_newforpatcherview refuses with -1, so no group can exist before the class does.
t_class *s_class = nullptr;
// Null unless new groups are being logged, between jboxgroup_beginlognewgroups and
// jboxgroup_endlognewgroups. It only refers to the groups, and group_free takes a dying group out,
// so every entry is a live group.
t_linklist *s_log = nullptr;
// All null until the editor fills them. Each hook is tested before it is called, so groups keep
// their members, numbers and saved form without any frames.
t_jboxgroup_frame_hooks s_frames = {};

t_symbol *sym_list()
{
    static t_symbol *const s = gensym("##jboxgrouplist##");
    return s;
}

// For pointers that come from outside: the class is compared before the cast, and anything else
// answers null.
t_jboxgroup *as_group(t_object *x)
{
    return x && s_class && object_class(x) == s_class ? reinterpret_cast<t_jboxgroup *>(x) : nullptr;
}

// The list hangs on the patcher under a private symbol and is made by the first group, or by a
// restore. Readers pass create as false, so that merely asking about groups leaves nothing behind
// on a patcher without them.
t_linklist *group_list(t_object *patcher, bool create)
{
    t_object *list = nullptr;
    if (object_obex_lookup(patcher, sym_list(), &list) == KERNEL_ERR_NONE && list)
        return reinterpret_cast<t_linklist *>(list);
    if (!create)
        return nullptr;
    t_linklist *made = linklist_new();
    object_obex_store(patcher, sym_list(), reinterpret_cast<t_object *>(made));
    return made;
}

/* Newest first, as every search over groups goes. */
std::vector<t_jboxgroup *> groups_newest_first(t_object *patcher)
{
    // The answer is a copy of the list, so a caller may remove or free the group it is looking at
    // and go on with the next one. Walking the linklist itself would break when a group leaves it.
    std::vector<t_jboxgroup *> groups;
    if (t_linklist *list = patcher ? group_list(patcher, false) : nullptr)
        for (t_atom_long k = linklist_getsize(list) - 1; k >= 0; --k)
            groups.push_back(static_cast<t_jboxgroup *>(linklist_getindex(list, k)));
    return groups;
}

// A null box is never held, which lets callers pass arrays with null entries without testing each
// one.
bool holds(const t_jboxgroup *g, t_object *box)
{
    return box && linklist_objptr2index(g->g_boxes, box) >= 0;
}

bool holds_any(const t_jboxgroup *g, long count, t_object **boxes)
{
    for (long k = 0; k < count; ++k)
        if (holds(g, boxes[k]))
            return true;
    return false;
}

// Without both out pointers this only tells whether the group has members: 0 when it has, -1 when
// it is empty. With them the caller gets a new array in member order, to be freed with
// sysmem_freeptr; on -1 nothing is written to the count.
t_atom_long members_as_atoms(const t_jboxgroup *g, long *count, t_atom **atoms)
{
    t_atom_long n = linklist_getsize(g->g_boxes);
    if (n <= 0)
        return -1;
    if (!count || !atoms)
        return 0;
    *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<long>(n * sizeof(t_atom))));
    if (!*atoms)
        return -1;
    for (t_atom_long k = 0; k < n; ++k)
        atom_setobj(*atoms + k, static_cast<t_object *>(linklist_getindex(g->g_boxes, k)));
    *count = static_cast<long>(n);
    return 0;
}

std::vector<t_object *> members(const t_jboxgroup *g)
{
    std::vector<t_object *> boxes;
    for (t_atom_long k = 0; k < linklist_getsize(g->g_boxes); ++k)
        boxes.push_back(static_cast<t_object *>(linklist_getindex(g->g_boxes, k)));
    return boxes;
}

// A group keeps at most one frame for a view, and the view is asked of the frame itself through
// the view_of hook. Without that hook no frame is ever found.
void *frame_in(const t_jboxgroup *g, t_object *view)
{
    for (t_atom_long k = 0; s_frames.view_of && k < linklist_getsize(g->g_components); ++k) {
        void *frame = linklist_getindex(g->g_components, k);
        if (s_frames.view_of(frame) == view)
            return frame;
    }
    return nullptr;
}

/* The frame follows the members' span in the view; one is made only
   where the span has an area. */
void *update_frame(t_jboxgroup *g, t_object *view)
{
    std::vector<t_object *> boxes = members(g);
    t_rect span = {0, 0, 0, 0};
    // With no members, no span or a span without area, a frame already made is kept with its old
    // boxes rather than destroyed; the answer is null when the view has none yet.
    if (boxes.empty() ||
        jpatcher_boxspan(g->g_patcher, view, long(boxes.size()), boxes.data(), &span) != KERNEL_ERR_NONE ||
        span.width <= 0 || span.height <= 0)
        return frame_in(g, view);
    void *frame = frame_in(g, view);
    if (frame) {
        if (s_frames.setboxes)
            s_frames.setboxes(frame, long(boxes.size()), boxes.data());
    } else if (s_frames.make && (frame = s_frames.make(view, &g->g_ob, long(boxes.size()), boxes.data()))) {
        linklist_append(g->g_components, frame);
    }
    return frame;
}

bool view_locked(t_object *view)
{
    return object_attr_getlong(view, gensym("locked")) != 0;
}

// The frame is brought up to date even in a locked view and only the showing is left out, so its
// boxes stay current while it is hidden.
void show_in(t_jboxgroup *g, t_object *view)
{
    if (!view)
        return;
    void *frame = update_frame(g, view);
    if (frame && !view_locked(view) && s_frames.show)
        s_frames.show(frame);
}

// Attaching makes the group hear the view's notifications, on which group_notify depends. The test
// at the top keeps a second call for the same view from attaching twice.
void attach_view(t_jboxgroup *g, t_object *view)
{
    if (!view || linklist_objptr2index(g->g_views, view) >= 0)
        return;
    linklist_append(g->g_views, view);
    object_attach_byptr(g, view);
}

/* The view went: its frame goes with it. */
void forget_view(t_jboxgroup *g, t_object *view)
{
    linklist_chuckobject(g->g_views, view);
    // The frame leaves the list before it is destroyed, so the "free" it sends back through
    // group_componentnotify finds nothing more to remove.
    if (void *frame = frame_in(g, view)) {
        linklist_chuckobject(g->g_components, frame);
        if (s_frames.destroy)
            s_frames.destroy(frame);
    }
}

// There is no test for duplicates here: callers ask holds first. A box listed twice would count
// twice towards the two members a group needs to live.
void add_member(t_jboxgroup *g, t_object *box)
{
    linklist_append(g->g_boxes, box);
    object_attach_byptr_register(g, box, _sym_(box));
}

// g_index is the group's place in the patcher's list, counted from 1, and the dissolve and restore
// calls find groups by it. It has to run after a group leaves or enters the list anywhere but at
// the end, since the later ones shift.
void renumber(t_object *patcher)
{
    t_linklist *list = group_list(patcher, false);
    for (t_atom_long k = 0; list && k < linklist_getsize(list); ++k)
        static_cast<t_jboxgroup *>(linklist_getindex(list, k))->g_index = static_cast<long>(k + 1);
}

/* Takes the box out of the group; 1 when the group went with it. */
long remove_box(t_jboxgroup *g, t_object *box, t_object *view)
{
    if (!holds(g, box))
        return 0;
    object_detach_byptr(g, box);
    linklist_chuckobject(g->g_boxes, box);
    // A group of three that loses a box keeps two and lives on, its frame redrawn around them when
    // a view is given. A group of two falls to one and goes.
    if (linklist_getsize(g->g_boxes) >= 2) {
        if (view)
            show_in(g, view);
        return 0;
    }
    // The patcher is read first because g is gone after object_free, and the renumbering still
    // needs it. The group also leaves the patcher's list before it is freed, so that no search
    // meets a dead one. After an answer of 1 the caller must not touch g again.
    t_object *patcher = g->g_patcher;
    if (t_linklist *list = group_list(patcher, false))
        linklist_chuckobject(list, g);
    object_free(g);
    renumber(patcher);
    return 1;
}

// The lists own nothing: boxes and views belong to the patcher and the editor, and frames are
// opaque pointers released through the destroy hook. Freeing a list must therefore leave its items
// alone, which is what the flags are for.
void *group_new(t_symbol *, long, t_atom *)
{
    auto *g = static_cast<t_jboxgroup *>(object_alloc(s_class));
    if (!g)
        return nullptr;
    g->g_boxes = linklist_new();
    linklist_flags(g->g_boxes, OBJ_FLAG_REF);
    g->g_components = linklist_new();
    linklist_flags(g->g_components, OBJ_FLAG_DATA);
    g->g_views = linklist_new();
    linklist_flags(g->g_views, OBJ_FLAG_REF);
    return g;
}

// Detaches from every box and view still attached, so that none of them notifies a freed group. It
// does not touch the patcher's list of groups; remove_box takes the group out of that before
// freeing it.
void group_free(t_jboxgroup *g)
{
    if (s_log)
        linklist_chuckobject(s_log, g);
    for (t_atom_long k = 0; k < linklist_getsize(g->g_boxes); ++k)
        object_detach_byptr(g, linklist_getindex(g->g_boxes, k));
    object_free(g->g_boxes);
    // A frame tells its group when it goes: the list is emptied first.
    std::vector<void *> frames;
    for (t_atom_long k = 0; k < linklist_getsize(g->g_components); ++k)
        frames.push_back(linklist_getindex(g->g_components, k));
    linklist_clear(g->g_components);
    for (void *frame : frames)
        if (s_frames.destroy)
            s_frames.destroy(frame);
    object_free(g->g_components);
    for (t_atom_long k = 0; k < linklist_getsize(g->g_views); ++k)
        object_detach_byptr(g, linklist_getindex(g->g_views, k));
    object_free(g->g_views);
}

bool selection_touches(const t_jboxgroup *g, t_object *view)
{
    long count = 0;
    t_atom *atoms = nullptr;
    bool touches = false;
    if (object_attr_getvalueof(view, gensym("selectedboxes"), &count, &atoms) == KERNEL_ERR_NONE)
        for (long k = 0; !touches && k < count; ++k)
            touches = holds(g, static_cast<t_object *>(atom_getobj(atoms + k)));
    sysmem_freeptr(atoms);
    return touches;
}

/* A view's attribute changed: its selection, lock or presentation. */
void view_changed(t_jboxgroup *g, t_object *view, t_symbol *name)
{
    if (name == gensym("selectedboxes")) {
        // The group counts as selected when at least one member is in the view's selection. It is
        // shown before the frame is looked up, because showing may be what makes the frame; an
        // untouched group only has an existing frame deselected.
        const bool touches = selection_touches(g, view);
        if (touches)
            show_in(g, view);
        if (void *frame = frame_in(g, view))
            if (s_frames.setselected)
                s_frames.setselected(frame, touches);
    } else if (name == gensym("locked")) {
        // Unlocking measures the members again and shows the frame; locking only fades a frame
        // that is already there and never makes one.
        if (!view_locked(view))
            show_in(g, view);
        else if (void *frame = frame_in(g, view))
            if (s_frames.fade)
                s_frames.fade(frame);
    } else if (name == gensym("presentation")) {
        show_in(g, view);
    }
}

void group_notify(t_jboxgroup *g, t_symbol *, t_symbol *message, t_object *sender, void *data)
{
    // The senders are member boxes and the views showing the group.
    const bool from_box = holds(g, sender);
    if (message == _sym_(free)) {
        if (from_box) {
            // This may free g, when the dying box leaves fewer than two members, so nothing after
            // this branch may use the group. No view is passed, and the surviving frames are not
            // redrawn here.
            remove_box(g, sender, nullptr);
        } else {
            object_detach_byptr(g, sender);
            forget_view(g, sender);
        }
    } else if (message == gensym("moved_or_resized")) {
        // The data is compared with the known views before it is cast, so a move reported for a
        // view this group is not attached to is ignored.
        if (data && linklist_objptr2index(g->g_views, data) >= 0)
            show_in(g, static_cast<t_object *>(data));
    } else if (message == _sym_(attr_modified) && !from_box && data) {
        // Here the data is the attribute that changed, asked for its name. Attribute changes of
        // member boxes were already excluded, because only a view's attributes matter to a frame.
        view_changed(g, sender, static_cast<t_symbol *>(object_method(data, _sym_(getname))));
    }
}

/* A frame going tells its group, which forgets it. */
void group_componentnotify(t_jboxgroup *g, t_symbol *message, void *frame)
{
    if (message == _sym_(free))
        linklist_chuckobject(g->g_components, frame);
}

t_atom_long group_getindex(t_jboxgroup *g)
{
    return g->g_index;
}

t_atom_long group_getboxes(t_jboxgroup *g, long *count, t_atom **atoms)
{
    if (count)
        *count = 0;
    if (atoms)
        *atoms = nullptr;
    return members_as_atoms(g, count, atoms) == 0 ? 0 : -1;
}

/* The view-level calls work on the patcher of the boxes. */
t_object *patcher_of(long count, t_object **boxes)
{
    // The first box that is not null decides, so callers must pass boxes of one patcher. A null
    // array or one of nulls only answers null, which groups_newest_first turns into no groups.
    for (long k = 0; boxes && k < count; ++k)
        if (boxes[k])
            return jbox_get_patcher(boxes[k]);
    return nullptr;
}

/* The one group holding any of the boxes, else null. */
t_jboxgroup *single_group(long count, t_object **boxes)
{
    t_jboxgroup *found = nullptr;
    for (t_jboxgroup *g : groups_newest_first(patcher_of(count, boxes))) {
        if (!holds_any(g, count, boxes))
            continue;
        // Boxes that touch two groups leave no single answer: with groups {a, b} and {c, d}, the
        // boxes a and c give null, while a and b give the first group.
        if (found)
            return nullptr;
        found = g;
    }
    return found;
}

// Only the ids of the boxes are saved, in member order; the group's number is not written, since
// it follows from the order of the entries.
t_dictionary *saved_group(const t_jboxgroup *g)
{
    t_atom_long n = linklist_getsize(g->g_boxes);
    std::vector<t_atom> ids(static_cast<size_t>(n));
    for (t_atom_long k = 0; k < n; ++k)
        atom_setsym(&ids[static_cast<size_t>(k)], jbox_get_id(static_cast<t_object *>(linklist_getindex(g->g_boxes, k))));
    t_dictionary *entry = dictionary_new();
    dictionary_appendatomarray(entry, gensym("boxes"),
                               reinterpret_cast<t_object *>(atomarray_new(static_cast<long>(n), ids.data())));
    return entry;
}

void write_groups(t_dictionary *d, const std::vector<t_jboxgroup *> &groups)
{
    std::vector<t_atom> entries;
    for (const t_jboxgroup *g : groups) {
        if (linklist_getsize(g->g_boxes) <= 0)
            continue;
        entries.emplace_back();
        atom_setobj(&entries.back(), saved_group(g));
    }
    // Without groups the key is left out altogether, and jboxgroup_restorefromdictionary then
    // returns quietly instead of finding an empty array.
    if (entries.empty())
        return;
    t_atomarray *array = atomarray_new(static_cast<long>(entries.size()), entries.data());
    // Each entry is a dictionary made just for this array, so the array is told to free them along
    // with itself.
    atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
    dictionary_appendatomarray(d, gensym("boxgroups"), reinterpret_cast<t_object *>(array));
}

/* A saved id: a symbol, or the string an array inside an array holds. */
t_symbol *id_of(t_atom *a)
{
    if (atom_gettype(a) == ATOMTYPE_SYM)
        return atom_getsym(a);
    if (!atomisstring(a))
        return nullptr;
    const char *text = string_getptr(static_cast<t_string *>(atom_getobj(a)));
    return text ? gensym(text) : nullptr;
}

/* One saved entry: {"boxes": ids} or the ids themselves; false when it
   is neither, or when an id is not a name. */
bool restore_group(t_object *patcher, t_atom *entry)
{
    long count = 0;
    t_atom *ids = nullptr;
    auto *held = static_cast<t_object *>(atom_getobj(entry));
    if (atomisdictionary(entry)) {
        if (dictionary_getatoms(reinterpret_cast<t_dictionary *>(held), gensym("boxes"), &count, &ids) !=
            KERNEL_ERR_NONE)
            return false;
    } else if (atomisatomarray(entry)) {
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(held), &count, &ids);
    } else {
        return false;
    }
    std::vector<t_object *> boxes;
    for (long k = 0; k < count; ++k) {
        t_symbol *id = id_of(ids + k);
        if (!id)
            return false;
        // The saved id first goes through the patcher's name changes, as a box may have got
        // another id on its way in. An id without a box is skipped and the rest still form the
        // group, while an id that is no name rejects the whole entry.
        if (t_object *box = jpatcher_getboxfromid(patcher, jpatcher_getnamechange(patcher, id)))
            boxes.push_back(box);
    }
    jboxgroup_newforpatcherview(jpatcher_get_firstview(patcher), patcher, static_cast<long>(boxes.size()),
                                boxes.data());
    return true;
}

} // namespace

void jboxgroup_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("jboxgroup", as_method(group_new), as_method(group_free),
                           sizeof(t_jboxgroup), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(group_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(group_componentnotify), "componentnotify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(group_getindex), "getindex", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(group_getboxes), "getboxes", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    s_class = c;
}

// The hooks are copied, so the caller's struct need not outlive the call. Null puts back the empty
// set.
void jboxgroup_set_frame_hooks(const t_jboxgroup_frame_hooks *hooks)
{
    s_frames = hooks ? *hooks : t_jboxgroup_frame_hooks{};
}

t_atom_long jboxgroup_newforpatcherview(t_object *view, t_object *patcher, long count, t_object **boxes)
{
    if (!patcher || count <= 0 || !boxes || !s_class)
        return -1;
    auto *g = static_cast<t_jboxgroup *>(group_new(nullptr, 0, nullptr));
    if (!g)
        return -1;
    // Nulls and repeats are dropped, so {a, null, a, b} makes a group of a and b.
    for (long k = 0; k < count; ++k)
        if (boxes[k] && !holds(g, boxes[k]))
            add_member(g, boxes[k]);
    t_linklist *list = group_list(patcher, true);
    linklist_append(list, g);
    // The group was just appended, so its number is the size of the list: the fourth group gets 4
    // and nothing has to be renumbered.
    g->g_index = static_cast<long>(linklist_getsize(list));
    g->g_flag = 1;
    // Must be set before show_in below, as the members' span is measured in this patcher.
    g->g_patcher = patcher;
    if (s_log)
        linklist_append(s_log, g);
    // Without a view the group exists but has no frame; jboxgroup_attach_patcherview gives it one
    // when a view comes.
    if (view) {
        attach_view(g, view);
        show_in(g, view);
        if (void *frame = frame_in(g, view))
            if (s_frames.setselected)
                s_frames.setselected(frame, 1);
    }
    return 0;
}

// The arguments may mix box names and box objects. Other atoms, unknown names and boxes of another
// patcher are passed over without an error.
t_atom_long jpatcher_newboxgroup(t_object *patcher, t_symbol *, long argc, t_atom *argv)
{
    std::vector<t_object *> boxes;
    for (long k = 0; k < argc; ++k) {
        t_object *box = nullptr;
        if (atom_gettype(argv + k) == ATOMTYPE_SYM)
            box = jpatcher_getnamedbox(patcher, atom_getsym(argv + k));
        else if (atom_gettype(argv + k) == ATOMTYPE_OBJ)
            box = static_cast<t_object *>(atom_getobj(argv + k));
        if (box && jbox_get_patcher(box) == patcher)
            boxes.push_back(box);
    }
    return jboxgroup_newforpatcherview(jpatcher_get_firstview(patcher), patcher, static_cast<long>(boxes.size()),
                                       boxes.data());
}

t_atom_long patcherview_creategroup_withboxes(t_object *view, long count, t_object **boxes)
{
    return jboxgroup_newforpatcherview(view, patcher_of(count, boxes), count, boxes);
}

// Gives the groups that exist already to a view that came after them. Calling it again for the
// same view only updates the frames.
void jboxgroup_attach_patcherview(t_object *view)
{
    t_object *patcher = view ? patcherview_get_patcher(view) : nullptr;
    for (t_jboxgroup *g : groups_newest_first(patcher)) {
        attach_view(g, view);
        show_in(g, view);
    }
}

// A box may be in several groups; the newest one holding it answers. Without out pointers the
// result only tells whether the box is grouped, which is how jboxgroup_boxisgrouped uses it.
t_atom_long jboxgroup_boxes_forbox(t_object *box, long *count, t_atom **atoms)
{
    if (!box)
        return -1;
    for (t_jboxgroup *g : groups_newest_first(jbox_get_patcher(box)))
        if (holds(g, box))
            return count && atoms ? members_as_atoms(g, count, atoms) : 0;
    return -1;
}

long jboxgroup_boxisgrouped(t_object *box)
{
    return jboxgroup_boxes_forbox(box, nullptr, nullptr) == 0;
}

t_atom_long jboxgroup_boxes_forgroup(t_object *group, long *count, t_atom **atoms)
{
    t_jboxgroup *g = as_group(group);
    return g ? members_as_atoms(g, count, atoms) : -1;
}

// Answers null, not an empty list, when no group holds any of the boxes. The caller frees the
// list, and as it only refers to the groups they survive that.
t_linklist *patcherview_getgroupsforboxes(t_object *, long count, t_object **boxes)
{
    t_linklist *found = nullptr;
    for (t_jboxgroup *g : groups_newest_first(patcher_of(count, boxes))) {
        if (!holds_any(g, count, boxes))
            continue;
        if (!found) {
            found = linklist_new();
            linklist_flags(found, OBJ_FLAG_REF);
        }
        linklist_append(found, g);
    }
    return found;
}

long patcherview_removalwoulddeletegroup(t_object *, long count, t_object **boxes, t_linklist **list)
{
    long doomed = 0;
    for (t_jboxgroup *g : groups_newest_first(patcher_of(count, boxes))) {
        // Counts what the removal would leave without changing anything. A group of three losing
        // two boxes would keep one and is doomed; losing one it keeps two and is not. Each box
        // must be listed once, since a repeat would be subtracted again.
        long kept = static_cast<long>(linklist_getsize(g->g_boxes));
        for (long k = 0; k < count; ++k)
            kept -= holds(g, boxes[k]) ? 1 : 0;
        if (kept >= 2)
            continue;
        ++doomed;
        if (list) {
            // The list is made at the first doomed group, so the caller passes a pointer to null
            // and has a list to free only when the answer is above zero.
            if (!*list) {
                *list = linklist_new();
                linklist_flags(*list, OBJ_FLAG_REF);
            }
            linklist_append(*list, g);
        }
    }
    return doomed;
}

t_atom_long patcherview_removefromgroup_withboxes(t_object *view, long count, t_object **boxes, long *outcount,
                                                  t_atom **outatoms)
{
    if (count <= 0 || !boxes)
        return -1;
    // The members are copied before any box leaves, since the group may not survive the loop
    // below. They are given only when the boxes touch a single group; otherwise the out pointers
    // are left as they came.
    if (outcount && outatoms)
        if (t_jboxgroup *g = single_group(count, boxes))
            members_as_atoms(g, outcount, outatoms);
    // A box is taken out of every group that holds it. The inner loop stops once the group has
    // been freed, because g is no longer valid then.
    for (t_jboxgroup *g : groups_newest_first(patcher_of(count, boxes)))
        for (long k = 0; k < count; ++k)
            if (remove_box(g, boxes[k], view))
                break;
    return 0;
}

t_atom_long patcherview_dissolvegroup_withboxes(t_object *view, long count, t_object **boxes, long index)
{
    t_linklist *list = count > 0 && boxes ? group_list(patcher_of(count, boxes), false) : nullptr;
    auto *g = list && index >= 1 && index <= linklist_getsize(list)
                  ? static_cast<t_jboxgroup *>(linklist_getindex(list, index - 1))
                  : nullptr;
    // The boxes must be the group's whole membership: the same number, and each one held. This
    // keeps an index that has shifted from dissolving a different group.
    if (!g || linklist_getsize(g->g_boxes) != count)
        return -1;
    for (long k = 0; k < count; ++k)
        if (!holds(g, boxes[k]))
            return -1;
    // With three boxes the second removal leaves one member and frees the group, so the loop ends
    // before the third; group_free detaches the box that is left.
    for (long k = 0; k < count; ++k)
        if (remove_box(g, boxes[k], view))
            break;
    return 0;
}

t_atom_long patcherview_restoregroup_withboxes(t_object *view, long count, t_object **boxes, long index, long survived)
{
    t_object *patcher = patcher_of(count, boxes);
    t_linklist *list = patcher ? group_list(patcher, true) : nullptr;
    if (!list || count < 2 || index < 1)
        return -1;
    // Two cases: a group that survived the removal is found again at its index and refilled, while
    // one that went with it is made anew and put back at its old place.
    auto *kept = survived && index <= linklist_getsize(list)
                     ? static_cast<t_jboxgroup *>(linklist_getindex(list, index - 1))
                     : nullptr;
    if (survived && !kept)
        return -1;
    if (!kept) {
        if (jboxgroup_newforpatcherview(view, patcher, count, boxes) != 0)
            return -1;
        auto *made = static_cast<t_jboxgroup *>(linklist_getindex(list, linklist_getsize(list) - 1));
        // The new group was appended last. With three groups left and index 2 it is the fourth, so
        // it is taken out and inserted at position 1, counted from 0, and the renumbering then
        // gives 1 to 4. At or past the end it stays where it is.
        if (index < linklist_getsize(list)) {
            linklist_chuckobject(list, made);
            linklist_insertindex(list, made, index - 1);
        }
        renumber(patcher);
        return 0;
    }
    // The members come back in their former order: the saved form and
    // every search over members go by it.
    for (long k = 0; k < count; ++k)
        if (boxes[k] && !holds(kept, boxes[k]))
            add_member(kept, boxes[k]);
    // Moving each box to the end in turn leaves them in the given order. For a kept group {a, c}
    // and boxes a, b, c, the members go from a, c, b through c, b, a and c, a, b to a, b, c.
    for (long k = 0; k < count; ++k)
        if (boxes[k] && linklist_chuckobject(kept->g_boxes, boxes[k]) == KERNEL_ERR_NONE)
            linklist_append(kept->g_boxes, boxes[k]);
    show_in(kept, view);
    return 0;
}

t_atom_long patcherview_appendtogroup_withboxes(t_object *view, long count, t_object **boxes, long *outcount,
                                                t_atom **outatoms)
{
    // The boxes must touch exactly one group, which takes in the others. With a group {a, b}, the
    // boxes a, c and d add c and d, and those two are what the out pointers get, not the whole
    // membership. When none is new the answer is -1.
    t_jboxgroup *g = count > 0 && boxes ? single_group(count, boxes) : nullptr;
    if (!g)
        return -1;
    std::vector<t_atom> added;
    for (long k = 0; k < count; ++k) {
        if (!boxes[k] || holds(g, boxes[k]))
            continue;
        add_member(g, boxes[k]);
        added.emplace_back();
        atom_setobj(&added.back(), boxes[k]);
    }
    if (added.empty())
        return -1;
    show_in(g, view);
    if (outcount && outatoms) {
        *outatoms = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<long>(added.size() * sizeof(t_atom))));
        // If the array cannot be allocated the count is 0, but the boxes have joined all the same
        // and the result stays 0.
        if (*outatoms)
            std::copy(added.begin(), added.end(), *outatoms);
        *outcount = *outatoms ? static_cast<long>(added.size()) : 0;
    }
    return 0;
}

void jboxgroup_appendtodictionary(t_object *patcher, t_dictionary *d)
{
    if (!patcher || !d)
        return;
    // Written oldest first, the reverse of the search order: restoring appends the groups one by
    // one, so this keeps their order in the list.
    std::vector<t_jboxgroup *> groups = groups_newest_first(patcher);
    write_groups(d, std::vector<t_jboxgroup *>(groups.rbegin(), groups.rend()));
}

void patcherview_appendgroupstodictionary(t_object *, t_dictionary *d, long count, t_object **boxes)
{
    if (!d || count <= 0 || !boxes)
        return;
    std::vector<t_jboxgroup *> inside;
    for (t_jboxgroup *g : groups_newest_first(patcher_of(count, boxes))) {
        // Only groups that lie wholly inside the boxes are written: copying a and b out of a group
        // {a, b, c} leaves the group behind. The holds_any test also excludes a group without
        // members, which would pass as whole.
        bool whole = true;
        for (t_atom_long k = 0; whole && k < linklist_getsize(g->g_boxes); ++k) {
            auto *member = static_cast<t_object *>(linklist_getindex(g->g_boxes, k));
            whole = std::find(boxes, boxes + count, member) != boxes + count;
        }
        if (whole && holds_any(g, count, boxes))
            inside.push_back(g);
    }
    write_groups(d, std::vector<t_jboxgroup *>(inside.rbegin(), inside.rend()));
}

void jboxgroup_restorefromdictionary(t_object *patcher, t_dictionary *d)
{
    if (!patcher || !d || !dictionary_hasentry(d, gensym("boxgroups")))
        return;
    t_object *array = nullptr;
    if (dictionary_getatomarray(d, gensym("boxgroups"), &array) != KERNEL_ERR_NONE || !array) {
        object_error(patcher, "\"boxgroups\" is not an array: no groups read");
        return;
    }
    long count = 0;
    t_atom *entries = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &entries);
    // An unreadable entry is reported by its number, counted from 1, and the remaining ones are
    // still read.
    for (long k = 0; k < count; ++k)
        if (atom_gettype(entries + k) != ATOMTYPE_OBJ || !restore_group(patcher, entries + k))
            object_error(patcher, "\"boxgroups\": group %ld is not readable: left out", k + 1);
}

// Starting again while a log is open empties it and goes on with the same list; logs do not nest.
void jboxgroup_beginlognewgroups(void)
{
    if (s_log)
        linklist_clear(s_log);
    else {
        s_log = linklist_new();
        linklist_flags(s_log, OBJ_FLAG_REF);
    }
}

long jboxgroup_loggedgroupscount(void)
{
    return s_log ? static_cast<long>(linklist_getsize(s_log)) : 0;
}

// Here n counts from 0, unlike the group numbers of the other calls. A logged group that is freed
// leaves the log, so the ones after it move down by one.
t_atom_long jboxgroup_boxes_forloggedgroup(long n, long *count, t_atom **atoms)
{
    if (!s_log || n < 0 || n >= linklist_getsize(s_log))
        return -1;
    return members_as_atoms(static_cast<t_jboxgroup *>(linklist_getindex(s_log, n)), count, atoms);
}

void jboxgroup_endlognewgroups(void)
{
    if (s_log)
        object_free(s_log);
    s_log = nullptr;
}

namespace {

std::vector<t_object *> objects_of(long count, t_atom *atoms)
{
    std::vector<t_object *> boxes;
    for (long k = 0; k < count; ++k)
        if (t_object *box = static_cast<t_object *>(atom_getobj(atoms + k)))
            boxes.push_back(box);
    return boxes;
}

/* One "boxgroup_delete" per doomed group, of its whole membership, so
   that undoing it makes the group of all its members again.  The
   memberships are read first: dissolving one group takes its boxes out of
   every group, which may free a doomed group sharing them. */
t_atom_long delete_groups(t_object *controller, t_linklist *doomed)
{
    const t_atom_long n = linklist_getsize(doomed);
    std::vector<std::vector<t_object *>> memberships;
    for (t_atom_long k = 0; k < n; ++k)
        memberships.push_back(members(static_cast<t_jboxgroup *>(linklist_getindex(doomed, k))));
    // A single deletion needs no wrapper. The loop stops at the first failure instead of
    // returning, so the wrapper that was begun is always ended.
    if (n > 1)
        jpatchercontroller_wrapper_begin(controller, gensym("boxgroup_delete_wrapper"));
    t_atom_long result = 0;
    for (size_t k = 0; k < memberships.size() && result == 0; ++k)
        result = jpatchercontroller_jboxgroup_delete(controller, long(memberships[k].size()), memberships[k].data());
    if (n > 1)
        jpatchercontroller_wrapper_end(controller, 0);
    return result;
}

void repaint_frames(t_object *patcher)
{
    renumber(patcher);
    for (t_jboxgroup *g : groups_newest_first(patcher))
        for (t_atom_long k = 0; s_frames.repaint && k < linklist_getsize(g->g_components); ++k)
            s_frames.repaint(linklist_getindex(g->g_components, k));
}

} // namespace

t_atom_long patcherview_freegroup_withboxes(t_object *view, long count, t_object **boxes)
{
    t_object *patcher = patcher_of(count, boxes);
    t_object *controller = patcher ? jpatcher_get_controller(patcher) : nullptr;
    if (!controller)
        return -1;
    t_linklist *doomed = nullptr;
    t_atom_long result = 0;
    // When the removal would end any group, the doomed groups are deleted by their whole
    // membership, including boxes that were not passed in. Otherwise just the boxes that are in a
    // group are handed to the controller; with none of them grouped there is nothing to do and the
    // result is 0.
    if (patcherview_removalwoulddeletegroup(view, count, boxes, &doomed) > 0) {
        result = delete_groups(controller, doomed);
    } else {
        std::vector<t_object *> grouped;
        for (long k = 0; k < count; ++k)
            if (boxes[k] && jboxgroup_boxisgrouped(boxes[k]))
                grouped.push_back(boxes[k]);
        if (!grouped.empty())
            result = jpatchercontroller_jboxgroup_remove(controller, long(grouped.size()), grouped.data());
    }
    // Some groups in this list may be freed by now. It only refers to them, so freeing the list
    // does not touch them.
    if (doomed)
        object_free(doomed);
    repaint_frames(patcher);
    return result;
}

t_atom_long patcherview_appendtogroup(t_object *view)
{
    long count = 0;
    t_atom *atoms = nullptr;
    t_object *patcher = view ? patcherview_get_patcher(view) : nullptr;
    if (!patcher || object_attr_getvalueof(view, gensym("selectedboxes"), &count, &atoms) != KERNEL_ERR_NONE ||
        count <= 0) {
        sysmem_freeptr(atoms);
        return -1;
    }
    // The boxes are copied out before the attribute's atoms are freed, so the controller works on
    // an array that stays valid for the whole call.
    std::vector<t_object *> boxes = objects_of(count, atoms);
    sysmem_freeptr(atoms);
    return jpatchercontroller_jboxgroup_append(jpatcher_get_controller(patcher), long(boxes.size()), boxes.data());
}

t_atom_long jboxgroup_groupnewobjects(t_object *patcher, t_object *view)
{
    if (!patcher)
        return -1;
    // Joining the group the selection already touches comes first; only when that fails is a new
    // group made.
    if (view && patcherview_appendtogroup(view) == 0)
        return 0;
    long count = 0;
    t_atom *atoms = nullptr;
    t_atom_long result = -1;
    // A new group needs at least two new objects. With fewer nothing is made and the answer stays
    // -1.
    if (jpatcher_getnewobjects(patcher, &count, &atoms) == KERNEL_ERR_NONE && count >= 2) {
        std::vector<t_object *> boxes = objects_of(count, atoms);
        result =
            jpatchercontroller_jboxgroup_create(jpatcher_get_controller(patcher), long(boxes.size()), boxes.data());
    }
    sysmem_freeptr(atoms);
    return result;
}
