/*
 * Pasting a patcher dictionary into a patcher: its styles and parameters
 * first, then every entry of "boxes" becomes a box ("newobject"), every
 * entry of "lines" a patchline, and "boxgroups" groups of the new boxes.
 * While the paste runs the patcher records the ids it had to change, so
 * that the lines find the boxes they were saved with.  Pasting another
 * patcher's contents writes them first, as a copy would.  And the
 * prototypes a patcher's own object defaults make for the boxes pasted.
 * A document that saves one box id with two boxes is named in one error.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "jpatcher_lineindex.h"
#include "jpatcher_messages.h"
#include "jpatcher_styles.h"
#include "paste_reads.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/jboxgroup.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/eventcontext.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/quit_request.h"

using vyl::patcher::as_patcher;

namespace {

t_jpatcher_consumed s_consumed = {nullptr, nullptr};

/* The dictionary under key of d, or null. */
t_dictionary *inner_of(t_dictionary *d, t_symbol *key)
{
    t_object *inner = nullptr;
    if (dictionary_getdictionary(d, key, &inner) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_dictionary *>(inner);
}

/* An entry of "boxes" or "lines" as the paste makes it: the dictionary
   under its "box" or "patchline" key (null when it has none), the entry
   itself where it was parsed whole, or the ends of a cord read in place. */
struct Entry {
    t_dictionary *inner = nullptr;
    t_dictionary *whole = nullptr;
    const t_jpatcher_cord_ends *ends = nullptr;
};

Entry whole_entry(t_dictionary *whole, t_symbol *key)
{
    Entry e;
    e.whole = whole;
    e.inner = inner_of(whole, key);
    return e;
}

/* Calls fn on each dictionary of the array under array_key; with
   `consume` each is freed once fn is done with it, leaving 0 in its
   place. */
template <typename Fn>
void for_each_stored(t_dictionary *d, t_symbol *array_key, t_symbol *key, bool consume, Fn &&fn)
{
    t_object *array = nullptr;
    if (dictionary_getatomarray(d, array_key, &array) != KERNEL_ERR_NONE || !array)
        return;
    long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms);
    // A quit asked for during a long load stops it at the next entry.
    for (long k = 0; k < count && !quit_request_pending(); ++k) {
        if (!atomisdictionary(atoms + k))
            continue;
        auto *entry = static_cast<t_dictionary *>(atom_getobj(atoms + k));
        fn(whole_entry(entry, key));
        if (consume) {
            atom_setlong(atoms + k, 0);
            object_free(entry);
        }
    }
}

/* Calls fn on each entry the reader hands over, freeing what it parsed
   once fn is done; false when the reader found an entry it cannot read. */
template <typename Fn>
bool for_each_parsed(const t_jpatcher_entry_source &source, long lines, t_symbol *key, Fn &&fn)
{
    const long count = source.count(source.context, lines);
    for (long k = 0; k < count && !quit_request_pending(); ++k) {
        t_jpatcher_entry read = {};
        if (source.entry(source.context, lines, k, &read))
            return false;
        // Freed once fn is done, or when it throws (memory running out in
        // the middle of a box).
        const std::unique_ptr<t_dictionary, void (*)(t_dictionary *)> parsed(
            read.made, [](t_dictionary *d) { object_free(d); });
        Entry e;
        if (read.has_ends)
            e.ends = &read.ends;
        else if (!read.made)
            continue;
        else if (read.unwrapped)
            e.inner = read.made;
        else
            e = whole_entry(read.made, key);
        fn(e);
    }
    return true;
}

/* The entries of the array "boxes" or "lines" of a patcher dictionary,
   from the consumed document's reader where it hands them out. */
template <typename Fn>
bool for_each_entry(t_dictionary *d, bool lines, const t_jpatcher_consumed *consumed, Fn &&fn)
{
    t_symbol *const key = lines ? _sym_(patchline) : _sym_(box);
    if (consumed && consumed->entries)
        return for_each_parsed(*consumed->entries, lines, key, fn);
    for_each_stored(d, lines ? _sym_(lines) : _sym_(boxes), key, consumed != nullptr, fn);
    return true;
}

/* How many boxes the document holds, as the reader or the array says. */
long box_count(t_dictionary *d, const t_jpatcher_consumed *consumed)
{
    if (consumed && consumed->entries)
        return consumed->entries->count(consumed->entries->context, 0);
    t_object *array = nullptr;
    if (dictionary_getatomarray(d, _sym_(boxes), &array) != KERNEL_ERR_NONE || !array)
        return 0;
    return static_cast<long>(atomarray_getsize(reinterpret_cast<t_atomarray *>(array)));
}

