// The application's side of page scripting with a test client, a test
// delegate (its "v8_outlet" and an "owner" whose "retval" and "send" are
// recorded) and registered dictionaries: the answers to every request of
// the page objects, what the box's messages send to the page, and what
// malformed requests get.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "browser_bindings.h"
#include "value_atoms.h"
#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/dictobj.h"
#include "vyl/internal/jdialog.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/types.h"
#include "vyl/jdialog.h"
#include "vyl/linklist.h"
#include "vyl/object.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

using namespace vyl::web;

namespace {

// The class methods below are plain functions with no test object at hand, so what they hear goes
// into one list for the whole process. SetUp clears it, which keeps one test's lines out of the
// next.
std::vector<std::string> &heard()
{
    static std::vector<std::string> lines;
    return lines;
}

// Writes a message as one comparable line: the label, then a space and a value for each atom. With
// the label "v8_outlet" and the atoms 1 and two it gives "v8_outlet 1 two". An object shows only
// its class name, as in "<dictionary>", because its address differs from run to run.
std::string atoms_line(const char *what, long argc, t_atom *argv)
{
    std::string line = what;
    for (long i = 0; i < argc; i++) {
        // A symbol is cut at 60 characters and snprintf stops at the buffer's end, so a long name
        // shortens the line rather than overrunning it.
        char text[80];
        if (atom_gettype(argv + i) == ATOMTYPE_LONG)
            std::snprintf(text, sizeof text, " %lld", static_cast<long long>(atom_getlong(argv + i)));
        else if (atom_gettype(argv + i) == ATOMTYPE_FLOAT)
            std::snprintf(text, sizeof text, " %g", atom_getfloat(argv + i));
        else if (atom_gettype(argv + i) == ATOMTYPE_SYM)
            std::snprintf(text, sizeof text, " %.60s", atom_getsym(argv + i)->s_name);
        else if (atom_gettype(argv + i) == ATOMTYPE_OBJ)
            std::snprintf(text, sizeof text, " <%s>", object_classname(atom_getobj(argv + i))->s_name);
        else
            std::snprintf(text, sizeof text, " _");
        line += text;
    }
    return line;
}

// The object header has to stay the first member: object_alloc's result is cast to this struct,
// and the address of ob is what passes for the object elsewhere.
struct Delegate {
    t_object ob;
    t_object *owner;
};

void delegate_outlet(Delegate *, long argc, t_atom *argv)
{
    heard().push_back(atoms_line("v8_outlet", argc, argv));
}

void owner_send(t_object *, long argc, t_atom *argv)
{
    heard().push_back(atoms_line("send", argc, argv));
}

// The number arrives apart from the atoms, so it is folded into the label: number 9 with one
// dictionary atom is recorded as "retval 9 <dictionary>".
void owner_retval(t_object *, long number, long argc, t_atom *argv)
{
    heard().push_back(atoms_line(("retval " + std::to_string(number)).c_str(), argc, argv));
}

// The class is made and registered when the first delegate is asked for, and the static keeps it
// for later ones, so its name is registered once although every test makes a new delegate. The
// owner is only pointed to; the fixture frees it separately.
t_object *new_delegate(t_object *owner)
{
    static t_class *c = [] {
        t_class *made = class_new("webtestdelegate", nullptr, nullptr, sizeof(Delegate), nullptr, 0);
        class_addmethod(made, as_method(delegate_outlet), "v8_outlet", ATOMTYPE_CANT, 0);
        // Exposes the struct's field under the name "owner" by its offset, so the owner can be
        // found from the delegate without knowing this struct. Moving or retyping the field
        // affects this line too.
        class_addattr(made, attr_offset_new("owner", gensym("object"), 0, nullptr, nullptr, offsetof(Delegate, owner)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *made = static_cast<Delegate *>(object_alloc(c));
    made->owner = owner;
    return &made->ob;
}

// Same one-time class set-up as the delegate's. An owner has no data of its own, so a bare
// t_object is enough for its size.
t_object *new_owner()
{
    static t_class *c = [] {
        t_class *made = class_new("webtestowner", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addmethod(made, as_method(owner_send), "send", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(owner_retval), "retval", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

// Filled by a post hook that is a lambda without captures, as a plain function pointer requires,
// so the list must be reachable without a test object.
std::vector<std::string> &posted()
{
    static std::vector<std::string> lines;
    return lines;
}

// The expectations compare lists in this text form, for example "[1, true, null]", so they depend
// on its exact spacing and quoting.
std::string text_of(const ValueList &list)
{
    return CefListValueToString(list);
}

// Stands for the page's side: each message to the page is kept as its name, a space and its
// arguments as text. The tests set the other fields directly to choose whether there is a page,
// who the delegate is and which files are being dragged.
class TestClient : public PageClient {
public:
    bool HasPage() const override { return page; }
    t_object *GetClientDelegate() const override { return delegate; }
    std::string GetDraggedFiles() const override { return dragged; }
    void SetDraggedFiles(const std::string &text) override { dragged = text; }
    void SendToPage(const std::string &name, ValueList arguments) override
    {
        // One test sends from two threads at once, and an unguarded push_back could then corrupt
        // the vector.
        std::lock_guard<std::mutex> hold(lock);
        sent.push_back(name + " " + text_of(arguments));
    }
    // Guards sent alone. The other fields are plain, so a test should not change them while a
    // second thread is using the bindings.
    std::mutex lock;
    bool page = true;
    t_object *delegate = nullptr;
    std::string dragged;
    std::vector<std::string> sent;
};

// What the next file dialog "returns". Leaving it empty is how a test cancels the dialog.
std::vector<t_jdialog_multi_selection> &chosen()
{
    static std::vector<t_jdialog_multi_selection> items;
    return items;
}

// Takes the place of the toolkit's dialog and answers at once. Cancelling returns 1 and leaves the
// caller's list pointer untouched; otherwise it returns 0 and hands over a new list, which is not
// freed here.
long choose_for_test(t_linklist **list, short, long, const t_fourcc *, long)
{
    if (chosen().empty())
        return 1; // cancelled
    *list = linklist_new();
    for (const t_jdialog_multi_selection &item : chosen()) {
        // Each entry is its own allocation, since the list outlives this call and must not point
        // into the vector, whose storage goes when a test assigns or clears it.
        auto *copy = reinterpret_cast<t_jdialog_multi_selection *>(sysmem_newptr(sizeof item));
        *copy = item;
        linklist_append(*list, copy);
    }
    // Marks the entries as plain memory, not objects; they have no object header to be freed
    // through.
    linklist_flags(*list, OBJ_FLAG_MEMORY);
    return 0;
}

class BrowserBindingsTest : public ::testing::Test {
protected:
    // Builds owner, delegate and two registered dictionaries anew for each test: bindingstest_d
    // holds a = 1 and is read, bindingstest_e starts empty and is written to.
    void SetUp() override
    {
        heard().clear();
        owner_ = new_owner();
        client_.delegate = new_delegate(owner_);
        d_ = dictionary_new();
        dictionary_appendlong(d_, gensym("a"), 1);
        t_symbol *name = gensym("bindingstest_d");
        // The name goes in by address, so the variable is set afresh for the second dictionary
        // instead of being relied on after this call.
        dictobj_register(d_, &name);
        e_ = dictionary_new();
        name = gensym("bindingstest_e");
        dictobj_register(e_, &name);
        // A process-wide hook: while it is set, a file dialog request gets the chosen() items and
        // no window opens. TearDown clears it again.
        g_jdialog_toolkit.choosemulti = choose_for_test;
        chosen().clear();
    }
    // The delegate goes before the owner it points to, so it never holds a freed owner.
    void TearDown() override
    {
        g_jdialog_toolkit.choosemulti = nullptr;
        object_free(d_);
        object_free(e_);
        object_free(client_.delegate);
        object_free(owner_);
    }
    // Returns what was sent since the last call and empties the record, so each expectation sees
    // only the messages of its own step. A test that skips a call finds the older messages in its
    // next one.
    std::vector<std::string> take_sent()
    {
        std::lock_guard<std::mutex> hold(client_.lock);
        return std::exchange(client_.sent, {});
    }
    std::vector<std::string> take_heard() { return std::exchange(heard(), {}); }

    TestClient client_;
    // Holds the address of client_, so it is declared after it: members are built in order and
    // destroyed in reverse, and the client is there for the whole life of the bindings.
    BrowserBindings bindings_{&client_};
    t_object *owner_ = nullptr;
    t_dictionary *d_ = nullptr;
    t_dictionary *e_ = nullptr;
};

// Builds a page query as [number, request, arguments]. The number comes back as the first entry of
// the answer, which is how an answer is matched to its query.
Value query(std::int32_t number, const char *request, Value args)
{
    return Value::list({Value::integer(number), Value::text(request), std::move(args)});
}

} // namespace

TEST_F(BrowserBindingsTest, VylAPIQueriesAreEachAnsweredOnce)
{
    // The post hook is global to the process, so the old one is kept and put back after the loop.
    // The checks in between are EXPECTs, which do not leave the test early.
    auto *saved = g_kernel_hooks.post;
    posted().clear();
    g_kernel_hooks.post = [](t_object *, long, long, const char *text) { posted().push_back(text); };
    // An answer reads [number, success, result or error text]. The number is echoed as it came,
    // even 2147483647 or -1; a message whose first entry is missing or no integer is answered with
    // 0. A null in the last column means the delegate must hear nothing.
    const struct {
        ValueList message;
        const char *answer;
        const char *heard;
    } cases[] = {
        {query(1, "outlet", Value::list({Value::integer(1), Value::integer(2), Value::integer(3)})).as_list(),
         "[1, true, null]", "v8_outlet 1 2 3"},
        {query(2, "outlet", Value::list({})).as_list(), "[2, false, null]", nullptr},
        {query(3, "outlet", Value::integer(4)).as_list(), "[3, false, null]", nullptr},
        {query(4, "post", Value::list({Value::integer(1), Value::text("a%s")})).as_list(), "[4, true, null]", nullptr},
        {query(5, "getDict", Value::list({Value::integer(5)})).as_list(), "[5, false, \"getDict: bad argument\"]", nullptr},
        {query(6, "getDict", Value::list({Value::text("nosuch")})).as_list(),
         "[6, false, \"unknown dictionary nosuch\"]", nullptr},
        {query(7, "getDict", Value::list({Value::text("bindingstest_d")})).as_list(), "[7, true, {\"a\" : 1}]", nullptr},
        {query(8, "setDict", Value::list({Value::text("bindingstest_e")})).as_list(),
         "[8, false, \"setDict: bad arguments, needs name and dictionary value\"]", nullptr},
        {query(9, "setDict", Value::list({Value::text("nosuch"), Value::dictionary({})})).as_list(),
         "[9, false, \"unknown dictionary nosuch\"]", nullptr},
        {query(10, "setDict", Value::list({Value::text("bindingstest_e"), Value::dictionary({{"k", Value::text("v")}})}))
             .as_list(),
         "[10, true, {\"k\" : \"v\"}]", nullptr},
        {query(11, "updateDict", Value::list({})).as_list(), "[11, false, null]", nullptr},
        {query(2147483647, "nosuch", Value()).as_list(), "[2147483647, false, null]", nullptr},
        {query(-1, "getDict", Value()).as_list(), "[-1, false, \"getDict: bad argument\"]", nullptr},
        {{}, "[0, false, null]", nullptr},
        {{Value::text("x"), Value::integer(3)}, "[0, false, null]", nullptr},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(bindings_.OnProcessMessageReceived("sendQueryToBrowser", c.message));
        // Comparing the whole vector also proves the count: a second answer to the same query
        // would fail here just as a missing one would.
        EXPECT_EQ(take_sent(), std::vector<std::string>{std::string("sendQueryToRenderer ") + c.answer})
            << text_of(c.message);
        EXPECT_EQ(take_heard(), c.heard ? std::vector<std::string>{c.heard} : std::vector<std::string>{});
    }
    g_kernel_hooks.post = saved;
    // The arguments are posted once, as the text of their list, and the "%s" comes through as it
    // was, so page text is not used as a format.
    EXPECT_EQ(posted(), std::vector<std::string>{"[1, \"a%s\"]"});
    // The tenth query changed the registered dictionary itself and did not merely echo the value
    // in its answer.
    EXPECT_TRUE(dictionary_hasentry(e_, gensym("k")));
}

// A dictionary cannot travel as a plain atom here, so it goes out as the word dictionary followed
// by a generated name that receivers can look up.
TEST_F(BrowserBindingsTest, AnOutletQueryNamesEachDictionaryItSends)
{
    bindings_.OnProcessMessageReceived(
        "sendQueryToBrowser",
        query(0, "outlet", Value::list({Value::integer(1), Value::text("two"), Value::dictionary({{"a", Value::integer(1)}}),
                                        Value::list({Value::real(0.5)})}))
            .as_list());
    std::vector<std::string> lines = take_heard();
    ASSERT_EQ(lines.size(), 1u);
    // The 28 characters end with the "u" that starts the generated name; the rest of the name
    // varies, so it is not compared.
    EXPECT_EQ(lines[0].substr(0, 28), "v8_outlet 1 two dictionary u");
    // The names were given back with the atoms: the box has sent them on
    // by then, and nothing is kept.
    char name[64] = "";
    // Reads the name up to the next space. The width 63 leaves room for the terminating zero in
    // the 64 characters.
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "v8_outlet 1 two dictionary %63s", name), 1);
    EXPECT_EQ(object_findregistered(gensym("dictionary"), gensym(name)), nullptr);
}

TEST_F(BrowserBindingsTest, PageRequestsAreAnsweredOrIgnoredByTheirEntries)
{
    client_.dragged = "[ { \"kind\" : \"file\", \"path\" : \"~/a\" } ]";
    // The rows share one client and run in order. Asking for the dropped files answers the dragged
    // text and also clears it, so the getDraggedFiles row after it gets "", while the earlier
    // getDraggedFiles row left the text in place. The bool is the handler's return value and not a
    // sign of success: "vyl_send_call" reaches the owner and still returns false, and a malformed
    // "vyl_getDict_call" returns true.
    const struct {
        const char *name;
        ValueList request;
        bool result;
        std::vector<std::string> sent;
        std::vector<std::string> heard;
    } cases[] = {
        {"vyl_getDict_call", {Value::integer(0), Value::text("bindingstest_d")}, true, {"vyl_v8_callback [0, true, {\"a\" : 1}]"}, {}},
        {"vyl_getDict_call", {Value::integer(1), Value::text("nosuch")}, true, {"vyl_v8_callback [1, true, {}]"}, {}},
        {"vyl_getDict_call", {Value::integer(1)}, true, {}, {}},
        {"vyl_getDict_call", {Value::text("1"), Value::text("d")}, true, {}, {}},
        {"vyl_setDict_call", {Value::text("bindingstest_e"), Value::list({})}, true, {}, {}},
        {"vyl_setDict_call", {Value::text("bindingstest_e"), Value::dictionary({{"z", Value::integer(2)}})}, true, {}, {}},
        {"vyl_outlet_call", {Value::integer(5), Value::text("dictionary"), Value::text("bindingstest_d")}, true, {},
         {"v8_outlet 5 dictionary bindingstest_d"}},
        {"vyl_outlet_call", {}, true, {}, {}},
        {"vyl_getVylVersion_call", {}, true, {}, {}},
        {"vyl_getDraggedFiles_call", {Value::integer(2)}, true,
         {"vyl_v8_callback [2, true, \"[ { \"kind\" : \"file\", \"path\" : \"~/a\" } ]\"]"}, {}},
        {"vyl_getDraggedFiles_call", {Value::integer(2), Value::integer(3)}, false, {}, {}},
        {"vyl_getDroppedFiles_call", {Value::integer(3)}, true,
         {"vyl_v8_callback [3, true, \"[ { \"kind\" : \"file\", \"path\" : \"~/a\" } ]\"]"}, {}},
        {"vyl_getDraggedFiles_call", {Value::integer(4)}, true, {"vyl_v8_callback [4, true, \"\"]"}, {}},
        {"vyl_getTheme_call", {Value::integer(5), Value::integer(6)}, true, {}, {}},
        {"vyl_send_call", {Value::text("go"), Value::integer(1)}, false, {}, {"send go 1"}},
        {"vyl_send_call", {}, false, {}, {}},
        {"vyl_v8_message_return_value", {Value::integer(9), Value::dictionary({{"s", Value::integer(3)}})}, false, {},
         {"retval 9 <dictionary>"}},
        {"vyl_v8_message_return_value", {Value::text("9"), Value::integer(1)}, false, {}, {}},
        {"vyl_nosuch_call", {Value::integer(1)}, false, {}, {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(bindings_.OnProcessMessageReceived(c.name, c.request), c.result) << c.name << " " << text_of(c.request);
        EXPECT_EQ(take_sent(), c.sent) << c.name << " " << text_of(c.request);
        EXPECT_EQ(take_heard(), c.heard) << c.name << " " << text_of(c.request);
    }
    t_atom_long z = 0;
    // Zero means the entry was found. The 2 comes from the row that passed a dictionary; the row
    // before it passed a list, which is no dictionary.
    EXPECT_EQ(dictionary_getlong(e_, gensym("z"), &z), 0);
    EXPECT_EQ(z, 2);
    // The registered dictionary kept its use count through the outlet.
    EXPECT_EQ(dictobj_findregistered_retain(gensym("bindingstest_d")), d_);
    // Gives back the use that the lookup above took, so the count is balanced before TearDown
    // frees the dictionary.
    dictobj_release(d_);

    // The version itself changes between builds, so only the start and the platform at the end of
    // the text are checked.
    bindings_.OnProcessMessageReceived("vyl_getVylVersion_call", {Value::integer(7)});
    std::vector<std::string> sent = take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(0, 34), "vyl_v8_callback [7, true, \"Version");
    EXPECT_NE(sent[0].find(" (64-bit linux)\"]"), std::string::npos) << sent[0];
}

TEST_F(BrowserBindingsTest, BoundSelectorsHearTheBoxBeforeTheVylAPIHandlers)
{
    // One array serves two messages: from the third atom on it is the plain pair 1 2, and its
    // first three atoms are a dictionary reference followed by 1.
    t_atom atoms[4];
    atom_setsym(atoms, gensym("dictionary"));
    atom_setsym(atoms + 1, gensym("bindingstest_d"));
    atom_setlong(atoms + 2, 1);
    atom_setlong(atoms + 3, 2);
    bindings_.OnAnything(gensym("foo"), 2, atoms + 2);
    EXPECT_EQ(take_sent(), std::vector<std::string>{"OnAnything [\"foo\", 1, 2]"});
    EXPECT_TRUE(bindings_.OnProcessMessageReceived("vyl_bindInlet_call", {Value::integer(4), Value::text("foo")}));
    // The bound callback comes first and the general "OnAnything" still follows, so binding a
    // selector does not take it away from the general handlers.
    bindings_.OnAnything(gensym("foo"), 2, atoms + 2);
    EXPECT_EQ(take_sent(), (std::vector<std::string>{"vyl_v8_callback [4, false, 1, 2]", "OnAnything [\"foo\", 1, 2]"}));
    // The two forms differ: the callback gets the word dictionary and the name as they stand,
    // while "OnAnything" gets the two atoms replaced by the dictionary's contents, three atoms
    // becoming two values.
    bindings_.OnAnything(gensym("foo"), 3, atoms);
    EXPECT_EQ(take_sent(), (std::vector<std::string>{"vyl_v8_callback [4, false, \"dictionary\", \"bindingstest_d\", 1]",
                                                     "OnAnything [\"foo\", {\"a\" : 1}, 1]"}));
    EXPECT_EQ(atom_getsym(atoms), gensym("dictionary")) << "the caller's atoms stay";
    // Binding foo again replaces number 4 with 6, so the next message makes one callback and not
    // two. Unlike a theme registration, the replaced one causes no removal message.
    bindings_.OnProcessMessageReceived("vyl_bindInlet_call", {Value::integer(6), Value::text("foo")});
    bindings_.OnAnything(gensym("foo"), 0, nullptr);
    EXPECT_EQ(take_sent(), (std::vector<std::string>{"vyl_v8_callback [6, false]", "OnAnything [\"foo\"]"}));
    client_.page = false;
    bindings_.OnAnything(gensym("foo"), 0, nullptr);
    EXPECT_TRUE(take_sent().empty());
}

TEST_F(BrowserBindingsTest, ThemeChangesReachTheNewestRegistrationOnly)
{
    EXPECT_FALSE(bindings_.OnProcessMessageReceived("vyl_onThemeChange_call", {Value::integer(3)}));
    EXPECT_TRUE(take_sent().empty()) << "no theme at once";
    // There is a single theme registration. A new one displaces the old, and the page is told to
    // drop callback 3, which will not be called again.
    bindings_.OnProcessMessageReceived("vyl_onThemeChange_call", {Value::integer(5)});
    EXPECT_EQ(take_sent(), std::vector<std::string>{"vyl_remove_v8_callback [3]"});
    bindings_.NotifyColorThemeChanged();
    std::vector<std::string> sent = take_sent();
    ASSERT_EQ(sent.size(), 1u);
    // The second entry is false here and for bound selectors, whose callbacks can come repeatedly;
    // one-time answers such as the theme request below carry true.
    EXPECT_EQ(sent[0].substr(0, 28), "vyl_v8_callback [5, false, {");
    bindings_.OnProcessMessageReceived("vyl_getTheme_call", {Value::integer(8)});
    sent = take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(0, 27), "vyl_v8_callback [8, true, {");
    // Without a page the notice is dropped, but the registration stays: the removal further down
    // still names 5.
    client_.page = false;
    bindings_.NotifyColorThemeChanged();
    EXPECT_TRUE(take_sent().empty());
    client_.page = true;
    // A request with no number only unregisters, so the page is told to drop 5 and nothing takes
    // its place.
    bindings_.OnProcessMessageReceived("vyl_onThemeChange_call", {});
    EXPECT_EQ(take_sent(), std::vector<std::string>{"vyl_remove_v8_callback [5]"});
    bindings_.NotifyColorThemeChanged();
    EXPECT_TRUE(take_sent().empty()) << "registered no more";
}

TEST_F(BrowserBindingsTest, FileDialogsAnswerTheChosenItemsAsJsonAlsoWhenCancelled)
{
    // Nothing is chosen yet, so the dialog counts as cancelled. The page still gets an answer, an
    // empty array, and its callback is not left waiting.
    bindings_.OnProcessMessageReceived("vyl_openFileDialog_call", {Value::integer(1)});
    EXPECT_EQ(take_sent(), std::vector<std::string>{"vyl_v8_callback [1, true, \"[  ]\"]"});
    const char *home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    t_pathid folder = 0;
    char file[MAX_PATH_CHARS] = "";
    ASSERT_EQ(path_frompathname(home, &folder, file), 0);
    // The file has to exist for its path to be made, and the quotes in its name are there to test
    // the JSON escaping.
    std::FILE *made = std::fopen((std::string(home) + "/say \"hi\".txt").c_str(), "w");
    ASSERT_NE(made, nullptr);
    std::fclose(made);
    t_jdialog_multi_selection a{};
    a.path = folder;
    std::snprintf(a.name, sizeof a.name, "%s", "say \"hi\".txt");
    a.type = 0x54455854; // 'TEXT'
    // All zero, with no folder, name or type; such an item must be left out of the answer.
    t_jdialog_multi_selection skipped{};
    // Its name stays empty, so the item is the home folder itself and not something in it.
    t_jdialog_multi_selection b{};
    b.path = folder;
    b.type = 0x666f6c64; // 'fold'
    t_jdialog_multi_selection missing = a; // its path cannot be made: left out, never a wrong one
    std::snprintf(missing.name, sizeof missing.name, "%s", "gone/nosuch.txt");
    // The two items to be dropped stand between the two good ones, so a stray comma or an empty
    // entry left in their place would show.
    chosen() = {a, skipped, missing, b};
    // The same chooser serves this request, and the kind comes from each item's type, so a file is
    // reported as a file even here.
    bindings_.OnProcessMessageReceived("vyl_openFolderDialog_call", {Value::integer(2)});
    std::vector<std::string> sent = take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("[ { \"kind\" : \"file\",\"path\" : \""), std::string::npos) << sent[0];
    // The file's entry must be followed directly by the folder's. In the text itself each quote of
    // the name has one backslash before it.
    EXPECT_NE(sent[0].find("say \\\"hi\\\".txt\"}, { \"kind\" : \"folder\",\"path\" : \""), std::string::npos) << sent[0];
    EXPECT_NE(sent[0].find("\"} ]\"]"), std::string::npos) << sent[0];
    EXPECT_EQ(sent[0].find("nosuch"), std::string::npos) << sent[0];
    // Two opening braces mean two entries, so neither the zeroed item nor the missing file left
    // one behind.
    EXPECT_EQ(std::count(sent[0].begin(), sent[0].end(), '{'), 2) << sent[0];
}

// The box's messages may come from the scheduler's thread while the page
// binds selectors and registers for the theme on the main thread.
TEST_F(BrowserBindingsTest, MessagesFromAnotherThreadMeetBindingsSafely)
{
    constexpr int kMessages = 500;
    // Alternates the selectors: 250 messages go to foo, which the main thread keeps binding anew,
    // and 250 to bar, which is never bound.
    std::thread box([this] {
        t_atom one;
        atom_setlong(&one, 1);
        for (int i = 0; i < kMessages; i++)
            bindings_.OnAnything(gensym(i % 2 ? "foo" : "bar"), 1, &one);
    });
    for (int i = 0; i < kMessages; i++) {
        bindings_.OnProcessMessageReceived("vyl_bindInlet_call", {Value::integer(i), Value::text("foo")});
        bindings_.OnProcessMessageReceived("vyl_onThemeChange_call", {Value::integer(i)});
        bindings_.NotifyColorThemeChanged();
    }
    // The other thread uses this fixture's client and bindings, so it must have ended before the
    // record is read and the fixture is torn down.
    box.join();
    const std::vector<std::string> sent = take_sent();
    // Each message must give one "OnAnything", whether or not foo was bound at that moment. How
    // many callbacks and removals come between them depends on timing, so only the messages
    // starting with that word are counted.
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const std::string &s) { return s.rfind("OnAnything", 0) == 0; }),
              kMessages);
}
