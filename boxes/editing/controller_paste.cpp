/*
 * The patcher controller's copies of boxes: the copied dictionary (the
 * boxes, the cords between them and the groups wholly among them),
 * copying to the clipboard as patcher JSON (plain or compressed) and
 * pasting from it as JSON or as old-form patcher text,
 * cutting, pasting a patcher dictionary (also at a point) as one edit,
 * and duplicating, which pastes a copy 15 pixels right of and below the
 * boxes.  Every paste ends in the placement of new boxes.  Each clipboard
 * paste lands 15 pixels further than the one before; a copy starts that
 * over, a cut starts it at the cut boxes' own places.
 */
#include <cstring>
#include <string>
#include <vector>

#include "controller_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/post.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jboxgroup.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/binbuf.h"
#include "vyl/dictobj.h"
#include "vyl/preferences.h"

namespace {

using namespace vyl::editing;

/* The offset of a duplicate from its box, and of each paste from the
   one before. */
constexpr double k_duplicate_offset = 15;
constexpr double k_paste_step = 15;

enum {
    PLACE_AUTOCONNECT = 1024,
    PLACE_PASTE = 83,
    PLACE_AT = 23,
    PLACE_DUPLICATE = 19,
    PLACE_PASTEREPLACE = 18,
    PLACE_RECORDNOTHING = 512,
    MODIFIER_SHIFT = 2
};

// The clipboard's kinds of data.
enum : long { CLIP_MESSAGETEXT = 2, CLIP_PATCHER = 4 };

/* The modifier keys held now; none until the application, which knows
   the keyboard, fills it. */
long (*s_modifiers)() = nullptr;

/* The patcher model's clipboard object, made for one message and freed
   after it. */
struct Clipboard {
    t_object *clip = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("clipboard"), 0, nullptr));
    ~Clipboard()
    {
        if (clip)
            object_free(clip);
    }
    bool has(long types) const
    {
        return clip && object_method(clip, gensym("hasdatatype"), reinterpret_cast<void *>(types)) != nullptr;
    }
};

/* The clipboard as a patcher dictionary, or null when it holds none. */
t_dictionary *clipboard_patcher()
{
    Clipboard c;
    t_dictionary *d = nullptr;
    if (c.has(CLIP_PATCHER))
        object_method(c.clip, gensym("todictionary"), &d); // d stays null on failure
    return d;
}

t_dictionary *inner_dictionary(t_dictionary *d, const char *key)
{
    t_object *inner = nullptr;
    if (dictionary_getdictionary(d, gensym(key), &inner) != KERNEL_ERR_NONE || !inner)
        return nullptr;
    return reinterpret_cast<t_dictionary *>(inner);
}

/* The dictionary whose "boxes" a paste of d makes: within its "group",
   if any, the one under "patcher", if any. */
t_dictionary *pasted_patcher(t_dictionary *d)
{
    if (t_dictionary *group = inner_dictionary(d, "group"))
        d = group;
    t_dictionary *patcher = inner_dictionary(d, "patcher");
    return patcher ? patcher : d;
}

long put_on_clipboard(t_jsonwriter *text, long compressed)
{
    Clipboard c;
    if (!c.clip)
        return -1;
    t_handle out = nullptr;
    jsonwriter_getoutput(text, &out);
    void *result = object_method(c.clip, gensym("fromjson"), out ? *out : nullptr,
                                 reinterpret_cast<void *>(static_cast<t_ptr_int>(text->w_used)),
                                 reinterpret_cast<void *>(static_cast<t_ptr_int>(compressed != 0)));
    return static_cast<long>(reinterpret_cast<t_ptr_int>(result));
}

/* Old-form patcher or message text from the clipboard, pasted as patcher
   text; -1 when the clipboard holds none. */
t_atom_long paste_clipboard_text(t_object *controller, long flags)
{
    Clipboard c;
    if (!c.has(CLIP_MESSAGETEXT))
        return -1;
    t_binbuf *b = binbuf_new();
    if (!b)
        return -1;
    long patchertext = 1;
    t_atom_long result = -1;
    if (object_method(c.clip, gensym("tobinbuf"), b, &patchertext) == nullptr)
        result = jpatchercontroller_pastefrombinbuf(controller, b, patchertext, flags);
    object_free(b);
    return result;
}

