// The message-driven drawing object "mgraphics" and its wrappers, driven by
// messages as a script engine drives them: the table's dispatch and errors,
// relative coordinates, autofill, the answering messages, images, SVG, and
// the pattern, path and SVG wrappers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "console_rows.h"
#include "graphics_internal.h"
#include "mgraphics_internal.h"
#include "temp_home.h"
#include "vyl/atomarray.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/graphics_hooks.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/memory.h"
#include "vyl/pathobject.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/sketch_image.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jgraphics.h"

namespace {

// The numbers become float atoms, including those that stand for sizes or flags, so the methods
// under test have to accept floats there.
std::vector<t_atom> atoms(std::initializer_list<double> values)
{
    std::vector<t_atom> out;
    for (double v : values) {
        t_atom a;
        atom_setfloat(&a, v);
        out.push_back(a);
    }
    return out;
}

t_atom sym(const std::string &s)
{
    t_atom a;
    atom_setsym(&a, gensym(s.c_str()));
    return a;
}

t_atom obj(void *o)
{
    t_atom a;
    atom_setobj(&a, o);
    return a;
}

// Takes rest by value, so the caller's vector stays as it was while the object goes in front of
// the numbers.
std::vector<t_atom> with(t_atom first, std::vector<t_atom> rest)
{
    rest.insert(rest.begin(), first);
    return rest;
}

// The floats of an answered "atomarray", which the receiver frees.
std::vector<double> floats_of(const t_atom &rv)
{
    std::vector<double> out;
    // Anything other than an atomarray gives an empty vector and is not freed. A real one is freed
    // below, so an answer can be read here once, and callers check the size before they index.
    auto *array = static_cast<t_atomarray *>(atom_getobj(&rv));
    if (!array || object_classname(array) != gensym("atomarray"))
        return out;
    long ac = 0;
    t_atom *av = nullptr;
    atomarray_getatoms(array, &ac, &av);
    for (long i = 0; i < ac; i++)
        out.push_back(atom_getfloat(av + i));
    object_free(array);
    return out;
}

// Fixture that owns what the tests create: make and keep record objects in made, and TearDown
// frees them. The static helpers send messages by name and look at the resulting pixels directly.
class Mgraphics : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, because creating the objects by class name
    // needs the classes registered.
    static void SetUpTestSuite()
    {
        mgraphics_initclass();
        sketch_image_init();
    }
    // A test that frees a recorded object itself must first take it out of made, or it would be
    // freed twice here.
    void TearDown() override
    {
        for (void *x : made)
            object_free(x);
    }

    t_mgraphics *make(std::vector<t_atom> args = {})
    {
        auto *x = static_cast<t_mgraphics *>(
            object_new_typed(_sym_(nobox), gensym("mgraphics"), static_cast<long>(args.size()), args.data()));
        made.push_back(x);
        return x;
    }
    // For objects that come from elsewhere, such as wrappers returned in an answer atom, which the
    // receiver has to free.
    void *keep(void *x)
    {
        made.push_back(x);
        return x;
    }
    // Goes through the typed message call as a script would. The return value is the error code, 0
    // on success, while the answer itself arrives in rv.
    static t_kernel_err send(void *x, const char *selector, std::vector<t_atom> args = {}, t_atom *rv = nullptr)
    {
        return object_method_typed(x, gensym(selector), static_cast<long>(args.size()), args.data(), rv);
    }
    // Locks a single pixel, so p points at that pixel and p[3] is its alpha byte. A failed lock
    // gives -1, which differs from a clear pixel's 0. The object must own a surface.
    static int alpha_at(t_mgraphics *x, int px, int py)
    {
        t_jsurface *s = x->surface;
        int line = 0, step = 0;
        const unsigned char *p = jgraphics_image_surface_lockpixels_readonly(s, px, py, 1, 1, &line, &step);
        const int a = p ? p[3] : -1;
        jgraphics_image_surface_unlockpixels_readonly(s, p);
        return a;
    }
    // How many pixels have any alpha.
    static int painted(t_mgraphics *x)
    {
        // A pixel that could not be read gives -1 and is not counted. The loops use the object's
        // own size, so an object without a surface, sized 0 by 0, counts 0.
        int n = 0;
        for (int py = 0; py < x->size[1]; py++)
            for (int px = 0; px < x->size[0]; px++)
                n += alpha_at(x, px, py) > 0;
        return n;
    }
    // Asks the drawing context, not the object, so the point comes back in device units even when
    // relative_coords is on.
    static std::pair<double, double> current_point(t_mgraphics *x)
    {
        double px = 0, py = 0;
        jgraphics_get_current_point(x->jgraphics, &px, &py);
        return {px, py};
    }

    std::vector<void *> made;
};

