// The object box "newobj" and the placeholder "jbogus": typed text becomes
// the wrapped object, or a placeholder with a clear console row; saved
// cords attach to placeholders; saved attribute values come back.
#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "patcher_fixtures.h"
#include "temp_home.h"
#include "vyl/internal/classfactory.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/jbox_classes.h"
#include "vyl/internal/jnewobj.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/nametab.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/objectcollection.h"
#include "vyl/internal/textfield.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/types.h"
#include "vyl/internal/prototype.h"
#include "vyl/internal/jbox.h"
#include "vyl/jbox.h"
#include "vyl/textfield.h"

namespace {

using namespace patchertest;

// The object most tests wrap. It keeps what its constructor and its "level" setter were given, so
// a test can look inside afterwards. The header must stay first, because wrapped() returns a
// t_object that is cast to this type.
struct Made {
    t_object ob;
    long argc;
    t_atom_long first;
    t_atom_long level;
    t_atom_long enable;
    long level_class, level_variant; // the event context when "level" was set
    t_object *level_object;
};

// Counts how often made_new ran for an interface class. Tests set it to 0 through the returned
// reference and read it after typing text.
long &ui_constructions()
{
    static long n = 0;
    return n;
}

void *made_new(t_symbol *s, long argc, t_atom *argv)
{
    t_class *c = class_findbyname(gensym("box"), s);
    // Counted before the allocation, so an attempt that fails still shows up in the count.
    if (class_is_ui(c))
        ++ui_constructions();
    auto *x = static_cast<Made *>(object_alloc(c));
    if (!x)
        return nullptr;
    // Adds one inlet beside the object's own first one, which is why a box around "tfoo" has two
    // inlets and one outlet.
    inlet_append(&x->ob, &x->ob, nullptr, nullptr);
    outlet_append(&x->ob, nullptr, nullptr);
    x->argc = argc;
    // The first argument as a number, or 0 without arguments: "tfoo 1 2" arrives with argc 2 and
    // leaves 1 here.
    x->first = argc > 0 ? atom_getlong(argv) : 0;
    return x;
}

// Stores the value and also the event context in force at that moment, which can't be asked for
// once loading is over. Outside any context the class and variant are -1 and the object is null.
t_kernel_err made_setlevel(Made *x, void *, long argc, t_atom *argv)
{
    x->level = argc ? atom_getlong(argv) : 0;
    t_eventcontext *ec = eventcontext_get();
    x->level_class = ec ? ec->ec_class : -1;
    x->level_variant = ec ? ec->ec_variant : -1;
    x->level_object = ec ? ec->ec_object : nullptr;
    return KERNEL_ERR_NONE;
}

// The two options count only on the first call for a name. Later calls return the registered class
// as it is, so a name must be asked for with the same options each time.
t_class *made_class(const char *name, bool noinlet = false, bool ui = false)
{
    if (t_class *found = class_findbyname(gensym("box"), gensym(name)))
        return found;
    t_class *c = class_new(name, as_method(made_new), nullptr, sizeof(Made), nullptr, ATOMTYPE_GIMME, 0);
    // Reading takes the field at the offset, but writing goes through made_setlevel so that the
    // context is recorded. "parameter_enable" below has no functions and writes its field
    // directly.
    class_addattr(
        c, attr_offset_new("level", gensym("long"), 0, nullptr, as_method(made_setlevel), long(offsetof(Made, level))));
    class_addattr(
        c, attr_offset_new("parameter_enable", gensym("long"), 0, nullptr, nullptr, long(offsetof(Made, enable))));
    if (noinlet)
        class_setnoinlet(c);
    if (ui)
        c->c_flags |= CLASS_FLAG_UI;
    // Done after the attributes and marks are in place, so the class is complete when others can
    // find it by name.
    class_register(gensym("box"), c);
    return c;
}

// One console message and the object it was posted for. The pointer is kept for comparing and is
// not owned.
struct Row {
    t_object *credited;
    std::string text;
};

// Static because the hook that fills it is a plain function pointer: the lambda in SetUp can
// capture nothing, neither the fixture nor a local list.
std::vector<Row> &rows()
{
    static std::vector<Row> r;
    return r;
}

class NewObj : public PatcherTest {
protected:
    static void SetUpTestSuite()
    {
        PatcherTest::SetUpTestSuite();
        textfield_initclass(); // boxes keep their text in a text field
    }
    void SetUp() override
    {
        PatcherTest::SetUp();
        made_class("tfoo");
        made_class("tnoinlet", true);
        rows().clear();
        // The old hook is saved before it is replaced, so TearDown can put it back. From here on,
        // messages land in rows() and not on the console.
        saved_post = g_kernel_hooks.post;
        g_kernel_hooks.post = [](t_object *x, long, long, const char *text) { rows().push_back({x, text}); };
    }
    void TearDown() override
    {
        // Put back before the base class cleans up, so messages posted while the patcher is freed
        // go to the usual hook.
        g_kernel_hooks.post = saved_post;
        PatcherTest::TearDown();
    }
    t_object *typed(const char *text)
    {
        return newobject_fromboxtext(patcher, text);
    }
    static t_object *wrapped(t_object *box)
    {
        return jbox_get_object(box);
    }
    // Counts rows that contain the text anywhere. Each comparison adds 0 or 1, so a test can
    // insist on exactly one message.
    long rows_saying(const std::string &text) const
    {
        long n = 0;
        for (const Row &r : rows())
            n += r.text.find(text) != std::string::npos;
        return n;
    }

