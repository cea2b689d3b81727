/*
 * The box class "lessonlist": the Lessons panel's scrolling list of the
 * lessons its browser ("browser") lists, one 100-pixel row each with the
 * cover, title, description and minutes, status and date, a mark for a
 * lesson not seen before and a play button over the row under the mouse.
 * The box keeps no lesson: each paint asks the browser again, so a rescan
 * only needs "refresh".  A click anywhere on a row opens its lesson.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <utility>

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/dictionary.h"
#include "vyl/registration.h"
#include "vyl/attr_dictionary.h"
#include "vyl/attribute.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/lessonboxes.h"
#include "vyl/internal/lessonbrowser.h"
#include "vyl/internal/lessonstore.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jgraphics_svg.h"
#include "vyl/jpatcher.h"
#include "vyl/translation.h"

namespace {

// Everything one row shows, collected afresh for each paint or query. The defaults are what
// lessonlist_getitem() reports for a row that does not exist. image is only borrowed: nothing in
// the list destroys it.
struct LessonItem {
    t_jsurface *image = nullptr;
    std::string title, subtitle, statustext, datetext;
    long status = 0;
    bool isnew = false;
};

class LessonListComponent;

// browser is set as an attribute and is the source of every row. component is null while there is
// no view, so the messages that use it test it first.
struct t_lessonlist {
    t_jbox box;
    t_object *browser;
    LessonListComponent *component; // the view owns it once handed over
};

t_class *s_class = nullptr;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

juce::Colour colour(const char *name)
{
    t_jrgba on = {0.8, 0.8, 0.8, 1}, off;
    jcolor_getcolor(sym(name), &on, &off);
    return juce_color_from_jrgba(&on);
}

juce::Colour status_colour(long status)
{
    t_jrgba c;
    lesson_colorforstate(status, &c);
    return juce_color_from_jrgba(&c);
}

// Fetches the browser's list at each call, as it can change between a paint and a click. A row
// outside it, including the -1 that stands for no row, gives null.
t_lesson *lesson_at(t_lessonlist *x, long row)
{
    long count = 0;
    t_lesson **lessons = lessonbrowser_filtered(x->browser, &count);
    return row >= 0 && row < count ? lessons[row] : nullptr;
}

long item_count(t_lessonlist *x)
{
    long count = 0;
    lessonbrowser_filtered(x->browser, &count);
    return count;
}

// std::tm counts years from 1900 and months from 0, so 5 March 2024 becomes 124, 2, 5. "%x" writes
// the date in the current locale's form; a result that does not fit gives an empty string.
std::string date_text(const t_datetime &d)
{
    std::tm t = {};
    t.tm_year = int(d.year) - 1900;
    t.tm_mon = int(d.month) - 1;
    t.tm_mday = int(d.day);
    char text[512];
    return std::strftime(text, sizeof text, "%x", &t) ? text : "";
}

// Returns false and leaves out alone when there is no such row, so callers should pass a fresh
// LessonItem.
bool item(t_lessonlist *x, long row, LessonItem &out)
{
    t_lesson *lesson = lesson_at(x, row);
    if (!lesson)
        return false;
    out.image = static_cast<t_jsurface *>(vyl::learning::lessonstore_image(lesson));
    out.title = lesson->title ? lesson->title->s_name : "";
    char subtitle[512];
    // A time of 12 adds " (12 minutes)" to the description, zero adds nothing. Text beyond 511
    // bytes is cut.
    if (lesson->estimatedtime)
        std::snprintf(subtitle, sizeof subtitle, "%s (%ld minutes)", lesson->description, lesson->estimatedtime);
    else
        std::snprintf(subtitle, sizeof subtitle, "%s", lesson->description);
    out.subtitle = subtitle;
    t_datetime date = {};
    // One call answers two things: its result says whether there is a date to show, and it fills
    // out.status, which the next line reads. The two lines cannot change places.
    out.datetext = lesson_status(lesson, &date, &out.status) ? date_text(date) : "";
    out.statustext = lesson_statetext(out.status);
    out.isnew = lesson->isnew != 0;
    return true;
}

/* ---- The list ---- */

class LessonList : public juce::ListBoxModel {
public:
    explicit LessonList(t_lessonlist *box) : box(box) {}

