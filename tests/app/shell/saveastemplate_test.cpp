// The save-as-template popup's controller: a mouse-up on its save screen
// saves the owner view's patcher under the typed name (as the default when
// the switch is on), tells the owner "commandupdate" and frees the popup;
// another screen, or a click outside, frees it without saving.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "temp_home.h"
#include "vyl/internal/jwind.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/templates.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

namespace {

/* The owner view, the screens and the switch in one test class: it keeps
   a patcher, answers "getvalueof" with its value and records what it is
   told. */
struct Part {
    t_object ob;
    t_object *patcher;
    t_atom_long value;
    std::vector<std::string> *heard;
};

t_class *part_class()
{
    static t_class *c = [] {
        t_class *made = class_new("tsavetemplatepart", nullptr, nullptr, sizeof(Part), nullptr, 0);
        class_addattr(made, attr_offset_new("patcher", gensym("object"), 0, nullptr, nullptr, offsetof(Part, patcher)));
        class_addmethod(made, as_method(+[](Part *x, long *count, t_atom **atoms) {
                            *count = 1;
                            *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
                            atom_setlong(*atoms, x->value);
                            return t_kernel_err(0);
                        }),
                        "getvalueof", ATOMTYPE_CANT, 0);
        for (const char *told : {"commandupdate", "addclickscreen", "removeclickscreen"}) {
            class_addmethod(made, as_method(+[](Part *x) { x->heard->push_back("told"); }), told, ATOMTYPE_CANT, 0);
        }
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

class SaveAsTemplate : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home = std::make_unique<TempHome>();
        home->folder(std::string("Documents/") + path_uservylfoldername()); // where the templates go
        startup_application();
        saveastemplatewindow_initclass();
    }
    static void TearDownTestSuite()
    {
        home.reset();
    }
    Part *part()
    {
        auto *p = static_cast<Part *>(object_alloc(part_class()));
        p->heard = &heard;
        parts.push_back(&p->ob);
        return p;
    }
    void TearDown() override
    {
        for (t_object *p : parts)
            object_free(p);
        if (owner_patcher)
            object_free(owner_patcher);
    }
    // A popup whose own patcher it frees; the owner view shows a patcher.
    t_object *popup()
    {
        owner_patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        owner = part();
        owner->patcher = owner_patcher;
        save = part();
        other = part();
        toggle = part();
        t_atom args[4];
        atom_setobj(args, object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        atom_setobj(args + 1, owner);
        atom_setobj(args + 2, save);
        atom_setobj(args + 3, toggle);
        return static_cast<t_object *>(object_new_typed(gensym("box"), gensym("saveastemplatewindow"), 4, args));
    }
    static std::vector<std::string> templates()
    {
        std::vector<std::string> found;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(home->path()))
            if (entry.path().parent_path().filename() == "Templates")
                found.push_back(entry.path().filename().string());
        return found;
    }
    void mouseup(t_object *window, Part *screen)
    {
        // As a click screen calls its listener: the point by value.
        using t_pass = void (*)(t_object *, t_object *, t_object *, t_pt, long);
        method m = object_getmethod(window, gensym("clickscreen_mouseup"));
        ASSERT_NE(m, nullptr);
        reinterpret_cast<t_pass>(reinterpret_cast<void *>(m))(window, &screen->ob, &owner->ob, t_pt{1, 1}, 0);
    }

    static inline std::unique_ptr<TempHome> home;
    std::vector<std::string> heard;
    std::vector<t_object *> parts;
    t_object *owner_patcher = nullptr;
    Part *owner = nullptr, *save = nullptr, *other = nullptr, *toggle = nullptr;
};

TEST_F(SaveAsTemplate, TheSaveScreenSavesUnderTheTypedNameAndAnotherScreenOnlyCloses)
{
    t_object *window = popup();
    ASSERT_NE(window, nullptr);
    object_method(window, gensym("notify"), gensym(""), gensym("searchtext"), other, gensym("mine"));
    toggle->value = 1;
    object_method(window, gensym("notify"), gensym(""), gensym("modified"), toggle, nullptr);
    heard.clear();
    mouseup(window, save);
    const std::vector<std::string> saved = templates();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_NE(saved[0].find("mine"), std::string::npos);
    EXPECT_EQ(templates_getdefaultname(nullptr), gensym("mine")) << "the switch was on";
    // "commandupdate" to the owner, and its click screen taken away.
    EXPECT_EQ(heard.size(), 2u);

    window = popup();
    object_method(window, gensym("notify"), gensym(""), gensym("searchtext"), other, gensym("other"));
    heard.clear();
    mouseup(window, other);
    EXPECT_EQ(templates().size(), 1u) << "another screen saves nothing";
    EXPECT_EQ(heard.size(), 1u) << "only the click screen taken away: the popup is gone";

    window = popup();
    object_method(window, gensym("clickinscreen"));
    EXPECT_EQ(templates().size(), 1u);
}

} // namespace