    void (*saved_post)(t_object *, long, long, const char *) = nullptr;
};

TEST_F(NewObj, TextMakesTheWrappedObjectThatKnowsItsBox)
{
    t_object *box = typed("tfoo 1 2");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(object_classname(box), gensym("newobj"));
    auto *x = reinterpret_cast<Made *>(wrapped(box));
    // The wrapped object must be a separate object. Were the box its own object, the casts and
    // checks that follow would read the wrong memory.
    ASSERT_NE(&x->ob, box);
    EXPECT_EQ(object_classname(x), gensym("tfoo"));
    // The class name is taken off first, so "tfoo 1 2" leaves two arguments.
    EXPECT_EQ(x->argc, 2);
    EXPECT_EQ(x->first, 1);
    t_object *named = nullptr;
    // The wrapped object can find its surroundings by name: "#B" gives the box that holds it and
    // "#P" the patcher that box is in.
    object_obex_lookup(x, gensym("#B"), &named);
    EXPECT_EQ(named, box);
    object_obex_lookup(x, gensym("#P"), &named);
    EXPECT_EQ(named, patcher);
    EXPECT_EQ(rec(box)->b_drawfirstin, 1);
    EXPECT_EQ(rec(box)->b_bogus, 0);
    EXPECT_EQ(jbox_numinlets(rec(box)), 2);
    EXPECT_EQ(jbox_numoutlets(rec(box)), 1);
    EXPECT_TRUE(rows().empty());

    t_object *plain = typed("tnoinlet");
    EXPECT_EQ(rec(plain)->b_drawfirstin, 0) << "the class has the no-inlet mark";
}

/* A box answers for its own patcher and box, and notifies itself, without a
   place; naming no box keeps none either, while naming another box (an
   orphan's) makes one. */
TEST_F(NewObj, ABoxAnswersForItsPlaceFromItsOwnRecord)
{
    t_object *box = typed("tfoo");
    ASSERT_NE(box, nullptr);
    // No table of named entries exists yet, and the lookups that follow must succeed all the same,
    // answered from the box's own record.
    EXPECT_EQ(rec(box)->b_obex, nullptr);
    t_object *named = nullptr;
    EXPECT_EQ(object_obex_lookup(box, gensym("#P"), &named), KERNEL_ERR_NONE);
    EXPECT_EQ(named, patcher);
    EXPECT_EQ(object_obex_lookup(box, gensym("#B"), &named), KERNEL_ERR_NONE);
    EXPECT_EQ(named, box);
    EXPECT_NE(object_obex_flags_get(box) & OBEX_FLAG_NOTIFYSELF, 0u);

    // Storing null under "#B" changes the answer to "no box" but still needs no table, as the null
    // b_obex afterwards shows.
    ASSERT_EQ(object_obex_store(box, gensym("#B"), nullptr), KERNEL_ERR_NONE);
    EXPECT_EQ(rec(box)->b_obex, nullptr);
    EXPECT_EQ(object_obex_lookup(box, gensym("#B"), &named), KERNEL_ERR_NONE);
    EXPECT_EQ(named, nullptr);
    t_object *other = typed("tfoo");
    // Another object can't be told by the record alone, so the table appears now. It must take
    // over the patcher and the notify flag the box answered for before.
    ASSERT_EQ(object_obex_store(box, gensym("#B"), other), KERNEL_ERR_NONE);
    EXPECT_NE(rec(box)->b_obex, nullptr);
    EXPECT_EQ(object_obex_lookup(box, gensym("#B"), &named), KERNEL_ERR_NONE);
    EXPECT_EQ(named, other);
    EXPECT_EQ(object_obex_lookup(box, gensym("#P"), &named), KERNEL_ERR_NONE);
    EXPECT_EQ(named, patcher) << "the place starts from what the box answered";
    EXPECT_NE(object_obex_flags_get(box) & OBEX_FLAG_NOTIFYSELF, 0u);
}

/* A box made without a patcher (old text's creator can make one) is in no
   patcher and names no box: it is not itself a box someone holds. */
TEST_F(NewObj, ABoxMadeWithoutAPatcherNamesNoBox)
{
    // Arguments in the old positional form, none of which names a patcher.
    t_atom argv[5];
    atom_setlong(argv, 10);
    atom_setlong(argv + 1, 10);
    atom_setlong(argv + 2, 50);
    atom_setlong(argv + 3, 196617);
    atom_setsym(argv + 4, gensym("a"));
    auto *box = static_cast<t_object *>(object_new_typed(gensym("box"), gensym("newobj"), 5, argv));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(jbox_get_patcher(box), nullptr);
    // Starts as the box itself, the very answer that would be wrong, so the null checked below
    // must have been written by the lookup.
    t_object *named = box;
    object_obex_lookup(box, gensym("#B"), &named);
    EXPECT_EQ(named, nullptr);
    object_obex_lookup(box, gensym("#P"), &named);
    EXPECT_EQ(named, nullptr);
    // The box is in no patcher that would free it, so the test has to.
    object_free(box);
}

TEST_F(NewObj, ItsTextIsTypedUnlockedAndReturnEndsTheEdit)
{
    // A box wrapping an object and one wrapping a placeholder.
    for (t_object *box : {typed("tfoo"), typed("xyz")}) {
        ASSERT_NE(box, nullptr);
        t_object *field = jbox_get_textfield(box);
        ASSERT_NE(field, nullptr);
        // The same four settings must hold for both boxes, so they can't depend on whether the
        // text named a known class.
        EXPECT_EQ(object_attr_getchar(field, gensym("editwhenunlocked")), 1);
        EXPECT_EQ(textfield_get_autofixwidth(field), 1);
        EXPECT_EQ(textfield_get_editonclick(field), 0);
        EXPECT_EQ(textfield_get_wantsreturn(field), 0);
    }
}

TEST_F(NewObj, LoadedWithoutAViewItsTextFieldIsMadeWhenFirstAskedFor)
{
    t_object *box = typed("tfoo 1 2");
    ASSERT_NE(box, nullptr);
    // The rest of the test has meaning only for a box that put its text field off, so this
    // condition is asserted first.
    ASSERT_TRUE(rec(box)->b_state & JBOX_STATE_DEFERRED) << "the patcher shows no view";
    // Reads the record's field directly. jbox_get_textfield or the attribute could make the field
    // by asking for it.
    EXPECT_EQ(rec(box)->b_textfield, nullptr);

    // Saving and retyping the text read the atoms, not the field.
    t_dictionary *saved = dictionary_new();
    jbox_appendtodictionary(rec(box), saved);
    const char *text = nullptr;
    // The string belongs to the dictionary, so it is compared before "saved" is freed.
    ASSERT_EQ(dictionary_getstring(saved, gensym("text"), &text), KERNEL_ERR_NONE);
    EXPECT_STREQ(text, "tfoo 1 2");
    object_free(saved);
    // Updating the field of a box that has none yet must not bring one into being.
    jbox_updatetextfield(rec(box));
    EXPECT_EQ(rec(box)->b_textfield, nullptr);

    // The first request through the attribute makes the field. The lines after it check that it is
    // stored in the box, is the same one on the next request, and holds the text read from the
    // atoms.
    t_object *field = object_attr_getobj(box, gensym("textfield"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(rec(box)->b_textfield, field);
    EXPECT_EQ(jbox_get_textfield(box), field) << "made once";
    EXPECT_STREQ(textfield_gettext(field), "tfoo 1 2");
    EXPECT_EQ(object_attr_getchar(field, gensym("editwhenunlocked")), 1) << "set up as a typed box's field";
    EXPECT_EQ(textfield_get_wantsreturn(field), 0);
    EXPECT_EQ(object_attr_getchar(field, gensym("ready")), 1) << "made after the box was ready";
}

TEST_F(NewObj, ASetterOfTheTextFieldMakesAWaitingOne)
{
    t_object *box = typed("tfoo");
    jbox_settextjustification(rec(box), 2);
    ASSERT_NE(rec(box)->b_textfield, nullptr);
    // The lower three bits hold the horizontal choice, so the mask with 7 leaves any higher bits
    // out of the comparison.
    EXPECT_EQ(textfield_get_justification(rec(box)->b_textfield) & 7, 2) << "right-justified";

    // A second box is needed, since the first already has its field; here setting the text is what
    // makes it.
    t_object *retyped = typed("tfoo");
    jbox_settext(rec(retyped), "tfoo 3");
    ASSERT_NE(rec(retyped)->b_textfield, nullptr);
    EXPECT_STREQ(textfield_gettext(rec(retyped)->b_textfield), "tfoo 3");
}

TEST_F(NewObj, SavedEntriesOfTheTextFieldMakeItAtOnce)
{
    // One piece of JSON that belongs to the text field, and the justification expected once the
    // box is made. The piece is put into the box's description after the comma that follows the
    // text.
    struct FieldEntryCase {
        const char *entry;
        char justification; // the field's low bits: 1 left, 2 right
    };
    for (const FieldEntryCase &c : {FieldEntryCase{R"("textcolor":[1.0,0.0,0.0,1.0])", 1},
                                    FieldEntryCase{R"("textjustification":2)", 2}}) {
        const std::string json = std::string(R"({"box":{"vylclass":"newobj","text":"tfoo",)") + c.entry + "}}";
        t_dictionary *d = dictionary_fromjson(json.c_str());
        ASSERT_NE(d, nullptr);
        t_object *box = make(d);
        // The dictionary can go as soon as the box is made; the checks below look at the box
        // alone.
        object_free(d);
        ASSERT_NE(box, nullptr) << c.entry;
        ASSERT_NE(rec(box)->b_textfield, nullptr) << c.entry;
        // A saved colour leaves the justification at 1, left, while the saved value 2 must arrive
        // as right.
        EXPECT_EQ(textfield_get_justification(rec(box)->b_textfield) & 7, c.justification) << c.entry;
    }
}

// The global style's inverse text colour is 235/255 red: a box that read
// its style's colour instead of its own would show 0.92 here.
TEST_F(NewObj, ASavedTextColourReadsBackAsSavedAndSurvivesASave)
{
    const std::vector<double> red = {1, 0, 0, 1};
    // The list starts at -1, a value no colour has, so a component the getter didn't write would
    // not pass for a real one.
    auto text_colour = [](t_object *box) {
        std::vector<double> c(4, -1);
        EXPECT_EQ(object_attr_getdouble_array(box, gensym("textcolor"), 4, c.data()), 4);
        return c;
    };
    t_dictionary *d =
        dictionary_fromjson(R"({"box":{"vylclass":"newobj","text":"tfoo","textcolor":[1.0,0.0,0.0,1.0]}})");
    t_object *box = make(d);
    object_free(d);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(text_colour(box), red);
    EXPECT_FALSE(object_attr_getinherited(box, gensym("textcolor"))) << "the box's own colour, not its style's";

    // The second half saves the patcher, opens the result as a new document and reads the colour
    // again, so a value that was shown but never written would be caught.
    t_dictionary *document = dictionary_new();
    dictionary_appenddictionary(document, gensym("patcher"),
                                reinterpret_cast<t_object *>(dictionary_clone(save_patcher(patcher))));
    t_object *reopened = patcher_from(document);
    ASSERT_NE(reopened, nullptr);
    // The fixture's patcher held this one box, so the first object of the reopened one is its
    // copy.
    t_object *again = jpatcher_get_firstobject(reopened);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(text_colour(again), red);
    object_free(reopened);
}

// A saved style is the box's own: its style colours come from the style,
// a colour saved on the box itself still wins.
TEST_F(NewObj, ASavedStyleIsTheBoxsAndGivesItsStyleColours)
{
    t_dictionary *style = dictionary_fromjson(R"({"name":"red","default":{"bgcolor":[1.0,0.0,0.0,1.0]}})");
    long conflict = 0;
    // The style has to be in the patcher before the box is made, because the box refers to it by
    // the name "red" alone.
    style_mergetopatcher(patcher, style, &conflict);
    object_free(style);
    auto colour = [](t_object *box, const char *name) {
        std::vector<double> c(4, -1);
        object_attr_getdouble_array(box, gensym(name), 4, c.data());
        return c;
    };
    // Saves a text colour on the box but no background, so the two come from different places: the
    // background from the style, red and inherited, the text colour from the box, blue and its
    // own.
    t_dictionary *d = dictionary_fromjson(
        R"({"box":{"vylclass":"newobj","text":"tfoo","style":"red","textcolor":[0.0,0.0,1.0,1.0]}})");
    t_object *box = make(d);
    object_free(d);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(object_attr_getsym(box, gensym("style")), gensym("red"));
    EXPECT_EQ(colour(box, "bgcolor"), (std::vector<double>{1, 0, 0, 1}));
    EXPECT_TRUE(object_attr_getinherited(box, gensym("bgcolor")));
    EXPECT_EQ(colour(box, "textcolor"), (std::vector<double>{0, 0, 1, 1}));
    EXPECT_FALSE(object_attr_getinherited(box, gensym("textcolor")));
}

TEST_F(NewObj, UnknownTextWrapsABogusPlaceholderThatGrowsForCords)
{
    t_object *box = typed("xyz 1 2");
    ASSERT_NE(box, nullptr);
    t_object *bogus = wrapped(box);
    EXPECT_EQ(object_classname(bogus), gensym("jbogus"));
    // Set when the text asked for an object that couldn't be made. An empty box holds a
    // placeholder too, but leaves this at 0.
    EXPECT_EQ(rec(box)->b_bogus, 1);
    ASSERT_EQ(rows_saying("No such object"), 1);
    // The message names the first word alone, without the arguments "1 2", and is credited to the
    // box the user sees and not to the hidden placeholder.
    EXPECT_EQ(rows()[0].text, "xyz: No such object");
    EXPECT_EQ(rows()[0].credited, box);

    // Inlets are numbered from 0, so asking for number 3 makes the box grow to four.
    EXPECT_NE(jbogus_makeinlet(box, 3), nullptr);
    EXPECT_EQ(jbox_numinlets(rec(box)), 4);
    // Number 2 is already there after the growth to four, so the count must stay. Saved cords can
    // thus be attached in any order.
    jbogus_makeinlet(box, 2);
    EXPECT_EQ(jbox_numinlets(rec(box)), 4);
    EXPECT_NE(jbogus_makeoutlet(box, 2), nullptr);
    EXPECT_EQ(jbox_numoutlets(rec(box)), 3);

    // Removes the "No such object" row, so the check below sees only what the three messages
    // cause.
    rows().clear();
    t_atom one;
    atom_setlong(&one, 1);
    typedmess(bogus, gensym("bang"), 0, nullptr);
    typedmess(bogus, gensym("list"), 1, &one);
    typedmess(bogus, gensym("whatever"), 1, &one);
    EXPECT_TRUE(rows().empty()) << "a placeholder takes every message silently";
}

TEST_F(NewObj, EmptyOrUnevaluatedTextAsksForAPlainPlaceholder)
{
    // The text names a class that exists, so without "noeval" this box would wrap a "tfoo" with
    // the argument 3.
    t_dictionary *noeval = dictionary_sprintf("@vylclass newobj @text \"tfoo 3\" @noeval 1");
    for (t_object *box : {typed(""), make(noeval)}) {
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(object_classname(wrapped(box)), gensym("jbogus"));
        // The placeholder is what was asked for here and not the result of a failure, so the box
        // isn't marked and nothing is posted.
        EXPECT_EQ(rec(box)->b_bogus, 0);
        EXPECT_EQ(jbox_numinlets(rec(box)), 1);
        EXPECT_EQ(jbox_numoutlets(rec(box)), 1);
    }
    object_free(noeval);
    EXPECT_TRUE(rows().empty());
}

TEST_F(NewObj, CommaOrSemicolonIsRefusedForThePlaceholder)
{
    // The second text begins with a class that exists and is refused all the same, so the check
    // for separators comes before any object is made.
    for (const char *text : {"a, b", "tfoo 1; tfoo 2"}) {
        rows().clear();
        t_object *box = typed(text);
        ASSERT_NE(box, nullptr) << text;
        EXPECT_EQ(object_classname(wrapped(box)), gensym("jbogus"));
        EXPECT_EQ(rec(box)->b_bogus, 1);
        // Exactly one row: the refusal must not be followed by a "No such object" for the first
        // word.
        ASSERT_EQ(rows().size(), 1u) << text;
        EXPECT_EQ(rows()[0].text, "object box has comma or semicolon");
        EXPECT_EQ(rows()[0].credited, box);
    }
}

TEST_F(NewObj, SubpatcherFromTheWordPOnly)
{
    t_object *box = typed("p sub");
    ASSERT_NE(box, nullptr);
    t_object *sub = wrapped(box);
    ASSERT_NE(sub, nullptr);
    // The word "p" makes a patcher directly; neither a class named "p" nor a file is needed.
    EXPECT_EQ(object_classname(sub), gensym("jpatcher"));
    EXPECT_TRUE(jnewobj_containspatcher(box));
    EXPECT_TRUE(rows().empty());

    t_object *capital = typed("P sub");
    EXPECT_EQ(object_classname(wrapped(capital)), gensym("jbogus"));
    EXPECT_FALSE(jnewobj_containspatcher(capital));
    EXPECT_EQ(rows_saying("P: No such object"), 1) << "a capital P goes to the class factory";
}

TEST_F(NewObj, SavedAttributesComeBackAndFrozenOnesWin)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("vylclass"), gensym("newobj"));
    dictionary_appendstring(d, gensym("text"), "tfoo");
    // The two dictionaries disagree on "parameter_enable", 0 in the saved one and 1 in the frozen
    // one, while "level" is in the saved one alone.
    t_dictionary *saved = dictionary_sprintf("@level 7 @parameter_enable 0");
    t_dictionary *frozen = dictionary_sprintf("@parameter_enable 1");
    dictionary_appenddictionary(d, gensym("saved_object_attributes"), reinterpret_cast<t_object *>(saved));
    dictionary_appenddictionary(d, gensym("frozen_object_attributes"), reinterpret_cast<t_object *>(frozen));
    t_object *box = make(d);
    // The two inner dictionaries were handed to d when they were appended, so freeing d is enough.
    object_free(d);
    ASSERT_NE(box, nullptr);
    auto *x = reinterpret_cast<Made *>(wrapped(box));
    EXPECT_EQ(x->level, 7);
    // The setter ran while the object was being loaded, and the context named the box, not the
    // wrapped object, as the one concerned.
    EXPECT_EQ(x->level_class, EVENTCONTEXT_CLASS_LOADING);
    EXPECT_EQ(x->level_variant, 0x2000);
    EXPECT_EQ(x->level_object, box);
    // The frozen 1 has to be applied after the saved 0, or it would be overwritten.
    EXPECT_EQ(x->enable, 1);
}

// An old "newobj" line: the box wraps the object made just before it, and
// its text makes nothing more.
TEST_F(NewObj, DonewobjWrapsTheObjectMadeBefore)
{
    // Made on its own, with no box, so that the next box with "donewobj" has something to take
    // over.
    auto *before = static_cast<t_object *>(object_new_typed(gensym("box"), gensym("tfoo"), 0, nullptr));
    ASSERT_NE(before, nullptr);
    t_dictionary *d = dictionary_fromjson(R"({"vylclass": "newobj", "text": "tfoo 5", "donewobj": 1})");
    t_object *box = make(d);
    object_free(d);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(wrapped(box), before);
    // Had the box's text been used, the number would be 5. It stays 0 because the object was made
    // without arguments.
    EXPECT_EQ(reinterpret_cast<Made *>(before)->first, 0) << "made before, not from the box's text";
}

TEST_F(NewObj, LegacyMessagesMakeTheObjectAndFollowIt)
{
    // Allocated without running made_new, which is enough for a receiver whose "level" is all that
    // gets set.
    auto *probe = static_cast<Made *>(object_alloc(made_class("tfoo")));
    // Binding the probe to a symbol gives the "save2" message a receiver: its first word is looked
    // up, and "level 9" goes to what stands there.
    gensym("legacyprobe")->s_thing = &probe->ob;
    t_dictionary *d = dictionary_fromjson(R"({"vylclass": "newobj", "text": "tfoo 1",
        "save": ["#N", "tfoo", 42, ";"], "save2": ["legacyprobe", "level", 9, ";"]})");
    ASSERT_NE(d, nullptr);
    t_object *box = make(d);
    object_free(d);
    // Unbound before the first assertion, so the symbol never keeps a pointer to the probe after
    // the test has ended.
    gensym("legacyprobe")->s_thing = nullptr;
    ASSERT_NE(box, nullptr);
    auto *x = reinterpret_cast<Made *>(wrapped(box));
    ASSERT_EQ(object_classname(x), gensym("tfoo"));
    // The text says 1 and the "#N" message says 42, so the number tells which of the two the
    // object was made from.
    EXPECT_EQ(x->first, 42) << "made from the saved messages, not the text";
    EXPECT_EQ(probe->level, 9) << "the messages after wrapping were sent";
    EXPECT_EQ(rec(box)->b_bogus, 0);
    EXPECT_TRUE(rows().empty());
    object_free(probe);
}

