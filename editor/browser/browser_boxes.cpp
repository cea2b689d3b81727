/*
 * The browser pane's own boxes: "browserlabel", a label that shows a plain
 * text ("set") or a little markup ("text", "prepend2": <b>, <br/>, and the
 * entities &amp; &lt; &gt;), a 12-pixel mark ("int": empty or filled), or
 * a rule filled with its colour when it was never given a text; and "browsersearch", the one-line
 * search field, whose edits its clients hear as "searchtext" (a "set"
 * from code is not announced).
 */
#include <cstddef>
#include <string>
#include <vector>

#include "browser_boxes.h"
#include "vyl/atom.h"
#include "vyl/attr_geometry.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/internal/patcherbrowser.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_font.h"
#include "vyl/jgraphics_view.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace {

// Draws two small box types and offers outside code typed access to them. Label messages change
// the markup or the mark and ask for a redraw; painting then splits the markup into runs and lays
// them out line by line. Edits to the search field go through browsersearch_edited, which stores
// the text and tells the box's clients. The class pointers are set once by browserboxes_initclass,
// which must run before a box is created. The accessors check the class name before they cast, and
// give a neutral answer for other boxes.
struct t_browserlabel {
    t_jbox box;
    // Held by pointer because object_alloc runs no C++ constructors; label_new creates the string
    // and label_free deletes it.
    std::string *markup;
    t_atom_long mark; // -1: no mark; 0 empty; 1 filled
    char hastext;     // given a text once: a text box, never the rule
    t_jrgba textcolor;
};

struct t_browsersearch {
    t_jbox box;
    // Never null once created, so painting and notifying use it without a check.
    t_symbol *text;
};

t_class *s_label = nullptr;
t_class *s_search = nullptr;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

bool starts(const std::string &s, size_t at, const char *word)
{
    // The position must not exceed the string's length, or compare throws. A remainder shorter
    // than the word simply does not match.
    return s.compare(at, std::char_traits<char>::length(word), word) == 0;
}

/* ---- The label ---- */

void label_set(t_browserlabel *x, t_symbol *s)
{
    x->hastext = 1;
    // A plain text: markup characters stand for themselves.
    std::string escaped;
    // Escaped so that browserlabel_runs turns it back into the same characters: a<b is kept as
    // a&lt;b and shown as a<b. Null gives an empty text.
    for (char c : std::string(s ? s->s_name : ""))
        escaped += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    *x->markup = escaped;
    jbox_redraw(&x->box);
}

void label_text(t_browserlabel *x, t_symbol *s)
{
    // Set even for an empty or null text, so such a label paints nothing instead of the rule.
    x->hastext = 1;
    *x->markup = s ? s->s_name : "";
    jbox_redraw(&x->box);
}

void label_prepend2(t_browserlabel *x, t_symbol *s)
{
    // The new part goes in front as markup. An unclosed bold tag in it therefore carries on into
    // the text already there.
    x->hastext = 1;
    *x->markup = std::string(s ? s->s_name : "") + *x->markup;
    jbox_redraw(&x->box);
}

void label_int(t_browserlabel *x, t_atom_long n)
{
    // Any non-zero number fills the mark. Once set, the mark hides the text for good, as no
    // message brings back -1.
    x->mark = n ? 1 : 0;
    jbox_redraw(&x->box);
}

/* Any size: the rule is one pixel high. */
long label_oksize(t_browserlabel *, t_jbox *, t_rect *, t_symbol *)
{
    return 0;
}

void paint_mark(t_jgraphics *g, const t_jrgba &ink, bool filled)
{
    jgraphics_set_source_jrgba(g, &ink);
    // The half-pixel start centres a one-pixel outline on pixels, so it spans 0 to 12.
    jgraphics_ellipse(g, 0.5, 0.5, 11, 11);
    if (filled)
        jgraphics_fill(g);
    else
        jgraphics_stroke(g);
}

