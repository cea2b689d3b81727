// Retyping an object box (in place for a subpatcher or a class that takes
// new text, else a new box in its place, one undo step away), the
// substitutions of first words, what the box saves of its object, and its
// text margins.
#include "editing_fixtures.h"

#include <cstddef>
#include <filesystem>

#include "temp_home.h"

#include "vyl/internal/atombuf.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/jboxgroup.h"
#include "vyl/internal/jnewobj.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/locatefile.h"
#include "vyl/pathlist.h"
#include "vyl/pathobject.h"
#include "vyl/internal/textfield.h"

namespace {

using namespace editingtest;

// An object whose class takes its own text again ("tretype"), or one that
// does not ("tplain"); both keep the last arguments their class name was
// sent, save one attribute and, once told to keep a number, write a
// "save2" message.
struct Retypable {
    // The header must stay the first field: the tests cast between t_object and Retypable, and the
    // inlet and outlet calls use its address.
    t_object ob;
    long argc;
    t_atom_long first;
    t_atom_long level;
    // Zero means there is nothing to write, so a test turns the extra message on by setting this
    // field directly.
    t_atom_long kept;
};

// Finds its class by the name it was called with, so "tretype" and "tplain" share it. Null goes
// back when no object could be allocated.
void *retypable_new(t_symbol *s, long argc, t_atom *argv)
{
    auto *x = static_cast<Retypable *>(object_alloc(class_findbyname(gensym("box"), s)));
    if (!x)
        return nullptr;
    // One inlet and one outlet, so that a test can run a cord into the box and another out of it.
    inlet_append(&x->ob, &x->ob, nullptr, nullptr);
    outlet_append(&x->ob, nullptr, nullptr);
    x->argc = argc;
    // The class name is not among the arguments: "tplain 4" arrives with argc 1 and first becomes
    // 4, while a bare "tplain" gives 0.
    x->first = argc > 0 ? atom_getlong(argv) : 0;
    // Must equal the "default" given to the attribute in retypable_class, or an untouched object
    // would already have an attribute worth saving.
    x->level = 3;
    return x;
}

// Takes the new arguments exactly as the constructor does. "tretype 5" leaves first at 5 whether
// the object was made from that text or kept and sent it.
void retypable_text(Retypable *x, t_symbol *, long argc, t_atom *argv)
{
    x->argc = argc;
    x->first = argc > 0 ? atom_getlong(argv) : 0;
}

// Adds one message to the buffer the box hands over, the word "kept" and the number, so kept = 42
// gives two atoms. With kept at 0 the buffer is left as it came.
void retypable_save2(Retypable *x, t_binbuf *b)
{
    if (!x->kept)
        return;
    t_atom atoms[2];
    atom_setsym(atoms, gensym("kept"));
    atom_setlong(atoms + 1, x->kept);
    binbuf_append(b, nullptr, 2, atoms);
}

t_class *retypable_class(const char *name, bool retypes)
{
    if (t_class *found = class_findbyname(gensym("box"), gensym(name)))
        return found;
    t_class *c = class_new(name, as_method(retypable_new), nullptr, sizeof(Retypable), nullptr, ATOMTYPE_GIMME, 0);
    // With no getter or setter given, the attribute reads and writes the field at this offset, so
    // a test may set x->level directly and the attribute shows the same value.
    class_addattr(c, attr_offset_new("level", gensym("long"), 0, nullptr, nullptr, long(offsetof(Retypable, level))));
    // "save" marks the value as one to be written with the box, and "default" below is what it is
    // compared with: at 3 nothing is written, at 11 it is.
    class_attr_addattr_parse(c, "level", "save", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "level", "default", gensym("long"), 0, "3");
    class_addmethod(c, as_method(retypable_save2), "save2", ATOMTYPE_CANT, 0);
    // A class that takes new text needs the method under its own name, which receives the
    // arguments, and the flag. "tplain" has neither, so its box is replaced on every retype.
    if (retypes) {
        class_addmethod(c, as_method(retypable_text), name, ATOMTYPE_GIMME, 0);
        c->c_flags |= CLASS_FLAG_NEWOBJ_TEXT;
    }
    class_register(gensym("box"), c);
    return c;
}

class Retyping : public EditingTest {
protected:
    // The members of the box's group, in the group's order.
    static std::vector<t_object *> group_of(t_object *box)
    {
        // The list stays empty when there is no box or when the call reports an error. The atoms
        // are the caller's to free, which happens after the objects have been copied out.
        long n = 0;
        t_atom *atoms = nullptr;
        std::vector<t_object *> members;
        if (box && jboxgroup_boxes_forbox(box, &n, &atoms) == 0)
            for (long k = 0; k < n; ++k)
                members.push_back(static_cast<t_object *>(atom_getobj(atoms + k)));
        sysmem_freeptr(atoms);
        return members;
    }
    static void SetUpTestSuite()
    {
        EditingTest::SetUpTestSuite();
        textfield_initclass();
    }
    void SetUp() override
    {
        EditingTest::SetUp();
        retypable_class("tretype", true);
        retypable_class("tplain", false);
    }
    // The id is what by_id searches for later, so boxes standing in the patcher together need
    // different ones; a test with a single box can leave it at "obj-t".
    t_object *typed(const char *text, const char *id = "obj-t")
    {
        return make_text(
            (std::string("@vylclass newobj @id ") + id + " @patching_rect 100 100 60 20 @text \"" + text + "\"")
                .c_str());
    }
    // Editing begun and the typed text committed as one edit; the box now
    // standing under the id.
    t_object *retype(t_object *box, const char *text)
    {
        // The clock moves on by 1000 before each edit, so no two retypes in a test carry the same
        // time.
        at(now += 1000);
        // Read before the edit, because committing the text may free this box. From then on the id
        // is the way to whatever box stands in its place, and the old pointer must not be
        // followed.
        t_symbol *id = rec(box)->b_id;
        jpatchercontroller_beginentertext(controller, box);
        jpatchercontroller_entertext(controller, box, 0, text);
        return by_id(id);
    }
    // Compares symbols by address, which works because gensym gives one symbol per name. The first
    // match in the patcher's order wins; null means no box has the id.
    t_object *by_id(t_symbol *id) const
    {
        for (long k = 0; k < jpatcher_get_count(patcher); ++k)
            if (rec(jpatcher_getnthobject(patcher, k))->b_id == id)
                return jpatcher_getnthobject(patcher, k);
        return nullptr;
    }
    static std::string text_of(t_object *box)
    {
        return textfield_gettext(jbox_get_textfield(box));
    }
    // Calls the object box's own save step alone, so the dictionary lacks the class, text and id
    // that a full save would have. The caller frees it.
    static t_dictionary *saved(t_object *box)
    {
        t_dictionary *d = dictionary_new();
        jnewobj_jsave(box, d);
        return d;
    }
    double now = 1000;
};

TEST_F(Retyping, ASubpatcherKeepsItselfAndItsBoxesUnderAnotherPName)
{
    t_object *box = typed("p sub");
    t_object *sub = jbox_get_object(box);
    ASSERT_TRUE(jpatcher_is_patcher(sub));
    // A box inside the subpatcher, so that the count of 1 after the retype shows the contents were
    // kept and not built anew from the text.
    make_text("@vylclass ebox @id inner @patching_rect 0 0 40 20", sub);
    t_object *after = retype(box, "p other");
    EXPECT_EQ(after, box);
    EXPECT_EQ(jbox_get_object(after), sub) << "the same subpatcher";
    EXPECT_EQ(jpatcher_get_count(sub), 1);
    EXPECT_EQ(text_of(after), "p other");

    // The first word changes from "p" to a class name, so the subpatcher can't be kept. The box
    // variables from before are stale after this line.
    t_object *replaced = retype(after, "tplain 4");
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(object_classname(jbox_get_object(replaced)), gensym("tplain")) << "another word replaces the box";
}

TEST_F(Retyping, AClassThatTakesItsTextKeepsItsObjectOnlyUnderItsOwnName)
{
    struct Case {
        const char *from, *to;
        bool kept;
    };
    // The object survives when its class takes text and the first word stays the same. The second
    // case fails the first condition and the third fails the second.
    const Case cases[] = {
        {"tretype 1", "tretype 5", true},
        {"tplain 1", "tplain 5", false},
        {"tretype 1", "tplain 5", false},
    };
    int n = 0;
    for (const Case &c : cases) {
        // The boxes of earlier cases still stand in the patcher, and by_id stops at the first
        // match, so each case gets an id of its own: obj-1, obj-2, obj-3.
        t_object *box = typed(c.from, ("obj-" + std::to_string(++n)).c_str());
        t_object *object = jbox_get_object(box);
        t_object *after = retype(box, c.to);
        ASSERT_NE(after, nullptr) << c.from;
        EXPECT_EQ(jbox_get_object(after) == object, c.kept) << c.from << " -> " << c.to;
        // The new argument is 5 in all three cases. It arrives through the class's text method
        // when the object is kept and through the constructor when it is made anew.
        EXPECT_EQ(reinterpret_cast<Retypable *>(jbox_get_object(after))->first, 5) << c.to;
        EXPECT_EQ(text_of(after), c.to);
    }
}

TEST_F(Retyping, ASubstitutedWordGivesExactlyTheSubstitutionText)
{
    t_atom text[2];
    atom_setsym(text, gensym("tplain"));
    atom_setlong(text + 1, 9);
    substitute_set(gensym("sx"), 2, text);
    atom_setlong(text + 1, 8);
    substitute_set(gensym("sx"), 2, text); // a redefinition replaces the text
    // A definition without atoms is ignored. The word was first given 9 and then 8, and this third
    // call leaves "tplain 8" standing.
    substitute_set(gensym("sx"), 0, nullptr);
    t_object *after = retype(typed("tretype 1"), "sx 1 2 3");
    ASSERT_NE(after, nullptr);
    // The typed "1 2 3" is dropped and not added after the substitution's own words, so the box
    // shows "tplain 8" and its object gets the single argument 8.
    EXPECT_EQ(text_of(after), "tplain 8");
    EXPECT_EQ(reinterpret_cast<Retypable *>(jbox_get_object(after))->first, 8);
}

// The application object's message defines the substitution the box uses;
// one without text is ignored, a new one replaces the old.
TEST_F(Retyping, ASubstitutionDefinedThroughTheApplicationGivesExactlyItsText)
{
    const TempHome home;
    vylapp_initclass();
    // The application object is found through the symbol "vyl", so its class must be set up before
    // this line.
    t_object *app = gensym("vyl")->s_thing;
    ASSERT_NE(app, nullptr);
    // Takes the atoms by value because the message wants a pointer it could write through. The
    // first atom is the word to replace and the rest is its text.
    auto define = [app](std::vector<t_atom> atoms) {
        object_method_typed(app, gensym("definesubstitution"), long(atoms.size()), atoms.data(), nullptr);
    };
    t_atom word, name, seven, eight;
    atom_setsym(&word, gensym("sy"));
    atom_setsym(&name, gensym("tplain"));
    atom_setlong(&seven, 7);
    atom_setlong(&eight, 8);
    define({word, name, seven});
    t_object *after = retype(typed("tretype 1"), "sy 1 2");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(text_of(after), "tplain 7");
    EXPECT_EQ(reinterpret_cast<Retypable *>(jbox_get_object(after))->first, 7);

    // Two definitions that must change nothing: one with a word but no text, one that begins with
    // the number 7. "sy 3" therefore still turns into "tplain 7".
    define({word});
    define({seven, name, eight}); // no word to replace
    after = retype(after, "sy 3");
    EXPECT_EQ(text_of(after), "tplain 7");
    // A complete definition for a word already defined takes the place of the old one, so the next
    // "sy" gives 8.
    define({word, name, eight});
    EXPECT_EQ(text_of(retype(after, "sy")), "tplain 8");
}

// A typed word naming an interface class that only a file on the search
// path defines loads that file, and the interface box that replaces the
// object box keeps none of the object box's look.
TEST_F(Retyping, AnInterfaceClassNotYetLoadedIsLoadedAndTakesItsOwnLook)
{
    const TempHome home;
    const std::string folder = home.folder("externals");
    // The bundle is copied under the name of the class it defines, since that name is all the
    // typed text offers to search by.
    std::filesystem::copy_file(VYL_TEST_BUNDLE_interface_box, folder + "/vyltest_uibox.vyo");
    t_pathid searched = 0;
    char rest[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname(folder.c_str(), &searched, rest), 0);
    path_addpath(searched, 0, 0);
    locatefile_setcompletesearching(1); // no path cache: walk the search path itself
    // Guards the test itself: had the class been loaded already, the retype would succeed without
    // touching the search path.
    ASSERT_EQ(class_getifloaded(gensym("box"), gensym("vyltest_uibox")), nullptr);

    t_object *old = typed("tplain 1");
    // Set on the old box so that a look carried over to its replacement would be visible in the
    // last comparison.
    object_attr_setfloat(old, gensym("fontsize"), 20);
    t_object *after = retype(old, "vyltest_uibox");
    // The search setting and the path are shared by the whole program. They are put back before
    // the first assertion that could end the test, so later tests don't inherit them.
    locatefile_setcompletesearching(0);
    path_removepath(searched);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(object_classname(after), gensym("vyltest_uibox"));
    EXPECT_TRUE(class_is_ui(object_class(after)));
    // A second box of the same class, made directly, supplies the expected font size; no number
    // has to be written here that would follow the class's defaults.
    t_object *fresh = make_text("@vylclass vyltest_uibox @id fresh @patching_rect 0 0 20 20");
    EXPECT_EQ(object_attr_getfloat(after, gensym("fontsize")), object_attr_getfloat(fresh, gensym("fontsize")))
        << "the old box's font size is not copied";
}

TEST_F(Retyping, IntoAnotherClassIsOneUndoStepBackToTheOldBoxWithItsCordsAndGroup)
{
    // The retyped box stands in the middle: one cord comes in from the left box, one goes out to
    // the right box, and it shares a group with the left one. All three ties have to move to its
    // replacement.
    t_object *left = box("obj-l", 0), *right = box("obj-r", 200, 200);
    t_object *old = typed("tretype 1");
    jpatcher_doconnectobj(patcher, left, 0, old, 0);
    jpatcher_doconnectobj(patcher, old, 0, right, 0);
    t_object *group[] = {left, old};
    patcherview_creategroup_withboxes(nullptr, 2, group);
    const std::string before = saved_form();
    // Taken after the cords and the group are made, since those may have added steps of their own.
    const long steps = linklist_getsize(manager()->u_undo);

    t_object *made = retype(old, "tplain 2");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(object_classname(jbox_get_object(made)), gensym("tplain"));
    // Making the new box, moving the cords and changing the group must come to a single step, or
    // one undo would leave the patcher halfway.
    EXPECT_EQ(linklist_getsize(manager()->u_undo), steps + 1);
    EXPECT_EQ(group_of(made), (std::vector<t_object *>{left, made})) << "the new box takes the old one's place in it";
    const std::string after = saved_form();
    EXPECT_NE(after, before);

    jpatchercontroller_undo(controller);
    EXPECT_EQ(saved_form(), before) << "the old box, its cords and its group";
    // Looked up by id again: after the undo the pointer in "made" no longer stands for the box in
    // the patcher.
    t_object *back = by_id(gensym("obj-t"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(object_classname(jbox_get_object(back)), gensym("tretype"));
    EXPECT_EQ(group_of(back), (std::vector<t_object *>{left, back}));
    jpatchercontroller_redo(controller);
    EXPECT_EQ(saved_form(), after);

    // Text the same object takes keeps it in its group too.
    t_object *kept = retype(by_id(gensym("obj-t")), "tplain 3");
    // The size alone is compared, so this holds whether the edit kept the box or put another in
    // its place.
    EXPECT_EQ(group_of(kept).size(), 2u);
}

TEST_F(Retyping, TheSavedObjectReadsBackToAnEqualObject)
{
    t_object *box = typed("tretype 1");
    auto *x = reinterpret_cast<Retypable *>(jbox_get_object(box));
    t_dictionary *d = saved(box);
    // The constructor set level to 3, the declared default, so the whole entry is left out and not
    // written empty.
    EXPECT_FALSE(dictionary_hasentry(d, gensym("saved_object_attributes"))) << "every saved attribute at its default";
    object_free(d);

    // Both fields are set directly: 11 differs from the default 3 and has to be saved, and 42
    // makes the object write its extra message.
    x->level = 11;
    x->kept = 42;
    d = saved(box);
    t_atom *written = nullptr;
    long n = 0;
    dictionary_getatoms(d, gensym("save2"), &n, &written);
    // The two atoms are the word "kept" and the number. They belong to the dictionary, so they are
    // read before it is freed and not released here.
    ASSERT_EQ(n, 2);
    EXPECT_EQ(atom_getlong(written + 1), 42);
    dictionary_deleteentry(d, gensym("save2")); // its messages name no receiver here
    EXPECT_TRUE(dictionary_hasentry(d, gensym("saved_object_attributes")));
    // The save step wrote only what concerns the object, so the class and text needed to make a
    // box are added by hand. The new id keeps the copy distinct from the original.
    dictionary_appendsym(d, gensym("vylclass"), gensym("newobj"));
    dictionary_appendstring(d, gensym("text"), "tretype 1");
    dictionary_appendsym(d, gensym("id"), gensym("obj-copy"));
    t_object *copy = make(d);
    object_free(d);
    ASSERT_NE(copy, nullptr);
    auto *y = reinterpret_cast<Retypable *>(jbox_get_object(copy));
    // The constructor alone would leave 3, so 11 must have come from the saved attributes; first
    // is 1 because the text was "tretype 1".
    EXPECT_EQ(y->level, 11);
    EXPECT_EQ(y->first, 1);
}

TEST_F(Retyping, AnAbstractionsBoxSavesNothingOfItsObject)
{
    t_object *box = typed("p sub");
    t_dictionary *inside = saved(box);
    EXPECT_TRUE(dictionary_hasentry(inside, gensym("patcher"))) << "a subpatcher is saved inside its box";
    object_free(inside);
    // As an abstraction's box: the patcher it holds came from a file.
    std::string text = "myabstraction";
    char *ptr = &text[0];
    // Replaces the box's text atoms directly, without a retype, so the box still holds the same
    // patcher but its first word is no longer "p". That difference alone must keep the patcher out
    // of the save.
    atombuf_text_flags(&rec(box)->b_textatoms, &ptr, long(text.size()), 3);
    t_dictionary *d = saved(box);
    long count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys(d, &count, &keys);
    // Not a single key may be written, which is stricter than checking that "patcher" is missing.
    EXPECT_EQ(count, 0);
    dictionary_freekeys(d, count, keys);
    object_free(d);
}

TEST_F(Retyping, TallBoxesGetTallerTextMargins)
{
    t_object *box = typed("tplain");
    // Goes from tall back to normal, so the second round shows that the margins are set afresh
    // from the patcher's attribute and can shrink again.
    for (long tall : {1L, 0L}) {
        object_attr_setlong(patcher, gensym("tallnewobj"), tall);
        object_method(box, gensym("updatetextmargins"), patcher);
        double left = 0, top = 0, right = 0, bottom = 0;
        textfield_get_textmargins(jbox_get_textfield(box), &left, &top, &right, &bottom);
        EXPECT_EQ(left, 4);
        EXPECT_EQ(right, 4);
        // Tall boxes gain 2 above and 2 below, going from 4 to 6, while the left and right margins
        // stay at 4.
        EXPECT_EQ(top, tall ? 6 : 4);
        EXPECT_EQ(bottom, tall ? 6 : 4);
    }
}

} // namespace