// The attribute attribute `key` of the object box class's attribute, as one symbol.
t_symbol *class_attr_sym(const char *attr, const char *key)
{
    // Returns null if the lookup fails or gives no value. The atoms are freed here, but the symbol
    // stays usable because it belongs to the symbol table.
    long count = 0;
    t_atom *atoms = nullptr;
    t_class *c = class_findbyname(gensym("box"), gensym("newobj"));
    if (class_attr_attr_getvalueof(c, gensym(attr), gensym(key), &count, &atoms) != KERNEL_ERR_NONE || count < 1)
        return nullptr;
    t_symbol *s = atom_getsym(atoms);
    sysmem_freeptr(atoms);
    return s;
}

// Of its class's defaults, those an object box reads itself are held
// beside its dictionary while it is made; the others are added to it.
TEST_F(NewObj, TheDefaultsTheBoxReadsItselfAreHeldAndTheOthersAdded)
{
    // Written out by hand as the expected list. A default that the box starts or stops reading
    // itself has to be added or removed here too.
    const std::set<std::string> read_by_box = {
        "patching_rect", "patching_position", "presentation", "presentation_rect", "presentation_position",
        "hint", "hidden", "fontname", "fontface", "fontsize", "color", "varname", "background", "ignoreclick",
        "boxalpha", "annotation", "hinttrack", "nextfocus", "prevfocus", "textjustification", "textcolor"};
    t_class *c = class_findbyname(gensym("box"), gensym("newobj"));
    ASSERT_NE(c, nullptr);
    // A copy of the class's defaults that supplies the names to go through; the test frees it,
    // together with the list of keys.
    t_dictionary *prototype = class_cloneprototype(c);
    long count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(prototype, &count, &keys);
    // With no defaults at all the loop would check nothing and the test would pass for no reason.
    ASSERT_GT(count, 0);
    // Empty, so all the class's defaults count as missing and each must be either held or added.
    t_dictionary *d = dictionary_new();
    t_symbol **added = nullptr;
    dictionary_add_missing_defaults(d, c, &added);
    const t_held_default *held = nullptr;
    const long held_count = dictionary_helddefaults(d, &held);
    long read = 0;
    for (long k = 0; k < count; ++k) {
        bool is_held = false;
        for (long h = 0; h < held_count; ++h)
            is_held |= held[h].key == keys[k];
        // Three facts have to agree for a key: it is in the list above, it is among the held
        // defaults, and it is absent from the dictionary. A key outside the list must be the
        // reverse on all three.
        const bool reads = read_by_box.count(keys[k]->s_name) > 0;
        read += reads;
        EXPECT_EQ(is_held, reads) << keys[k]->s_name;
        EXPECT_NE(is_held, dictionary_hasentry(d, keys[k]) != 0) << keys[k]->s_name << ": held or added, not both";
    }
    EXPECT_GT(read, 0);
    // The loop finds held keys only by way of the class's defaults. Equal totals show that nothing
    // else is held.
    EXPECT_EQ(held_count, read);
    // Drops the held defaults while the dictionary still exists; they are kept under it, so this
    // comes before it is freed.
    dictionary_forget_added_defaults(d);
    sysmem_freeptr(added);
    sysmem_freeptr(keys);
    object_free(d);
    object_free(prototype);
}