TEST_F(Mgraphics, SizesOfTheOwnedSurface)
{
    // One number sets both sides, none gives 64 by 64, and a side below 1 is raised to 1, as in
    // -5, 7 giving 1 by 7.
    const struct {
        std::vector<t_atom> args;
        int width, height;
    } cases[] = {
        {{}, 64, 64}, {atoms({0}), 1, 1}, {atoms({30}), 30, 30}, {atoms({30, 20}), 30, 20}, {atoms({-5, 7}), 1, 7},
    };
    for (const auto &c : cases) {
        t_mgraphics *x = make(c.args);
        auto *target = static_cast<t_jsurface *>(object_method(x, gensym("get_surface_private")));
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(jgraphics_image_surface_get_width(target), c.width);
        EXPECT_EQ(jgraphics_image_surface_get_height(target), c.height);
        EXPECT_EQ(x->size[0], c.width);
        EXPECT_EQ(x->size[1], c.height);
    }
    // A fresh object starts with autosketch on and autopaint off; the init message swaps the two.
    t_mgraphics *flags = make();
    EXPECT_EQ(object_attr_getlong(flags, gensym("autosketch")), 1);
    EXPECT_EQ(object_attr_getlong(flags, gensym("autopaint")), 0);
    send(flags, "init");
    EXPECT_EQ(object_attr_getlong(flags, gensym("autosketch")), 0);
    EXPECT_EQ(object_attr_getlong(flags, gensym("autopaint")), 1);
}

TEST_F(Mgraphics, DispatchPostsItsErrorsAndDrawsNothing)
{
    t_mgraphics *x = make(atoms({20, 20}));
    // An opaque source is set first, so that if the short rectangle message were let through, the
    // fill would show up as painted pixels.
    send(x, "set_source_rgba", atoms({1, 0, 0, 1}));
    send(x, "rectangle", atoms({0, 0, 10}));
    EXPECT_TRUE(console_has("mgraphics: not enough arguments for rectangle"));
    send(x, "fill");
    EXPECT_EQ(painted(x), 0);

    // The rectangle of 10 by 5 covers 50 pixels; the fifth number is dropped without an error.
    send(x, "rectangle", atoms({0, 0, 10, 5, 99}));
    send(x, "fill");
    EXPECT_EQ(painted(x), 50) << "five numbers use the first four";

    // Calls the dispatcher directly, so that the unknown name reaches the table's own lookup and
    // its error message.
    mgraphics_call_jgraphics_method(x, gensym("no_such_drawing"), 0, nullptr);
    EXPECT_TRUE(console_has("mgraphics: no_such_drawing is an unrecognized method"));

    // A matrix message with too few numbers must leave the current matrix untouched, so it is read
    // before and after both short messages.
    t_jmatrix before, after;
    jgraphics_get_matrix(x->jgraphics, &before);
    send(x, "transform", atoms({1, 0, 0, 1, 5}));
    EXPECT_TRUE(console_has("mgraphics: not enough arguments for transform"));
    send(x, "set_matrix", atoms({1, 0, 0}));
    EXPECT_TRUE(console_has("mgraphics: not enough arguments for set_matrix"));
    jgraphics_get_matrix(x->jgraphics, &after);
    EXPECT_EQ(after.x0, before.x0);
    EXPECT_EQ(after.xx, before.xx);

    // Owned by a box, the object has no context until the owner's paint.
    void *owner = keep(object_new_typed(_sym_(nobox), gensym("mgraphics"), 0, nullptr));
    // An object as the first argument makes it the owner in place of a size. No surface is created
    // then, and the size stays 0 by 0.
    t_mgraphics *owned = make({obj(owner)});
    EXPECT_EQ(owned->owner, owner);
    EXPECT_EQ(owned->surface, nullptr);
    EXPECT_EQ(owned->size[0], 0);
    send(owned, "move_to", atoms({1, 1}));
    EXPECT_TRUE(console_has("mgraphics: no jgraphics context"));
    t_atom rv;
    // The getters report -1 here, so rv holds no answer that could be read.
    EXPECT_EQ(send(owned, "get_line_width", {}, &rv), -1);
    EXPECT_EQ(send(owned, "get_current_point", {}, &rv), -1) << "no context: no point";
}

