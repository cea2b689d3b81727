// Templates and object prototypes from package folders: the first
// package's prototype of a name wins, one that is not a ".vylproto" file
// reads only as old text; a template's attributes reach a new patcher
// (also a subpatcher made for a patcher naming one); saving a template
// stays inside the user's "Templates" and the default template makes
// File > New's patcher.
#include "patcher_fixtures.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "log_capture.h"
#include "temp_home.h"
#include "test_drag.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/object_prototypes.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/templates.h"

namespace {

using namespace patchertest;

// The package folders each test lays out, by kind ("templates", ...).
std::map<std::string, std::vector<std::string>> &package_folders()
{
    static std::map<std::string, std::vector<std::string>> folders;
    return folders;
}

// Takes the place of the packages hook: answers a list of path ids for the folders laid out under
// the asked kind, in the order they were added. The second argument is ignored.
t_linklist *test_subpathlist(const char *subname, long)
{
    t_linklist *list = linklist_new();
    // The elements are numbers cast to pointers, not objects, so the list is flagged as plain data
    // and doesn't treat them as objects to free.
    linklist_flags(list, OBJ_FLAG_DATA);
    // Indexing the map with an unknown kind adds an empty entry, so such a kind gives an empty
    // list rather than a null one.
    for (const std::string &folder : package_folders()[subname]) {
        t_pathid id = 0;
        char rest[4096] = "";
        // A folder that doesn't resolve to a path id is left out of the list.
        if (path_frompathname(folder.c_str(), &id, rest) == 0)
            linklist_append(list, reinterpret_cast<void *>(static_cast<intptr_t>(id)));
    }
    return list;
}

// Gives each test its own package folders under a temporary home, by swapping the global packages
// hook for the length of the test. Tests write their files with package_file first and then set up
// or apply the material.
class PackageMaterial : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_class("tbox");
        // The folder map is static and outlives a test, so the last test's folders are dropped
        // before the hook that reads them goes in.
        package_folders().clear();
        saved = g_files_hooks.packages_createsubpathlist;
        g_files_hooks.packages_createsubpathlist = test_subpathlist;
        prototype_forget();
    }
    void TearDown() override
    {
        // The default template's name is not part of the fixture and would otherwise reach the
        // next test; two of the tests here set it.
        templates_setdefaultname(gensym(""), gensym("box"));
        g_files_hooks.packages_createsubpathlist = saved;
        PatcherTest::TearDown();
    }
    // Writes a file of a package's folder of the kind; answers its path.
    std::string package_file(const std::string &package, const std::string &kind, const std::string &relative,
                             const std::string &contents)
    {
        // The folder listed is the one for the kind, while the relative path may go deeper:
        // "pack/big.vylproto" is written under "object-prototypes", and "pack" serves as the
        // prototype's class.
        std::string folder = home.folder("packages/" + package + "/" + kind);
        auto &listed = package_folders()[kind];
        // A folder is listed once, at its first file. The order of first use is the order of the
        // packages, so a test that writes to A before B makes A the first package.
        if (std::find(listed.begin(), listed.end(), folder) == listed.end())
            listed.push_back(folder);
        return home.file("packages/" + package + "/" + kind + "/" + relative, contents);
    }
    TempHome home;
    // The hook as it was before SetUp; TearDown puts it back.
    decltype(g_files_hooks.packages_createsubpathlist) saved = nullptr;
};

// A missing "a" reads as 0, which the prototype files avoid as a value so that 0 can mean no
// dictionary in the case table.
t_atom_long value_a(t_dictionary *d)
{
    t_atom_long a = 0;
    dictionary_getlong(d, gensym("a"), &a);
    return a;
}

TEST_F(PackageMaterial, TheFirstPackagesPrototypeWinsAndOldFormsReadAsText)
{
    package_file("A", "object-prototypes", "pack/big.vylproto", "{\"a\":1}");
    // Same class and name as in package A with another value, so the answer tells which package
    // was used; "small" exists in B alone and shows that later packages are still reached.
    package_file("B", "object-prototypes", "pack/big.vylproto", "{\"a\":2}");
    package_file("B", "object-prototypes", "pack/small.vylproto", "{\"a\":3}");
    package_file("A", "object-prototypes", "vyl/tnumber/old.pat", "#P newex 10 10 40 9 print;\n");
    // Called after the files are written, so that they are there when the prototypes are set up.
    prototype_init5();

    t_dictionary *d = nullptr;
    // A null class finds the prototype by name alone, while a wrong class fails even though "big"
    // exists. "old" fails because it is only old text, not because it is unknown: the checks after
    // the loop find it.
    struct Case {
        const char *cls, *name;
        t_atom_long a; // 0: no dictionary
    } cases[] = {{"pack", "big", 1},    {nullptr, "big", 1},    {"pack", "small", 3},
                 {"tnumber", "old", 0}, {"pack", "missing", 0}, {"absent", "big", 0}};
    for (const Case &c : cases) {
        // The same pointer is used for each case and is freed after a success, so a failing call
        // has to set it to null: "old" comes right after "small" was freed.
        t_atom_long result = prototype_getdictionary(c.cls ? gensym(c.cls) : nullptr, gensym(c.name), &d);
        EXPECT_EQ(result, c.a ? 0 : -1) << c.name;
        EXPECT_EQ(d != nullptr, c.a != 0) << c.name;
        if (d) {
            EXPECT_EQ(value_a(d), c.a) << c.name;
            object_free(d);
        }
    }
    const t_prototype_entry *old = prototype_getnamed(gensym("tnumber"), gensym("old"));
    ASSERT_NE(old, nullptr);
    // The entry keeps the full file name, though it is looked up without the suffix.
    EXPECT_EQ(old->file, gensym("old.pat"));
    t_binbuf *b = nullptr;
    EXPECT_EQ(prototype_getbinbuf(gensym("tnumber"), gensym("old"), &b), 0);
    ASSERT_NE(b, nullptr);
    object_free(b);
    // The pointer still holds the buffer just freed, so the null expected next must have been
    // written by the failing call.
    EXPECT_EQ(prototype_getbinbuf(gensym("tnumber"), gensym("missing"), &b), -1);
    EXPECT_EQ(b, nullptr);
}