TEST_F(NewObj, ANewBoxsTextMarginsFollowThePatchersTallObjectBoxes)
{
    for (long tall : {0L, 1L}) {
        SCOPED_TRACE(tall);
        // Set before the box is made, since this test is about the margins a new box starts with
        // and sends no update message.
        object_attr_setlong(patcher, gensym("tallnewobj"), tall);
        t_dictionary *d = dictionary_fromjson(R"({"vylclass": "newobj", "text": "tfoo"})");
        t_object *box = make(d);
        object_free(d);
        ASSERT_NE(box, nullptr);
        double left = 0, top = 0, right = 0, bottom = 0;
        textfield_get_textmargins(jbox_get_textfield(box), &left, &top, &right, &bottom);
        EXPECT_EQ(left, 4);
        EXPECT_EQ(right, 4);
        EXPECT_EQ(top, tall ? 6 : 4);
        EXPECT_EQ(bottom, tall ? 6 : 4);
        object_free(box);
    }
}

TEST_F(NewObj, BackgroundAndBorderColoursAreKeptAndSaved)
{
    // The values are sums of powers of two, so they pass through any floating-point type without
    // rounding.
    t_dictionary *d = dictionary_fromjson(R"({"vylclass": "newobj", "text": "tfoo",
        "bgcolor": [0.25, 0.5, 0.75, 1.0]})");
    t_object *box = make(d);
    object_free(d);
    ASSERT_NE(box, nullptr);
    double c[4] = {};
    ASSERT_EQ(object_attr_getdouble_array(box, gensym("bgcolor"), 4, c), 4);
    EXPECT_DOUBLE_EQ(c[0], 0.25);
    EXPECT_DOUBLE_EQ(c[2], 0.75);

    // Written as "bordercolor" and read back as "color": both names must reach the same stored
    // value.
    double red[4] = {1, 0, 0, 1};
    ASSERT_EQ(object_attr_setdouble_array(box, gensym("bordercolor"), 4, red), KERNEL_ERR_NONE);
    double border[4] = {};
    object_attr_getdouble_array(box, gensym("color"), 4, border);
    EXPECT_DOUBLE_EQ(border[0], 1.0) << "\"bordercolor\" is the border colour under another name";
    EXPECT_DOUBLE_EQ(border[1], 0.0);

    t_dictionary *saved = dictionary_new();
    jbox_appendtodictionary(rec(box), saved);
    long count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(dictionary_getatoms(saved, gensym("bgcolor"), &count, &atoms), KERNEL_ERR_NONE);
    ASSERT_EQ(count, 4);
    // Index 1 is the second component, the 0.5 given above.
    EXPECT_DOUBLE_EQ(atom_getfloat(atoms + 1), 0.5);
    // The second name must not be saved as well, or the same colour would stand in the file twice.
    EXPECT_FALSE(dictionary_hasentry(saved, gensym("bordercolor")));
    object_free(saved);

    EXPECT_EQ(class_attr_sym("color", "label"), gensym("Border Color"));
    EXPECT_EQ(class_attr_sym("bgcolor", "label"), gensym("Background Color"));
    t_class *newobj = class_findbyname(gensym("box"), gensym("newobj"));
    // The defaults for old files hang on the class under this name. The test checks that the two
    // colours have entries there, not what they are.
    auto *legacy = reinterpret_cast<t_dictionary *>(class_extra_lookup(newobj, gensym("legacydefaults")));
    ASSERT_NE(legacy, nullptr);
    EXPECT_TRUE(dictionary_hasentry(legacy, gensym("bgcolor")));
    EXPECT_TRUE(dictionary_hasentry(legacy, gensym("textcolor")));
}

