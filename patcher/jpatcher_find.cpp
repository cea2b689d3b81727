/*
 * Searching a patcher's boxes: "find" over the boxes of the patcher and
 * its subpatchers by class name, text or scripting name; "getneighbors",
 * the boxes nearest below a box; and the refusal to close a patcher while
 * the message debugger holds messages for one of its objects.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "jpatcher_messages.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatcher_error.h"
#include "vyl/internal/jpatcher_kinds.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/messstack.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/translation.h"

namespace {

using namespace vyl::patcher;

// The low three bits choose what is compared and may be combined; the high two change how it is
// compared. 0x20003 searches class name or text, whole strings, ignoring case. With none of the
// low three set, no box matches.
enum {
    FIND_CLASS = 1,
    FIND_TEXT = 2,
    FIND_VARNAME = 4,
    FIND_CASESENSITIVE = 0x10000,
    FIND_WHOLE = 0x20000,
};

// A longer search text is cut to this many bytes, not refused.
constexpr size_t kMaxFindText = 2047;

// Folds byte by byte on its own copy, so the caller's string is untouched. The lambda takes
// unsigned char because std::tolower is undefined for negative values other than EOF.
std::string folded(std::string text, long flags)
{
    if (!(flags & FIND_CASESENSITIVE))
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// State handed to visit_box through its void pointer. The text is already folded according to
// flags; boxes holds the hits lying directly in top, and patchers holds one hit count for each
// deeper patcher. The object pointers are borrowed.
struct Search {
    std::string text;
    long flags;
    t_object *top;
    std::vector<t_object *> boxes;
    std::vector<std::pair<t_object *, t_atom_long>> patchers;
};

// The candidate is folded just as the search text was, so both sides compare alike. "but" matches
// "Button" as a substring, but not with FIND_WHOLE.
bool matches(const Search &s, const char *candidate)
{
    if (!candidate)
        return false;
    std::string compared = folded(candidate, s.flags);
    return (s.flags & FIND_WHOLE) ? compared == s.text : compared.find(s.text) != std::string::npos;
}

std::string box_text(t_object *box)
{
    t_object *field = jbox_get_textfield(box);
    char *text = nullptr;
    long size = 0;
    if (field)
        object_method(field, gensym("gettextptr"), &text, &size);
    // The copy ends at the first zero byte or at the reported size, whichever comes first; a
    // negative size counts as 0.
    return text ? std::string(text, strnlen(text, static_cast<size_t>(std::max(size, 0L)))) : std::string();
}

// The chosen criteria are alternatives: the first that matches settles it, so a box that matches
// by both class and text is still counted once.
bool box_matches(const Search &s, t_object *box)
{
    if ((s.flags & FIND_CLASS) && matches(s, object_classname(jbox_get_object(box))->s_name))
        return true;
    if ((s.flags & FIND_TEXT) && jbox_get_textfield(box) && matches(s, box_text(box).c_str()))
        return true;
    t_symbol *varname = jbox_get_varname(box);
    return (s.flags & FIND_VARNAME) && varname && varname->s_name[0] && matches(s, varname->s_name);
}

long visit_box(void *arg, t_object *box, void *, long, t_object **)
{
    auto &s = *static_cast<Search *>(arg);
    if (!box_matches(s, box))
        return 0;
    t_object *owner = jbox_get_patcher(box);
    // Hits in the searched patcher itself are listed one by one; deeper ones are merely counted
    // under the patcher that owns them.
    if (owner == s.top) {
        s.boxes.push_back(box);
        return 0;
    }
    // One entry per owner, in order of first hit: three hits in patcher A and one in B give (A,
    // 3), (B, 1).
    auto found = std::find_if(s.patchers.begin(), s.patchers.end(), [&](const auto &p) { return p.first == owner; });
    if (found == s.patchers.end())
        s.patchers.emplace_back(owner, 1);
    else
        ++found->second;
    return 0;
}

/* New memory for the caller, grown as the search's arrays are: room for
   four, doubled when full. */
t_atom *new_atoms(size_t count)
{
    // A count of 4 gets room for 4, a count of 5 room for 8. The spare atoms are zeroed, so
    // readers must go by the reported count.
    size_t room = 4;
    while (room < count)
        room *= 2;
    return reinterpret_cast<t_atom *>(sysmem_newptrclear(static_cast<t_ptr_size>(room * sizeof(t_atom))));
}

// Horizontal plus vertical distance from the bottom centre of one box to the top centre of the
// other. From {10, 10, 100, 20} to {40, 50, 60, 20} the points are (60, 30) and (70, 50), giving
// 30. Boxes above are measured too, not ruled out.
double distance(const t_rect &from, const t_rect &to)
{
    double x = from.x + from.width / 2, y = from.y + from.height;
    return std::abs(to.x + to.width / 2 - x) + std::abs(to.y - y);
}

// The list ends at a null or at the empty symbol, and a null list excludes nothing. Symbols are
// unique per string, so comparing pointers is enough.
bool excluded(t_symbol **classes, t_symbol *name)
{
    for (; classes && *classes && *classes != gensym(""); ++classes)
        if (*classes == name)
            return true;
    return false;
}

t_atom_long msg_find(t_jpatcher *x, const char *text, long flags, long *count, t_atom **found, long *pcount,
                     t_atom **patchers)
{
    return jpatcher_find(&x->p_ob, text, flags, count, found, pcount, patchers);
}