TEST_F(Mgraphics, RelativeCoordinatesMapTheUnitSquare)
{
    // On 200 by 100 the height spans 1 to -1 from top to bottom and the width spans -2 to 2,
    // keeping the aspect. One unit is 50 pixels, so x maps to 100 + 50x and y to 50 - 50y.
    t_mgraphics *x = make(atoms({200, 100}));
    object_attr_setlong(x, gensym("relative_coords"), 1);
    send(x, "move_to", atoms({-2, 1}));
    EXPECT_EQ(current_point(x), std::make_pair(0.0, 0.0));
    send(x, "line_to", atoms({2, -1}));
    EXPECT_EQ(current_point(x), std::make_pair(200.0, 100.0));
    // A relative step is scaled without the offset: 0.2 * 50 = 10. Since y points up, the point
    // moves from (200, 100) to (210, 90).
    send(x, "rel_line_to", atoms({0.2, 0.2}));
    auto [px, py] = current_point(x);
    EXPECT_NEAR(px, 210, 1e-9);
    EXPECT_NEAR(py, 90, 1e-9);

    t_atom rv;
    // The answer is mapped back into relative units: (210 - 100) / 50 = 2.2 and (50 - 90) / 50 =
    // -0.8.
    ASSERT_EQ(send(x, "get_current_point", {}, &rv), 0);
    const std::vector<double> back = floats_of(rv);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_NEAR(back[0], 2.2, 1e-9);
    EXPECT_NEAR(back[1], -0.8, 1e-9);

    // The width is scaled by the same 50 pixels a unit on the way in, 0.1 * 50 = 5, but is not
    // converted back when asked for.
    send(x, "set_line_width", atoms({0.1}));
    EXPECT_DOUBLE_EQ(jgraphics_get_line_width(x->jgraphics), 5);
    ASSERT_EQ(send(x, "get_line_width", {}, &rv), 0);
    EXPECT_DOUBLE_EQ(atom_getfloat(&rv), 5) << "answered in device units";

    // Unlike points, the offsets of translate are not converted: the matrix holds 1 and 1, not 50
    // and -50.
    send(x, "translate", atoms({1, 1}));
    ASSERT_EQ(send(x, "get_matrix", {}, &rv), 0);
    const std::vector<double> m = floats_of(rv);
    ASSERT_EQ(m.size(), 6u);
    EXPECT_EQ(m, (std::vector<double>{1, 0, 0, 1, 1, 1}));

    // A rectangle of the unit square's centre, filled: pixels 50 .. 150 by 0 .. 100.
    send(x, "identity_matrix");
    // Drops the lines drawn above. Left in the path, they would widen the extents asked for below,
    // and the identity matrix likewise undoes the translation.
    send(x, "new_path");
    send(x, "rectangle", atoms({-1, 1, 2, 2}));
    ASSERT_EQ(send(x, "in_fill", atoms({0, 0}), &rv), 0);
    EXPECT_EQ(atom_getlong(&rv), 1);
    // x = -1.5 maps to pixel 25, left of the rectangle's edge at 50.
    ASSERT_EQ(send(x, "in_fill", atoms({-1.5, 0}), &rv), 0);
    EXPECT_EQ(atom_getlong(&rv), 0);
    // The answer is left, top, right, bottom in relative units, so the second number is larger
    // than the fourth because y points up.
    ASSERT_EQ(send(x, "fill_extents", {}, &rv), 0);
    const std::vector<double> e = floats_of(rv);
    ASSERT_EQ(e.size(), 4u);
    EXPECT_NEAR(e[0], -1, 1e-9);
    EXPECT_NEAR(e[1], 1, 1e-9);
    EXPECT_NEAR(e[2], 1, 1e-9);
    EXPECT_NEAR(e[3], -1, 1e-9);
}

TEST_F(Mgraphics, AutofillFillsClosedShapesOnly)
{
    t_mgraphics *x = make(atoms({20, 20}));
    object_attr_setlong(x, gensym("autofill"), 1);
    send(x, "move_to", atoms({1, 1}));
    // The sweep of 6.3 is slightly more than a full circle of about 6.283, yet an arc still counts
    // as open and leaves the surface empty.
    send(x, "arc", atoms({10, 10, 5, 0, 6.3}));
    EXPECT_EQ(painted(x), 0) << "arc and move_to never fill";
    // Clears the arc, so that the 4 * 4 = 16 pixels come from the rectangle alone.
    send(x, "new_path");
    send(x, "rectangle", atoms({0, 0, 4, 4}));
    EXPECT_EQ(painted(x), 16);
    EXPECT_TRUE(x->jgraphics->path.isEmpty()) << "the fill cleared the path";
}

TEST_F(Mgraphics, LineSettingsAndFonts)
{
    t_mgraphics *x = make();
    send(x, "set_line_width", atoms({std::numeric_limits<double>::infinity()}));
    EXPECT_EQ(jgraphics_get_line_width(x->jgraphics), 0);
    // 2^1023 is still a finite double, so this is a separate case from the infinity above.
    send(x, "set_line_width", atoms({std::ldexp(1.0, 1023)}));
    EXPECT_EQ(jgraphics_get_line_width(x->jgraphics), 0) << "2^1023 reads as 0";

    send(x, "set_dash", atoms({4, 2}));
    EXPECT_EQ(x->jgraphics->state->dashes.size(), 2u);
    // A pattern made of zeros turns dashing off and empties the list, where keeping two zero
    // lengths would give dashes without length.
    send(x, "set_dash", atoms({0, 0}));
    EXPECT_TRUE(x->jgraphics->state->dashes.empty());

    t_atom rv;
    // The unknown words follow a valid setting, so they show that an unknown word replaces the
    // earlier value with the default, butt or miter, and does not keep it.
    const struct {
        const char *set, *get, *word, *answer;
    } words[] = {
        {"set_line_cap", "get_line_cap", "round", "round"},   {"set_line_cap", "get_line_cap", "square", "square"},
        {"set_line_cap", "get_line_cap", "wobbly", "butt"},   {"set_line_join", "get_line_join", "bevel", "bevel"},
        {"set_line_join", "get_line_join", "round", "round"}, {"set_line_join", "get_line_join", "other", "miter"},
    };
    for (const auto &w : words) {
        send(x, w.set, {sym(w.word)});
        ASSERT_EQ(send(x, w.get, {}, &rv), 0);
        EXPECT_EQ(atom_getsym(&rv), gensym(w.answer)) << w.word;
    }

    EXPECT_EQ(send(x, "in_fill", atoms({1}), &rv), -1);
    EXPECT_TRUE(console_has("mgraphics: in_fill needs x and y args"));

    // The two style words count in either order, so both orders must give a bold italic font.
    for (const auto &styles : {std::vector<std::string>{"bold", "italic"}, {"italic", "bold"}}) {
        send(x, "select_font_face", {sym("Arial"), sym(styles[0]), sym(styles[1])});
        const juce::Font &font = x->jgraphics->state->font.font;
        EXPECT_TRUE(font.isBold()) << styles[0];
        EXPECT_TRUE(font.isItalic()) << styles[0];
    }
    // Leaving out the style words goes back to a plain face; the bold from the loop above does not
    // carry over.
    send(x, "select_font_face", {sym("Arial")});
    EXPECT_FALSE(x->jgraphics->state->font.font.isBold());
    ASSERT_EQ(send(x, "font_extents", {}, &rv), 0);
    EXPECT_EQ(floats_of(rv).size(), 3u);
    ASSERT_EQ(send(x, "text_measure", {sym("wide text")}, &rv), 0);
    const std::vector<double> size = floats_of(rv);
    ASSERT_EQ(size.size(), 2u);
    EXPECT_GT(size[0], 0);
    // Measuring needs the text as an argument and fails without it, where an empty text might have
    // been assumed.
    EXPECT_EQ(send(x, "text_measure", {}, &rv), -1);
}