    // ListBox keeps the count it last read, so a change in the browser shows only after update()
    // calls updateContent().
    int getNumRows() override { return int(item_count(box)); }

    void paintListBoxItem(int row, juce::Graphics &g, int w, int h, bool) override
    {
        rowwidth = w;
        LessonItem it;
        // ListBox may ask for rows past the last one; those are left unpainted.
        if (!item(box, row, it))
            return;
        g.fillAll(colour(row % 2 ? "lessonbrowser_row1_background" : "lessonbrowser_row2_background"));
        const juce::String font = systemfontname()->s_name;
        const juce::Font plain(font, 13, juce::Font::plain), bold(font, 13, juce::Font::bold);
        const juce::Colour text = colour("patcherbrowser_results_textcolor");
        // The title starts at 17, or at 37 to make room for the mark. Its width shrinks by as
        // much, so it ends in the same place: in a row 500 wide at 360, ten short of the cover at
        // 370.
        float left = 17;
        if (it.isnew) {
            void *found = nullptr;
            jsvg_load_drawable(sym("novel.svg"), &found);
            if (auto *mark = static_cast<const juce::Drawable *>(found)) {
                // The recolouring is done on a copy, as the loaded drawable may be shared and has
                // to keep its own black.
                std::unique_ptr<juce::Drawable> red = mark->createCopy();
                red->replaceColour(juce::Colours::black, juce::Colours::red);
                red->drawWithin(g, {9, 8, 25, 25}, juce::RectanglePlacement::centred, 1.0f);
            }
            left = 37;
        }
        g.setColour(text);
        g.setFont(bold);
        // The width is held at zero or more, since a narrow panel would make it negative.
        g.drawFittedText(juce::String::fromUTF8(it.title.c_str()), int(left), 10, std::max(0, w - 140 - int(left)), 20,
                         juce::Justification::topLeft, 1);
        g.setFont(plain);
        g.drawFittedText(juce::String::fromUTF8(it.subtitle.c_str()), 17, 30, std::max(0, w - 157), 40,
                         juce::Justification::topLeft, 3);
        g.setColour(status_colour(it.status));
        // Any status but 0 is set in bold. The date's position below is measured with the same
        // choice of font; with another, the date would overlap the status or drift away from it. A
        // status 80 wide puts the date at 97.
        g.setFont(it.status ? bold : plain);
        g.drawText(juce::String::fromUTF8(it.statustext.c_str()), 17, 70, w, 20, juce::Justification::topLeft, false);
        if (!it.datetext.empty()) {
            const float after = (it.status ? bold : plain).getStringWidthFloat(it.statustext.c_str());
            g.setFont(plain);
            g.drawText("  " + juce::String::fromUTF8(it.datetext.c_str()), int(17 + after), 70, w, 20,
                       juce::Justification::topLeft, false);
        }
        // Painted after the texts, so the cover lies over a status or date that runs too far
        // right. Without an image the area stays in the row's colour.
        if (it.image) {
            juce::Image cover = jgraphics_image_from_surface(it.image);
            g.drawImage(cover, juce::Rectangle<float>(float(w - 130), 0, 130, float(h)),
                        juce::RectanglePlacement::centred);
        }
        if (row == hovered)
            paint_play(g, w);
    }

    // The disc spans w - 87 to w - 42 across and 25 to 70 down. LessonListComponent::track() tests
    // the mouse against the same numbers, so they have to change together.
    void paint_play(juce::Graphics &g, int w)
    {
        const juce::Rectangle<float> disc(float(w - 87), 25, 45, 45);
        g.setColour(juce::Colours::white.withAlpha(overbutton ? 0.9f : 0.64f));
        g.fillEllipse(disc);
        g.setColour(juce::Colours::darkgrey);
        g.drawEllipse(disc.reduced(2.5f), 5);
        juce::Path triangle;
        triangle.addTriangle(float(w - 70), 38, float(w - 53), 48, float(w - 70), 58);
        g.fillPath(triangle);
    }

    t_lessonlist *box;
    // These are written by LessonListComponent::track() and read while painting; -1 means that no
    // row is under the mouse.
    int hovered = -1;
    bool pressed = false, overbutton = false;
    int rowwidth = 0;
};