/* The tables that hold every box are sized once for the boxes coming, so
   that a large document leaves behind none of the smaller arrays they
   would have grown through.  Entries are only what the text says: a
   document of empty ones is not let make tables larger than these (some
   20 MB), past which they grow as boxes come. */
constexpr long k_expected_boxes_most = 1L << 18;

void expect_boxes(t_jpatcher *x, long coming)
{
    if (coming <= 0)
        return;
    const size_t boxes = static_cast<size_t>(x->p_boxes->size() + std::min(coming, k_expected_boxes_most));
    vyl::patcher::boxids_expect(x, boxes);
    vyl::patcher::lineindex_expect(x, boxes);
}

/* The box id at the start of a line's end ("source" or "destination"). */
t_symbol *end_id(t_dictionary *line, const char *end)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (!line || dictionary_getatoms(line, gensym(end), &count, &atoms) != KERNEL_ERR_NONE || count < 1 ||
        atoms[0].a_type != ATOMTYPE_SYM)
        return nullptr;
    return atoms[0].a_w.w_sym;
}

/* Two boxes of one document saved with one id: each later box gets a new
   id and takes the cords saved for it, so the earlier box loses them.  The
   paste notes every box id and then every cord end as it makes them, and
   the reader says so once for each such id, in the order their second
   boxes came.  Nearly every document has none: the ids are only sorted
   once the boxes are made, to find any. */
class DoubledIds {
public:
    /* Only a box under a "box" key counts. */
    void box(t_dictionary *box)
    {
        t_symbol *id = nullptr;
        if (box && dictionary_getsym(box, _sym_(id), &id) == KERNEL_ERR_NONE && id != _sym_(nothing))
            ids_.push_back(id);
    }
    void line(const Entry &entry)
    {
        if (doubled_.empty())
            return;
        t_symbol *source = entry.ends ? entry.ends->source : end_id(entry.inner, "source");
        t_symbol *destination = entry.ends ? entry.ends->destination : end_id(entry.inner, "destination");
        for (size_t k = 0; k < doubled_.size(); ++k)
            cords_[k] += (source == doubled_[k]) + (destination == doubled_[k]);
    }
    void report(t_jpatcher *x)
    {
        for (size_t k = 0; k < doubled_.size(); ++k)
            object_error(&x->p_ob,
                         "box id %s is saved with more than one box: its %ld cord ends go to the last of them",
                         doubled_[k]->s_name, k < cords_.size() ? cords_[k] : 0L);
    }
    /* The ids seen are let go before the lines are made: a large
       document's patcher is at its largest then. */
    void boxes_done()
    {
        const std::vector<t_symbol *> twice = saved_twice();
        std::vector<long> seen(twice.size(), 0);
        for (size_t k = 0; !twice.empty() && k < ids_.size(); ++k) {
            auto at = std::lower_bound(twice.begin(), twice.end(), ids_[k], std::less<t_symbol *>());
            if (at != twice.end() && *at == ids_[k] && ++seen[size_t(at - twice.begin())] == 2)
                doubled_.push_back(ids_[k]);
        }
        cords_.assign(doubled_.size(), 0);
        std::vector<t_symbol *>().swap(ids_);
    }

private:
    /* Each id noted more than once, in address order. */
    std::vector<t_symbol *> saved_twice() const
    {
        std::vector<t_symbol *> sorted = ids_;
        std::sort(sorted.begin(), sorted.end(), std::less<t_symbol *>());
        std::vector<t_symbol *> twice;
        for (size_t k = 1; k < sorted.size(); ++k)
            if (sorted[k] == sorted[k - 1] && (twice.empty() || twice.back() != sorted[k]))
                twice.push_back(sorted[k]);
        return twice;
    }

    std::vector<t_symbol *> ids_;
    std::vector<t_symbol *> doubled_;
    std::vector<long> cords_;
};

void paste_line(t_jpatcher *x, const Entry &entry)
{
    if (entry.ends)
        vyl::patcher::line_from_ends(x, *entry.ends);
    else if (entry.inner)
        vyl::patcher::line_from_dictionary(x, entry.inner);
}

/* The "patcher" entry of a document, else the dictionary itself. */
t_dictionary *patcher_entry(t_dictionary *d)
{
    t_dictionary *inner = inner_of(d, _sym_(patcher));
    return inner ? inner : d;
}

/* What a paste sets for its duration: "#PD" bound to the document and the
   patcher's table of changed ids, when no paste of the patcher is open
   yet.  Both are put back however the paste ends, also when memory runs
   out in the middle of it. */