TEST_F(Mgraphics, PatternsAndPathsTravelAsWrappers)
{
    t_mgraphics *x = make(atoms({10, 10}));
    t_atom rv;
    // The answer holds a new wrapper object, which the test keeps so that TearDown frees it.
    ASSERT_EQ(send(x, "pattern_create_rgba", atoms({0, 0, 1}), &rv), 0);
    void *blue = keep(atom_getobj(&rv));
    ASSERT_EQ(object_classname(blue), gensym("mgraphics_pattern"));
    ASSERT_EQ(send(blue, "get_type", {}, &rv), 0);
    EXPECT_EQ(atom_getsym(&rv), gensym("solid"));
    send(x, "set_source", {obj(blue)});
    send(x, "paint");
    int line = 0, step = 0;
    const unsigned char *p = jgraphics_image_surface_lockpixels_readonly(x->surface, 5, 5, 1, 1, &line, &step);
    // The surface stores blue, green, red, alpha in memory, so byte 0 is blue and byte 3 alpha.
    EXPECT_EQ(p[0], 255) << "opaque blue: the missing alpha is 1";
    EXPECT_EQ(p[3], 255);
    jgraphics_image_surface_unlockpixels_readonly(x->surface, p);
    EXPECT_EQ(send(x, "pattern_create_rgba", {}, &rv), -1) << "needs an argument";

    ASSERT_EQ(send(x, "pattern_create_linear", atoms({0, 0, 10, 0}), &rv), 0);
    void *linear = keep(atom_getobj(&rv));
    // The first number is the position, the next three the colour. Alpha is left out and becomes
    // 1, as with the solid pattern above.
    send(linear, "add_color_stop_rgba", atoms({0.5, 1, 0, 0}));
    // Reaches through the wrapper to the pattern it holds, because the messages used here do not
    // list the colour stops.
    auto *pattern = reinterpret_cast<t_mgraphics_pattern *>(linear)->pattern;
    ASSERT_NE(pattern, nullptr);
    const juce::FillType &fill = pattern->getFillType({}, 1);
    ASSERT_TRUE(fill.isGradient());
    // The gradient starts without stops of its own, so the one added is the only one, at index 0.
    ASSERT_EQ(fill.gradient->getNumColours(), 1);
    EXPECT_DOUBLE_EQ(fill.gradient->getColourPosition(0), 0.5);
    EXPECT_EQ(fill.gradient->getColour(0),
              juce::Colour(static_cast<juce::uint8>(255), 0, 0, static_cast<juce::uint8>(255)));

    // The unknown word comes last, after "pad", which shows that it resets the mode to none and
    // does not leave the previous one.
    const struct {
        const char *word;
        const char *answer;
    } extends[] = {{"repeat", "repeat"}, {"reflect", "reflect"}, {"pad", "pad"}, {"tiled", "none"}};
    for (const auto &e : extends) {
        send(linear, "set_extend", {sym(e.word)});
        ASSERT_EQ(send(linear, "get_extend", {}, &rv), 0);
        EXPECT_EQ(atom_getsym(&rv), gensym(e.answer)) << e.word;
    }
    send(linear, "translate", atoms({3, 4}));
    // With no numbers scale is ignored, so the translation by 3, 4 must survive it.
    send(linear, "scale");
    ASSERT_EQ(send(linear, "get_matrix", {}, &rv), 0);
    EXPECT_EQ(floats_of(rv), (std::vector<double>{1, 0, 0, 1, 3, 4})) << "scale alone changes nothing";
    // With no numbers set_matrix does act, unlike scale: it restores the identity and so removes
    // the translation.
    send(linear, "set_matrix");
    ASSERT_EQ(send(linear, "get_matrix", {}, &rv), 0);
    EXPECT_EQ(floats_of(rv), (std::vector<double>{1, 0, 0, 1, 0, 0}));

    // Created without arguments, the wrapper holds no pattern. Its messages must cope with that:
    // the getters give defaults and the colour stop is dropped.
    void *empty = keep(object_new_typed(_sym_(nobox), gensym("mgraphics_pattern"), 0, nullptr));
    ASSERT_EQ(send(empty, "get_matrix", {}, &rv), 0);
    EXPECT_EQ(floats_of(rv), (std::vector<double>{1, 0, 0, 1, 0, 0})) << "no pattern: the identity";
    send(empty, "add_color_stop_rgba", atoms({0, 1, 1, 1, 1}));
    ASSERT_EQ(send(empty, "get_type", {}, &rv), 0);
    EXPECT_EQ(atom_getsym(&rv), gensym("solid"));

    // A path copied out and appended again.
    send(x, "rectangle", atoms({1, 1, 2, 2}));
    // The copy is independent of the drawing's current path, so it survives the new_path that
    // follows.
    ASSERT_EQ(send(x, "copy_path", {}, &rv), 0);
    void *path = keep(atom_getobj(&rv));
    ASSERT_EQ(object_classname(path), gensym("mgraphics_path"));
    send(x, "new_path");
    send(x, "append_path", {obj(path)});
    // A pattern wrapper is not a path. It is ignored, and the path appended just before stays
    // usable: (2, 2) lies inside the square from 1 to 3.
    send(x, "append_path", {obj(blue)});
    ASSERT_EQ(send(x, "in_fill", atoms({2, 2}), &rv), 0);
    EXPECT_EQ(atom_getlong(&rv), 1);
}