void label_paint(t_browserlabel *x, t_object *view)
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    t_rect r;
    if (!g || jbox_get_rect_for_view(&x->box.b_ob, view, &r) != KERNEL_ERR_NONE)
        return;
    // The mark wins over text, and text over the rule.
    if (x->mark >= 0) {
        paint_mark(g, x->textcolor, x->mark == 1);
        return;
    }
    jgraphics_set_source_jrgba(g, &x->textcolor);
    if (!x->hastext) { // the rule
        jgraphics_rectangle(g, 0, 0, r.width, r.height);
        jgraphics_fill(g);
        return;
    }
    // The position is a baseline, not a top edge: lines sit at 13, 28, 43 and so on. Nothing
    // wraps, so only a <br/> starts a new line.
    double y = 13;
    double left = 0;
    for (const BrowserTextRun &run : browserlabel_runs(*x->markup)) {
        if (run.newline) {
            y += 15;
            left = 0;
            continue;
        }
        jgraphics_select_font_face(g, "Arial", JGRAPHICS_FONT_SLANT_NORMAL,
                                   run.bold ? JGRAPHICS_FONT_WEIGHT_BOLD : JGRAPHICS_FONT_WEIGHT_NORMAL);
        jgraphics_set_font_size(g, 11);
        double width = 0, height = 0;
        // Measured with the face and size just set, because bold and normal text differ in width;
        // the next run starts where this one ends.
        jgraphics_text_measure(g, run.text.c_str(), &width, &height);
        jgraphics_move_to(g, left, y);
        jgraphics_show_text(g, run.text.c_str());
        left += width;
    }
}

void *label_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<t_browserlabel *>(object_alloc(s_label));
    if (!x)
        return nullptr;
    // All fields are set before jbox_new, since object_free on its failure path leads to
    // label_free, which needs a valid markup pointer.
    x->markup = new std::string;
    x->mark = -1;
    x->textcolor = {0, 0, 0, 1};
    if (jbox_new(&x->box, BOXFLAG_NOBORDER | BOXFLAG_IGNORECLICK, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // Announced as ready last, when the fields already hold values that can be painted.
    jbox_ready(&x->box);
    return x;
}

void label_free(t_browserlabel *x)
{
    delete x->markup;
    jbox_free(&x->box);
}

/* ---- The search field ---- */

void search_set(t_browsersearch *x, t_symbol *s)
{
    // Null becomes the empty symbol, which keeps the pointer usable in search_paint.
    x->text = s ? s : sym("");
    jbox_redraw(&x->box);
}

void search_paint(t_browsersearch *x, t_object *view)
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    t_rect r;
    if (!g || jbox_get_rect_for_view(&x->box.b_ob, view, &r) != KERNEL_ERR_NONE)
        return;
    const t_jrgba field = {1, 1, 1, 1}, ink = {0.1, 0.1, 0.1, 1};
    jgraphics_set_source_jrgba(g, &field);
    jgraphics_rectangle(g, 0, 0, r.width, r.height);
    jgraphics_fill(g);
    jgraphics_set_source_jrgba(g, &ink);
    jgraphics_select_font_face(g, "Arial", JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_NORMAL);
    jgraphics_set_font_size(g, 12);
    jgraphics_move_to(g, 4, 15);
    jgraphics_show_text(g, x->text->s_name);
}

void *search_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<t_browsersearch *>(object_alloc(s_search));
    if (!x)
        return nullptr;
    // Given a value before jbox_new, so the field can be painted from the start.
    x->text = sym("");
    if (jbox_new(&x->box, BOXFLAG_NOBORDER, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->box);
    return x;
}

void search_free(t_browsersearch *x)
{
    jbox_free(&x->box);
}

// Shared set-up for both classes. Each constructor takes a symbol, a count and atoms, matching
// label_new and search_new.
t_class *box_class(const char *name, method make, method release, size_t size)
{
    t_class *c = class_new(name, make, release, long(size), nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, BOXFLAG_NOBORDER);
    return c;
}

} // namespace

