// "menubar" without windows: its outlets, the script that a loading
// patcher sends it through "#X" with the errors of each message, the
// script it saves and reads back, and the choices of its custom bar that
// come back through the shared receiver.
#include <cstring>

#include "vyl/binbuf.h"
#include "vyl/internal/objects_hooks.h"
#include "vyl/memory.h"
#include "wiring.h"

namespace {

using namespace objectstest;

// Drives a menubar box by messages and checks the errors it posts, the rows from its outlets and
// the script it saves. Scripts are stateful: "about" opens one, "end" closes it, and the symbol
// "#X" names the box in between, so that evaluated text can reach it. The saved and read_back
// helpers form a round trip through a binbuf. The newest-object pointer, the "#X" binding and the
// editor hook are global, so the tests reset them or check that they are empty afterwards.
class Menubar : public Wired {
protected:
    // The script the box writes for its patcher.
    static std::string saved(t_object *x)
    {
        t_binbuf *b = binbuf_new();
        object_method(x, gensym("save"), b);
        t_handle text = sysmem_newhandle(0);
        t_ptr_size length = 0;
        binbuf_totext(b, text, &length);
        // Built from the reported length, so it does not depend on a terminating zero. The copy is
        // made before the handle is freed.
        std::string result(*text, size_t(length));
        sysmem_freehandle(text);
        object_free(b);
        return result;
    }
    // Reads a saved script back as a loading patcher does; the box it
    // makes.
    t_object *read_back(const std::string &script)
    {
        // Cleared first, so that a script that makes no box gives null and not a box from earlier.
        g_vyl_newest = nullptr;
        t_binbuf *b = binbuf_new();
        // binbuf_text takes the address of a writable char pointer, so it gets a copy and not the
        // caller's constant string.
        std::string copy = script;
        char *ptr = &copy[0];
        binbuf_text(b, &ptr, long(copy.size()));
        binbuf_eval(b, 0, nullptr, nullptr);
        object_free(b);
        return own(static_cast<t_object *>(g_vyl_newest));
    }
    static long outlets(t_object *x)
    {
        // outlet_nth gives null past the last outlet, which ends the count.
        long n = 0;
        while (outlet_nth(x, n))
            n++;
        return n;
    }
};

TEST_F(Menubar, HasOneOutletPerMenuFromFourToSixtyFour)
{
    // The argument is held between 4 and 64: 2 becomes 4, 9 stays and 80 becomes 64. Without an
    // argument there are 4.
    for (auto [text, count] : {std::pair{"menubar", 4L}, {"menubar 2", 4L}, {"menubar 9", 9L}, {"menubar 80", 64L}})
        EXPECT_EQ(count, outlets(box(text))) << text;
}

TEST_F(Menubar, ScriptMessagesAreCheckedOneByOne)
{
    t_object *x = box("menubar 6");
    // The order matters, as one box takes all the messages. "menutitle 5 Tools" fails until
    // "about" has opened the script, "item 6" fails because menu 6 never got a title, "item 5"
    // works once menu 5 has one, and after "end" it is refused again. A null error means that
    // nothing may be posted.
    const struct {
        const char *message, *error;
    } cases[] = {
        {"menutitle 5 Tools", "menutitle: not reading a script"},
        {"about", "about: bad or missing arguments"},
        {"about My Program", nullptr},
        {"menutitle 4 Low", "menutitle: index must be >= 5 (was 4)"},
        {"menutitle 7 High", "menutitle: index must be <= 6 (was 7)"},
        {"menutitle five Tools", "menutitle: bad or missing arguments"},
        {"item 6 1 Thing", "item: menu 6 not initialized with menutitle message"},
        {"item 7 1 Thing", "item: 7 illegal as item number"},
        {"item 5 Thing", "item: bad or missing arguments"},
        {"file Thing", "file: bad or missing arguments"},
        {"menutitle 5 Tools", nullptr},
        {"item 5 1 Run", nullptr},
        {"append 3 1 Temp", "append: 3 illegal as item number"},
        {"markitem 5 1", "markitem no longer supported"},
        {"end", nullptr},
        {"item 5 2 Late", "item: not reading a script"},
    };
    for (const auto &c : cases) {
        vyl::console::clear();
        send(x, c.message);
        const std::vector<std::string> said = texts();
        if (c.error)
            EXPECT_EQ(std::vector<std::string>{c.error}, said) << c.message;
        else
            EXPECT_TRUE(said.empty()) << c.message << ": " << (said.empty() ? "" : said[0]);
    }
}

TEST_F(Menubar, TheSavedScriptReadsBackAlike)
{
    t_object *x = box("menubar 5 2");
    for (const char *m : {"about Mine", "saveas 5", "edit 1 (Paste/V", "file 1 Fresh", "menutitle 5 Tools",
                          "item 5 1 Run/R", "append 5 2 Temp", "appendpermanent 5 3 Kept", "end"})
        send(x, m);
    const std::string script = saved(x);
    // "Temp" is missing because append adds an item that is not saved, while appendpermanent's
    // "Kept" is written as an ordinary item. The "closeitem" line appears although it was never
    // sent.
    EXPECT_EQ("#N menubar 5 2;\r#X about Mine;\r#X saveas 5;\r#X closeitem;\r#X file 1 Fresh;\r"
              "#X edit 1 (Paste/V;\r#X menutitle 5 Tools;\r#X item 5 1 Run/R;\r#X item 5 3 Kept;\r#X end;\r",
              script);
    t_object *again = read_back(script);
    ASSERT_NE(nullptr, again);
    // Makes sure that the text made a second box; the comparison below would hold trivially for x
    // itself.
    EXPECT_NE(again, x);
    EXPECT_EQ(script, saved(again));
    EXPECT_EQ(nullptr, gensym("#X")->s_thing) << "the script's end unbinds it";
}

TEST_F(Menubar, AScriptCutShortLeavesNoNameForAFreedBox)
{
    // Uses make because the test frees the box itself, in the middle of its script.
    t_object *x = make("menubar");
    send(x, "about Cut short");
    // Checked before the free, since the null test at the end would prove nothing if the name had
    // never been bound.
    EXPECT_EQ(x, gensym("#X")->s_thing);
    object_free(x);
    EXPECT_EQ(nullptr, gensym("#X")->s_thing);
}

TEST_F(Menubar, ChoicesComeBackThroughTheReceiverWhileTheBarIsUp)
{
    t_object *x = box("menubar 5");
    for (const char *m : {"about Mine", "saveas 5", "end"})
        send(x, m);
    wire(x, {"app", "file", "edit", "window", "tools"});
    // The receiver is found under the symbol "menubar" and is a separate target from x: choices
    // are sent to it and come out of the box's outlets.
    t_object *receiver = gensym("menubar")->s_thing;
    ASSERT_NE(nullptr, receiver);
    vyl::console::clear();
    send(receiver, "customsave 1");
    EXPECT_TRUE(rows().empty()) << "the bar is not up";
    // 1 puts the custom bar up and 0 takes it down. The same receiver is silent before and after.
    send(x, "1");
    // The 5 for "customsaveas" matches the "saveas 5" sent above. An empty list means that the
    // choice must produce no row at all.
    const struct {
        const char *message;
        Rows out;
    } cases[] = {
        {"customsave 1", {{"file", "4"}}},
        {"customsaveas 1", {{"file", "5"}}},
        {"customabout 1", {{"app", "1"}}},
        {"windowmenuindex 3", {{"window", "3"}}},
        {"customabout", {}}, // no argument: ignored
        {"customclose 1", {}},
    };
    for (const auto &c : cases) {
        vyl::console::clear();
        send(receiver, c.message);
        EXPECT_EQ(c.out, rows()) << c.message;
    }
    send(x, "0");
    vyl::console::clear();
    send(receiver, "customabout 1");
    EXPECT_TRUE(rows().empty()) << "taken down";
}

} // namespace