/* Boxes that keep the colour they start with share it; one given its own
   keeps it apart from the others until it is freed. */
TEST_F(NewObj, ABoxGivenItsOwnBackgroundColourKeepsItApartFromTheSharedOne)
{
    // Filled with -1 first, so a component that isn't written can't be mistaken for a colour.
    auto bgcolor = [](t_object *box) {
        std::vector<double> c(4, -1);
        EXPECT_EQ(object_attr_getdouble_array(box, gensym("bgcolor"), 4, c.data()), 4);
        return c;
    };
    t_object *plain = typed("tfoo");
    t_object *coloured = typed("tfoo");
    ASSERT_TRUE(plain && coloured);
    // Taken from a real box instead of being written as numbers, so the test doesn't depend on
    // which colour the style has.
    const std::vector<double> shared = bgcolor(plain); // the style's, painted over the shared one
    EXPECT_EQ(bgcolor(coloured), shared);

    double green[4] = {0, 1, 0, 0.5};
    // Changes one box of the two. Writing into the shared colour instead of a copy would alter the
    // other box as well, which the check on "plain" would show.
    ASSERT_EQ(object_attr_setdouble_array(coloured, gensym("bgcolor"), 4, green), KERNEL_ERR_NONE);
    EXPECT_EQ(bgcolor(coloured), (std::vector<double>{0, 1, 0, 0.5}));
    EXPECT_EQ(bgcolor(plain), shared) << "the other box still shares the colour";

    // One value where four are expected: red is 1, green and blue are filled with 0 and alpha with
    // 1, giving an opaque red.
    double red_only[1] = {1};
    ASSERT_EQ(object_attr_setdouble_array(plain, gensym("bgcolor"), 1, red_only), KERNEL_ERR_NONE);
    EXPECT_EQ(bgcolor(plain), (std::vector<double>{1, 0, 0, 1})) << "missing values are 0, alpha 1";


    // A box made where a coloured one was freed starts with the shared colour.
    object_free(coloured);
    object_free(plain);
    // Eight boxes, because the memory of the two just freed need not go to the first one made. A
    // colour left over from either would show up in whichever box got its place.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(bgcolor(typed("tfoo")), shared);
}