class PasteScope {
public:
    explicit PasteScope(t_jpatcher *x) : x_(x), opened_(!x->p_renames)
    {
        if (opened_)
            x->p_renames = dictionary_new();
    }
    ~PasteScope()
    {
        if (opened_) {
            object_free(x_->p_renames);
            x_->p_renames = nullptr;
        }
        pound_pd()->s_thing = saved_;
    }
    PasteScope(const PasteScope &) = delete;
    PasteScope &operator=(const PasteScope &) = delete;
    void bind(t_dictionary *d) { pound_pd()->s_thing = reinterpret_cast<t_object *>(d); }

private:
    static t_symbol *pound_pd()
    {
        static t_symbol *const s = gensym("#PD");
        return s;
    }
    t_jpatcher *x_;
    bool opened_;
    t_object *saved_ = pound_pd()->s_thing;
};

} // namespace

t_kernel_err jpatcher_pastefromdictionary(t_object *patcher, t_dictionary *d)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !d)
        return KERNEL_ERR_INVALID_PTR;
    // A collective's patcher is read under a paste context, so code that
    // runs while its boxes are made can tell where they come from.
    std::optional<vyl::EventScope> collective;
    if (x->p_path > 0)
        collective.emplace(EVENTCONTEXT_CLASS_PASTE, EVENTCONTEXT_VARIANT_NONE, 0, patcher);
    PasteScope scope(x);
    d = patcher_entry(d);
    // Taken now: boxes that load documents of their own name theirs.
    const t_jpatcher_consumed consumed = s_consumed;
    const t_jpatcher_consumed *taken = d == consumed.patcher ? &consumed : nullptr;
    scope.bind(d);
    vyl::patcher::add_fallback_appversion(d);
    vyl::patcher::parameters_paste(x, d);
    DoubledIds doubled;
    bool readable = true;
    expect_boxes(x, box_count(d, taken));
    {
        vyl::patcher::PasteStyles styles(x, d);
        vyl::patcher::PasteReads reads(patcher);
        readable = for_each_entry(d, false, taken, [&](const Entry &entry) {
            doubled.box(entry.inner);
            styles.box_made(vyl::patcher::newobject_frombox(x, entry.inner ? entry.inner : entry.whole));
        });
    }
    doubled.boxes_done();
    readable = readable && for_each_entry(d, true, taken, [&](const Entry &entry) {
                   doubled.line(entry);
                   paste_line(x, entry);
               });
    doubled.report(x);
    if (readable)
        jboxgroup_restorefromdictionary(patcher, d);
    return KERNEL_ERR_NONE;
}

t_jpatcher_consumed jpatcher_set_consumed_document(t_jpatcher_consumed consumed)
{
    t_jpatcher_consumed previous = s_consumed;
    s_consumed = consumed;
    return previous;
}

t_kernel_err jpatcher_pastefrompatcher(t_object *patcher, t_object *source)
{
    t_jpatcher *from = as_patcher(source);
    if (!as_patcher(patcher) || !from)
        return KERNEL_ERR_INVALID_PTR;
    std::vector<t_object *> boxes = from->p_boxes->items();
    std::vector<t_object *> lines = from->p_lines->items();
    t_dictionary *d = dictionary_new();
    jpatcher_appendboxestodictionary(source, d, static_cast<long>(boxes.size()), boxes.data());
    jpatcher_appendlinestodictionary(source, d, static_cast<long>(lines.size()), lines.data());
    t_kernel_err err = jpatcher_pastefromdictionary(patcher, d);
    object_free(d);
    return err;
}

namespace vyl::patcher {

/* The prototype the patcher's own object-defaults set makes for a class,
   made on first use and kept in a read-only table of the patcher; null
   without a defaults set of its own. */
t_dictionary *msg_getoverriddenprototype(t_jpatcher *x, t_symbol *classname)
{
    // Asked for every box made.
    static t_symbol *const defaults_key = gensym("defaults");
    static t_symbol *const prototypes_key = gensym("overriddenprototypes");
    t_object *defaults = nullptr;
    if (!classname || object_obex_lookup(x, defaults_key, &defaults) != KERNEL_ERR_NONE || !defaults)
        return nullptr;
    t_object *table = nullptr;
    if (object_obex_lookup(x, prototypes_key, &table) != KERNEL_ERR_NONE || !table) {
        table = reinterpret_cast<t_object *>(hashtab_new(0));
        object_obex_store(x, prototypes_key, table);
    }
    auto *kept = reinterpret_cast<t_hashtab *>(table);
    t_object *prototype = nullptr;
    if (hashtab_lookup(kept, classname, &prototype) == KERNEL_ERR_NONE && prototype)
        return reinterpret_cast<t_dictionary *>(prototype);
    auto *made = static_cast<t_dictionary *>(object_method(defaults, gensym("createoverriddenprototype"), classname));
    if (!made)
        return nullptr;
    dictionary_appendobject_flags(made, gensym("#P"), &x->p_ob, OBJ_FLAG_REF);
    hashtab_store(kept, classname, reinterpret_cast<t_object *>(made));
    return made;
}

} // namespace vyl::patcher