std::vector<t_object *> boxes_of(t_jpatchercontroller *x, long n, t_atom *boxes)
{
    std::vector<t_object *> found;
    for (long k = 0; boxes && k < n; ++k)
        if (t_object *box = jpatcher_boxfromatom(x->c_patcher, boxes + k))
            found.push_back(box);
    return found;
}

/* The boxes of a copy and the cords wholly among them; no cords at all
   when the patcher could not tell them. */
struct Copied {
    std::vector<t_object *> boxes;
    std::vector<t_object *> cords;
    bool cords_found = false;
};

Copied copied_of(t_jpatchercontroller *x, long n, t_atom *boxes)
{
    Copied c;
    c.boxes = boxes_of(x, n, boxes);
    long nlines = 0;
    t_atom *lines = nullptr;
    if (!c.boxes.empty() &&
        jpatcher_getfullyconnectedlines(x->c_patcher, long(c.boxes.size()), c.boxes.data(), &nlines, &lines) ==
            KERNEL_ERR_NONE) {
        c.cords_found = true;
        for (long k = 0; k < nlines; ++k)
            c.cords.push_back(static_cast<t_object *>(atom_getobj(lines + k)));
    }
    sysmem_freeptr(lines);
    return c;
}

void append_groups(t_jpatchercontroller *x, t_dictionary *d, Copied &c)
{
    if (t_object *view = jpatcher_get_firstview(x->c_patcher))
        patcherview_appendgroupstodictionary(view, d, long(c.boxes.size()), c.boxes.data());
}

} // namespace

long jpatchercontroller_copytodictionary(t_object *controller, long n, t_atom *boxes, t_dictionary **copy)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (copy)
        *copy = nullptr;
    Copied c = x && copy ? copied_of(x, n, boxes) : Copied();
    if (c.boxes.empty())
        return -1;
    t_dictionary *d = dictionary_new();
    if (!d)
        return -1;
    jpatcher_appendboxestodictionary(x->c_patcher, d, long(c.boxes.size()), c.boxes.data());
    if (c.cords_found)
        jpatcher_appendlinestodictionary(x->c_patcher, d, long(c.cords.size()), c.cords.data());
    append_groups(x, d, c);
    *copy = d;
    return 0;
}

/* The copy's text is written as its boxes are: "boxes" first, then the
   copy's other keys, the text the whole copy dictionary writes. */
long jpatchercontroller_copyboxes(t_object *controller, long n, t_atom *boxes, long compressed)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x)
        return -1;
    x->c_pasteoffset[0] = x->c_pasteoffset[1] = k_paste_step;
    Copied c = copied_of(x, n, boxes);
    t_dictionary *others = c.boxes.empty() ? nullptr : dictionary_new();
    if (!others)
        return -1;
    if (c.cords_found)
        jpatcher_appendlinestodictionary(x->c_patcher, others, long(c.cords.size()), c.cords.data());
    append_groups(x, others, c);
    jpatcher_appendappversiontodictionary(others);
    jpatcher_boxstyles_appendtodictionary(x->c_patcher, others);
    jpatcher_appendclassnamespacetodictionary(x->c_patcher, others);
    t_jpatcher_entry_source *entries =
        jpatcher_writtenentries_new(x->c_patcher, long(c.boxes.size()), c.boxes.data(), 0, nullptr);
    // Nothing is made while the copy is written: one save run holds for
    // all its boxes.
    jbox_saverun_begin();
    t_jsonwriter *text = entries ? copy_text(*entries, others) : nullptr;
    jbox_saverun_end();
    jpatcher_writtenentries_free(entries);
    object_free(others);
    const long err = text ? put_on_clipboard(text, compressed) : -1;
    if (text)
        object_free(text);
    return err;
}

t_atom_long jpatchercontroller_cutboxes(t_object *controller, long n, t_atom *boxes)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x)
        return -1;
    jpatchercontroller_begintransaction_command(controller, gensym("cut"));
    long err = jpatchercontroller_copyboxes(controller, n, boxes, 0);
    x->c_pasteoffset[0] = x->c_pasteoffset[1] = 0;
    t_atom_long result = err == 0 ? jpatchercontroller_removeobjects(controller, n, boxes) : err;
    jpatchercontroller_endtransaction(controller);
    return result;
}