TEST_F(NewObj, ObjectAndPlaceholderBoxesAreNotMadeFromObjectBoxText)
{
    // The capital letters in the second word show that writing the class name another way doesn't
    // get round the refusal.
    for (const char *text : {"newex", "NEWOBJ tfoo", "juibogus"}) {
        rows().clear();
        // Set to 0 for each text, so the check below shows that no interface class counted by
        // made_new was constructed on the way.
        ui_constructions() = 0;
        t_object *box = typed(text);
        ASSERT_NE(box, nullptr) << text;
        EXPECT_EQ(ui_constructions(), 0);
        EXPECT_EQ(object_classname(wrapped(box)), gensym("jbogus")) << text;
        EXPECT_EQ(rec(box)->b_bogus, 1);
        // One row alone, so the refusal isn't followed by the general message about an unknown
        // object. The text is searched, not compared whole.
        ASSERT_EQ(rows().size(), 1u) << text;
        EXPECT_NE(rows()[0].text.find("can't be made from object box text"), std::string::npos) << text;
    }
}

TEST_F(NewObj, InterfaceClassBecomesThatBoxInPlace)
{
    box_class("tuibox");
    // The text names the class in capitals and carries an attribute of its own, while place, id
    // and hidden state come from the entries around it. The interface box must end up with all of
    // them.
    t_dictionary *d = dictionary_fromjson(
        R"({"vylclass": "newobj", "text": "TUIBOX @varname hello", "patching_rect": [30, 40, 100, 22],
            "id": "obj-9", "hidden": 1})");
    t_object *box = make(d);
    object_free(d);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(object_classname(box), gensym("tuibox"));
    EXPECT_EQ(jpatcher_get_count(patcher), 1) << "the object box is gone";
    // The new box has to be the patcher's one remaining object; leaving the object box behind
    // would make the count 2.
    EXPECT_EQ(jpatcher_getnthobject(patcher, 0), box);
    const t_rect &r = rec(box)->b_patching_rect;
    EXPECT_EQ(r.x, 30);
    EXPECT_EQ(r.y, 40);
    EXPECT_EQ(jbox_get_varname(box), gensym("hello"));
    EXPECT_EQ(jbox_get_id(box), gensym("obj-9"));
    EXPECT_EQ(rec(box)->b_hidden, 1);
    EXPECT_TRUE(rows().empty());
}

// A patcher's own object defaults, for object boxes only.
struct ObjectBoxDefaults {
    t_object ob;
};

// Makes a new dictionary on each call for "newobj" and answers null for other classes, so an
// interface box can get these values in one way alone: through the object box it replaces.
t_dictionary *object_box_prototype(ObjectBoxDefaults *, t_symbol *classname)
{
    return classname == gensym("newobj") ? dictionary_fromtext("@hidden 1 @background 1 @patching_rect 5 6 100 22")
                                         : nullptr;
}