t_atom_long msg_getneighbors(t_jpatcher *x, t_object *box, long flags, long maximum, t_symbol **exclude, long *count,
                             t_atom **atoms)
{
    return jpatcher_getneighbors(&x->p_ob, box, flags, maximum, exclude, count, atoms);
}

} // namespace

// Returns -1 for bad arguments, before any output is written, and 0 otherwise, even when nothing
// is found. Both arrays belong to the caller.
long jpatcher_find(t_object *patcher, const char *text, long flags, long *count, t_atom **found, long *pcount,
                   t_atom **patchers)
{
    if (!as_patcher(patcher) || !text || !count || !found || !pcount || !patchers)
        return -1;
    *count = *pcount = 0;
    *found = *patchers = nullptr;
    Search s{folded(std::string(text, strnlen(text, kMaxFindText)), flags), flags, patcher, {}, {}};
    // An empty text would be found in every string, so it yields no results instead.
    if (s.text.empty())
        return 0;
    t_object *result = nullptr;
    jpatcher_iterate(patcher, visit_box, &s,
                     JPATCHER_ITERATE_DESCEND | JPATCHER_ITERATE_OBJECTSONLY | JPATCHER_ITERATE_BOXES, &result);
    // The count is set after the allocation succeeds, so a null array goes with a count of 0.
    if (!s.boxes.empty() && (*found = new_atoms(s.boxes.size()))) {
        for (size_t k = 0; k < s.boxes.size(); ++k)
            atom_setsym(*found + k, jbox_get_id(s.boxes[k]));
        *count = static_cast<long>(s.boxes.size());
    }
    // Two atoms per patcher, its id and its hit count. The reported count is of pairs: two
    // patchers fill four atoms and report 2.
    if (!s.patchers.empty() && (*patchers = new_atoms(2 * s.patchers.size()))) {
        for (size_t k = 0; k < s.patchers.size(); ++k) {
            atom_setsym(*patchers + 2 * k, jpatcher_get_patcherid(s.patchers[k].first));
            atom_setlong(*patchers + 2 * k + 1, s.patchers[k].second);
        }
        *pcount = static_cast<long>(s.patchers.size());
    }
    return 0;
}

long jpatcher_getneighbors(t_object *patcher, t_object *box, long flags, long maximum, t_symbol **exclude, long *count,
                           t_atom **atoms)
{
    t_rect from{};
    if (!as_patcher(patcher) || !box || !count || !atoms || jbox_get_patching_rect(box, &from) != KERNEL_ERR_NONE)
        return -1;
    *count = 0;
    *atoms = nullptr;
    std::vector<std::pair<t_object *, double>> kept;
    for (t_object *other = jpatcher_get_firstobject(patcher); other && maximum > 0;
         other = jbox_get_nextobject(other)) {
        t_object *object = jbox_get_object(other);
        t_rect to{};
        // Bit 0 of flags admits boxes without inlets. The object is checked for null before its
        // class name is asked for.
        if (other == box || !object || ((flags & 1) == 0 && jbox_numinlets(reinterpret_cast<t_jbox *>(other)) < 1) ||
            excluded(exclude, object_classname(object)) || jbox_get_patching_rect(other, &to) != KERNEL_ERR_NONE)
            continue;
        double d = distance(from, to);
        // Keeps the nearest boxes without sorting them. With a maximum of 2 and distances 30, 10,
        // 20, the third box takes the slot of the first, leaving 20, 10. On a tie the box already
        // kept stays.
        if (static_cast<long>(kept.size()) < maximum) {
            kept.emplace_back(other, d);
            continue;
        }
        auto farthest = std::max_element(kept.begin(), kept.end(),
                                         [](const auto &a, const auto &b) { return a.second < b.second; });
        if (farthest->second > d)
            *farthest = {other, d};
    }
    if (kept.empty())
        return 0;
    *atoms = reinterpret_cast<t_atom *>(sysmem_newptrclear(static_cast<t_ptr_size>(kept.size() * sizeof(t_atom))));
    if (!*atoms)
        return -1;
    // These atoms hold the box objects themselves, unlike the ids that jpatcher_find returns.
    for (size_t k = 0; k < kept.size(); ++k)
        atom_setobj(*atoms + k, kept[k].first);
    *count = static_cast<long>(kept.size());
    return 0;
}

// Returns 1 and reports the first object in use, or 0 if closing may go on. The loop covers this
// patcher's own boxes and does not descend into subpatchers.
long jpatcher_forbidclose(t_object *patcher)
{
    if (!as_patcher(patcher) || msg_stack_objectcount() == 0)
        return 0;
    for (t_object *box = jpatcher_get_firstobject(patcher); box; box = jbox_get_nextobject(box)) {
        t_object *object = jbox_get_object(box);
        if (object && msg_stack_contains_object(object)) {
            char text[256];
            snprintf_tr(text, sizeof text, "patcher cannot be closed because objects are in use by debugger");
            jpatcher_error_obtrusive(patcher, object, text, nullptr, nullptr, nullptr);
            return 1;
        }
    }
    return 0;
}

namespace vyl::patcher {

void find_addmessages(t_class *c)
{
    // The arguments are raw C pointers, so ATOMTYPE_CANT keeps these messages from being sent from
    // a patch.
    class_addmethod(c, as_method(msg_find), "find", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_getneighbors), "getneighbors", ATOMTYPE_CANT, 0);
}

} // namespace vyl::patcher