t_atom_long jpatchercontroller_pasteflags(t_object *controller, long flags)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x)
        return -1;
    jpatchercontroller_begintransaction_command(controller, gensym("paste"));
    t_atom_long result = -1;
    if (t_dictionary *d = clipboard_patcher()) {
        // The clipboard's dictionary is this paste's alone: each entry is
        // freed once made, and the boxes take the room their entries had.
        const t_jpatcher_consumed previous = jpatcher_set_consumed_document({pasted_patcher(d), nullptr});
        result = jpatchercontroller_pastefromdictionary(controller, d, flags);
        jpatcher_set_consumed_document(previous);
        object_free(d);
    } else {
        result = paste_clipboard_text(controller, flags);
    }
    x->c_pasteoffset[0] += k_paste_step;
    x->c_pasteoffset[1] += k_paste_step;
    jpatchercontroller_endtransaction(controller);
    return result;
}

t_atom_long jpatchercontroller_pastefrombinbuf(t_object *controller, t_binbuf *b, long patchertext, long flags)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || !b)
        return -1;
    jpatchercontroller_begintransaction(controller, "pastefrombinbuf");
    if (!x->c_offsetdisabled)
        jpatcher_setoffset(x->c_patcher, x->c_pasteoffset[0], x->c_pasteoffset[1]);
    jpatcher_beginlognewobjects(x->c_patcher);
    jpatcher_pastefrombinbuf(x->c_patcher, b, patchertext);
    jpatchercontroller_processnewobjects(controller, x->c_view, flags);
    jpatcher_endlognewobjects(x->c_patcher);
    jpatchercontroller_endtransaction(controller);
    if (!x->c_offsetdisabled)
        jpatcher_setoffset(x->c_patcher, 0, 0);
    return 0;
}

t_atom_long jpatchercontroller_paste(t_object *controller)
{
    return jpatchercontroller_pasteflags(controller, PLACE_PASTE);
}

namespace {

/* The patcher's offset is the point for the paste's length: the
   placement moves the boxes' top-left corner onto it. */
template <typename Paste>
t_atom_long paste_at(t_object *controller, double px, double py, Paste paste)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x)
        return -1;
    const t_atom_long disabled = x->c_offsetdisabled;
    jpatcher_setoffset(x->c_patcher, px, py);
    x->c_offsetdisabled = 1;
    t_atom_long result = paste();
    x->c_offsetdisabled = disabled;
    jpatcher_setoffset(x->c_patcher, 0, 0);
    return result;
}

} // namespace

t_atom_long jpatchercontroller_pasteat(t_object *controller, double px, double py)
{
    return paste_at(controller, px, py, [&] { return jpatchercontroller_pasteflags(controller, PLACE_AT); });
}

t_atom_long jpatchercontroller_pastedictobjat(t_object *controller, t_dictionary *d, double px, double py)
{
    paste_at(controller, px, py, [&] { return jpatchercontroller_pastefromdictionary(controller, d, PLACE_AT); });
    return 0;
}