// The two grid values are chosen to differ once read back, 2 giving 1 and 1 giving 0, and the box
// shows whether a use of the template takes contents or attributes only.
const char *const k_template = R"({"patcher":{"default_fontsize":14,"gridonopen":2,"gridsnaponopen":1,)"
                               R"("boxes":[{"box":{"vylclass":"tbox","id":"obj-1"}}]}})";

TEST_F(PackageMaterial, ATemplatesAttributesReachANewPatcher)
{
    package_file("A", "templates", "big.vylpat", k_template);
    package_file("A", "templates", "picture.png", "not a patcher");
    // Turned on first, so that the 0 read below can only come from the template.
    object_attr_setchar(patcher, gensym("gridsnaponopen"), 1);
    EXPECT_EQ(templates_applyattributes(patcher, gensym("big")), 0);
    EXPECT_EQ(object_attr_getfloat(patcher, gensym("fontsize")), 14.);
    EXPECT_EQ(object_attr_getlong(patcher, gensym("gridonopen")), 1) << "a stored 2 turns the grid on";
    EXPECT_EQ(object_attr_getlong(patcher, gensym("gridsnaponopen")), 0) << "a stored 1 turns it off";
    EXPECT_EQ(jpatcher_get_count(patcher), 0) << "only attributes are applied";
    EXPECT_EQ(templates_applyattributes(patcher, gensym("missing")), -1);

    // A patcher made for a box of a patcher that names a template.
    t_object *sub = patcher_from(dictionary_fromjson(R"({"newobj_subpatcher_template":"big"})"));
    ASSERT_NE(sub, nullptr);
    // Joins the fixture's extra patchers instead of being freed here.
    extra.push_back(sub);
    // The new patcher took the attributes of "big" and also keeps its name as the template for its
    // own subpatchers.
    EXPECT_EQ(object_attr_getfloat(sub, gensym("fontsize")), 14.);
    EXPECT_EQ(object_attr_getsym(sub, gensym("subpatcher_template")), gensym("big"));

    long count = 0;
    t_symbol **names = nullptr;
    templates_getfilenames(&count, &names);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(names[0], gensym("<none>"));
    EXPECT_EQ(names[1], gensym("big"));
    // The array is the caller's to free; the symbols in it are not.
    sysmem_freeptr(names);
}

TEST_F(PackageMaterial, TheDefaultTemplateMakesTheNewPatcher)
{
    package_file("A", "templates", "big.vylpat", k_template);
    templates_setdefaultname(gensym("big"), gensym("box"));
    EXPECT_EQ(templates_getdefaultname(gensym("box")), gensym("big"));
    t_object *made = jpatcher_newdefault();
    ASSERT_NE(made, nullptr);
    extra.push_back(made);
    // Here the template's contents come along too, unlike in templates_applyattributes, which
    // leaves the patcher without boxes.
    EXPECT_EQ(jpatcher_get_count(made), 1);
    EXPECT_EQ(object_attr_getfloat(made, gensym("fontsize")), 14.);
    EXPECT_EQ(object_attr_getlong(made, gensym("locked")), 0);
    templates_setdefaultname(gensym("<none>"), gensym("box"));
    EXPECT_EQ(templates_getdefaultname(gensym("box")), gensym(""));
    EXPECT_EQ(templates_loaddefault(gensym("box")), nullptr);
}

