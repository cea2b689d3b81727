// What the inspector box tests share: two fixture box classes whose
// attributes carry orders, labels, categories, styles and menus, an
// object class for object boxes, the named colours the cells read, and a
// fixture that makes inspector boxes of boxes of a headless patcher and
// reads back the sections and rows their data view shows.
#ifndef VYL_TESTS_INSPECTOR_FIXTURES_H
#define VYL_TESTS_INSPECTOR_FIXTURES_H

#include "patcher_fixtures.h"
#include "dataview_fixtures.h"

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "vyl/attribute.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jinspector.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/objectlist.h"
#include "vyl/internal/types.h"
#include "vyl/jdataview.h"
#include "vyl/jfill.h"
#include "vyl/jstyle.h"
#include "vyl/memory.h"

namespace inspectortest {

using namespace patchertest;

// "tinsporder": six own attributes ordered 2, 1, none ("b", "a" by label),
// -1, -2, plus "hue" (label "Hue"), "mode" (an "enum"), "step" (an
// "enumindex"), "many" (200 menu items), "_x",
// "unsaved" (never saved), "gain" (a parameter attribute, purgeable while
// "parameter_enable" is 0, sent as "volume", never dragged), "bgcolor" (an "rgba"), "shared", "look"
// (category "Look") and "uniq" ("unique").  "tinsptwo": two own
// attributes.  "tinspshare": only "shared", "look" and "uniq".
struct OrderBox {
    // The box part comes first, so one pointer serves both as the test box and as the OrderBox
    // that the attribute offsets below are measured from.
    TestBox base;
    // fill_icon_class walks from o2 to the two fields after it by adding sizeof(t_atom_long), so
    // o2, o1 and a must stay adjacent and of this type.
    t_atom_long o2, o1, a, b, m1, m2;
    double hue;
    t_symbol *mode;
    t_atom_long step;
    t_symbol *many;
    double swatch[4];
    t_atom_long hidden_x, unsaved, gain, parameter_enable, shared, look, uniq;
};

// Adds a long attribute backed by the field at the offset and sets its "save" to 1; an attribute
// that must not be saved has to be made without this helper. The label is passed as one finished
// symbol, so a label such as "2" or "-1" is not parsed into a number.
inline void add_long(t_class *c, const char *name, size_t offset, const char *label = nullptr)
{
    class_addattr(c, attr_offset_new(name, gensym("long"), 0, nullptr, nullptr, long(offset)));
    class_attr_addattr_parse(c, name, "save", gensym("long"), 0, "1");
    if (label)
        class_attr_addattr_format(c, name, "label", gensym("symbol"), 0, "s", gensym(label));
}

// The value is text that is parsed into atoms of the given type, so "low mid high" with type
// "atom" becomes three values. The attribute must already have been added to the class.
inline void set_attr_attr(t_class *c, const char *name, const char *which, const char *type, const char *value)
{
    class_attr_addattr_parse(c, name, which, gensym(type), 0, value);
}

// Serves as the whole fill of "tinspshare" and as the last step of fill_order_class, which gives
// boxes of two different classes the same three attributes.
inline void add_shared(t_class *c)
{
    add_long(c, "shared", offsetof(OrderBox, shared));
    add_long(c, "look", offsetof(OrderBox, look));
    set_attr_attr(c, "look", "category", "symbol", "Look");
    add_long(c, "uniq", offsetof(OrderBox, uniq));
    set_attr_attr(c, "uniq", "unique", "long", "1");
}

// A test box class of the name (made once), its attributes added by fill.
inline t_class *fixture_class(const char *name, void (*fill)(t_class *))
{
    // The suites of one program each run SetUpTestSuite, so a second call for a name has to return
    // the registered class instead of making it again.
    if (t_class *found = class_findbyname(gensym("box"), gensym(name)))
        return found;
    // Instances get the size of OrderBox whatever the fill adds, because the fills take their
    // offsets from that struct.
    t_class *c = class_new(name, as_method(testbox_new), as_method(testbox_free), sizeof(OrderBox), nullptr,
                           ATOMTYPE_GIMME, 0);
    // The attributes are added after the box's own and before class_register, so the class is
    // complete by the time it can be found by name.
    jbox_initclass(c, BOXFLAG_COLOR | BOXFLAG_DRAWFIRSTIN);
    fill(c);
    // Repeats the flags handed to jbox_initclass above; change the two together.
    kinds()[c] = BoxKind{BOXFLAG_COLOR | BOXFLAG_DRAWFIRSTIN, 1, 1, false};
    class_register(gensym("box"), c);
    return c;
}

inline void fill_order_class(t_class *c)
{
    // The rows stand in the order 2, 1, none, none, -1, -2, with "b" before "a", so the order of
    // registration differs from a sort by order or by label. A test can then tell whether sorting
    // took place.
    const struct {
        const char *name;
        size_t offset;
        const char *label;
        const char *order;
    } ordered[] = {
        {"o2", offsetof(OrderBox, o2), "2", "2"},   {"o1", offsetof(OrderBox, o1), "1", "1"},
        {"ob", offsetof(OrderBox, b), "b", nullptr}, {"oa", offsetof(OrderBox, a), "a", nullptr},
        {"m1", offsetof(OrderBox, m1), "-1", "-1"}, {"m2", offsetof(OrderBox, m2), "-2", "-2"},
    };
    // A null order leaves the "order" attribute out altogether, which is a different case from an
    // order of 0.
    for (const auto &o : ordered) {
        add_long(c, o.name, o.offset, o.label);
        if (o.order)
            set_attr_attr(c, o.name, "order", "long", o.order);
    }
    set_attr_attr(c, "o2", "defaultname", "long", "5"); // an object default
    class_addattr(c, attr_offset_new("hue", gensym("float64"), 0, nullptr, nullptr, long(offsetof(OrderBox, hue))));
    class_attr_addattr_format(c, "hue", "label", gensym("symbol"), 0, "s", gensym("Hue"));
    class_addattr(c, attr_offset_new("mode", gensym("symbol"), 0, nullptr, nullptr, long(offsetof(OrderBox, mode))));
    set_attr_attr(c, "mode", "style", "symbol", "enum");
    set_attr_attr(c, "mode", "enumvals", "atom", "low mid high");
    add_long(c, "step", offsetof(OrderBox, step));
    set_attr_attr(c, "step", "style", "symbol", "enumindex");
    set_attr_attr(c, "step", "enumvals", "atom", "a b c");
    class_addattr(c, attr_offset_new("many", gensym("symbol"), 0, nullptr, nullptr, long(offsetof(OrderBox, many))));
    set_attr_attr(c, "many", "style", "symbol", "enum");
    // Builds "i0 i1 ... i199 " as one text of 890 characters: 490 digits, 200 letters and 200
    // blanks. The blank after the last item only ends it and adds no further item.
    std::string items;
    for (int i = 0; i < 200; ++i)
        items += "i" + std::to_string(i) + " ";
    set_attr_attr(c, "many", "enumvals", "atom", items.c_str());
    class_addattr(c, attr_offset_array_new("bgcolor", gensym("float64"), 4, 0, nullptr, nullptr, 0,
                                           long(offsetof(OrderBox, swatch))));
    set_attr_attr(c, "bgcolor", "style", "symbol", "rgba");
    add_long(c, "_x", offsetof(OrderBox, hidden_x));
    // Made directly, because add_long would set "save" to 1.
    class_addattr(c, attr_offset_new("unsaved", gensym("long"), 0, nullptr, nullptr, long(offsetof(OrderBox, unsaved))));
    add_long(c, "parameter_enable", offsetof(OrderBox, parameter_enable));
    add_long(c, "gain", offsetof(OrderBox, gain));
    set_attr_attr(c, "gain", "category", "symbol", "Parameter");
    set_attr_attr(c, "gain", "msgattrname", "symbol", "volume");
    set_attr_attr(c, "gain", "dragdisabled", "long", "1");
    add_shared(c);
}

inline void fill_two_class(t_class *c)
{
    // Reuses the fields that "tinsporder" calls "oa" and "ob"; the classes have separate
    // instances, so the values never meet.
    add_long(c, "alpha", offsetof(OrderBox, a));
    add_long(c, "beta", offsetof(OrderBox, b));
}

// "tinspicon": "kick", "snare" and "tom" in the categories "drum.svg",
// "huge.svg" and "bad.svg".
inline void fill_icon_class(t_class *c)
{
    const char *names[][2] = {{"kick", "drum.svg"}, {"snare", "huge.svg"}, {"tom", "bad.svg"}};
    // The offset moves on one field per name: "kick" lands on o2, "snare" on o1 and "tom" on a.
    size_t offset = offsetof(OrderBox, o2);
    for (const auto &name : names) {
        add_long(c, name[0], offset);
        set_attr_attr(c, name[0], "category", "symbol", name[1]);
        offset += sizeof(t_atom_long);
    }
}

// "tinspkinds": one attribute per editor type the value cells tell apart,
// named after its type ("k_rgba", ...), plus "k_long", "k_float",
// "k_symbol", "k_fixed" (not settable) and "k_fixedinstance" (not
// settable, an instance attribute).
struct KindAttribute {
    // A null style means that fill_kinds_class sets no "style", and the attribute is left with its
    // bare type.
    const char *name, *type, *style;
};

inline const std::vector<KindAttribute> &kind_attributes()
{
    // Built at the first call and shared by every source file that includes this header, since the
    // function is inline.
    static const std::vector<KindAttribute> table = {
        {"k_rgba", "float64", "rgba"}, {"k_onoff", "long", "onoff"}, {"k_enum", "symbol", "enum"},
        {"k_enumindex", "long", "enumindex"}, {"k_font", "symbol", "font"}, {"fontsize", "float64", "enum"},
        {"k_onesymbol", "symbol", "text_onesymbol"}, {"k_fileclear", "symbol", "audiofileclear"},
        {"k_file", "symbol", "file"}, {"k_patcher", "symbol", "patcher"}, {"k_application", "symbol", "application"},
        {"k_large", "symbol", "text_large"}, {"k_stringobject", "symbol", "text_large_stringobject"},
        {"k_time", "symbol", "time"}, {"k_filter", "symbol", "filtertext"}, {"k_pitch", "symbol", "pitch"},
        {"k_style", "symbol", "style"}, {"k_largeone", "symbol", "text_large_onesymbol"},
        {"k_scan", "symbol", "scanbutton"}, {"k_long", "long", nullptr}, {"k_float", "float64", nullptr},
        {"k_symbol", "symbol", nullptr}, {"k_fixed", "long", nullptr}, {"k_fixedinstance", "long", nullptr},
    };
    return table;
}

inline void fill_kinds_class(t_class *c)
{
    for (const KindAttribute &k : kind_attributes()) {
        // rfind with position 0 matches only at the start, so this is a prefix test that holds for
        // both "k_fixed" and "k_fixedinstance".
        const bool fixed = std::string(k.name).rfind("k_fixed", 0) == 0;
        const std::string type = k.type;
        // Attributes of one type share one field: symbols use mode, longs use o1 and floats use
        // hue. Setting "k_enum" therefore changes what "k_font" reads too, so a test should not
        // expect two attributes of one type to hold different values. "k_rgba" is a single float
        // here, despite its style.
        const size_t offset = type == "symbol" ? offsetof(OrderBox, mode) : type == "long" ? offsetof(OrderBox, o1)
                                                                                           : offsetof(OrderBox, hue);
        class_addattr(c, attr_offset_new(k.name, gensym(k.type), fixed ? ATTR_SET_OPAQUE_USER : 0, nullptr, nullptr,
                                         long(offset)));
        if (k.style)
            set_attr_attr(c, k.name, "style", "symbol", k.style);
    }
    // These two wait until the loop is done, as an attribute has to exist before it can be given
    // attributes of its own.
    set_attr_attr(c, "k_fixedinstance", "instanceattr", "long", "1");
    set_attr_attr(c, "k_font", "nofontpanel", "long", "1");
}

// "tinspstyled": a style, "bgcolor" that takes the style's value, and a
// fill "bgfillcolor".
inline void fill_styled_class(t_class *c)
{
    class_addstyleattr(c);
    class_addattr(c, attr_offset_array_new("bgcolor", gensym("float64"), 4, 0, nullptr, nullptr, 0,
                                           long(offsetof(OrderBox, swatch))));
    class_attr_setstyle(c, "bgcolor");
    // Made without an offset, so no field of OrderBox backs it, unlike "bgcolor" above.
    class_addattr(c, attribute_new("bgfillcolor", gensym("atom"), 0, nullptr, nullptr));
    class_attr_setfill(c, "bgfillcolor", 0);
    class_attr_setstyle(c, "bgfillcolor");
}

// An object for object boxes: "tinspobj" with "depth".
struct Wrapped2 {
    t_object ob;
    t_atom_long depth;
};

// Finds the class by the name the object is made with, so the function itself is not tied to
// "tinspobj".
inline void *wrapped2_new(t_symbol *s, long, t_atom *)
{
    return object_alloc(class_findbyname(gensym("box"), s));
}

// This class never goes through jbox_initclass, so its instances are no boxes themselves; a test
// makes one as the text of a "newobj" box. Like fixture_class, it returns the class already
// registered.
inline t_class *object_box_class()
{
    if (t_class *found = class_findbyname(gensym("box"), gensym("tinspobj")))
        return found;
    t_class *c = class_new("tinspobj", as_method(wrapped2_new), nullptr, sizeof(Wrapped2), nullptr, ATOMTYPE_GIMME, 0);
    class_addattr(c, attr_offset_new("depth", gensym("long"), 0, nullptr, nullptr, long(offsetof(Wrapped2, depth))));
    class_register(gensym("box"), c);
    return c;
}

// The stand-in message box keeps the text it was made with.
inline std::vector<std::string> &message_texts()
{
    // One list for the whole program, in the order the boxes were made. Nothing here empties it,
    // so a test has to clear it or count from its earlier size.
    static std::vector<std::string> texts;
    return texts;
}

inline void *message_new(t_symbol *s, long argc, t_atom *argv)
{
    // A box made without a dictionary adds no entry, while a dictionary without "text" adds an
    // empty one. In both cases the box itself is then made as any other test box.
    if (t_dictionary *d = object_dictionaryarg(argc, argv)) {
        t_symbol *text = nullptr;
        dictionary_getsym(d, gensym("text"), &text);
        message_texts().push_back(text ? text->s_name : "");
    }
    return testbox_new(s, argc, argv);
}

inline t_class *message_standin()
{
    static t_class *c = [] {
        t_class *made = class_new("message", as_method(message_new), as_method(testbox_free), sizeof(TestBox),
                                  nullptr, ATOMTYPE_GIMME, 0);
        // Has new instances handed their dictionary, which is where message_new finds the text.
        made->c_flags |= CLASS_FLAG_NEWDICTIONARY;
        jbox_initclass(made, BOXFLAG_DRAWFIRSTIN);
        kinds()[made] = BoxKind{BOXFLAG_DRAWFIRSTIN, 1, 1, true};
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// The colour is opaque, and the second colour that jcolor_new could take is left null.
inline void named_colour(const char *id, double r, double g, double b)
{
    const t_jrgba on = {r, g, b, 1};
    jcolor_new(gensym(id), &on, nullptr, 0, nullptr, nullptr);
}

struct Section {
    std::string title;
    std::vector<std::string> rows; // attribute names, in the view's order
    // The order of the rows counts, so comparing two sections also checks the sorting.
    bool operator==(const Section &o) const { return title == o.title && rows == o.rows; }
};

// Lets a failed comparison print readable text: a section "Look" with the row "look" comes out as
// "Look: look".
inline std::ostream &operator<<(std::ostream &out, const Section &s)
{
    out << s.title << ":";
    for (const std::string &r : s.rows)
        out << " " << r;
    return out;
}

class InspectorTest : public PatcherTest {
protected:
    static void SetUpTestSuite()
    {
        // The base suite is set up first, because this function hides the base one and nothing
        // else would call it. Running it again for another suite is fine for the fixture classes,
        // which are looked up before they are made.
        PatcherTest::SetUpTestSuite();
        jinspector_initclass();
        fixture_class("tinsporder", fill_order_class);
        fixture_class("tinsptwo", fill_two_class);
        fixture_class("tinspshare", add_shared);
        fixture_class("tinspicon", fill_icon_class);
        fixture_class("tinspkinds", fill_kinds_class);
        fixture_class("tinspstyled", fill_styled_class);
        object_box_class();
        named_colour("iceice", 0.36, 0.58, 0.78);
        named_colour("inspector_disabled_text", 0.55, 0.55, 0.55);
        named_colour("vylwindow_posttext", 0, 0, 0);
    }
    void SetUp() override
    {
        PatcherTest::SetUp();
        // The recent attributes outlive a single test; without this, one test's edits would turn
        // up in the next one's rows.
        jinspector_recent_clear();
    }
    void TearDown() override
    {
        // The order matters: the inspector boxes go while the peers and views they are shown in
        // still exist, then the peers are deleted, then the views.
        if (window) // with it go its inspector boxes
            object_free(window);
        window = nullptr;
        for (dataviewtest::RecordingPeer *peer : peers)
            delete peer;
        peers.clear();
        for (t_object *v : views)
            object_free(v);
        views.clear();
        // Undoes the change that show() makes to a setting of the whole program.
        jdataview_setpeermaker(vyl::inspector::dataview_defaultpeermaker());
        PatcherTest::TearDown();
    }
    // A recording view of the box's data view (which keeps the selection).
    dataviewtest::RecordingPeer *show(t_jinspector *x)
    {
        // The maker has to be in place before jdataview_patchervis, which is the call that creates
        // the peer. last_peer() is read straight afterwards, before another view can replace it.
        // The fixture owns the peer and deletes it in TearDown, so a test must not.
        jdataview_setpeermaker(dataviewtest::make_recording_peer);
        t_object *v = dataviewtest::new_testview();
        views.push_back(v);
        jdataview_patchervis(x->dv, v, &x->j_box.b_ob);
        peers.push_back(dataviewtest::last_peer());
        return dataviewtest::last_peer();
    }

    t_object *box(const char *vylclass, const char *attributes = "")
    {
        // For example, box("tinsptwo") makes "@vylclass tinsptwo @patching_rect 10 10 40 20 ". The
        // boxes all lie in the same place unless the extra attributes say otherwise.
        return make_text((std::string("@vylclass ") + vylclass + " @patching_rect 10 10 40 20 " + attributes).c_str());
    }
    // An inspector of the objects, in a patcher of its own (as the inspector
    // window's); extra: more entries of its box dictionary, as JSON.
    t_jinspector *inspect(std::vector<t_object *> objects, const char *extra = nullptr)
    {
        // Made at the first call and reused, so several inspectors of one test live side by side
        // until TearDown. The list is taken by value because its data is passed on as a plain,
        // writable pointer.
        if (!window)
            window = new_patcher();
        t_dictionary *d = extra ? dictionary_fromjson(extra) : nullptr;
        t_object *made = jinspector_makebox(window, long(objects.size()), objects.data(), d);
        // The dictionary stays with this function and is freed whether or not a box was made; a
        // failure reaches the test as a null result.
        if (d)
            object_free(d);
        return reinterpret_cast<t_jinspector *>(made);
    }
    static std::vector<Section> sections(t_jinspector *x)
    {
        std::vector<Section> out;
        for (long i = 0; i < jdataview_numsections(x->dv); ++i) {
            t_jsection *s = jdataview_getnthsection(x->dv, i);
            if (!jdataview_section_headervisible(x->dv, s)) // the view's own first section
                continue;
            Section section{jdataview_section_getname(x->dv, s)->s_name, {}};
            // Starts at 0, so a section without rows skips the loop. The array of rows belongs to
            // the caller and is freed below, while the names are copied and so outlast a rebuild
            // of the view.
            long count = 0;
            t_rowref *rows = jdataview_section_getallrows(x->dv, s, &count);
            for (long k = 0; k < count; ++k)
                section.rows.push_back(static_cast<t_attreditor *>(rows[k])->name->s_name);
            sysmem_freeptr(rows);
            out.push_back(section);
        }
        return out;
    }
    // Every shown row's name, section after section.
    static std::vector<std::string> shown(t_jinspector *x)
    {
        std::vector<std::string> out;
        for (const Section &s : sections(x))
            out.insert(out.end(), s.rows.begin(), s.rows.end());
        return out;
    }
    // The names among `wanted` in the order shown.
    static std::vector<std::string> shown_of(t_jinspector *x, const std::vector<std::string> &wanted)
    {
        std::vector<std::string> out;
        // The view decides the order: wanted {"a", "b"} gives {"b", "a"} if "b" is shown first.
        // Names that are not shown are left out, so the result can be shorter than the list.
        for (const std::string &name : shown(x))
            if (std::find(wanted.begin(), wanted.end(), name) != wanted.end())
                out.push_back(name);
        return out;
    }
    static bool shows(t_jinspector *x, const char *name)
    {
        // Kept in a variable because both ends of the search must come from the same vector.
        const std::vector<std::string> all = shown(x);
        return std::find(all.begin(), all.end(), name) != all.end();
    }
    // Undoes everything the patcher's controller holds; answers how many steps.
    long undo_steps() const
    {
        t_object *controller = jpatcher_get_controller(patcher);
        long steps = 0;
        // The limit stops a controller that never runs out of undo steps from hanging the test, so
        // a result of 100 means the limit was reached.
        while (jpatchercontroller_canundo(controller) && steps < 100) {
            jpatchercontroller_undo(controller);
            ++steps;
        }
        return steps;
    }
    static t_jsection *section_titled(t_jinspector *x, const std::string &title)
    {
        // Unlike sections(), this also looks at sections whose header is hidden. The first match
        // wins, and null means there is none.
        for (long i = 0; i < jdataview_numsections(x->dv); ++i)
            if (title == jdataview_section_getname(x->dv, jdataview_getnthsection(x->dv, i))->s_name)
                return jdataview_getnthsection(x->dv, i);
        return nullptr;
    }
    // The result is the same kind of pointer the view uses as its row reference, so it can be
    // passed to the cell and row calls directly.
    static t_attreditor *row(t_jinspector *x, const char *name) { return jinspector_editor(x, gensym(name)); }
    static std::string text(t_jinspector *x, const char *column, const char *name, long size = 2048)
    {
        // The size reaches the view as well, so a small one shows how a long text is cut. It must
        // be at least 1, as the buffer is read back as a string.
        std::vector<char> buffer(size_t(size), 0);
        jdataview_getcelltext(x->dv, gensym(column), row(x, name), buffer.data(), size);
        return buffer.data();
    }

    // Made by inspect() and freed in TearDown; the boxes under inspection are not made in it.
    t_object *window = nullptr;
    std::vector<dataviewtest::RecordingPeer *> peers;
    std::vector<t_object *> views;
};

} // namespace inspectortest

#endif
