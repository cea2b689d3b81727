// Snippets: the information made from boxes (objects in box order, tags,
// the span's description, the type of the patcher's namespace), which
// patchers a snippet fits, a drop landing 10 left and up of the point as
// the edit "drag", and the save bar's object: its proposed name, its
// refusal within a second of the last bar, and a saved snippet that
// reads back with its information.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "patcher_fixtures.h"
#include "temp_home.h"
#include "test_drag.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/snippets.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/textfield.h"
#include "vyl/internal/types.h"
#include "vyl/systime.h"

namespace {

using namespace patchertest;

// The object header is the whole instance: the tests ask these objects only for their class name,
// inlet and outlet, so no state of their own is kept.
struct Plain {
    t_object ob;
};

// One constructor serves every class made by plain_class. It looks the class up by the symbol it
// is called with, so a box typed "print" wraps an object whose class name reads "print", and that
// name is what the snippet information lists.
void *plain_new(t_symbol *s, long, t_atom *)
{
    auto *x = static_cast<Plain *>(object_alloc(class_findbyname(gensym("box"), s)));
    if (x) {
        inlet_append(&x->ob, &x->ob, nullptr, nullptr);
        outlet_append(&x->ob, nullptr, nullptr);
    }
    return x;
}

// Test-only classes for object boxes to wrap, by name.
void plain_class(const char *name)
{
    // SetUp calls this before each test while classes stay registered for the whole run, so the
    // second and later calls must stop here. A class already registered under the name is kept as
    // it is.
    if (class_findbyname(gensym("box"), gensym(name)))
        return;
    t_class *c = class_new(name, as_method(plain_new), nullptr, sizeof(Plain), nullptr, ATOMTYPE_GIMME, 0);
    class_register(gensym("box"), c);
}

// A missing key reads as "<absent>", which keeps it distinct from a key holding an empty string
// and keeps a null pointer out of the std::string.
std::string text_of(t_dictionary *d, const char *key)
{
    const char *text = nullptr;
    if (dictionary_getstring(d, gensym(key), &text) != KERNEL_ERR_NONE || !text)
        return "<absent>";
    return text;
}

class Snippets : public PatcherTest {
protected:
    static void SetUpTestSuite()
    {
        PatcherTest::SetUpTestSuite();
        textfield_initclass();
        favoritesave_initclass();
    }
    void SetUp() override
    {
        PatcherTest::SetUp();
        for (const char *name : {"int", "print", "tnoise~"})
            plain_class(name);
        user = home.folder(std::string("Documents/") + path_uservylfoldername());
        // The last bar's time and the name counter outlive a single test. Setting them here lets a
        // bar open at once and makes the first proposed name end in 001, whichever test ran
        // before.
        favoritesave_setdisappeartime(0);
        favoritesave_setserial(1);
    }
    t_object *object_box(t_object *in, const char *text, int x, int y, int w)
    {
        // The text is pasted into the JSON unescaped, so it must hold no quotes or backslashes.
        // The height is fixed at 20, which the expected spans below rely on.
        std::string json = std::string(R"({"box":{"vylclass":"newobj","text":")") + text + R"(","patching_rect":[)" +
                           std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + ",20]}}";
        t_dictionary *d = dictionary_fromjson(json.c_str());
        t_object *box = newobject_fromdictionary(in, d);
        // The dictionary is only the recipe for the box. It stays the caller's after
        // newobject_fromdictionary, so it is freed here whether or not a box was made.
        object_free(d);
        return box;
    }
    // int, print and tnoise~ spanning 100 x 50 from (10, 10).
    std::vector<t_object *> three_boxes(t_object *in)
    {
        // The widest reach is print's right edge, 70 + 40 = 110, and the lowest is tnoise~'s
        // bottom, 40 + 20 = 60; less the corner (10, 10) that leaves 100 x 50. Braces evaluate
        // left to right, so the boxes are also created in this order.
        return {object_box(in, "int", 10, 10, 50), object_box(in, "print", 70, 10, 40),
                object_box(in, "tnoise~", 10, 40, 60)};
    }
    TempHome home;
    std::string user;
};

TEST_F(Snippets, InformationNamesTheObjectsTagsAndSpan)
{
    std::vector<t_object *> boxes = three_boxes(patcher);
    t_dictionary *info = dictionary_new();
    ASSERT_EQ(jpatcher_getsnippetinfo(patcher, nullptr, info, 3, boxes.data()), 0);
    // The patcher has been given no class namespace yet, so the key is left out rather than
    // written empty.
    EXPECT_EQ(text_of(info, "type"), "<absent>");
    EXPECT_EQ(text_of(info, "objects"), "int, print, tnoise~");
    EXPECT_EQ(text_of(info, "tags"), "audio");
    EXPECT_EQ(text_of(info, "description"), "100 x 50, containing 3 objects");
    EXPECT_EQ(text_of(info, "name"), "untitled patcher");
    // Only the presence of the picture is checked, so the test does not depend on how it is drawn
    // or encoded.
    EXPECT_NE(text_of(info, "image"), "<absent>");
    object_free(info);

    struct Case {
        const char *space, *type, *tags;
    } cases[] = {{"dsp.zyv", "zyvaudio", "audio, zyvaudio"},
                 {"qiv.zyv", "zyvvorlem", "audio, zyvvorlem"},
                 {"quop", "quop", "audio, quop"}};
    // Each namespace gives a type, and the same type is added as a tag after "audio". For
    // "dsp.zyv" the type is "zyvaudio" and the tags "audio, zyvaudio"; a namespace such as "quop"
    // is its own type.
    for (const Case &c : cases) {
        object_attr_setsym(patcher, gensym("classnamespace"), gensym(c.space));
        // A fresh dictionary for each case, so that a key left over from the case before cannot
        // satisfy the checks.
        info = dictionary_new();
        // Skipping two pointers leaves tnoise~ alone, so the span is that box's own 60 x 20 and
        // the word "object" turns singular.
        jpatcher_getsnippetinfo(patcher, nullptr, info, 1, boxes.data() + 2);
        EXPECT_EQ(text_of(info, "type"), c.type) << c.space;
        EXPECT_EQ(text_of(info, "tags"), c.tags) << c.space;
        EXPECT_EQ(text_of(info, "description"), "60 x 20, containing 1 object") << c.space;
        object_free(info);
    }
    // The capture has to exist before the message is sent, since the log line it looks for is
    // written during that call.
    LogCapture log;
    object_attr_setsym(patcher, gensym("classnamespace"), gensym("elsewhere"));
    info = dictionary_new();
    // The patcher's message, for every box of the patcher.
    object_method(patcher, gensym("getsnippetinfo"), nullptr, info, nullptr, nullptr);
    EXPECT_TRUE(log.holds("unknown class name space elsewhere"));
    // The expected text is built from the patcher itself because its order need not be the order
    // of creation, unlike the array passed in the calls above.
    std::string in_patcher_order; // the patcher's own order of its boxes
    for (long k = 0; k < jpatcher_get_count(patcher); ++k)
        in_patcher_order +=
            (k ? ", " : "") + std::string(object_classname(jbox_get_object(jpatcher_getnthobject(patcher, k)))->s_name);
    EXPECT_EQ(text_of(info, "objects"), in_patcher_order);
    object_free(info);
}

TEST_F(Snippets, ASavedSnippetFitsThePatchersOfItsType)
{
    t_object *zyv = new_patcher();
    extra.push_back(zyv);
    std::vector<t_object *> in_zyv = three_boxes(zyv);
    object_attr_setsym(zyv, gensym("classnamespace"), gensym("dsp.zyv"));
    std::vector<t_object *> plain = three_boxes(patcher);
    // The name becomes the file's name: "zyvnoise" is written as snippets/zyvnoise.vylsnip in the
    // user folder, which is where the paths below look for it.
    ASSERT_EQ(snippet_savewithname(zyv, nullptr, gensym("zyvnoise"), 3, in_zyv.data()), 0);
    ASSERT_EQ(snippet_savewithname(patcher, nullptr, gensym("plain"), 3, plain.data()), 0);
    const std::string zyv_file = user + "/snippets/zyvnoise.vylsnip";
    const std::string plain_file = user + "/snippets/plain.vylsnip";
    // This file has the right extension and holds a patcher, but no snippet information. It must
    // not fit even the patcher without a type.
    std::string not_a_snippet = home.file("elsewhere/other.vylsnip", R"({"patcher":{"boxes":[]}})");
    // The types must agree in both directions: a snippet with a type does not fit a patcher
    // without one, nor the reverse. A file that cannot be found also answers 0.
    EXPECT_EQ(jpatcher_snippet_fits(zyv, zyv_file.c_str()), 1);
    EXPECT_EQ(jpatcher_snippet_fits(patcher, zyv_file.c_str()), 0);
    EXPECT_EQ(jpatcher_snippet_fits(patcher, plain_file.c_str()), 1);
    EXPECT_EQ(jpatcher_snippet_fits(zyv, plain_file.c_str()), 0);
    EXPECT_EQ(jpatcher_snippet_fits(patcher, not_a_snippet.c_str()), 0);
    EXPECT_EQ(jpatcher_snippet_fits(patcher, (user + "/snippets/missing.vylsnip").c_str()), 0);
    EXPECT_EQ(snippet_pathisreadonly(snippet_getuserfolder()), 0);

    // Dragged, the fitting snippet is offered as a snippet; in a patcher it
    // does not fit it is only a file.
    t_object *drag = jdrag_new();
    dragtest::TestDragItem *item = dragtest::new_drag_item(zyv_file.c_str(), "snippetfile");
    jdrag_addsource(drag, &item->ob, 0);
    EXPECT_EQ(jpatcher_wantsdrag_snippet(zyv, drag), 1);
    EXPECT_EQ(jpatcher_wantsdrag_snippet(patcher, drag), 0);
    // Sends the target the drag through a temporary view and looks for "drag_snippet" among the
    // actions it added. One drag serves both targets, so its actions are cleared first; otherwise
    // the offer made by the fitting patcher would be counted for the other one too.
    auto offers_snippet = [drag](t_object *target) {
        dragtest::TestDragView *view = dragtest::new_drag_view(target); // unlocked
        jdrag_clearactions(drag);
        object_method(target, gensym("acceptsdrag"), drag, &view->ob);
        bool offered = false;
        for (long k = 0; k < jdrag_actioncount(drag); ++k)
            offered = offered || jdrag_getaction(drag, k)->a_selector == gensym("drag_snippet");
        dragtest::free_drag_view(view);
        return offered;
    };
    EXPECT_TRUE(offers_snippet(zyv));
    EXPECT_FALSE(offers_snippet(patcher));
    // The drag above still has the item as its source, so a new drag is begun before the item is
    // freed.
    jdrag_new();
    object_free(item);
}

TEST_F(Snippets, ADropLandsTenLeftAndUpAsTheEditDrag)
{
    std::vector<t_object *> boxes = three_boxes(patcher);
    // Starting one pointer in with a count of 1 saves print alone, so a correct drop adds exactly
    // one box.
    ASSERT_EQ(snippet_savewithname(patcher, nullptr, gensym("dropped"), 1, boxes.data() + 1), 0);
    t_object *target = new_patcher();
    extra.push_back(target);
    const std::string file = user + "/snippets/dropped.vylsnip";
    // A bare file name is turned away before anything is added; the count of 1 after the next drop
    // confirms that this call left no box behind.
    EXPECT_EQ(jpatcher_snippet_drop_at(target, nullptr, 100, 100, "dropped.vylsnip"), -1) << "no path: ignored";
    ASSERT_EQ(jpatcher_snippet_drop_at(target, nullptr, 100, 100, file.c_str()), 0);
    ASSERT_EQ(jpatcher_get_count(target), 1);
    // It lands where a paste of the same file at (90, 90) lands.
    t_object *oracle = new_patcher();
    extra.push_back(oracle);
    t_pathid folder = 0;
    char name[4096];
    // dictionary_read wants a folder number and a file name, so the full path is split into the
    // two first.
    ASSERT_EQ(path_frompathname(file.c_str(), &folder, name), 0);
    t_dictionary *document = nullptr;
    ASSERT_EQ(dictionary_read(name, static_cast<short>(folder), &document), KERNEL_ERR_NONE);
    // 100 - 10 = 90 on both axes. Comparing with a real paste instead of fixed coordinates means
    // that whatever pasting does to the point applies to both sides.
    jpatchercontroller_pastedictobjat(jpatcher_get_controller(oracle), document, 90, 90);
    object_free(document);
    t_rect dropped{}, pasted{};
    jbox_get_patching_rect(jpatcher_get_firstobject(target), &dropped);
    jbox_get_patching_rect(jpatcher_get_firstobject(oracle), &pasted);
    EXPECT_EQ(dropped.x, pasted.x);
    EXPECT_EQ(dropped.y, pasted.y);
    EXPECT_STREQ(jpatchercontroller_topundoname(jpatcher_get_controller(target)), "drag");
}

TEST_F(Snippets, TheSaveBarProposesANameSavesAndKeepsASecondBarAway)
{
    std::vector<t_object *> boxes = three_boxes(patcher);
    t_atom args[5];
    atom_setobj(args, nullptr);
    atom_setobj(args + 1, nullptr);
    atom_setobj(args + 2, nullptr);
    // The boxes begin at the fourth atom, and the first of them gives its name to the proposal, so
    // print is used although int was created before it.
    atom_setobj(args + 3, boxes[1]); // print first
    atom_setobj(args + 4, boxes[2]);
    // Static because the hook is a plain function pointer: a lambda converts to one only if it
    // captures nothing, so it cannot reach a local. It keeps its contents between runs of the
    // test, hence the clear.
    static std::vector<t_object *> cleared;
    cleared.clear();
    favoritesave_set_clearstate([](t_object *command) { cleared.push_back(command); });
    t_object *command = reinterpret_cast<t_object *>(dictionary_new()); // any object stands for the command
    atom_setobj(args + 2, command);
    auto *bar = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("favoritesave"), 5, args));
    ASSERT_NE(bar, nullptr);
    // The proposal is "snippet-", the first object's name and the counter in three digits; SetUp
    // put the counter at 1. A successful save moves it on, so the next proposal ends in 002.
    EXPECT_STREQ(static_cast<const char *>(object_method(bar, gensym("gettext"))), "snippet-print001");
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(bar, gensym("getcount"))), 2);
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(bar, gensym("savebynamereturnkey"), "mine")), 0);
    EXPECT_STREQ(static_cast<const char *>(object_method(bar, gensym("gettext"))), "snippet-print002");
    LogCapture log;
    // The slash makes the name unusable as a file name. The result must be non-zero and the
    // message must quote the name as given.
    EXPECT_NE(reinterpret_cast<intptr_t>(object_method(bar, gensym("savebynamereturnkey"), "a/b")), 0)
        << "a failed save is reported as one";
    EXPECT_TRUE(log.holds("can't save snippet named \"a/b\""));
    // Tells the bar that it disappears now. The next attempt to open one, a few lines down, is
    // refused because it falls within a second of this time.
    object_method(bar, gensym("disappeartime"), reinterpret_cast<void *>(static_cast<intptr_t>(systime_ms())));
    object_method(bar, gensym("cleanup"));
    EXPECT_EQ(cleared, std::vector<t_object *>{command}) << "the command's state is cleared when the bar goes";
    // The hook and the command atom are both reset before the command is freed, so neither the
    // bars made below nor their cleanup can reach the freed object.
    favoritesave_set_clearstate(nullptr);
    atom_setobj(args + 2, nullptr);
    object_free(command);
    EXPECT_EQ(object_new_typed(gensym("nobox"), gensym("favoritesave"), 5, args), nullptr);
    // Moves the last bar's time 1500 ms into the past, beyond the one-second limit, so the test
    // need not wait.
    favoritesave_setdisappeartime(systime_ms() - 1500.);
    bar = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("favoritesave"), 5, args));
    EXPECT_NE(bar, nullptr);
    object_method(bar, gensym("cleanup"));

    // The saved file reads back with its information.
    t_atom arg;
    t_pathid folder = 0;
    char name[4096];
    ASSERT_EQ(path_frompathname((user + "/snippets/mine.vylsnip").c_str(), &folder, name), 0);
    t_dictionary *document = nullptr;
    ASSERT_EQ(dictionary_read(name, static_cast<short>(folder), &document), KERNEL_ERR_NONE);
    // Both pointers lead into the document and are not freed on their own; they must be read
    // before the document is freed.
    t_object *inner = nullptr, *info = nullptr;
    ASSERT_EQ(dictionary_getdictionary(document, gensym("patcher"), &inner), KERNEL_ERR_NONE);
    ASSERT_EQ(dictionary_getdictionary(reinterpret_cast<t_dictionary *>(inner), gensym("snippetinfo"), &info),
              KERNEL_ERR_NONE);
    EXPECT_EQ(text_of(reinterpret_cast<t_dictionary *>(info), "name"), "mine");
    EXPECT_EQ(text_of(reinterpret_cast<t_dictionary *>(info), "objects"), "print, tnoise~");
    atom_setobj(&arg, document);
    t_object *read = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &arg));
    // The patcher has been built by now. Counting its boxes after the document is gone shows that
    // it does not lean on it.
    object_free(document);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(jpatcher_get_count(read), 2);
    object_free(read);
}