namespace {

/* The boxes' monikers, for records that name the boxes made in their
   place under their ids. */
std::vector<t_atom> box_monikers(t_jpatchercontroller *x, long n, t_atom *boxes)
{
    std::vector<t_atom> monikers;
    for (t_object *box : boxes_of(x, n, boxes)) {
        t_atom moniker;
        if (moniker_atom(x, box, &moniker))
            monikers.push_back(moniker);
    }
    return monikers;
}

/* Undo removes the new boxes, which took the old ones' ids, and makes the
   old ones again with their cords; redo replaces again. */
void record_replace(t_jpatchercontroller *x, long flags, t_dictionary *d, long n, t_atom *boxes)
{
    enum { MODE_KEEP = 4 };
    t_undoable_command *c = x->c_current;
    std::vector<t_atom> done(2);
    atom_setlong(&done[0], flags);
    atom_setobj(&done[1], dictionary_clone(d));
    std::vector<t_atom> monikers = box_monikers(x, n, boxes);
    done.insert(done.end(), monikers.begin(), monikers.end());
    undoable_command_add_invocation(c, c->c_do, MODE_KEEP, new_record(x, gensym("replace"), done), nullptr, nullptr);
    jpatchercontroller_saveboxes(&x->c_ob, c, c->c_undo, flags, n, boxes);
    std::vector<t_atom> removal(1);
    atom_setlong(&removal[0], 0);
    monikers = box_monikers(x, n, boxes);
    removal.insert(removal.end(), monikers.begin(), monikers.end());
    undoable_command_add_invocation(c, c->c_undo, MODE_KEEP, new_record(x, gensym("removeobjects"), removal), nullptr,
                                    nullptr);
}

/* The groups holding any of the boxes are dissolved as edits; their
   members' ids are kept, since the boxes made in the old ones' place
   take their ids. */
std::vector<std::vector<t_symbol *>> dissolve_groups_of(t_jpatchercontroller *x, long n, t_atom *boxes)
{
    std::vector<std::vector<t_symbol *>> groups;
    for (t_object *box : boxes_of(x, n, boxes)) {
        long count = 0;
        t_atom *atoms = nullptr;
        if (jboxgroup_boxes_forbox(box, &count, &atoms) != 0)
            continue;
        std::vector<t_object *> members;
        std::vector<t_symbol *> ids;
        for (long k = 0; k < count; ++k) {
            members.push_back(static_cast<t_object *>(atom_getobj(atoms + k)));
            ids.push_back(jbox_get_id(members.back()));
        }
        sysmem_freeptr(atoms);
        jpatchercontroller_jboxgroup_delete(&x->c_ob, count, members.data());
        groups.push_back(ids);
    }
    return groups;
}

void remake_groups(t_jpatchercontroller *x, const std::vector<std::vector<t_symbol *>> &groups)
{
    for (const std::vector<t_symbol *> &ids : groups) {
        std::vector<t_object *> members;
        for (t_symbol *id : ids)
            if (t_object *box = jpatcher_getboxfromid(x->c_patcher, id))
                members.push_back(box);
        if (members.size() >= 2)
            jpatchercontroller_jboxgroup_create(&x->c_ob, long(members.size()), members.data());
    }
}

} // namespace

namespace vyl::editing {

/* Opens no transaction of its own: its callers do. */
t_atom_long msg_replace(t_jpatchercontroller *x, t_symbol *, long argc, t_atom *argv)
{
    long flags = 0;
    if (argc > 0 && argv && argv->a_type == ATOMTYPE_LONG) {
        flags = static_cast<long>(atom_getlong(argv));
        ++argv;
        --argc;
    }
    if (argc < 1 || !argv || !atomisdictionary(argv))
        return -1;
    auto *d = static_cast<t_dictionary *>(atom_getobj(argv));
    std::vector<std::vector<t_symbol *>> groups;
    if (!replaying(x)) {
        groups = dissolve_groups_of(x, argc - 1, argv + 1);
        if (x->c_current)
            record_replace(x, flags, d, argc - 1, argv + 1);
    }
    jpatcher_beginlognewobjects(x->c_patcher);
    t_atom result;
    atom_setlong(&result, -1);
    object_method_typed(x->c_patcher, gensym("replace"), argc, argv, &result);
    remake_groups(x, groups);
    jpatchercontroller_processnewobjects(&x->c_ob, x->c_view, flags | PLACE_RECORDNOTHING);
    jpatcher_endlognewobjects(x->c_patcher);
    return atom_getlong(&result);
}

} // namespace vyl::editing

t_atom_long jpatchercontroller_replaceboxes(t_object *controller, t_dictionary *d, long n, t_atom *boxes, long flags)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || !d || n < 0 || (n > 0 && !boxes))
        return -1;
    std::vector<t_atom> atoms(2);
    atom_setlong(&atoms[0], flags);
    atom_setobj(&atoms[1], d);
    atoms.insert(atoms.end(), boxes, boxes + n);
    return msg_replace(x, gensym("replace"), static_cast<long>(atoms.size()), atoms.data());
}

t_atom_long jpatchercontroller_pastereplace(t_object *controller, long n, t_atom *boxes)
{
    if (!as_controller(controller))
        return -1;
    jpatchercontroller_begintransaction_command(controller, gensym("pastereplace"));
    t_atom_long result = -1;
    if (t_dictionary *d = clipboard_patcher()) {
        result = jpatchercontroller_replaceboxes(controller, d, n, boxes, PLACE_PASTEREPLACE);
        object_free(d);
    }
    jpatchercontroller_endtransaction(controller);
    return result;
}

t_atom_long jpatchercontroller_pastedictionaryat(t_object *controller, t_symbol *name, long, double px, double py)
{
    t_dictionary *d = name ? dictobj_findregistered_retain(name) : nullptr;
    if (!d) {
        bug("no dict for %s", name ? name->s_name : "");
        return -1;
    }
    jpatchercontroller_pastedictobjat(controller, d, px, py);
    dictobj_release(d);
    return 0;
}