// A test-only owner box: it counts its paints (with the view handed in)
// and its repaints, and has a text field whose "visible" is a char.
struct t_test_owner {
    t_object ob;
    long paints;
    void *painted_view;
    long redraws;
    t_object *field;
};

// The attribute below is declared as char at this member's offset, so its type and the declared
// type must stay in step.
struct t_test_field {
    t_object ob;
    char visible;
};

// Builds and registers a class, with add filling in its methods or attributes before the
// registration. Registering happens on each call, so callers keep the result in a static variable.
t_class *class_named(const char *name, long size, void (*add)(t_class *))
{
    t_class *c = class_new(name, nullptr, nullptr, size, nullptr, 0);
    add(c);
    class_register(_sym_(nobox), c);
    return c;
}

// The classes are made on the first call and reused later. The counters are not set here, so tests
// that count from 0 rely on object_alloc giving cleared memory. The caller frees the field and
// then the owner.
t_test_owner *new_owner()
{
    static t_class *owners = class_named("mgraphics_test_owner", sizeof(t_test_owner), [](t_class *c) {
        // The lambda captures nothing, so the plus sign can turn it into the plain function
        // pointer that as_method needs.
        class_addmethod(c, as_method(+[](t_test_owner *x, void *view) {
                            x->paints++;
                            x->painted_view = view;
                        }),
                        "paint", ATOMTYPE_CANT, 0);
    });
    static t_class *fields = class_named("mgraphics_test_field", sizeof(t_test_field), [](t_class *c) {
        class_addattr(c, attr_offset_new("visible", _sym_(char), 0, nullptr, nullptr, offsetof(t_test_field, visible)));
    });
    auto *owner = static_cast<t_test_owner *>(object_alloc(owners));
    owner->field = static_cast<t_object *>(object_alloc(fields));
    // Starts visible, so that the first write of 0 to textfieldvisible is a real change and causes
    // a repaint.
    reinterpret_cast<t_test_field *>(owner->field)->visible = 1;
    return owner;
}

TEST_F(Mgraphics, AnOwnerBoxPaintsThroughIt)
{
    // The hooks are global and shared with other tests, so they are saved here and put back at the
    // end. EXPECT carries on after a failure, where ASSERT would return before the hooks are
    // restored.
    const t_graphics_hooks saved = g_graphics_hooks;
    g_graphics_hooks.box_redraw = [](t_object *box) { reinterpret_cast<t_test_owner *>(box)->redraws++; };
    g_graphics_hooks.box_textfield = [](t_object *box) { return reinterpret_cast<t_test_owner *>(box)->field; };
    t_test_owner *owner = new_owner();
    t_mgraphics *x = make({obj(owner)});

    send(x, "redraw");
    EXPECT_EQ(owner->redraws, 1);
    // The value comes from the text field of the owner, found through the hook, and not from a
    // copy in the drawing object.
    EXPECT_EQ(object_attr_getlong(x, gensym("textfieldvisible")), 1);
    object_attr_setlong(x, gensym("textfieldvisible"), 0);
    EXPECT_EQ(reinterpret_cast<t_test_field *>(owner->field)->visible, 0);
    EXPECT_EQ(owner->redraws, 2) << "a change repaints the owner";
    object_attr_setlong(x, gensym("textfieldvisible"), 0);
    EXPECT_EQ(owner->redraws, 2) << "no change, no repaint";

    // Without a context and a view there is nothing to paint into, so the message must not reach
    // the owner's paint method.
    send(x, "parentpaint");
    EXPECT_EQ(owner->paints, 0) << "no context and no view yet";
    // The owner's paint hands a context, its size and the view.
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 40, 20);
    t_jgraphics *g = jgraphics_create(s);
    // Sets by hand what the owner's paint would supply. The size matters as much as the context,
    // because relative coordinates are computed from it.
    x->jgraphics = g;
    x->view = &owner->ob;
    x->size[0] = 40;
    x->size[1] = 20;
    jgraphics_set_line_width(g, 3);
    send(x, "parentpaint");
    EXPECT_EQ(owner->paints, 1);
    EXPECT_EQ(owner->painted_view, &owner->ob);
    object_attr_setlong(x, gensym("relative_coords"), 1);
    send(x, "move_to", atoms({0, 0}));
    // Relative (0, 0) is the centre of the 40 by 20 area.
    EXPECT_EQ(current_point(x), std::make_pair(20.0, 10.0));
    send(x, "attr_setfill", {sym("")}); // no fill attribute named: nothing, no crash
    send(x, "clear_surface");           // no owned surface: nothing
    // The context was lent to the object, so it is taken away before it is destroyed; otherwise
    // the object would hold a dangling pointer when it is freed. The context goes before the
    // surface it draws on.
    x->jgraphics = nullptr;
    jgraphics_destroy(g);
    jgraphics_surface_destroy(s);

    object_free(x);
    // The owner was not recorded in made, so x is the last entry, and removing it keeps TearDown
    // from freeing it again.
    made.pop_back();
    EXPECT_EQ(owner->field->o_magic, OB_MAGIC) << "freeing the drawing object leaves the owner alone";
    object_free(owner->field);
    object_free(owner);
    g_graphics_hooks = saved;
}

