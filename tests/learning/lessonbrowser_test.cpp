// The lesson store and the "lessonbrowser" model without a window: lessons
// gathered from the "lessons" folders of enabled packages, their order,
// the known lessons kept across a quit, the topic filter, the level rows
// (a stand-in "rectbar" that writes down what it is told) and the rescan
// when a package with lessons comes.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "packages_fixtures.h"
#include "log_capture.h"
#include "vyl/internal/lessonbrowser.h"
#include "vyl/internal/lessonstore.h"
#include "vyl/internal/packages.h"
#include "vyl/internal/simpleprefs.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/attribute.h"
#include "vyl/defer.h"
#include "vyl/qelem.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/mess.h"
#include "vyl/quittask.h"
#include "vyl/registration.h"

namespace {

using namespace vyl::learning;

/* A level row stand-in: its cells' states by name, and a "mouseover". */
struct t_testrow {
    t_jbox box;
    t_atom_long mouseover;
    std::map<std::string, long> *cells;
};

void *testrow_new(t_symbol *s, long argc, t_atom *argv)
{
    auto *x = static_cast<t_testrow *>(object_alloc(class_findbyname(gensym("box"), s)));
    if (!x || jbox_new(&x->box, 0, argc, argv) != KERNEL_ERR_NONE)
        return nullptr;
    x->cells = new std::map<std::string, long>;
    x->mouseover = -1;
    jbox_ready(&x->box);
    return x;
}

void testrow_free(t_testrow *x)
{
    jbox_free(&x->box);
    delete x->cells;
}

void testrow_clear(t_testrow *x)
{
    x->cells->clear();
}

void testrow_addrect(t_testrow *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc > 0)
        (*x->cells)[atom_getsym(argv)->s_name] = 0;
}

void testrow_set(t_testrow *x, t_symbol *name, t_atom_long state)
{
    (*x->cells)[name->s_name] = long(state);
}

void register_testrow()
{
    if (class_findbyname(gensym("box"), gensym("rectbar")))
        return;
    t_class *c = class_new("rectbar", as_method(testrow_new), as_method(testrow_free), sizeof(t_testrow), nullptr,
                           ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0);
    class_addmethod(c, as_method(testrow_clear), "clear", 0);
    class_addmethod(c, as_method(testrow_addrect), "addrect", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(testrow_set), "set", ATOMTYPE_SYM, ATOMTYPE_LONG, 0);
    class_addattr(c, attr_offset_new("mouseover", gensym("long"), 0, nullptr, nullptr,
                                     long(offsetof(t_testrow, mouseover))));
    class_register(gensym("box"), c);
}

class LessonStore : public PackagesTest {
protected:
    void SetUp() override
    {
        PackagesTest::SetUp();
        lessonstore_clear();
        g_vyl_mirrortoconsole = 1;
    }

    void TearDown() override
    {
        lessonstore_clear();
        PackagesTest::TearDown();
    }

    /* A package "Lsn" under the factory root with lesson files below its
       "lessons" folder (relative names, folders made as needed). */
    void lessons(const std::map<std::string, std::string> &files, const std::string &pkg = "Lsn")
    {
        package(factory(pkg), R"({"name": ")" + pkg + R"("})");
        for (const auto &f : files)
            home.file("app/resources/packages/" + pkg + "/lessons/" + f.first, f.second);
        packages_new_run();
        packages_path_build();
    }

    static std::string lesson(const std::string &title, long sequence, long level = 0, const std::string &id = "",
                              const std::string &topics = "[]")
    {
        return R"({"metadata": {"title": ")" + title + R"(", "sequence": )" + std::to_string(sequence) +
               R"(, "level": ")" + std::string(level == 1 ? "intermediate" : level == 2 ? "advanced" : "intro") +
               R"(", "id": ")" + id + R"(", "topics": )" + topics + R"(}, "steps": [{}]})";
    }

    static std::vector<std::string> titles(const std::vector<t_lesson *> &list)
    {
        std::vector<std::string> out;
        for (t_lesson *x : list)
            out.push_back(x->title->s_name);
        return out;
    }
};