// One pass from left to right that never looks at its own output, so &amp;lt; gives the text &lt;
// and not <. As an example, a<b>b</b><br/>c gives a plain, b bold, a line break and c plain.
// Unknown tags and entities stay as ordinary text.
std::vector<BrowserTextRun> browserlabel_runs(const std::string &markup)
{
    std::vector<BrowserTextRun> runs;
    bool bold = false;
    std::string text;
    // Ends the current run with the bold state it was collected under, so it must be called before
    // that state changes. Empty runs are left out.
    auto flush = [&] {
        if (!text.empty())
            runs.push_back({text, bold, false});
        text.clear();
    };
    for (size_t i = 0; i < markup.size();) {
        if (starts(markup, i, "<b>") || starts(markup, i, "</b>")) {
            flush();
            // The character after < is b for the opening tag and / for the closing one. The new
            // state then gives the tag's length, 3 or 4.
            bold = markup[i + 1] == 'b';
            i += bold ? 3 : 4;
        } else if (starts(markup, i, "<br/>") || starts(markup, i, "<br />")) {
            flush();
            // A break is a run of its own with no text, so two in a row leave a blank line.
            runs.push_back({"", bold, true});
            i += starts(markup, i, "<br/>") ? 5 : 6;
        } else if (starts(markup, i, "&amp;")) {
            text += '&';
            i += 5;
        } else if (starts(markup, i, "&lt;")) {
            text += '<';
            i += 4;
        } else if (starts(markup, i, "&gt;")) {
            text += '>';
            i += 4;
        } else {
            text += markup[i++];
        }
    }
    flush();
    return runs;
}

std::string browserlabel_markup(t_object *box)
{
    if (!box || object_classname(box) != sym("browserlabel"))
        return {};
    return *reinterpret_cast<t_browserlabel *>(box)->markup;
}

t_atom_long browserlabel_mark(t_object *box)
{
    // -1 means both a label without a mark and a box that is no label.
    return box && object_classname(box) == sym("browserlabel") ? reinterpret_cast<t_browserlabel *>(box)->mark : -1;
}

t_symbol *browsersearch_text(t_object *box)
{
    return box && object_classname(box) == sym("browsersearch") ? reinterpret_cast<t_browsersearch *>(box)->text
                                                                 : sym("");
}

void browsersearch_edited(t_object *box, t_symbol *text)
{
    if (!box || object_classname(box) != sym("browsersearch"))
        return;
    auto *x = reinterpret_cast<t_browsersearch *>(box);
    search_set(x, text);
    // Sent after the new text is stored, so a client that reads the field while handling this sees
    // the edit. A "set" message calls search_set directly and so notifies nobody.
    object_notify(box, sym("searchtext"), x->text);
}

void browserboxes_initclass(void)
{
    // The label class is registered first and its pointer doubles as the sign that this has
    // already run.
    if (s_label)
        return;
    t_class *c = box_class("browserlabel", as_method(label_new), as_method(label_free), sizeof(t_browserlabel));
    class_addmethod(c, as_method(label_paint), "paint", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(label_set), "set", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(label_text), "text", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(label_prepend2), "prepend2", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(label_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(label_oksize), "oksize", ATOMTYPE_CANT, 0);
    // Four doubles at the field's offset, the red, green, blue and alpha of textcolor. label_new
    // sets opaque black before the box's arguments are handled.
    class_addattr(c, attr_offset_array_new("textcolor", sym("float64"), 4, 0, nullptr, nullptr, 0,
                                           long(offsetof(t_browserlabel, textcolor))));
    class_register(sym("box"), c);
    s_label = c;
    c = box_class("browsersearch", as_method(search_new), as_method(search_free), sizeof(t_browsersearch));
    class_addmethod(c, as_method(search_paint), "paint", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(search_set), "set", ATOMTYPE_SYM, 0);
    browsersearch_addviewmethods(c);
    class_register(sym("box"), c);
    s_search = c;
}