// A test-only image object registered by name in the video extension's
// namespace: it hands out a new reference to its surface each time.
struct t_named_image {
    t_object ob;
    t_jsurface *surface;
};

t_class *named_image_class()
{
    // The lambda runs once, when the static is first initialised, so the class is registered a
    // single time.
    static t_class *c = [] {
        t_class *k = class_new("mgraphics_test_image", nullptr, nullptr, sizeof(t_named_image), nullptr, 0);
        class_addmethod(k,
                        as_method(+[](t_named_image *x) -> void * { return jgraphics_surface_reference(x->surface); }),
                        "get_image_surface", ATOMTYPE_CANT, 0);
        class_register(_sym_(nobox), k);
        return k;
    }();
    return c;
}

// An image of 4 by 4 whose left half is opaque and right half clear.
t_jsurface *half_image()
{
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 4, 4);
    t_jgraphics *g = jgraphics_create(s);
    jgraphics_set_source_rgba(g, 0, 1, 0, 1);
    jgraphics_rectangle(g, 0, 0, 2, 4);
    jgraphics_fill(g);
    jgraphics_destroy(g);
    return s;
}

TEST_F(Mgraphics, ImagesByObjectNameAndFile)
{
    // The temporary vector lives until the end of the whole statement, so its data stays valid
    // during the call.
    void *sketch = keep(object_new_typed(_sym_(nobox), gensym("sketch_image"), 2, atoms({4, 4}).data()));
    auto *source = static_cast<t_jsurface *>(object_method(sketch, gensym("get_image_surface")));
    // Clears the image first, because the counts below need the right half to have alpha 0.
    jgraphics_image_surface_clear(source, 0, 0, 4, 4);
    t_jgraphics *g = jgraphics_create(source);
    jgraphics_set_source_rgba(g, 0, 1, 0, 1);
    jgraphics_rectangle(g, 0, 0, 2, 4);
    jgraphics_fill(g);
    jgraphics_destroy(g);

    t_mgraphics *whole = make(atoms({10, 10}));
    send(whole, "image_surface_draw", {obj(sketch)});
    EXPECT_EQ(painted(whole), 8);

    t_mgraphics *part = make(atoms({10, 10}));
    // Four numbers choose a part of the image. Columns 1 and 2 are taken, of which column 1 is
    // opaque, so 1 * 2 pixels appear, at their place in the image and not at the origin.
    send(part, "image_surface_draw", with(obj(sketch), atoms({1, 0, 2, 2})));
    EXPECT_EQ(painted(part), 2) << "the part of the image in place: one opaque column of two";
    EXPECT_GT(alpha_at(part, 1, 0), 0);
    EXPECT_EQ(alpha_at(part, 0, 0), 0);

    t_mgraphics *moved = make(atoms({10, 10}));
    // With eight numbers the first four are the part of the image and the last four its place in
    // the drawing. The 2 by 2 part is fully opaque, so 4 pixels appear at (6, 6).
    send(moved, "image_surface_draw", with(obj(sketch), atoms({0, 0, 2, 2, 6, 6, 2, 2})));
    EXPECT_EQ(painted(moved), 4);
    EXPECT_GT(alpha_at(moved, 6, 6), 0);

    // A registered name after "qiv_matrix": the surface handed out is released after drawing.
    auto *named = static_cast<t_named_image *>(object_alloc(named_image_class()));
    named->surface = half_image();
    object_register(gensym("vorlem"), gensym("mgraphics_test_picture"), named);
    t_mgraphics *by_name = make(atoms({10, 10}));
    send(by_name, "image_surface_draw", {sym("qiv_matrix"), sym("mgraphics_test_picture")});
    EXPECT_EQ(painted(by_name), 8);
    // The count starts at 1 from creation, rises to 2 when the object hands out a reference, and
    // must be back at 1 after the drawing.
    EXPECT_EQ(named->surface->refcount, 1) << "the surface made for the call is released";
    // The name is taken back before the object is freed, so that it cannot lead to freed memory.
    object_unregister(named);
    jgraphics_surface_destroy(named->surface);
    object_free(named);

    // A file name read through a temporary image buffer.
    TempHome home;
    const std::string folder = home.folder("pictures");
    char leaf[512] = {};
    t_pathid path = 0;
    // Turns the folder name into the path id that the PNG writer takes beside the file name.
    ASSERT_EQ(path_frompathname(folder.c_str(), &path, leaf), 0);
    t_jsurface *written = half_image();
    ASSERT_EQ(jgraphics_image_surface_writepng(written, "half.png", path, 72), 0);
    jgraphics_surface_destroy(written);
    t_mgraphics *from_file = make(atoms({10, 10}));
    send(from_file, "image_surface_draw", {sym(folder + "/half.png")});
    EXPECT_EQ(painted(from_file), 8);

    t_atom rv;
    ASSERT_EQ(send(from_file, "pattern_create_for_surface", {obj(sketch)}, &rv), 0);
    void *surface_pattern = keep(atom_getobj(&rv));
    ASSERT_EQ(send(surface_pattern, "get_type", {}, &rv), 0);
    EXPECT_EQ(atom_getsym(&rv), gensym("surface"));
    // The pattern shares the image's surface and does not copy it, so the very same pointer comes
    // back.
    EXPECT_EQ(object_method(surface_pattern, gensym("get_surface_private")), source);

    // An image as the source, moved by the two numbers after it.
    t_mgraphics *sourced = make(atoms({10, 10}));
    // Moved by 5, 5, the opaque columns fall on 5 and 6 and the clear ones on 7 and 8. The
    // rectangle covers the whole moved image, so 2 * 4 = 8 pixels are painted.
    send(sourced, "set_source_surface", with(obj(sketch), atoms({5, 5})));
    send(sourced, "rectangle", atoms({5, 5, 4, 4}));
    send(sourced, "fill");
    EXPECT_EQ(painted(sourced), 8);
    EXPECT_GT(alpha_at(sourced, 5, 5), 0);
    EXPECT_EQ(alpha_at(sourced, 7, 5), 0);
    t_mgraphics *fast = make(atoms({10, 10}));
    send(fast, "image_surface_draw_fast", {obj(sketch)});
    EXPECT_EQ(painted(fast), 8);

    // A group popped as a pattern wrapper.
    send(fast, "push_group");
    send(fast, "paint");
    ASSERT_EQ(send(fast, "pop_group", {}, &rv), 0);
    void *group = keep(atom_getobj(&rv));
    EXPECT_EQ(object_classname(group), gensym("mgraphics_pattern"));

    // The image buffer copies the drawing's pixels without premultiplication.
    t_mgraphics *half_alpha = make(atoms({2, 2}));
    send(half_alpha, "set_source_rgba", atoms({1, 0, 0, 0.5}));
    send(half_alpha, "paint");
    void *copy =
        keep(object_new_typed(_sym_(nobox), gensym("sketch_image"), 1, std::vector<t_atom>{obj(half_alpha)}.data()));
    auto *copied = static_cast<t_jsurface *>(object_method(copy, gensym("get_image_surface")));
    int line = 0, step = 0;
    const unsigned char *p = jgraphics_image_surface_lockpixels_readonly(copied, 0, 0, 1, 1, &line, &step);
    EXPECT_GE(p[2], 250) << "red undivided by alpha";
    EXPECT_NEAR(p[3], 128, 1);
    jgraphics_image_surface_unlockpixels_readonly(copied, p);
}