t_class *object_box_defaults_class()
{
    // The class is made and registered on the first call; later calls return the same one.
    static t_class *c = [] {
        t_class *made = class_new("testobjectboxdefaults", nullptr, nullptr, sizeof(ObjectBoxDefaults), nullptr, 0);
        class_addmethod(made, as_method(object_box_prototype), "createoverriddenprototype", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// The defaults an object box lacks reach the box, and the interface box its
// text turns into, without staying in the dictionary it was made from.
TEST_F(NewObj, DefaultsReachTheBoxAndItsInterfaceBoxButNotItsDictionary)
{
    box_class("tuibox");
    // Puts the object in the patcher under "defaults", where it is asked while boxes are made.
    // This must come before the first make() below.
    object_obex_store(patcher, gensym("defaults"), static_cast<t_object *>(object_alloc(object_box_defaults_class())));
    // The first case lacks both values and gets them from the defaults. The second has its own,
    // and these win: background 0 and the place 30, 40. The third turns into an interface box,
    // which gets hidden 1 and the place 5, 6 but not the background.
    struct Case {
        const char *json;
        t_symbol *cls;
        char hidden, background;
        double x, y;
    } cases[] = {
        {R"({"vylclass": "newobj", "text": "tfoo"})", gensym("newobj"), 1, 1, 5, 6},
        {R"({"vylclass": "newobj", "text": "tfoo", "background": 0, "patching_rect": [30, 40, 100, 22]})",
         gensym("newobj"), 1, 0, 30, 40},
        {R"({"vylclass": "newobj", "text": "TUIBOX"})", gensym("tuibox"), 1, 0, 5, 6},
    };
    for (const Case &k : cases) {
        t_dictionary *d = dictionary_fromjson(k.json);
        // Counted before the box is made and again after it, so a default left behind in the
        // caller's dictionary would make the numbers differ.
        const t_atom_long entries = dictionary_getentrycount(d);
        t_object *box = make(d);
        ASSERT_NE(box, nullptr) << k.json;
        EXPECT_EQ(object_classname(box), k.cls) << k.json;
        EXPECT_EQ(rec(box)->b_hidden, k.hidden) << k.json;
        EXPECT_EQ(rec(box)->b_background, k.background) << k.json;
        EXPECT_EQ(rec(box)->b_patching_rect.x, k.x) << k.json;
        EXPECT_EQ(rec(box)->b_patching_rect.y, k.y) << k.json;
        EXPECT_EQ(dictionary_getentrycount(d), entries) << k.json;
        object_free(d);
    }
}

// The class's defaults of the four flags a box holds ("hidden", "background",
// "ignoreclick", "presentation") are all off, as a new box is: where a view
// watches the patcher it still hears every event their setters raise, and
// watched or not the box ends with the flags off.
TEST_F(NewObj, ViewsHearTheFlagDefaultsABoxIsMadeWith)
{
    for (bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "watched" : "unwatched");
        // A patcher for each round, so the watcher of the second can't be present in the first.
        t_object *p = new_patcher();
        extra.push_back(p);
        if (watched)
            watch(p);
        // Emptied after the watch begins, so events from making or watching the patcher aren't
        // counted.
        heard().clear();
        t_dictionary *d = dictionary_fromjson(R"({"vylclass": "newobj", "text": "tfoo"})");
        t_object *box = make(d, p);
        object_free(d);
        ASSERT_NE(box, nullptr);
        // The default is off and the box starts off, so the value doesn't change, yet a watching
        // view must still hear the setter exactly once.
        EXPECT_EQ(count_heard("hidden", box), watched ? 1 : 0);
        EXPECT_EQ(count_heard("ignoreclick", box), watched ? 1 : 0);
        for (const char *flag : {"hidden", "background", "ignoreclick", "presentation"})
            EXPECT_EQ(object_attr_getlong(box, gensym(flag)), 0) << flag;
        // Setting the "presentation" flag to off must not give the box a presentation rectangle
        // either.
        EXPECT_EQ(rec(box)->b_presentation_rect.width, 0);
    }
}

// An abstraction's loader that answers an interface object instead.
void *interface_reader(const char *, short, t_fourcc, short, t_atom *)
{
    return object_new_typed(gensym("box"), gensym("tuiobject"), 0, nullptr);
}

TEST_F(NewObj, InterfaceObjectMadeByTheEvaluationIsTriedOnceOnly)
{
    made_class("tuiobject", false, true);
    TempHome home;
    // The file has to exist for the name to be found, but its contents don't matter, as the reader
    // above never looks at them.
    std::string file = home.file("ui.vylpat", "{}");
    loader_setpatcherfilereader(interface_reader);
    ui_constructions() = 0;
    t_object *box = typed(file.c_str());
    // The reader is shared by the whole program, so it is taken out before any assertion can end
    // the test.
    loader_setpatcherfilereader(nullptr);
    ASSERT_NE(box, nullptr);
    // The object is made once and refused. Trying it a second time as a box of its own, in place
    // of the object box, would bring the count to 2.
    EXPECT_EQ(ui_constructions(), 1);
    EXPECT_EQ(object_classname(wrapped(box)), gensym("jbogus"));
    EXPECT_EQ(rec(box)->b_bogus, 1);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].text, "tuiobject: interface object can't be wrapped in an object box");
    EXPECT_EQ(rows()[0].credited, box);
}

TEST_F(NewObj, FreeingTheBoxFreesTheWrappedObject)
{
    t_object *box = typed("tfoo");
    ASSERT_EQ(object_classname(wrapped(box)), gensym("tfoo"));
    long ends = 0;
    // The listener can capture nothing, so it reaches the count through a static pointer, aimed
    // here at the local variable.
    static long *counter = nullptr;
    counter = &ends;
    kernel_hooks_add_free_listener([](t_object *o, long step, void *) {
        // Waits for the last step of a free, so one object counts once, and looks at "tfoo" alone
        // because the patcher and the box are freed along with it.
        if (step == OBJECT_FREE_END && counter && object_classname(o) == gensym("tfoo"))
            ++*counter;
    });
    object_free(patcher);
    // The fixture's pointer is cleared because its patcher is already gone and must not be freed
    // again at the end.
    patcher = nullptr;
    EXPECT_EQ(ends, 1);
    // The listener is never removed, and "ends" disappears with this function. Without the null, a
    // "tfoo" freed in a later test would write to memory no longer in use.
    counter = nullptr;
}

} // namespace