class LessonListComponent : public juce::Component {
public:
    explicit LessonListComponent(t_lessonlist *box) : model(box)
    {
        list.setModel(&model);
        list.setRowHeight(100);
        list.setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
        addAndMakeVisible(list);
        // With true, events of the nested row components arrive here as well. Their positions are
        // relative to the component they came from, so the handlers convert them to the list's
        // coordinates first.
        list.addMouseListener(this, true);
    }

    // list is a member, so it still exists while this body runs and can let go of the listener.
    ~LessonListComponent() override { list.removeMouseListener(this); }

    void resized() override { list.setBounds(getLocalBounds()); }

    // Shows a changed list from its top. updateContent() reads the new row count; the repaint is
    // needed besides, because the same number of rows may now stand for other lessons.
    void update()
    {
        list.deselectAllRows();
        list.updateContent();
        list.scrollToEnsureRowIsOnscreen(0);
        list.repaint();
    }

    void repaintRow(int row) { list.repaintRow(row); }

    void mouseMove(const juce::MouseEvent &e) override { track(e, false); }
    void mouseEnter(const juce::MouseEvent &e) override { track(e, false); }
    void mouseExit(const juce::MouseEvent &e) override { track(e, false); }
    // The only event that counts as a press; the next drag, move or release clears it again.
    void mouseDown(const juce::MouseEvent &e) override { track(e, true); }
    void mouseDrag(const juce::MouseEvent &e) override { track(e, false); }

    void mouseUp(const juce::MouseEvent &e) override
    {
        // Read before track(), which replaces hovered with the row at the release point. The click
        // goes out only if both are the same row, and never for -1.
        const int row = model.hovered;
        track(e, false);
        const juce::Point<int> p = e.getEventRelativeTo(&list).getPosition();
        if (row >= 0 && row == list.getRowContainingPosition(p.x, p.y)) {
            t_atom_long args[3] = {row, p.x, p.y};
            // Sent as a message, so lessonlist_itemclicked() handles clicks and requests from
            // other code alike. The numbers are widened to t_atom_long first and travel as
            // pointer-sized arguments, the way the handler reads them.
            object_method(&model.box->box.b_ob, sym("itemclicked"), reinterpret_cast<void *>(args[0]),
                          reinterpret_cast<void *>(args[1]), reinterpret_cast<void *>(args[2]));
        }
    }

private:
    // Works out the row and whether the play button is under the mouse, and stores both in the
    // model for the next paint. Outside the list, or below its last row, the row is -1.
    void track(const juce::MouseEvent &e, bool press)
    {
        const juce::Point<int> p = e.getEventRelativeTo(&list).getPosition();
        int row = -1;
        bool over = false;
        if (list.getLocalBounds().contains(p)) {
            row = list.getRowContainingPosition(p.x, p.y);
            if (row >= 0) {
                // With true, the position takes scrolling into account, so y below is the distance
                // from the top of the row as it appears now.
                const juce::Rectangle<int> cell = list.getRowPosition(row, true);
                const int y = p.y - cell.getY(), w = cell.getWidth();
                // In a row 500 wide this holds for x from 413 to 457 and y from 25 to 69: the
                // square around the disc, corners included.
                over = y > 24 && y < 70 && p.x >= w - 87 && p.x < w - 42;
            }
        }
        const bool pressed = row >= 0 && press;
        // Moving about within a row mostly changes nothing, and returning here saves a repaint for
        // each mouse event.
        if (row == model.hovered && over == model.overbutton && pressed == model.pressed)
            return;
        model.hovered = row;
        model.overbutton = row >= 0 && over;
        model.pressed = pressed;
        // The whole list is repainted because two rows can change at once, the one left and the
        // one entered.
        list.repaint();
    }

    juce::ListBox list;
    LessonList model;
};

/* ---- The box ---- */

void lessonlist_newpatcherview(t_lessonlist *x, t_object *view)
{
    auto *component = new LessonListComponent(x);
    component->setVisible(true);
    // Stored before the view gets the component, so a message arriving during the hand-over
    // already finds it.
    x->component = component;
    object_method(view, sym("setcontainedcomponent"), x, component);
    component->update();
}

void lessonlist_freepatcherview(t_lessonlist *x, t_object *)
{
    // Only the pointer is dropped. The view owns the component, and deleting it here would destroy
    // it twice.
    x->component = nullptr;
}

void lessonlist_nothing(t_lessonlist *, t_object *) {}

