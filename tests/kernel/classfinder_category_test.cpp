// The class finder: categories and their classes sorted without regard to
// case, filled by the application's "oblist" message and posted by
// "findertest".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vyl/internal/classfinder.h"
#include "vyl/internal/console.h"
#include "vyl/vyl.h"
#include "vyl/internal/types.h"

namespace {

using Names = std::vector<std::string>;

// The application object's role: a class answering "oblist" and "findertest".
t_object *application()
{
    // Built on first use, shared by all tests here and never freed. With the finder's functions as
    // its methods, the tests reach them through ordinary messages.
    static t_object *app = [] {
        t_class *c = class_new("findertest_app", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        // Three symbols are declared, the last with a default; the oblist helper sends two and
        // leaves the third out.
        class_addmethod(c, as_method(finder_oblist_method), "oblist", ATOMTYPE_SYM, ATOMTYPE_SYM,
                        ATOMTYPE_DEFSYM, 0);
        class_addmethod(c, as_method(finder_findertest_method), "findertest", 0);
        class_register(gensym("nobox"), c);
        return static_cast<t_object *>(object_alloc(c));
    }();
    return app;
}

void oblist(const std::string &category, const std::string &classname)
{
    t_atom args[2];
    atom_setsym(args, gensym(category.c_str()));
    atom_setsym(args + 1, gensym(classname.c_str()));
    typedmess(application(), gensym("oblist"), 2, args);
}

// The test's own categories: those whose names hold the test's mark.
Names categories_with(const std::string &mark)
{
    // The finder keeps what earlier tests added, so each test marks its names and filters by that
    // mark. The filter keeps the finder's order, which lets callers check the sorting too.
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    finder_getcategories(&count, &names);
    Names out;
    for (t_atom_long i = 0; i < count; ++i)
        if (std::string(names[i]->s_name).find(mark) != std::string::npos)
            out.push_back(names[i]->s_name);
    // The caller frees the array of pointers, but not the symbols it points to.
    if (names)
        sysmem_freeptr(names);
    return out;
}

Names classes_of(const std::string &category)
{
    // With -1 as the start, a call that left the count alone would make the loop run zero times
    // and give an empty list.
    t_atom_long count = -1;
    t_symbol **names = nullptr;
    finder_getclasses(gensym(category.c_str()), &count, &names);
    Names out;
    for (t_atom_long i = 0; i < count; ++i)
        out.push_back(names[i]->s_name);
    if (names)
        sysmem_freeptr(names);
    return out;
}

TEST(ClassFinder, CategoriesSortWithoutRegardToCase)
{
    // Added out of order and in mixed case: a plain byte comparison would put "Blend" and "Math"
    // before "audio", since capitals come first in ASCII.
    oblist("Math_cf1", "plus");
    oblist("audio_cf1", "dac");
    oblist("Blend_cf1", "mix");
    EXPECT_EQ(categories_with("_cf1"), (Names{"audio_cf1", "Blend_cf1", "Math_cf1"}));
}

TEST(ClassFinder, ClassesSortWithinTheirCategory)
{
    // Step by step the list becomes b; A b; A b c; A a b c; A a b b c. The "a" lands behind the
    // "A" that was there first.
    for (const char *name : {"b", "A", "c", "a", "b"})
        oblist("cf2", name);
    // Equal names (and names equal but for case) go after those listed.
    EXPECT_EQ(classes_of("cf2"), (Names{"A", "a", "b", "b", "c"}));
}

TEST(ClassFinder, UnknownCategoryHasNoClasses)
{
    // Both outputs start with values that the call could not produce by chance: the count must
    // become 0, while the names pointer must stay as it was. A caller therefore starts with a null
    // pointer if it means to free the result.
    t_atom_long count = 7;
    t_symbol *untouched = gensym("marker");
    t_symbol **names = &untouched;
    finder_getclasses(gensym("cf_never_made"), &count, &names);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(names, &untouched);
}

TEST(ClassFinder, FindertestPostsEveryCategoryAndClass)
{
    // "zeta" goes in first, so finding "Alpha" directly below the category row shows that the
    // posting follows the sorted order.
    oblist("cf3", "zeta");
    oblist("cf3", "Alpha");
    // Clearing first leaves the rows of this one message to search.
    vyl::console::clear();
    typedmess(application(), gensym("findertest"), 0, nullptr);
    Names rows;
    for (const auto &row : vyl::console::rows())
        rows.push_back(row.text);
    // Gives the index of the first row equal to the whole text, leading space included, or -1 when
    // there is none.
    auto at = [&](const std::string &text) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == text)
                return static_cast<long>(i);
        return -1L;
    };
    long cat = at("cat: cf3");
    // Must stop the test on failure: with cat at -1 the row checks below would compare against
    // positions 0 and 1, which mean nothing.
    ASSERT_GE(cat, 0);
    EXPECT_EQ(at(" Alpha"), cat + 1);
    EXPECT_EQ(at(" zeta"), cat + 2);
}

TEST(ClassFinder, BadInputIsRefused)
{
    EXPECT_NE(finder_symaddclass(nullptr, nullptr, gensym("x")), 0);
    EXPECT_NE(finder_symaddclass(nullptr, gensym("cf4"), nullptr), 0);
    // The same category and class names that were refused one at a time are accepted together, so
    // the refusals above come from the null argument.
    EXPECT_EQ(finder_symaddclass(nullptr, gensym("cf4"), gensym("x")), 0);
    finder_addclass("cf5", "ignored");
    EXPECT_TRUE(categories_with("cf5").empty()) << "the old call does nothing";
    // Checks no result; it is enough that the call returns when given nowhere to write.
    finder_getcategories(nullptr, nullptr);
}

} // namespace