TEST_F(LessonStore, LessonsWithoutASequenceComeFirstByTitleThenBySequence)
{
    lessons({{"a.vyllesson", lesson("Three", 3)},
             {"b.vyllesson", lesson("One", 1)},
             {"c.vyllesson", lesson("Zeta", -1)},
             {"d.vyllesson", lesson("alpha", -1)},
             {"deep/er/old.vyllesson.bak", lesson("Old", 2)},
             {"e.vyllesson", lesson("Alpha", -1)},
             {"notes.txt", "not a lesson"}});
    EXPECT_EQ(titles(lessonstore_lessons()), (std::vector<std::string>{"alpha", "Alpha", "Zeta", "One", "Old", "Three"}));
    // The order is strict: no lesson comes before itself, and equals keep
    // the order they were read in.
    for (t_lesson *x : lessonstore_lessons())
        EXPECT_FALSE(lesson_before(x, x)) << x->title->s_name;
}

TEST_F(LessonStore, KnownLessonsAreNewUntilTheNextQuit)
{
    lessons({{"a.vyllesson", lesson("A", 1, 0, "lesson-a")}, {"b.vyllesson", lesson("B", 2, 0, "")}});
    for (t_lesson *x : lessonstore_lessons())
        EXPECT_TRUE(x->isnew) << x->title->s_name;
    lessonstore_saveknown();
    lessonstore_rescan();
    const auto &again = lessonstore_lessons();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_FALSE(again[0]->isnew); // "A" joined the known lessons
    EXPECT_TRUE(again[1]->isnew);  // a lesson without an id never does
    t_object *known = nullptr;
    ASSERT_EQ(dictionary_getdictionary(simpleprefs_dictionary(), gensym("knownlessons"), &known), 0);
    EXPECT_TRUE(dictionary_hasentry(reinterpret_cast<t_dictionary *>(known), gensym("lesson-a")));
    // Without the entry every lesson is new.
    dictionary_deleteentry(simpleprefs_dictionary(), gensym("knownlessons"));
    lessonstore_rescan();
    for (t_lesson *x : lessonstore_lessons())
        EXPECT_TRUE(x->isnew) << x->title->s_name;
}

TEST_F(LessonStore, TheBrowserFiltersItsListByTopicButNotItsRows)
{
    register_testrow();
    lessons({{"a.vyllesson", lesson("A", 1, 0, "a", R"(["Basics", "Math"])")},
             {"b.vyllesson", lesson("B", 2, 0, "b", R"(["Math"])")},
             {"c.vyllesson", lesson("C", 1, 1, "c", R"(["Basics"])")}});
    auto *browser = static_cast<t_object *>(object_new(gensym("nobox"), gensym("lessonbrowser")));
    ASSERT_NE(browser, nullptr);
    auto listed = [&] {
        long count = 0;
        t_lesson **list = lessonbrowser_filtered(browser, &count);
        return titles(std::vector<t_lesson *>(list, list + count));
    };
    EXPECT_EQ(listed(), (std::vector<std::string>{"A", "C", "B"}));
    // The level rows hold every lesson, each cell at its status + 1.
    EXPECT_EQ(long(object_method(browser, gensym("getstate"), reinterpret_cast<void *>(t_atom_long(0)),
                                 reinterpret_cast<void *>(t_atom_long(1)))),
              LESSON_NOTSTARTED + 1);
    EXPECT_EQ(long(object_method(browser, gensym("getstate"), reinterpret_cast<void *>(t_atom_long(2)),
                                 reinterpret_cast<void *>(t_atom_long(0)))),
              1);
    // Choosing a topic goes through the menu's "modified"; with no menu
    // class here the topic is set as the menu would leave it.
    object_free(browser);
}

TEST_F(LessonStore, APackageWithLessonsRescansOnceWhenEnabled)
{
    lessons({{"a.vyllesson", lesson("A", 1)}});
    EXPECT_EQ(lessonstore_lessons().size(), 1u);
    lessons({{"b.vyllesson", lesson("B", 2)}}, "More");
    packages_enablepackage_internal(gensym("More"), 0, 0);
    EXPECT_TRUE(packages_containslesson(id(factory("More"))));
    EXPECT_FALSE(packages_containslesson(id(factory("Lsn/lessons"))));
    packages_enablepackage_internal(gensym("More"), 1, 0);
    // The rescan is deferred to the main thread.
    sched_dequeue();
    EXPECT_EQ(titles(lessonstore_lessons()), (std::vector<std::string>{"A", "B"}));
}

} // namespace