TEST_F(Mgraphics, SetsvgTellsTextFromFileNames)
{
    void *svg = keep(object_new_typed(_sym_(nobox), gensym("mgraphics_svg"), 0, nullptr));
    EXPECT_EQ(object_attr_getlong(svg, gensym("loaded")), 0);
    t_atom rv;
    // The string is not valid SVG, so both readings fail, and the console message shows which was
    // tried. The answer atom is set to 0 even though the call returns an error.
    EXPECT_EQ(send(svg, "setsvg", {sym("</")}, &rv), -1);
    EXPECT_EQ(atom_getlong(&rv), 0);
    EXPECT_TRUE(console_has("could not create svg object from XML string")) << "parsed as text, not a file";
    EXPECT_EQ(send(svg, "setsvg", {sym("no_such_picture.svg")}, &rv), -1);
    EXPECT_TRUE(console_has("could not locate svg file: no_such_picture.svg"));
    // No argument at all fails in the same way, with the answer again written as 0.
    EXPECT_EQ(send(svg, "setsvg", {}, &rv), -1);
    EXPECT_EQ(atom_getlong(&rv), 0);
    long ac = 0;
    t_atom *av = nullptr;
    // Passing a count of 0 and a null pointer lets the call allocate the atoms, which the caller
    // then frees with sysmem_freeptr.
    ASSERT_EQ(object_attr_getvalueof(static_cast<t_object *>(svg), gensym("size"), &ac, &av), 0);
    EXPECT_EQ(atom_getfloat(av), 0) << "nothing loaded: 0 by 0";
    sysmem_freeptr(av);
    t_mgraphics *x = make(atoms({10, 10}));
    send(x, "svg_render", {sym("no_such_picture.svg")});
    EXPECT_EQ(painted(x), 0);
}