TEST(SnippetQueries, ANameIsQuotedWithItsQuotesDoubled)
{
    char query[512];
    snippet_locatequery(gensym("it's \"new\""), 0, query, sizeof query);
    // The single quote is doubled because it would otherwise end the SQL string; double quotes
    // pass through unchanged. Searching for a fragment leaves the rest of the query free to
    // change.
    EXPECT_NE(std::string(query).find("name = 'it''s \"new\"'"), std::string::npos) << query;
    // Without a name the query goes by the row's number instead.
    snippet_locatequery(nullptr, 42, query, sizeof query);
    EXPECT_NE(std::string(query).find("_id = 42"), std::string::npos) << query;
    char file[512];
    // Starts at a value other than 0, so the check below proves that a failed lookup still resets
    // the folder.
    short folder = 7;
    EXPECT_EQ(snippet_locate(nullptr, file, &folder), -1);
    EXPECT_EQ(folder, 0);
}

// A local static that new_browser fills and the test reads. It lasts for the whole process, so the
// test empties it before use.
std::vector<std::string> &browsed()
{
    static std::vector<std::string> queries;
    return queries;
}

// Notes the arguments as one line, joined by spaces, so the test can compare what the browser was
// asked for. Each atom is read as a symbol.
void *new_browser(t_symbol *, long argc, t_atom *argv)
{
    std::string text;
    for (long k = 0; k < argc; ++k)
        text += (k ? " " : "") + std::string(atom_getsym(argv + k)->s_name);
    browsed().push_back(text);
    // Looked up on the first call only, which works because this constructor can run only once the
    // class has been registered.
    static t_class *const c = class_findbyname(gensym("nobox"), gensym("unibrowser"));
    return object_alloc(c);
}