t_atom_long lessonlist_notify(t_lessonlist *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    const t_atom_long handled = jbox_notify(&x->box, s, msg, sender, data);
    if (msg == sym("attr_modified") && sender == x && x->component) {
        // data is asked for a name only after the message proved to be "attr_modified" from this
        // very box; with other messages it may be something else.
        t_symbol *name = static_cast<t_symbol *>(object_method(data, sym("getname")));
        if (name == sym("patching_rect"))
            x->component->resized();
    }
    return handled;
}

// Without a view there is nothing to update, and lessonlist_newpatcherview() brings a new
// component up to date itself.
void lessonlist_refresh(t_lessonlist *x)
{
    if (x->component)
        x->component->update();
}

void lessonlist_repaintrow(t_lessonlist *x, t_atom_long row)
{
    if (x->component)
        x->component->repaintRow(int(row));
}

// Answers from the browser, so it works without a view too.
void lessonlist_getitemcount(t_lessonlist *x, long *count)
{
    if (count)
        *count = item_count(x);
}

// Each output pointer may be null and is then skipped. A missing row gives null for the image and
// the texts and 0 for the numbers, while an empty text of an existing row gives the empty symbol;
// a null title therefore tells that there is no such row.
void lessonlist_getitem(t_lessonlist *x, t_atom_long row, t_jsurface **image, t_symbol **title, t_symbol **subtitle,
                        t_symbol **statustext, t_symbol **datetext, long *status, char *isnew)
{
    LessonItem it;
    const bool found = item(x, long(row), it);
    if (image)
        *image = it.image;
    for (auto [out, text] : {std::pair<t_symbol **, std::string *>{title, &it.title}, {subtitle, &it.subtitle},
                             {statustext, &it.statustext}, {datetext, &it.datetext}})
        if (out)
            *out = found ? sym(text->c_str()) : nullptr;
    if (status)
        *status = it.status;
    if (isnew)
        *isnew = it.isnew ? 1 : 0;
}

// The lesson is looked up again by its row, and nothing happens if the row has gone. The click
// position is not used, so the play button and the rest of the row act alike.
void lessonlist_itemclicked(t_lessonlist *x, t_atom_long row, t_atom_long, t_atom_long)
{
    if (t_lesson *lesson = lesson_at(x, long(row)))
        lesson_show(lesson);
}

void *lessonlist_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    if (!d)
        return nullptr;
    auto *x = static_cast<t_lessonlist *>(object_alloc(s_class));
    if (!x || jbox_new(&x->box, 0, argc, argv) != KERNEL_ERR_NONE)
        return nullptr;
    // Fills browser, among others, from the dictionary, so this has to come before the box is
    // declared ready and can be asked for rows.
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

void lessonlist_free(t_lessonlist *x)
{
    jbox_free(&x->box);
}

} // namespace

void lessonlist_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("lessonlist", as_method(lessonlist_new), as_method(lessonlist_free), sizeof(t_lessonlist),
                           nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0);
    // These handlers take C arguments such as pointers and are therefore added as ATOMTYPE_CANT,
    // out of reach of messages made of atoms. "refresh" takes none and is added separately as an
    // ordinary message.
    const struct {
        method fn;
        const char *name;
    } messages[] = {
        {as_method(lessonlist_newpatcherview), "newpatcherview"},
        {as_method(lessonlist_nothing), "patcherview_vis"},
        {as_method(lessonlist_nothing), "patcherview_invis"},
        {as_method(lessonlist_freepatcherview), "freepatcherview"},
        {as_method(lessonlist_notify), "notify"},
        {as_method(lessonlist_repaintrow), "repaintrow"},
        {as_method(lessonlist_getitemcount), "getitemcount"},
        {as_method(lessonlist_getitem), "getitem"},
        {as_method(lessonlist_itemclicked), "itemclicked"},
    };
    for (const auto &m : messages)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(lessonlist_refresh), "refresh", 0);
    class_attr_addattr_parse(c, "patching_rect", "default", sym("atom"), 0, "0 0 100 100");
    // Stored directly at the field's offset with no setter, so a new browser shows only at the
    // next "refresh" or repaint.
    class_addattr(c, attr_offset_new("browser", sym("object"), 0, nullptr, nullptr,
                                     long(offsetof(t_lessonlist, browser))));
    class_register(sym("box"), c);
    s_class = c;
}