TEST_F(PackageMaterial, SavingATemplateStaysInTheUsersTemplatesFolder)
{
    // The user's folder is made inside the temporary home before saving, so the files can be
    // looked for under a known path.
    std::string user = home.folder(std::string("Documents/") + path_uservylfoldername());
    t_dictionary *box = dictionary_fromjson(R"({"box":{"vylclass":"tbox","id":"obj-1"}})");
    // Puts one box in the patcher, so the saved file can be checked for contents and not just for
    // being there.
    ASSERT_NE(make(box), nullptr);
    object_free(box);
    LogCapture log;
    // The last argument of 1 also makes the saved template the default, as the name read back
    // below shows.
    EXPECT_EQ(templates_savepatcher(patcher, gensym("mine"), 1), 0);
    EXPECT_TRUE(std::filesystem::exists(user + "/Templates/mine.vylpat"));
    EXPECT_NE(file_contents(user + "/Templates/mine.vylpat").find("\"tbox\""), std::string::npos);
    EXPECT_EQ(templates_getdefaultname(gensym("box")), gensym("mine"));

    EXPECT_EQ(templates_savepatcher(patcher, gensym(""), 0), -1);
    EXPECT_TRUE(log.holds("can't create template with a blank name"));
    for (const char *name : {"a/b", "../up", ".hidden"})
        EXPECT_EQ(templates_savepatcher(patcher, gensym(name), 0), -1) << name;
    // These are the places the refused names point to: "../up" taken from "Templates" would land
    // one level higher, in the user's folder itself.
    EXPECT_FALSE(std::filesystem::exists(user + "/a"));
    EXPECT_FALSE(std::filesystem::exists(user + "/up.vylpat"));
    EXPECT_FALSE(std::filesystem::exists(user + "/Templates/.hidden.vylpat"));
}

} // namespace

namespace {

// Starts from a zeroed rectangle and returns it by value, so it can be used within an expectation.
t_rect rect_of(t_object *box)
{
    t_rect r = {};
    jbox_get_patching_rect(box, &r);
    return r;
}

// A prototype dropped on a patcher makes its first box, told the
// prototype's name; dropped on a box (or applied through the controller)
// it replaces the box by itself with the prototype applied, undoably.
TEST_F(PackageMaterial, APrototypeMakesANewBoxOrIsAppliedToABox)
{
    // The width of 99 is the mark of this prototype: a box that has it got it from here, as the
    // plain box below is 30 wide.
    package_file("A", "object-prototypes", "tbox/wide.vylproto",
                 R"({"boxes":[{"box":{"vylclass":"tbox","patching_rect":[0,0,99,20]}}]})");
    prototype_init5();
    jdrag_set_hooks(nullptr);
    t_object *drag = jdrag_new();
    dragtest::TestDragView *view = dragtest::new_drag_view(patcher);
    dragtest::TestDragItem *item = dragtest::new_drag_item("wide.vylproto", "prototype");
    jdrag_addsource(drag, &item->ob, 0);
    object_method(patcher, gensym("drag_prototype"), drag, nullptr, &view->ob, nullptr);
    t_object *made = jpatcher_get_firstobject(patcher);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(rect_of(made).width, 99);

    // The fixed id is how the box is found again, since applying a prototype and undoing it each
    // put another box in its place.
    t_object *plain = make_text("@vylclass tbox @id obj-9 @patching_rect 200 10 30 20");
    // Over an unlocked box of the class the prototype is offered to be applied.
    jdrag_clearactions(drag);
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(plain, gensym("acceptsdrag"), drag, &view->ob)), 1);
    ASSERT_EQ(jdrag_actioncount(drag), 1);
    EXPECT_EQ(jdrag_getaction(drag, 0)->a_selector, gensym("drag_applyprototype"));
    EXPECT_STREQ(jdrag_getaction(drag, 0)->a_description, "Apply the wide prototype to this object");
    object_method(plain, gensym("drag_applyprototype"), drag, nullptr, &view->ob, nullptr);
    // Looked up by id because the box was replaced: the old pointer must not be used after the
    // drop, and the new box carries the same id.
    t_object *applied = jpatcher_getboxfromid(patcher, gensym("obj-9"));
    ASSERT_NE(applied, nullptr);
    EXPECT_EQ(rect_of(applied).width, 99) << "the suffix is not part of the prototype's name";
    t_object *controller = jpatcher_get_controller(patcher);
    jpatchercontroller_undo(controller);
    // Undo brings back the width of 30 under the same id, so the box is looked up once more.
    EXPECT_EQ(rect_of(jpatcher_getboxfromid(patcher, gensym("obj-9"))).width, 30);
    EXPECT_EQ(jpatchercontroller_applyboxprototype(controller, jpatcher_getboxfromid(patcher, gensym("obj-9")),
                                                   gensym("missing"), 0),
              -1);
    // The drag is one object: a new drag of another name replaces this one.
    dragtest::TestDragItem *other = dragtest::new_drag_item("narrow.vylproto", "prototype");
    t_object *unknown = jdrag_new();
    jdrag_addsource(unknown, &other->ob, 0);
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(jpatcher_getboxfromid(patcher, gensym("obj-9")),
                                                       gensym("acceptsdrag"), unknown, &view->ob)),
              0)
        << "no prototype of that name";
    // A fresh drag takes the place of the one that has the second item as its source, so neither
    // item is still in use by the drag when both are freed.
    jdrag_new();
    object_free(item);
    object_free(other);
    dragtest::free_drag_view(view);
}

} // namespace
