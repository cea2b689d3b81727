// The type a cord carries: its outlet's own type, or through a subpatcher
// box's outlet the type of the outlets that feed it, looked at once each
// when the feeders form a ring; a cord with only an inlet takes the
// inlet's type.  The painter a cord chooses by that type, pending cords
// included, and the cord colours: a user default, unless the document has
// a colour of its own.
#include "patcher_fixtures.h"

#include <algorithm>
#include <vector>

#include "vyl/internal/attr_attr.h"
#include "vyl/internal/defaults.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/outlet.h"

namespace {

using namespace patchertest;

// Nothing but the object header: inlets and outlets are appended by hand, so the type lookup is
// tested without boxes or a patcher.
struct Plain {
    t_object ob;
};

t_class *plain_class()
{
    // The function static registers the class once for the whole run, however many objects are
    // made of it.
    static t_class *c = [] {
        t_class *made = class_new("testtyped", nullptr, nullptr, sizeof(Plain), nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// The class has no constructor, so the object is allocated directly; the caller frees it.
t_object *plain()
{
    return static_cast<t_object *>(object_alloc(plain_class()));
}

class PatcherLineType : public PatcherTest {};

TEST_F(PatcherLineType, AChainedOutletCarriesTheTypeOfTheOutletsFeedingIt)
{
    t_object *source = plain(), *holder = plain(), *other = plain();
    // Put before the signal outlet so that the typed one has ordinal 1, which a lookup that left
    // the ordinal at 0 would get wrong.
    outlet_append(source, nullptr, gensym("list"));
    t_outlet *typed = outlet_append(source, nullptr, gensym("signal"));
    t_outlet *untyped = outlet_append(other, nullptr, nullptr);
    t_outlet *shown = outlet_append(holder, nullptr, nullptr);
    // The holder plays the subpatcher box: what reaches this inlet goes on to the outlet shown.
    // Chaining it is what lets a type lookup on shown go back through the inlet to the outlets
    // connected to it.
    auto *feed = static_cast<t_inlet *>(inlet_append(holder, reinterpret_cast<t_object *>(shown), nullptr, nullptr));
    inlet_chain(feed);
    // One feeder has no type and one carries "signal", so a lookup on shown has to pass over the
    // untyped one instead of answering null for it.
    outlet_add(untyped, reinterpret_cast<t_object *>(feed));
    outlet_add(typed, reinterpret_cast<t_object *>(feed));

    t_object *owner = nullptr;
    long ordinal = -1;
    EXPECT_EQ(outlet_gets2(typed, &owner, &ordinal), gensym("signal"));
    EXPECT_EQ(owner, source);
    EXPECT_EQ(ordinal, 1);
    EXPECT_EQ(outlet_gets2(shown, &owner, &ordinal), gensym("signal")) << "the first feeder with a type";
    EXPECT_EQ(owner, source);

    std::vector<t_symbol *> types;
    t_symbol *type = nullptr;
    // Runs until the call returns 0. The untyped feeder is reported as well, with a null type,
    // which is why two entries are expected and "signal" is looked for in either place.
    for (long n = 0; outlet_gets2_nth(shown, n, &owner, &type, &ordinal, 0); ++n)
        types.push_back(type);
    ASSERT_EQ(types.size(), 2u) << "one report per feeding outlet";
    EXPECT_NE(std::find(types.begin(), types.end(), gensym("signal")), types.end());
    EXPECT_EQ(outlet_gets2_nth(typed, 1, &owner, &type, &ordinal, 0), 0) << "no chain: n 0 only";

    // Both connections are undone while all three objects still exist, since each joins an outlet
    // of one object to an inlet of another.
    outlet_rm(untyped, reinterpret_cast<t_object *>(feed));
    outlet_rm(typed, reinterpret_cast<t_object *>(feed));
    for (t_object *o : {source, holder, other})
        object_free(o);
}

TEST_F(PatcherLineType, ALineTellsTheTypeOfItsOutlet)
{
    box_class("tbox", {0, 2, 2});
    t_object *a = make_text("@vylclass tbox"), *b = make_text("@vylclass tbox");
    ASSERT_EQ(jpatcher_connectobj(patcher, a, 0, b, 0, 0, nullptr, 0), 0);
    t_object *line = jpatcher_get_firstline(patcher);
    // An outlet without a type gives null, not some default symbol, and the type test below then
    // answers 0.
    EXPECT_EQ(jpatchline_gettype(line), nullptr) << "an untyped outlet";
    EXPECT_EQ(jpatchline_istype(line, gensym("signal")), 0);
    EXPECT_EQ(jpatchline_gettype(nullptr), nullptr);
}

// Stands in as the painter for a type; the tests ask whether a cord has a painter and do not draw
// with it.
void paint_nothing(t_object *, t_object *, long, long) {}

// Boxes whose outlet 0 and inlet 1 carry the given types, and a painter
// for "signal" cords.
class PatcherLinePainter : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        // Two inlets and one outlet, so inlet 1 can carry a type while inlet 0 stays the plain
        // one.
        box_class("typedbox", {0, 2, 1});
        // Ties the type "signal" to a painter and to the patcher attribute that gives its cords
        // their colour. Without this, a signal cord would have no painter to find.
        jpatchline_addpaintmethod(gensym("signal"), paint_nothing, gensym("default_sigplcolor"), nullptr);
    }
    t_object *typed_box(const char *outlet_type, const char *inlet_type)
    {
        t_object *box = make_text("@vylclass typedbox");
        set_types(box, outlet_type, inlet_type);
        return box;
    }
    // The test boxes take no typed data, so cords between them are
    // connected first and typed afterwards.
    static void set_types(t_object *box, const char *outlet_type, const char *inlet_type)
    {
        // Sets both ends each time: a null type clears what was there. So set_types(b, nullptr,
        // "signal") also leaves outlet 0 of b untyped. An iolet that the box lacks is skipped.
        auto *b = reinterpret_cast<t_jbox *>(box);
        if (auto *o = static_cast<t_outlet *>(jbox_getoutlet(b, 0)))
            o->o_sym = outlet_type ? gensym(outlet_type) : nullptr;
        if (auto *i = static_cast<t_inlet *>(jbox_getinlet(b, 1)))
            i->i_from = inlet_type ? gensym(inlet_type) : nullptr;
    }
    // Returns null when the connection is refused. Otherwise the cord is looked up again by its
    // ends, since connecting returns a status and not the cord.
    t_object *typed_cord(t_object *from, t_object *to, long inlet, const char *outlet_type)
    {
        if (jpatcher_connectobj(patcher, from, 0, to, inlet, 0, nullptr, 0) != 0)
            return nullptr;
        t_object *line = jpatcher_getpatchline(patcher, from, 0, to, inlet);
        // Also clears the type of inlet 1 on the source box, because null is passed for it.
        set_types(from, outlet_type, nullptr);
        // The painter was chosen while the outlet was still untyped, so it has to be chosen again
        // once the type is there.
        jpatchline_initpaintmethod(line);
        return line;
    }
    // A cord with one end only: from outlet 0 of `from`, or into inlet
    // `inlet` of `to` with its start given as a null box.
    t_object *pending(t_object *from, t_object *to, long inlet)
    {
        // The arguments are patcher, source box, outlet, destination box, inlet. With a source the
        // count is 3 and the last two are not passed; without one all 5 go in, with null as the
        // source box.
        t_atom args[5];
        atom_setobj(args, patcher);
        atom_setobj(args + 1, from);
        atom_setlong(args + 2, 0);
        atom_setobj(args + 3, to);
        atom_setlong(args + 4, inlet);
        return static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatchline"), from ? 3 : 5, args));
    }
};

TEST_F(PatcherLinePainter, ACordLooksLikeWhatItsOutletOrElseItsInletCarries)
{
    t_object *signal_out = typed_box("signal", nullptr), *signal_in = typed_box(nullptr, "signal");
    // The type sits on inlet 1 of signal_in, so a cord into inlet 0 gets nothing from it. A cord
    // out of signal_in gets nothing either, as its outlet is untyped and the box's inlet has no
    // say there.
    struct Case {
        const char *what;
        t_object *from, *to;
        long inlet;
        bool signal;
    } cases[] = {
        {"pending from a signal outlet", signal_out, nullptr, 0, true},
        {"pending into an inlet made for signals", nullptr, signal_in, 1, true},
        {"pending into the box's own first inlet", nullptr, signal_in, 0, false},
        {"pending from an untyped outlet", signal_in, nullptr, 0, false},
    };
    for (const Case &c : cases) {
        t_object *line = pending(c.from, c.to, c.inlet);
        ASSERT_NE(line, nullptr) << c.what;
        EXPECT_EQ(jpatchline_getpainter(line) != nullptr, c.signal) << c.what;
        // Stricter than the painter check: a pending cord from a signal outlet gets the painter,
        // yet the type test answers 1 only for the one that goes into the signal inlet.
        EXPECT_EQ(jpatchline_istype(line, gensym("signal")), c.signal && !c.from ? 1 : 0) << c.what;
        object_free(line);
    }
    EXPECT_EQ(jpatchline_gettype(pending(nullptr, signal_in, 1)), gensym("signal"));

    // Once plugged in, the outlet decides, whatever the inlet takes.
    t_object *a = typed_box(nullptr, nullptr), *b = typed_box(nullptr, nullptr);
    t_object *line = typed_cord(a, b, 1, nullptr);
    ASSERT_NE(line, nullptr);
    // Typed after the connection is made, so the inlet now takes signals while the outlet feeding
    // it has no type. The pending cord into such an inlet was a signal cord; this one must not be.
    set_types(b, nullptr, "signal");
    jpatchline_initpaintmethod(line);
    EXPECT_EQ(jpatchline_gettype(line), nullptr);
    EXPECT_EQ(jpatchline_getpainter(line), nullptr);
    // The same cord becomes a signal cord once its outlet is typed and the painter is chosen
    // again.
    set_types(a, "signal", nullptr);
    jpatchline_initpaintmethod(line);
    EXPECT_NE(jpatchline_getpainter(line), nullptr);
}

TEST_F(PatcherLinePainter, AUserDefaultOverridesThePatchersCordColour)
{
    t_jrgba color = {0.1, 0.2, 0.3, 0.4};
    // No default is registered yet, so the call fails and must not write to the colour, which is
    // why it is filled with odd values first.
    EXPECT_NE(jpatcher_getdefaultcolor(patcher, gensym("default_sigplcolor"), &color), KERNEL_ERR_NONE);
    EXPECT_EQ(color.green, 0.2) << "no default: the colour is left alone";

    t_object *line = typed_cord(typed_box(nullptr, nullptr), typed_box(nullptr, nullptr), 0, "signal");
    ASSERT_NE(line, nullptr);
    // Read from the patcher instead of written out, so the check does not depend on which colour a
    // patcher starts with.
    double own[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(patcher, gensym("default_sigplcolor"), 4, own);
    EXPECT_EQ(jpatchline_getpaintcolor(line).green, own[1]) << "without a default, the patcher's own colour";

    // The patcher's signal cord colour becomes a user default, set to red.
    t_class *c = class_findbyname(gensym("nobox"), gensym("jpatcher"));
    ASSERT_NE(c, nullptr);
    class_attr_addattr_parse(c, "default_sigplcolor", "defaultname", gensym("float64"), 0, "0.854 1. 0.514 1.");
    // From here the attribute has an entry in the defaults store, under the symbol that
    // defaults_sym() makes from the class and attribute names.
    defaults_register(c, class_attr_get(c, gensym("default_sigplcolor")));
    t_object *store = defaults_getinstance();
    t_symbol *entry = defaults_sym(gensym("jpatcher"), gensym("default_sigplcolor"));
    double red[4] = {1, 0, 0, 1};
    object_attr_setdouble_array(store, entry, 4, red);
    ASSERT_EQ(jpatcher_getdefaultcolor(patcher, gensym("default_sigplcolor"), &color), KERNEL_ERR_NONE);
    EXPECT_EQ(color.red, 1.0);
    EXPECT_EQ(color.alpha, 1.0);
    // The painter is not chosen again after the default changes, so the colour has to be looked up
    // at each call and not kept in the cord.
    EXPECT_EQ(jpatchline_getpaintcolor(line).red, 1.0);
    EXPECT_EQ(jpatchline_getpaintcolor(line).green, 0.0);

    // A default that is no colour leaves the colour as it was.
    object_attr_setsym(store, entry, gensym("red"));
    color = {0.1, 0.2, 0.3, 0.4};
    EXPECT_NE(jpatcher_getdefaultcolor(patcher, gensym("default_sigplcolor"), &color), KERNEL_ERR_NONE);
    EXPECT_EQ(color.red, 0.1);
    object_attr_setdouble_array(patcher, gensym("default_sigplcolor"), 4, own);
    EXPECT_EQ(jpatchline_getpaintcolor(line).green, own[1]) << "the patcher's own colour again";
    EXPECT_NE(jpatcher_getdefaultcolor(nullptr, gensym("default_sigplcolor"), &color), KERNEL_ERR_NONE);
}

// A document's own signal cord colour is what its cords paint, and what
// it saves, whatever the user's default; a patcher that has only the
// colour it started with paints the default and saves no colour.
TEST_F(PatcherLinePainter, ADocumentsOwnCordColourWinsOverTheUserDefault)
{
    t_class *c = class_findbyname(gensym("nobox"), gensym("jpatcher"));
    ASSERT_NE(c, nullptr);
    class_attr_addattr_parse(c, "default_sigplcolor", "defaultname", gensym("float64"), 0, "0.854 1. 0.514 1.");
    defaults_register(c, class_attr_get(c, gensym("default_sigplcolor")));
    t_symbol *entry = defaults_sym(gensym("jpatcher"), gensym("default_sigplcolor"));
    const double green[4] = {0, 1, 0, 1};
    // Green for the user against red for the document below, so the red and green parts alone tell
    // which one was used.
    object_attr_setdouble_array(defaults_getinstance(), entry, 4, const_cast<double *>(green));

    t_object *document = read_patcher(R"({"patcher":{"rect":[0,0,300,200],"default_sigplcolor":[1,0,0,1]}})");
    ASSERT_NE(document, nullptr);
    // Connects first and types the outlet afterwards, as typed_cord() does, but in whichever
    // patcher it is given.
    auto signal_cord = [&](t_object *in) {
        t_object *a = make_text("@vylclass typedbox", in), *b = make_text("@vylclass typedbox", in);
        EXPECT_EQ(jpatcher_connectobj(in, a, 0, b, 0, 0, nullptr, 0), 0);
        t_object *line = jpatcher_getpatchline(in, a, 0, b, 0);
        set_types(a, "signal", nullptr);
        jpatchline_initpaintmethod(line);
        return line;
    };
    // Returns what the patcher would save for the colour, or an empty vector when the key is
    // absent. The numbers are copied out before the dictionary that holds them is freed.
    auto saved_color = [](t_object *p) {
        t_dictionary *doc = dictionary_new();
        jpatcher_appendtodictionary(p, doc);
        t_object *inner = nullptr;
        dictionary_getdictionary(doc, gensym("patcher"), &inner);
        long count = 0;
        t_atom *atoms = nullptr;
        std::vector<double> color;
        if (dictionary_getatoms(reinterpret_cast<t_dictionary *>(inner), gensym("default_sigplcolor"), &count,
                                &atoms) == KERNEL_ERR_NONE)
            for (long k = 0; k < count; ++k)
                color.push_back(atom_getfloat(atoms + k));
        object_free(doc);
        return color;
    };
    const t_jrgba own = jpatchline_getpaintcolor(signal_cord(document));
    EXPECT_EQ(own.red, 1.0) << "the document's red";
    EXPECT_EQ(own.green, 0.0);
    EXPECT_EQ(saved_color(document), (std::vector<double>{1, 0, 0, 1}));

    // The fixture's patcher was given no colour, so its starting one gives way to the user's
    // green. The document's cord had the same default in force and stayed red.
    const t_jrgba started = jpatchline_getpaintcolor(signal_cord(patcher));
    EXPECT_EQ(started.red, 0.0) << "the user's green";
    EXPECT_EQ(started.green, 1.0);
    EXPECT_TRUE(saved_color(patcher).empty());
    // The defaults store is shared and outlives this patcher. A symbol is no colour, so this
    // switches the green off for whatever runs next.
    object_attr_setsym(defaults_getinstance(), entry, gensym("none"));
    object_free(document);
}

} // namespace
