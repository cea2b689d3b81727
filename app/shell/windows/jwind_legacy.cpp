/*
 * The old window messages of patcher scripting ("window flags nogrow",
 * "window size ...", "window exec"): each "jw_" word waits until
 * "jw_exec" applies them all with one rebuild of the native window; the
 * queries ("window getsize", ...), answered out of the "thispatcher"
 * object that forwarded them; and the old description of a window that
 * "savewindow" writes.
 */
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "jwind_record.h"

#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/attr_geometry.h"
#include "vyl/binbuf.h"
#include "vyl/class.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/outlet.h"
#include "vyl/symbol.h"
#include "vyl/internal/appshell_hooks.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

namespace vyl::windows {
namespace {

// Turns scripting words into window changes in two phases: most handlers only record a word or a
// rectangle in the object's record, and jw_exec replays what was recorded. The two constrain
// handlers are the exception and reach the native window at once. Queries read attributes back as
// words and send them out of an outlet, while savewindow writes lines of the same words into a
// binbuf. The symbols of legacy_words() are shared throughout, so words are compared as pointers.
void pend(t_jwind *x, t_symbol *word)
{
    // A word past JWIND_MAXPENDING is dropped silently, which keeps the array in bounds; room
    // comes back when jw_exec resets the count.
    if (x->npending < JWIND_MAXPENDING)
        x->pending[x->npending++] = word;
}

void jw_flags(t_jwind *x, t_object *, long argc, t_atom *argv)
{
    // Stops at the first atom that is not a symbol, so "grow 1 close" records "grow" alone. Words
    // are not checked here; one that apply() does not know has no effect.
    for (long k = 0; k < argc && atom_gettype(argv + k) == ATOMTYPE_SYM; ++k)
        pend(x, atom_getsym(argv + k));
}

void jw_title(t_jwind *x, t_object *, long, t_atom *)
{
    pend(x, legacy_words().title);
}

void jw_notitle(t_jwind *x, t_object *, long, t_atom *)
{
    pend(x, legacy_words().notitle);
}

void jw_menu(t_jwind *x, t_object *, long, t_atom *)
{
    pend(x, legacy_words().menu);
}

void jw_nomenu(t_jwind *x, t_object *, long, t_atom *)
{
    pend(x, legacy_words().nomenu);
}

// Records a maximise or restore, not the word "zoom", which sets "haszoom". Without an argument,
// or with 0, it restores.
void jw_zoom(t_jwind *x, t_object *, long argc, t_atom *argv)
{
    pend(x, argc > 0 && atom_getlong(argv) ? legacy_words().maximize : legacy_words().restore);
}

/* Corners in, position and size kept; a corner before the other gives no
   negative size. */
void pend_rect(t_jwind *x, long argc, t_atom *argv, char kind)
{
    if (argc != 4)
        return;
    const t_atom_long x1 = atom_getlong(argv), y1 = atom_getlong(argv + 1);
    // Corners 100 100 500 400 give width 400 and height 300; corners 500 100 100 400 give width 0,
    // since 100 - 500 is negative.
    const t_atom_long width = std::max<t_atom_long>(0, atom_getlong(argv + 2) - x1);
    const t_atom_long height = std::max<t_atom_long>(0, atom_getlong(argv + 3) - y1);
    atom_setlong(x->pendingrect, x1);
    atom_setlong(x->pendingrect + 1, y1);
    atom_setlong(x->pendingrect + 2, width);
    atom_setlong(x->pendingrect + 3, height);
    // Both kinds share one slot, so of a "size" and a "windowrect" before the same exec only the
    // later counts.
    x->pendingkind = kind;
}

void jw_size(t_jwind *x, t_object *, long argc, t_atom *argv)
{
    pend_rect(x, argc, argv, 1);
}

void jw_windowrect(t_jwind *x, t_object *, long argc, t_atom *argv)
{
    pend_rect(x, argc, argv, 2);
}

/* The four limits of "constrain": 50, 50, 32768, 32768 where missing,
   each within 5 ... 32768. */
Limits limits_from(long argc, t_atom *argv)
{
    int values[4] = {50, 50, 32768, 32768};
    // Clamping before the cast keeps huge values from wrapping in int. The arguments 3 200 give 5,
    // 200, 32768, 32768.
    for (long k = 0; k < 4 && k < argc; ++k)
        values[k] = static_cast<int>(std::clamp<t_atom_long>(atom_getlong(argv + k), 5, 32768));
    return {values[0], values[1], values[2], values[3]};
}

void jw_constrain(t_jwind *x, t_object *, long argc, t_atom *argv)
{
    if (!x->component)
        return;
    // Zeros mark that no content limits are in force, so savewindow writes "constrain" with the
    // window's own limits.
    std::fill(std::begin(x->contentlimits), std::end(x->contentlimits), 0);
    x->component->setLimits(limits_from(argc, argv));
}

/* The content's limits, kept as given; the window's take in its frame. */
void jw_constraincontent(t_jwind *x, t_object *, long argc, t_atom *argv)
{
    if (!x->component)
        return;
    Limits limits = limits_from(argc, argv);
    // Stored before the frame is added, so a saved line read back does not count the frame twice.
    // Values from limits_from are at least 5, so given limits are never mistaken for the all-zero
    // mark.
    x->contentlimits[0] = limits.min_width;
    x->contentlimits[1] = limits.min_height;
    x->contentlimits[2] = limits.max_width;
    x->contentlimits[3] = limits.max_height;
    const Frame frame = x->component->frame();
    // With a frame of 8 left, 8 right, 30 top and 8 bottom, a content minimum of 200 by 100
    // becomes a window minimum of 216 by 138.
    limits.min_width += frame.left + frame.right;
    limits.max_width += frame.left + frame.right;
    limits.min_height += frame.top + frame.bottom;
    limits.max_height += frame.top + frame.bottom;
    x->component->setLimits(limits);
}

void set_char(t_jwind *x, const char *name, bool on)
{
    object_attr_setchar(x, gensym(name), on ? 1 : 0);
}

void apply(t_jwind *x, t_symbol *word)
{
    const LegacyWords &w = legacy_words();
    const struct {
        t_symbol *off, *on;
        const char *attribute;
    } pairs[] = {
        {w.nofloat, w.floating, "floating"}, {w.notitle, w.title, "hastitlebar"},       {w.nozoom, w.zoom, "haszoom"},
        {w.noclose, w.close, "hasclose"},    {w.nominimize, w.minimize, "hasminimize"}, {w.nohud, w.hud, "ishud"},
        {w.nomenu, w.menu, "hasmenu"},
    };
    for (const auto &pair : pairs)
        if (word == pair.off || word == pair.on) {
            set_char(x, pair.attribute, word == pair.on);
            return;
        }
    if (word == w.nogrow || word == w.grow) {
        for (const char *name : {"hasgrow", "hashorizscroll", "hasvertscroll"})
            set_char(x, name, word == w.grow);
    } else if ((word == w.maximize || word == w.restore) && x->component) {
        x->component->setMaximised(word == w.maximize);
    }
}

void jw_exec(t_jwind *x, t_object *, long, t_atom *)
{
    // The rectangle goes to the owner's attribute, not to the window, and before the recorded
    // words, whatever order the script used.
    if (x->pendingkind && x->assoc)
        object_attr_setvalueof(x->assoc, x->pendingkind == 1 ? _sym_(rect) : _sym_(windowrect), 4, x->pendingrect);
    // Cleared even without an owner, so a rectangle that could not be applied does not surface at
    // a later exec.
    x->pendingkind = 0;
    // Held until the loop is over, so that setting several attributes in a row does not rebuild
    // the native window for each.
    if (x->component)
        x->component->setRecreateDisabled(true);
    // Replayed in the order recorded, so with "grow" and then "nogrow" the last word wins.
    // Attributes are set even without a native window.
    for (long k = 0; k < x->npending; ++k)
        apply(x, x->pending[k]);
    if (x->component)
        x->component->setRecreateDisabled(false);
    x->npending = 0;
}

/* ---- The words of the answers and of "savewindow" ---- */

t_atom word_of(t_jwind *x, const char *attribute, t_symbol *on, t_symbol *off)
{
    t_atom a;
    // The on word comes before the off word here, the reverse of the table in apply().
    atom_setsym(&a, object_attr_getchar(x, gensym(attribute)) ? on : off);
    return a;
}

t_atom number(double v)
{
    t_atom a;
    atom_setlong(&a, static_cast<t_atom_long>(v));
    return a;
}

t_atom word(t_symbol *s)
{
    t_atom a;
    atom_setsym(&a, s);
    return a;
}

/* "what x1 y1 x2 y2": the far corner is the truncated position plus the
   truncated size, as the old scripts expect. */
std::vector<t_atom> corners(t_symbol *what, const t_rect &r)
{
    // With x 10.6 and width 100.6 the far corner is 10 + 100 = 110, where truncating the sum 111.2
    // would give 111.
    const auto x = static_cast<t_atom_long>(r.x), y = static_cast<t_atom_long>(r.y);
    return {word(what), number(x), number(y), number(x + static_cast<t_atom_long>(r.width)),
            number(y + static_cast<t_atom_long>(r.height))};
}

t_atom title_word(t_jwind *x)
{
    return word_of(x, "hastitlebar", legacy_words().title, legacy_words().notitle);
}

/* ---- The queries ---- */

/* "window what ..." out of the "thispatcher" object serving this thread;
   outside a forwarded message the answer goes nowhere. */
void answer(const std::vector<t_atom> &words)
{
    void *outlet = g_appshell_hooks.thispatcher_outlet ? g_appshell_hooks.thispatcher_outlet() : nullptr;
    if (outlet)
        outlet_anything(static_cast<t_outlet *>(outlet), legacy_words().window, static_cast<short>(words.size()),
                        const_cast<t_atom *>(words.data()));
}

void jw_gettitle(t_jwind *x, t_object *, long, t_atom *)
{
    if (x->component)
        answer({title_word(x)});
}

void jw_getflags(t_jwind *x, t_object *, long, t_atom *)
{
    if (!x->component)
        return;
    const LegacyWords &w = legacy_words();
    answer({word(_sym_(flags)), word_of(x, "hasgrow", w.grow, w.nogrow), word_of(x, "hasclose", w.close, w.noclose),
            word_of(x, "haszoom", w.zoom, w.nozoom), word_of(x, "floating", w.floating, w.nofloat),
            word_of(x, "hasminimize", w.minimize, w.nominimize)});
}

/* The owner's content area; a window that lost its owner answers with the
   default rectangle of the patcher that asked. */
void jw_getsize(t_jwind *x, t_object *patcher, long, t_atom *)
{
    t_rect r = {};
    const t_kernel_err err =
        x->assoc ? object_attr_get_rect(x->assoc, _sym_(rect), &r) : object_attr_get_rect(patcher, _sym_(defrect), &r);
    // A failed read gives no answer at all rather than a rectangle of zeros.
    if (err == KERNEL_ERR_NONE)
        answer(corners(_sym_(size), r));
}

/* The owner's rectangle of that name, zeros without an owner. */
void answer_owner_rect(t_jwind *x, t_symbol *name)
{
    t_rect r = {};
    // Without an owner the read is skipped and the zeros in r are sent; when an owner's read
    // fails, nothing is sent. The attribute's name doubles as the first word of the answer.
    if (!x->assoc || object_attr_get_rect(x->assoc, name, &r) == KERNEL_ERR_NONE)
        answer(corners(name, r));
}

void jw_getwindowrect(t_jwind *x, t_object *, long, t_atom *)
{
    answer_owner_rect(x, _sym_(windowrect));
}

void jw_getvisiblecanvasrect(t_jwind *x, t_object *, long, t_atom *)
{
    answer_owner_rect(x, _sym_(visiblecanvasrect));
}

/* ---- "savewindow" ---- */

/* One line "prefix window what ...". */
void line(t_binbuf *b, t_symbol *prefix, const std::vector<t_atom> &words)
{
    std::vector<t_atom> atoms(2);
    atom_setsym(&atoms[0], prefix);
    atom_setsym(&atoms[1], legacy_words().window);
    atoms.insert(atoms.end(), words.begin(), words.end());
    binbuf_insert(b, nullptr, static_cast<long>(atoms.size()), atoms.data());
}

void savewindow(t_jwind *x, t_binbuf *b, t_symbol *prefix)
{
    if (!x->component || !b)
        return;
    const LegacyWords &w = legacy_words();
    line(b, prefix,
         {word(gensym("flags")), word_of(x, "hasgrow", w.grow, w.nogrow), word_of(x, "hasclose", w.close, w.noclose),
          word_of(x, "haszoom", w.zoom, w.nozoom), word_of(x, "floating", w.floating, w.nofloat),
          word_of(x, "hasmenu", w.menu, w.nomenu), word_of(x, "hasminimize", w.minimize, w.nominimize)});
    const int *c = x->contentlimits;
    // Content limits win when given, because the window's limits already include the frame.
    if (c[0] || c[1] || c[2] || c[3]) {
        line(b, prefix, {word(gensym("constraincontent")), number(c[0]), number(c[1]), number(c[2]), number(c[3])});
    } else {
        const Limits l = x->component->limits();
        line(b, prefix,
             {word(gensym("constrain")), number(l.min_width), number(l.min_height), number(l.max_width),
              number(l.max_height)});
    }
    t_rect r = {};
    // Falls back to the window's own rectangle when the owner is gone or its read fails, so that a
    // size line is still written.
    if (!x->assoc || object_attr_get_rect(x->assoc, _sym_(rect), &r) != KERNEL_ERR_NONE)
        jwind_getrect(x, &r);
    line(b, prefix, corners(_sym_(size), r));
    line(b, prefix, {title_word(x)});
    // Must stay last: replayed without it, the flags, size and title would only be recorded and
    // not applied.
    line(b, prefix, {word(gensym("exec"))});
}

} // namespace

const LegacyWords &legacy_words()
{
    // Made on the first call; a local static is initialised once even with several threads.
    // Initialisers match members by position and the order is irregular: "minimize", "menu" and
    // "hud" come before their negatives, the other pairs after them. A new word must take the same
    // place in the struct.
    static const LegacyWords words = {
        gensym("nogrow"),   gensym("grow"),       gensym("nofloat"), gensym("float"),   gensym("notitle"),
        gensym("title"),    gensym("nozoom"),     gensym("zoom"),    gensym("noclose"), gensym("close"),
        gensym("minimize"), gensym("nominimize"), gensym("menu"),    gensym("nomenu"),  gensym("window"),
        gensym("maximize"), gensym("restore"),    gensym("hud"),     gensym("nohud"),
    };
    return words;
}

void add_legacy_messages(t_class *c)
{
    // The "window" message builds these names by putting "jw_" before the script's word, so a
    // rename here cuts that word off. The handlers share one parameter form: object, patcher,
    // count, atoms.
    const struct {
        method fn;
        const char *name;
    } words[] = {
        {as_method(jw_flags), "jw_flags"},         {as_method(jw_title), "jw_title"},
        {as_method(jw_notitle), "jw_notitle"},     {as_method(jw_menu), "jw_menu"},
        {as_method(jw_nomenu), "jw_nomenu"},       {as_method(jw_zoom), "jw_zoom"},
        {as_method(jw_size), "jw_size"},           {as_method(jw_windowrect), "jw_windowrect"},
        {as_method(jw_constrain), "jw_constrain"}, {as_method(jw_constraincontent), "jw_constraincontent"},
        {as_method(jw_exec), "jw_exec"},           {as_method(jw_gettitle), "jw_gettitle"},
        {as_method(jw_getsize), "jw_getsize"},     {as_method(jw_getwindowrect), "jw_getwindowrect"},
        {as_method(jw_getflags), "jw_getflags"},   {as_method(jw_getvisiblecanvasrect), "jw_getvisiblecanvasrect"},
    };
    for (const auto &word : words)
        class_addmethod(c, word.fn, word.name, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(savewindow), "savewindow", ATOMTYPE_CANT, 0);
}

} // namespace vyl::windows