namespace {

using namespace objectstest;

// Static storage, because the editor hook is a plain function pointer and cannot capture a test's
// local variables.
std::string &edited_from()
{
    static std::string text;
    return text;
}

// Plays the user who replaces the whole text: it records the label and text it was given, then
// hands back a new script. The result is allocated with sysmem_newptr and not freed here, so it
// passes to the caller.
long fake_editor(t_object *, const char *text, const char *label, char **result)
{
    edited_from() = std::string(label) + "|" + text;
    const char replaced[] = "#X about Edited;\n#X menutitle 5 Fresh;\n#X item 5 1 One;\n#X end;\n";
    *result = static_cast<char *>(sysmem_newptr(long(sizeof replaced)));
    // The size of the array counts its terminating zero, so the copy is a complete C string.
    std::memcpy(*result, replaced, sizeof replaced);
    return 0;
}

TEST_F(Menubar, ADoubleClickEditsTheScriptAsText)
{
    t_object *x = box("menubar 5");
    for (const char *m : {"about Mine", "menutitle 5 Tools", "item 5 1 Run", "end"})
        send(x, m);
    // The hook is global and is set only around the double-click, so no other test runs into the
    // fake editor.
    g_objects_hooks.box_editor = fake_editor;
    object_method(x, gensym("dblclick"));
    g_objects_hooks.box_editor = nullptr;
    EXPECT_EQ("menubar script|#X about Mine;\n#X closeitem;\n#X menutitle 5 Tools;\n#X item 5 1 Run;\n#X end;\n",
              edited_from())
        << "one message a line, without the line that makes the box";
    t_binbuf *b = binbuf_new();
    object_method(x, gensym("save"), b);
    t_handle text = sysmem_newhandle(0);
    t_ptr_size length = 0;
    binbuf_totext(b, text, &length);
    // The edited text replaces the old script and is not added to it: "Tools" and "Run" are gone.
    // "closeitem" is written again although the new text left it out.
    EXPECT_EQ("#N menubar 5 0;\r#X about Edited;\r#X closeitem;\r#X menutitle 5 Fresh;\r#X item 5 1 One;\r#X end;\r",
              std::string(*text, size_t(length)));
    sysmem_freehandle(text);
    object_free(b);
    EXPECT_EQ(nullptr, gensym("#X")->s_thing);
}

} // namespace