void jpatchercontroller_set_modifiers_hook(long (*modifiers)())
{
    s_modifiers = modifiers;
}

t_atom_long jpatchercontroller_pastefromdictionary(t_object *controller, t_dictionary *d, long flags)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || !d)
        return -1;
    jpatchercontroller_begintransaction(controller, "pastefromdictionary");
    if (!x->c_offsetdisabled)
        jpatcher_setoffset(x->c_patcher, x->c_pasteoffset[0], x->c_pasteoffset[1]);
    if (flags & PLACE_AUTOCONNECT)
        jpatchercontroller_saveselections(controller);
    t_dictionary *group = inner_dictionary(d, "group");
    if (group)
        d = group;
    jpatcher_beginlognewobjects(x->c_patcher);
    jboxgroup_beginlognewgroups();
    t_atom_long result = jpatcher_pastefromdictionary(x->c_patcher, d);
    jpatchercontroller_processnewobjects(controller, x->c_view, flags);
    jpatchercontroller_processnewgroups(controller);
    jboxgroup_endlognewgroups();
    if (group)
        jboxgroup_groupnewobjects(x->c_patcher, x->c_view);
    jpatcher_endlognewobjects(x->c_patcher);
    jpatchercontroller_endtransaction(controller);
    jpatchercontroller_freesavedselections(controller);
    if (!x->c_offsetdisabled)
        jpatcher_setoffset(x->c_patcher, 0, 0);
    return result;
}

t_atom_long jpatchercontroller_processnewgroups(t_object *controller)
{
    const long n = jboxgroup_loggedgroupscount();
    if (!as_controller(controller) || n <= 0)
        return 0;
    jpatchercontroller_begintransaction_localized(controller, gensym("boxgroup_create_wrapper"));
    for (long k = 0; k < n; ++k) {
        long count = 0;
        t_atom *atoms = nullptr;
        if (jboxgroup_boxes_forloggedgroup(k, &count, &atoms) != 0)
            continue;
        std::vector<t_object *> boxes;
        for (long j = 0; j < count; ++j)
            boxes.push_back(static_cast<t_object *>(atom_getobj(atoms + j)));
        sysmem_freeptr(atoms);
        jpatchercontroller_jboxgroup_newcreateinvocations(controller, count, boxes.data());
    }
    jpatchercontroller_endtransaction(controller);
    return 0;
}

/* The copy is pasted as it is written: the boxes and cords are handed to
   the paste as its entries, each box written shortly before its copy is
   made, beside a dictionary of the copy's other keys. */
t_atom_long jpatchercontroller_duplicateboxes(t_object *controller, long n, t_atom *boxes)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x)
        return -1;
    jpatchercontroller_begintransaction_command(controller, gensym("dup"));
    Copied c = copied_of(x, n, boxes);
    t_dictionary *copy = c.boxes.empty() ? nullptr : dictionary_new();
    if (!copy) {
        jpatchercontroller_endtransaction(controller);
        return -1;
    }
    append_groups(x, copy, c);
    t_jpatcher_entry_source *entries = jpatcher_writtenentries_new(
        x->c_patcher, long(c.boxes.size()), c.boxes.data(), long(c.cords.size()), c.cords.data());
    const t_atom_long disabled = x->c_offsetdisabled;
    x->c_offsetdisabled = 1;
    if (!disabled)
        jpatcher_setoffset(x->c_patcher, k_duplicate_offset, k_duplicate_offset);
    // With patching mechanics, Shift connects the copy of one box to it.
    long flags = PLACE_DUPLICATE;
    if (n == 1 && preferences_getchar("patchingmechanics") && s_modifiers && (s_modifiers() & MODIFIER_SHIFT))
        flags |= PLACE_AUTOCONNECT;
    jpatcher_appendappversiontodictionary(copy);
    const t_jpatcher_consumed previous = jpatcher_set_consumed_document({copy, entries});
    t_atom_long result = jpatchercontroller_pastefromdictionary(controller, copy, flags);
    jpatcher_set_consumed_document(previous);
    jpatcher_writtenentries_free(entries);
    jpatcher_setoffset(x->c_patcher, 0, 0);
    x->c_offsetdisabled = disabled;
    object_free(copy);
    jpatchercontroller_endtransaction(controller);
    return result;
}