TEST_F(Mgraphics, SvgWrappersAndRendering)
{
    const std::string square = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"6\" height=\"4\">"
                               "<rect width=\"6\" height=\"4\" fill=\"#0000ff\"/></svg>";
    // Tries the parser once with a plain drawing. If this build cannot create SVG images the test
    // is skipped, since the checks below would fail for that reason alone.
    t_jsvg *probe = jsvg_create_from_xmlstring(square.c_str());
    if (!probe)
        GTEST_SKIP() << "SVG images need the toolkit's window module";
    jsvg_destroy(probe);
    void *svg =
        keep(object_new_typed(_sym_(nobox), gensym("mgraphics_svg"), 1, std::vector<t_atom>{sym(square)}.data()));
    EXPECT_EQ(object_attr_getlong(svg, gensym("loaded")), 1);
    long ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(object_attr_getvalueof(static_cast<t_object *>(svg), gensym("size"), &ac, &av), 0);
    ASSERT_EQ(ac, 2);
    EXPECT_DOUBLE_EQ(atom_getfloat(av), 6);
    EXPECT_DOUBLE_EQ(atom_getfloat(av + 1), 4);
    sysmem_freeptr(av);

    t_mgraphics *natural = make(atoms({10, 10}));
    // Without a rectangle the drawing keeps its own size, 6 * 4 = 24 pixels.
    send(natural, "svg_render", {obj(svg)});
    EXPECT_EQ(painted(natural), 24);
    t_mgraphics *fitted = make(atoms({10, 10}));
    // The four numbers are the rectangle to fit into, so the drawing shrinks to 3 * 2 = 6 pixels.
    send(fitted, "svg_render", with(obj(svg), atoms({0, 0, 3, 2})));
    EXPECT_EQ(painted(fitted), 6);

    t_atom rv;
    // The previous drawing is dropped when the new text fails to parse, so the wrapper does not go
    // on showing the old one.
    EXPECT_EQ(send(svg, "setsvg", {sym("</")}, &rv), -1);
    EXPECT_EQ(object_attr_getlong(svg, gensym("loaded")), 0) << "a failed setsvg leaves the wrapper empty";
    send(natural, "svg_render", {obj(svg)}); // nothing loaded: nothing drawn, no crash

    TempHome home;
    const std::string folder = home.folder("pictures");
    const std::string file = folder + "/square.svg";
    FILE *f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(square.c_str(), f);
    // Closing flushes the text to disk, which must happen before the drawing object opens the
    // file.
    std::fclose(f);
    t_mgraphics *from_file = make(atoms({10, 10}));
    send(from_file, "svg_render", {sym(file)});
    EXPECT_EQ(painted(from_file), 24) << "drawn at its own size through a temporary object";
    // The wrapper emptied by the failed call can be loaded again, this time from a file name.
    ASSERT_EQ(send(svg, "setsvg", {sym(file)}, &rv), 0);
    EXPECT_EQ(atom_getlong(&rv), 1);
}

} // namespace

namespace {

TEST_F(Mgraphics, SvgColourMapRecoloursTheDrawing)
{
    const std::string square = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"6\" height=\"4\">"
                               "<rect width=\"6\" height=\"4\" fill=\"#0000ff\"/></svg>";
    t_jsvg *probe = jsvg_create_from_xmlstring(square.c_str());
    if (!probe)
        GTEST_SKIP() << "SVG images need the toolkit's window module";
    jsvg_destroy(probe);
    auto *svg = static_cast<t_mgraphics_svg *>(
        keep(object_new_typed(_sym_(nobox), gensym("mgraphics_svg"), 1, std::vector<t_atom>{sym(square)}.data())));
    // Renders into a new drawing each time, so nothing from an earlier rendering can influence the
    // result. Pixel (1, 1) lies inside the 6 by 4 square, away from its edges.
    auto red_at_origin = [&](void *wrapper) {
        t_mgraphics *x = make(atoms({10, 10}));
        send(x, "svg_render", {obj(wrapper)});
        int line = 0, step = 0;
        const unsigned char *p = jgraphics_image_surface_lockpixels_readonly(x->surface, 1, 1, 1, 1, &line, &step);
        const bool red = p && p[2] > 200 && p[0] < 50; // BGRA in memory
        jgraphics_image_surface_unlockpixels_readonly(x->surface, p);
        return red;
    };
    // The first four numbers are the colour to replace and the last four its replacement, both
    // with alpha, so fewer than eight must not create a map.
    send(svg, "mapcolor", atoms({0, 0, 1, 1, 1, 0, 0}));
    EXPECT_EQ(svg->colormap, nullptr) << "seven numbers do nothing";
    send(svg, "mapcolor", atoms({0, 0, 1, 1, 1, 0, 0, 1}));
    ASSERT_NE(svg->colormap, nullptr);
    EXPECT_TRUE(red_at_origin(svg)) << "blue drawn as red";
    t_mgraphics *plain = make(atoms({10, 10}));
    send(plain, "svg_render", {obj(svg)});
    EXPECT_EQ(painted(plain), 24) << "the copy is drawn where the drawing is";

    // The map works on a copy of the drawing, so dropping it brings back the original blue.
    send(svg, "mapreset");
    EXPECT_EQ(svg->colormap, nullptr);
    EXPECT_FALSE(red_at_origin(svg));

    send(svg, "mapcolor", atoms({0, 0, 1, 1, 1, 0, 0, 1}));
    t_atom rv;
    // Loading the same text again still counts as a new drawing, so the map must go even though
    // the picture looks the same.
    send(svg, "setsvg", {sym(square)}, &rv);
    EXPECT_EQ(svg->colormap, nullptr) << "a new drawing drops the map made over the old one";
    EXPECT_FALSE(red_at_origin(svg));
    send(svg, "mapcolor", atoms({0, 0, 1, 1, 1, 0, 0, 1})); // freed with the wrapper
}

} // namespace
