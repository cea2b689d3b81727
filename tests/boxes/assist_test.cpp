// Assistance text of inlets and outlets: the generic line of a box whose
// object has no "assist", and the description put before an object's own.
#include <gtest/gtest.h>

#include <string>

#include "patcher_fixtures.h"
#include "vyl/internal/assist.h"
#include "vyl/internal/types.h"

namespace {

using namespace patchertest;

// The t_jbox is the first member, so the pointer that object_alloc returns serves both as the Knob
// and as its box.
struct Knob {
    t_jbox box;
};

// No test here sends a message to a knob, so one empty handler can stand behind every name the
// class registers. Only the names matter, for the generic line.
void knob_nothing(Knob *) {}

void *knob_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<Knob *>(object_alloc(class_findbyname(gensym("box"), gensym("tknob"))));
    // This inlet comes after the one that BOXFLAG_DRAWFIRSTIN gives the box itself, so it has
    // index 1 and reads "inlet 2 (set)" in the text.
    inlet_append(&x->box.b_ob, &x->box.b_ob, gensym("set"), gensym("set"));
    outlet_append(&x->box.b_ob, nullptr, gensym("float"));
    jbox_new(&x->box, BOXFLAG_DRAWFIRSTIN, argc, argv);
    jbox_ready(&x->box);
    return x;
}

void knob_free(Knob *x)
{
    jbox_free(&x->box);
}

t_class *knob_class()
{
    // The static local runs the registration once per process; later calls return the same class.
    static t_class *c = [] {
        t_class *made = class_new("tknob", as_method(knob_new), as_method(knob_free), sizeof(Knob), nullptr,
                                  ATOMTYPE_GIMME, 0);
        // The order of these calls shows in the expected text: the first four names are listed,
        // then dots. A name put in before "set" would change that line.
        class_addmethod(made, as_method(knob_nothing), "bang", 0);
        class_addmethod(made, as_method(knob_nothing), "int", ATOMTYPE_LONG, 0);
        class_addmethod(made, as_method(knob_nothing), "float", ATOMTYPE_FLOAT, 0);
        class_addmethod(made, as_method(knob_nothing), "set", ATOMTYPE_GIMME, 0);
        class_addmethod(made, as_method(knob_nothing), "clear", 0);
        class_addmethod(made, as_method(knob_nothing), "in1", ATOMTYPE_LONG, 0);
        jbox_initclass(made, BOXFLAG_DRAWFIRSTIN);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// An object with its own assistance.
struct Helped {
    t_object ob;
};

// Prints the index as it arrives, counted from 0, while the generic line counts from 1. That tells
// the two sources of text apart.
void helped_assist(Helped *, t_object *, long kind, long index, char *text)
{
    snprintf(text, ASSIST_STRING_MAX, "%s %ld", kind == ASSIST_INLET ? "in" : "out", index);
}

// In the hot argument 0 means hot and 1 means cold, so only the first inlet is hot.
void helped_inletinfo(Helped *, t_object *, long index, char *hot)
{
    *hot = index == 0 ? 0 : 1;
}

void *helped_new()
{
    auto *x = static_cast<Helped *>(object_alloc(class_findbyname(gensym("box"), gensym("thelped"))));
    inlet_append(&x->ob, &x->ob, nullptr, nullptr);
    outlet_append(&x->ob, nullptr, nullptr);
    return x;
}

using Assistance = PatcherTest;

std::string assist(t_object *box, long kind, long index, char *hot = nullptr)
{
    // The buffer starts with text in it, so the empty string expected for a null box shows that
    // assist_getstring wrote there.
    char text[ASSIST_STRING_MAX] = "stale";
    assist_getstring(box, kind, index, text, hot);
    return text;
}

TEST_F(Assistance, GenericLinesOfAnInterfaceBox)
{
    // The class has to be registered before make_text looks up "tknob".
    knob_class();
    t_object *box = make_text("@vylclass tknob @varname k1");
    ASSERT_NE(box, nullptr);
    // A box's description is its object's class name.
    char hot = 7;
    // hot starts at 7, so reading 0 afterwards shows that the call set it and did not just leave
    // it alone.
    EXPECT_EQ(assist(box, ASSIST_INLET, 0, &hot), "tknob (k1) inlet 1 (bang,int,float,set...)");
    EXPECT_EQ(hot, 0);
    EXPECT_EQ(assist_inletinfo(box, 1), 0) << "with no assistance of its own, every inlet is hot";
    EXPECT_EQ(assist(box, ASSIST_INLET, 1), "tknob (k1) inlet 2 (set)");
    EXPECT_EQ(assist(box, ASSIST_OUTLET, 0), "tknob (k1) outlet 1 (float)");
}

TEST_F(Assistance, DescriptionBeforeTheObjectsOwnText)
{
    t_class *c = class_new("thelped", as_method(helped_new), nullptr, sizeof(Helped), nullptr, 0);
    class_addmethod(c, as_method(helped_assist), "assist", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(helped_inletinfo), "inletinfo", ATOMTYPE_CANT, 0);
    class_register(gensym("box"), c);
    // The object has no scripting name, so its description is the bare class name, and "thelped: "
    // goes before what helped_assist wrote.
    t_object *box = newobject_fromboxtext(patcher, "thelped");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(assist(box, ASSIST_OUTLET, 0), "thelped: out 0");
    char hot = 0;
    EXPECT_EQ(assist(box, ASSIST_INLET, 1, &hot), "thelped: in 1");
    EXPECT_EQ(hot, 1);
    // What the frame asks at every paint: the same hot and cold, without the text.
    EXPECT_EQ(assist_inletinfo(box, 0), 0);
    EXPECT_EQ(assist_inletinfo(box, 1), 1);
    EXPECT_EQ(assist_inletinfo(nullptr, 1), 0);
    EXPECT_EQ(assist(nullptr, ASSIST_INLET, 0), "");
}

} // namespace