TEST_F(Snippets, TheFileBrowserShowsASnippetOnlyOnceItIsReady)
{
    // Where the program has the real browser class, only what it was made
    // for can be seen of it.
    const bool recorded = !class_findbyname(gensym("nobox"), gensym("unibrowser"));
    if (recorded) {
        t_class *c =
            class_new("unibrowser", as_method(new_browser), nullptr, sizeof(t_object), nullptr, ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), c);
    }
    browsed().clear();
    EXPECT_EQ(snippet_showbrowserforname(gensym("print")), nullptr) << "no browser yet";
    t_object *ready = reinterpret_cast<t_object *>(dictionary_new());
    // The object bound to this symbol is the sign that the browser can be used. Its kind does not
    // matter here, so a plain dictionary serves.
    gensym("##tessaline_file##")->s_thing = ready;
    t_object *shown = snippet_showbrowserforname(gensym("print"));
    // Unbound before the object is freed, and before the assertion that may leave the test, so the
    // symbol never keeps a dangling pointer.
    gensym("##tessaline_file##")->s_thing = nullptr;
    object_free(ready);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(object_classname(shown), gensym("unibrowser"));
    object_free(shown);
    if (recorded) {
        // Exactly one entry: the earlier call, which returned null, must not have created a
        // browser either.
        EXPECT_EQ(browsed(), std::vector<std::string>{"#browse/false/kind/snippet/print file"});
    }
    EXPECT_EQ(snippet_showbrowserforid(7), nullptr) << "no database row names a file";
}

} // namespace