namespace {

TEST_F(NewObj, SavedSubpatcherContentsAreRebuilt)
{
    t_dictionary *d = dictionary_fromjson(
        R"({"vylclass": "newobj", "text": "p inner",
            "patcher": {"boxes": [{"box": {"vylclass": "newobj", "text": "tfoo 5", "id": "obj-1"}}]}})");
    ASSERT_NE(d, nullptr);
    t_object *box = make(d);
    object_free(d);
    ASSERT_NE(box, nullptr);
    t_object *sub = wrapped(box);
    ASSERT_EQ(object_classname(sub), gensym("jpatcher"));
    // The text "p inner" alone would make an empty subpatcher, so this one box must come from the
    // saved contents.
    ASSERT_EQ(jpatcher_get_count(sub), 1);
    // Goes down two levels, from the box inside the subpatcher to the object that box wraps. Its
    // number 5 shows that inner text is evaluated too.
    auto *inner = reinterpret_cast<Made *>(wrapped(jpatcher_getnthobject(sub, 0)));
    EXPECT_EQ(object_classname(inner), gensym("tfoo"));
    EXPECT_EQ(inner->first, 5);
}

TEST_F(NewObj, PlaceholderHelpNameFollowsTheFirstWord)
{
    // Gives the word "xyzzy" a help name of its own, so the placeholder has an entry to find.
    nametab_add(gensym("xyzzy"), gensym("xyzzyfile"), gensym("xyzzyhelp"), gensym(""));
    // A word with an entry gives the help name from it, a word without one gives itself, and empty
    // text falls back to the placeholder's class name.
    for (auto [text, help] :
         {std::pair<const char *, const char *>{"xyzzy 1", "xyzzyhelp"}, {"plugh 2", "plugh"}, {"", "jbogus"}}) {
        t_object *box = typed(text);
        // The method writes the name into this buffer, which starts empty so that an answer never
        // written would not match.
        char name[256] = "";
        object_method(wrapped(box), gensym("helpname"), name);
        EXPECT_STREQ(name, help) << text;
    }
}

} // namespace

namespace {

// A class that takes retyped text itself: "tretype 5" sets its first
// number.
t_class *retyping_class()
{
    // Starts from the plain test class and adds the flag and the method that retyped text needs.
    // The method is named after the class, since that is the first word of the text.
    t_class *c = made_class("tretype");
    c->c_flags |= CLASS_FLAG_NEWOBJ_TEXT;
    class_addmethod(
        c, as_method(+[](Made *x, t_symbol *, long argc, t_atom *argv) { x->first = argc ? atom_getlong(argv) : 0; }),
        "tretype", ATOMTYPE_GIMME, 0);
    return c;
}

// Empty text stands for "no list" as well as "nothing in it". The atoms belong to the list and are
// not freed here.
std::string front_of_recent()
{
    t_atomarray *list =
        objectcollection_getlist(objectcollection_lookup(gensym("box"), gensym("newobj")), gensym("recent"));
    long count = 0;
    t_atom *atoms = nullptr;
    if (!list || atomarray_getatoms(list, &count, &atoms) != KERNEL_ERR_NONE || count < 1)
        return "";
    return atom_getsym(atoms)->s_name;
}

TEST_F(NewObj, RetypedTextIsKeptByTheObjectOrMakesANewBoxInThePlaceOfTheOld)
{
    TempHome home; // the recent texts ask to be saved into the preferences
    retyping_class();
    struct Case {
        const char *before, *after;
        bool kept;         // the same box and object take the new text
        const char *made;  // the class of the object afterwards
        // Zero also marks the cases where the object isn't a Made, a placeholder or a patcher, and
        // where the check must be skipped because the cast would be wrong.
        t_atom_long first; // its first number (Made classes)
    } cases[] = {
        {"tfoo 1", "tfoo 2 3", false, "tfoo", 2},
        {"tfoo 1", "xyz", false, "jbogus", 0},
        {"tretype 1", "tretype 5", true, "tretype", 5},
        {"p a", "p b", true, "jpatcher", 0},
        {"p a", "tfoo 7", false, "tfoo", 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        t_object *in = new_patcher(); // each case alone in a patcher of its own
        extra.push_back(in);
        t_object *box = newobject_fromboxtext(in, c.before);
        ASSERT_NE(box, nullptr);
        // A place no default would give, so finding the box at 40, 60 afterwards shows that it was
        // handed on.
        t_rect place = {40, 60, 80, 22};
        jbox_set_patching_rect(box, &place);
        // Marks, not addresses, tell the old box and object from new ones,
        // which may be given the freed ones' memory.
        object_obex_storelong(box, gensym("##old##"), 1);
        object_obex_storelong(wrapped(box), gensym("##old##"), 1);
        // Puts the new text into the box's field, and "enter" then commits it. After that the box
        // may be gone, so it is looked up in the patcher again.
        object_method(box, gensym("settext"), c.after);
        object_method(box, gensym("enter"));
        ASSERT_EQ(jpatcher_get_count(in), 1);
        t_object *now = jpatcher_getnthobject(in, 0);
        t_atom_long found = 0;
        // Counts as kept only if the mark is found with the value 1; a lookup that fails means a
        // new box. "found" is set to 0 again before the object is checked.
        EXPECT_EQ(object_obex_lookuplong(now, gensym("##old##"), &found) == KERNEL_ERR_NONE && found == 1, c.kept);
        found = 0;
        EXPECT_EQ(object_obex_lookuplong(wrapped(now), gensym("##old##"), &found) == KERNEL_ERR_NONE && found == 1,
                  c.kept);
        EXPECT_EQ(object_classname(wrapped(now)), gensym(c.made));
        if (c.first) {
            EXPECT_EQ(reinterpret_cast<Made *>(wrapped(now))->first, c.first);
        }
        t_rect r;
        jbox_get_patching_rect(now, &r);
        EXPECT_EQ(r.x, 40);
        EXPECT_EQ(r.y, 60);
        // The recent list takes the text as typed, arguments included, even for "xyz", which names
        // no object.
        EXPECT_EQ(front_of_recent(), c.after) << "the whole typed text is the newest recent text";
    }
}

TEST_F(NewObj, EnteringWithoutAFieldOrTextPostsWhyAndChangesNothing)
{
    t_object *box = typed("tfoo 1");
    ASSERT_NE(box, nullptr);
    auto *b = rec(box);
    // Fetched first, so the field exists and can be put back after it has been taken away.
    t_object *field = jbox_get_textfield(box);
    b->b_textfield = nullptr;
    rows().clear();
    object_method(box, gensym("enter"));
    // Put back before the assertion, which could end the test and leave the box without its field.
    b->b_textfield = field;
    ASSERT_EQ(rows_saying("jnewobj_enter: no textfield!"), 1);
    // The same box must still be in its place; an edit that went ahead would have put another one
    // there, since "tfoo" takes no new text.
    EXPECT_EQ(jpatcher_getnthobject(patcher, 0), box);
}

} // namespace
