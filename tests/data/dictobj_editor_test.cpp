// The dictionary editor of "dict": one scratch text window with the
// contents as JSON, closing it with text that parses (the contents are
// replaced) or does not (the alert's two answers), "editor_closed" to the
// clients, and an object freed with its editor open.
#include "dictobj_class_fixtures.h"
#include "vyl/internal/console.h"
#include "notice_listener.h"
#include "vyl/internal/data_hooks.h"
#include "vyl/internal/jed.h"

using namespace dicttest;

namespace {

struct Alert {
    std::string message, explanation, first, second;
};

// Kept in a function because the hook is a plain function pointer and cannot carry a fixture;
// SetUp empties the list for each test.
std::vector<Alert> &alerts()
{
    static std::vector<Alert> all;
    return all;
}

// The button the next alert reports, 1 for the first and 3 for discarding. SetUp does not reset
// it, so a test that changes it has to put 3 back.
short &answer()
{
    static short a = 3;
    return a;
}

short fake_alert(t_object *, const char *message, const char *explanation, const char *b1, const char *b2,
                 const char *)
{
    // The explanation may be null, which a std::string cannot be built from; the other texts are
    // taken as given.
    alerts().push_back({message, explanation ? explanation : "", b1, b2});
    return answer();
}

class DictEditor : public DictObjects {
protected:
    void SetUp() override
    {
        DictObjects::SetUp();
        jed_initclass();
        alerts().clear();
        // Alerts now go to the recorder, so a test can choose the answer and see what was asked.
        g_data_hooks.advise_explain = fake_alert;
    }
    void TearDown() override
    {
        // The hook is cleared before the base class frees the objects, so nothing that happens
        // while they are freed is recorded as an alert.
        g_data_hooks.advise_explain = nullptr;
        DictObjects::TearDown();
    }
    // Inside this class the name hides the fixture's text_of for atoms. The editor hands out a
    // buffer that is copied and then freed here.
    static std::string text_of(t_object *editor)
    {
        char *text = nullptr;
        object_method(editor, gensym("gettext"), &text);
        std::string out = text ? text : "";
        sysmem_freeptr(text);
        return out;
    }
    static void set_text(t_object *editor, const char *text)
    {
        object_method(editor, gensym("settext"), text, gensym("utf-8"));
    }
    // Writes the dictionary as JSON with a writer of its own, giving a text to compare with the
    // editor's or with an earlier state.
    static std::string contents(Dict &d)
    {
        t_object *writer = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jsonwriter"), 0, nullptr));
        object_method(writer, gensym("writedictionary"), d.x->d_dictionary);
        t_handle text = nullptr;
        object_method(writer, gensym("getoutput"), &text);
        // The handle is a pointer to the text pointer, so both levels are tested before the text
        // is copied, and the copy is made before the writer is freed.
        std::string out = text && *text ? *text : "";
        object_free(writer);
        return out;
    }
};

TEST_F(DictEditor, EditShowsOneScratchEditorWithTheContents)
{
    Dict &d = make("edited");
    send(d.x, "set k 1");
    send(d.x, "edit");
    t_object *editor = d.x->d_editor;
    ASSERT_NE(nullptr, editor);
    EXPECT_STREQ("Dictionary Editor", object_attr_getsym(editor, gensym("title"))->s_name);
    EXPECT_EQ(1, object_attr_getchar(editor, gensym("scratch")));
    EXPECT_EQ(contents(d), text_of(editor));
    // Text typed but not yet closed must survive a second "edit", which may only bring back the
    // same window.
    set_text(editor, "{ \"typed\" : 2 }");
    send(d.x, "edit");
    EXPECT_EQ(editor, d.x->d_editor) << "the same window";
    EXPECT_EQ("{ \"typed\" : 2 }", text_of(editor)) << "its text is not reloaded";
}

TEST_F(DictEditor, ClosingWithJsonReplacesTheContentsAndTellsTheClients)
{
    Dict &d = make("closed");
    send(d.x, "set old 1");
    notice::Listener *l = keep(notice::listener_new("dicteditor_listener"));
    object_attach_byptr_register(l, d.x, gensym("box"));
    send(d.x, "edit");
    t_object *editor = d.x->d_editor;
    set_text(editor, "{ \"new\" : [ 1, 2 ] }");
    // Starts at 0 so that the 3 expected below can only come from the method.
    short result = 0;
    object_method(&d.x->d_ob, gensym("okclose"), "", &result);
    EXPECT_EQ(3, result);
    EXPECT_TRUE(alerts().empty());
    object_method(editor, gensym("wclose"));
    EXPECT_EQ(nullptr, d.x->d_editor);
    d.forget();
    send(d.x, "getkeys");
    // Only "new" is left, so closing replaces the contents; a merge would have kept "old" as well.
    EXPECT_EQ((std::vector<std::string>{"new"}), d.heard(2));
    bool closed = false;
    // The notice must carry the dictionary's name as its data, here the symbol "closed", and not
    // just the right word.
    for (const notice::Heard &h : notice::heard(l))
        closed = closed || (h.word == "editor_closed" && h.data == gensym("closed"));
    EXPECT_TRUE(closed);
}

TEST_F(DictEditor, TextThatDoesNotParseAsksToFixOrDiscard)
{
    auto posted = [] {
        for (const auto &row : vyl::console::rows())
            if (row.text.find("unable to parse dictionary from the editor window") != std::string::npos)
                return true;
        return false;
    };
    Dict &d = make("broken");
    send(d.x, "set kept 1");
    send(d.x, "edit");
    t_object *editor = d.x->d_editor;
    // The JSON breaks off after the colon, so it cannot be parsed.
    set_text(editor, "{ \"kept\" : ");
    const std::string before = contents(d);
    // With the first answer the close is called off: the window stays, the dictionary is untouched
    // and nothing is posted.
    answer() = 1; // Stop and Fix Problem
    object_method(editor, gensym("wclose"));
    ASSERT_EQ(1u, alerts().size());
    EXPECT_EQ("Cannot Parse JSON: Please Fix The Errors", alerts()[0].message);
    EXPECT_FALSE(alerts()[0].explanation.empty());
    EXPECT_EQ("Stop and Fix Problem", alerts()[0].first);
    EXPECT_EQ("Discard Changes and Continue", alerts()[0].second);
    EXPECT_EQ(editor, d.x->d_editor) << "the window stays to be fixed";
    EXPECT_EQ(before, contents(d));
    EXPECT_FALSE(posted());
    // The same broken text is closed again. This time the window goes and the error is posted, but
    // the dictionary still keeps its old contents.
    answer() = 3; // Discard Changes and Continue
    object_method(editor, gensym("wclose"));
    EXPECT_EQ(nullptr, d.x->d_editor);
    EXPECT_TRUE(posted());
    EXPECT_EQ(before, contents(d));
}

TEST_F(DictEditor, AnObjectFreedWithItsEditorOpenHearsNothingMidFree)
{
    Dict &d = make("freed_open");
    notice::Listener *l = keep(notice::listener_new("dicteditor_listener"));
    object_attach_byptr_register(l, d.x, gensym("box"));
    send(d.x, "edit");
    ASSERT_NE(nullptr, d.x->d_editor);
    object_free(d.x);
    // Without this TearDown would free the object a second time.
    d.x = nullptr; // the fixture frees its outlets' receivers only
    // The listener was given to keep(), so it is still alive after the object and can be asked
    // what it heard during the free.
    for (const notice::Heard &h : notice::heard(l))
        EXPECT_NE("editor_closed", h.word);
}

} // namespace
