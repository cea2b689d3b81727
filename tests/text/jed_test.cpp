// The text window object without a window: its text, saving (by itself
// and through an owner), the syntax by owner and file suffix, the close
// permission, the owner's queries and the final text the owner is given.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console_rows.h"
#include "temp_home.h"
#include "vyl/attr_args.h"
#include "vyl/attribute.h"
#include "vyl/eventcontext.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/jed.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/obex.h"
#include "vyl/path.h"
#include "vyl/pathobject.h"

namespace {

// A test owner: it answers what its flags say and records what it heard.
struct t_owner {
    t_object ob;
    t_symbol *syntax;
    long takesave;
    long takecopy;
    t_object *copy_context; // the event context's object while "copy" ran
};

// A patcher as far as the editor asks of one: its top-level patcher.
struct t_fakepatcher {
    t_object ob;
    t_object *top;
};

t_fakepatcher *fakepatcher_new(t_object *top)
{
    static t_class *c = [] {
        t_class *made = class_new("jedtestpatcher", nullptr, nullptr, sizeof(t_fakepatcher), nullptr, 0);
        class_addattr(made, attr_offset_new("toppatcher", gensym("object"), 0, nullptr, nullptr,
                                            long(offsetof(t_fakepatcher, top))));
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *x = static_cast<t_fakepatcher *>(object_alloc(c));
    x->top = top;
    return x;
}

// The console rows holding the text.
long posted(const std::string &text)
{
    long n = 0;
    for (const std::string &row : console_texts())
        n += row.find(text) != std::string::npos;
    return n;
}

std::vector<std::string> &heard()
{
    static std::vector<std::string> h;
    return h;
}

void *owner_new()
{
    static t_class *c = nullptr;
    if (!c) {
        c = class_new("jedtestowner", as_method(owner_new), nullptr, sizeof(t_owner), nullptr, 0);
        class_addmethod(c, as_method(+[](t_owner *x, t_symbol **out, t_object *) {
                            if (x->syntax)
                                *out = x->syntax;
                        }),
                        "getsyntax", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(+[](t_owner *, char **h, t_ptr_int size, t_object *) {
                            heard().push_back("edclose " + std::string(*h, static_cast<size_t>(size)));
                        }),
                        "edclose", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(+[](t_owner *x, char **h, t_ptr_int size, const char *name, t_ptr_int) -> void * {
                            heard().push_back("edsave " + std::string(name) + " " +
                                              std::string(*h, static_cast<size_t>(size)));
                            return reinterpret_cast<void *>(x->takesave);
                        }),
                        "edsave", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(+[](t_owner *, const char *name, t_ptr_int) {
                            heard().push_back(std::string("eddidsave ") + name);
                        }),
                        "eddidsave", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(+[](t_owner *x, char *, short *answer) {
                            if (x->takesave == 2)
                                *answer = 4;
                        }),
                        "okclose", ATOMTYPE_CANT, 0);
        // The owner comes first in its own query.
        class_addmethod(c, as_method(+[](t_owner *x, long *count, t_fourcc **types) {
                            heard().push_back(object_classname(&x->ob)->s_name);
                            *count = 1;
                            *types = reinterpret_cast<t_fourcc *>(sysmem_newptr(sizeof(t_fourcc)));
                            **types = vyl_fourcc("JSON");
                        }),
                        "gettypelist", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(+[](t_owner *x, t_symbol *, long, t_atom *, t_atom *rv) -> t_kernel_err {
                            heard().push_back("owner copy");
                            const t_eventcontext *ctx = eventcontext_get();
                            x->copy_context = ctx ? ctx->ec_object : nullptr;
                            atom_setlong(rv, x->takecopy);
                            return 0;
                        }),
                        "copy", ATOMTYPE_GIMMEBACK, 0);
        class_register(gensym("nobox"), c);
    }
    auto *x = static_cast<t_owner *>(object_alloc(c));
    x->syntax = nullptr;
    x->takesave = x->takecopy = 0;
    x->copy_context = nullptr;
    return x;
}

class Jed : public ::testing::Test {
protected:
    void SetUp() override
    {
        jed_initclass();
        heard().clear();
        owner = static_cast<t_owner *>(owner_new());
    }
    void TearDown() override
    {
        if (jed)
            object_free(jed);
        object_free(owner);
    }
    t_object *make(bool owned = true)
    {
        jed = jed_new(owned ? &owner->ob : nullptr, 1);
        return jed;
    }
    std::string text()
    {
        char *t = nullptr;
        object_method(jed, gensym("gettext"), &t);
        std::string copy = t ? t : "<none>";
        sysmem_freeptr(t);
        return copy;
    }
    long settext(const char *bytes, const char *encoding = nullptr)
    {
        return static_cast<long>(reinterpret_cast<t_ptr_int>(
            object_method(jed, gensym("settext"), bytes, encoding ? gensym(encoding) : nullptr)));
    }
    long saveto(const char *name, short path)
    {
        return static_cast<long>(reinterpret_cast<t_ptr_int>(
            object_method(jed, gensym("saveto"), name, reinterpret_cast<void *>(t_ptr_int(path)))));
    }
    static std::string file(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    char dirty()
    {
        return static_cast<char>(object_attr_getchar(jed, gensym("dirty")));
    }

    t_owner *owner = nullptr;
    t_object *jed = nullptr;
};

short folder_id(const std::string &folder)
{
    short path = 0;
    char leaf[MAX_PATH_CHARS];
    path_frompathname(folder.c_str(), &path, leaf);
    return path;
}

// Text without encoding is read as UTF-8 when valid, else in the legacy
// encoding; given UTF-8 that is not valid is refused and the text kept.
TEST_F(Jed, SettingTextGuessesTheEncodingAndKeepsTheOldTextOnBadBytes)
{
    make();
    const struct {
        const char *bytes, *encoding;
        long result;
        const char *text;
    } cases[] = {
        {"caf\xc3\xa9", nullptr, 0, "caf\xc3\xa9"},
        {"caf\x8e", nullptr, 0, "caf\xc3\xa9"}, // the legacy encoding's e acute
        {"plain", "utf-8", 0, "plain"},
        {"bad \xff", "utf-8", -1, "plain"},
    };
    const char *const refused = "invalid text data, could not display in editor window";
    for (const auto &c : cases) {
        const long before = posted(refused);
        EXPECT_EQ(c.result, settext(c.bytes, c.encoding)) << c.bytes;
        EXPECT_EQ(c.text, text()) << c.bytes;
        EXPECT_EQ(c.result != 0 ? 1 : 0, posted(refused) - before) << c.bytes;
        EXPECT_EQ(0, dirty());
    }
    EXPECT_EQ(-1, settext(nullptr));
}

// Saving writes the text into the file, takes the file's name and title,
// cleans the document and tells the owner; a failed write answers the
// error and leaves the document dirty, so nothing is closed on it.
TEST_F(Jed, SavingWritesTheFileAndAFailedWriteKeepsTheDocumentDirty)
{
    TempHome home;
    const std::string folder = home.folder("docs");
    make();
    settext("one\ntwo\n");
    object_attr_setchar(jed, gensym("dirty"), 1);
    EXPECT_EQ(0, saveto("notes.txt", folder_id(folder)));
    EXPECT_EQ("one\ntwo\n", file(folder + "/notes.txt"));
    EXPECT_EQ(0, dirty());
    EXPECT_STREQ("notes.txt", object_attr_getsym(jed, gensym("title"))->s_name);
    EXPECT_STREQ("notes.txt", object_attr_getsym(jed, gensym("filename"))->s_name);
    EXPECT_EQ((std::vector<std::string>{"edsave notes.txt one\ntwo\n", "eddidsave notes.txt"}), heard());
    const std::string path = object_attr_getsym(jed, gensym("filepath"))->s_name;
    EXPECT_EQ(folder + "/notes.txt", path.substr(path.find(':') + 1)) << path;

    // A file that may not be written (its folder would do for anyone but
    // root, which the tests may run as).
    const std::string kept = folder + "/kept.txt";
    std::ofstream(kept) << "old";
    ASSERT_EQ(0, chmod(kept.c_str(), 0444));
    heard().clear();
    object_attr_setchar(jed, gensym("dirty"), 1);
    const long before = posted("kept.txt: error");
    EXPECT_NE(0, saveto("kept.txt", folder_id(folder)));
    EXPECT_EQ(1, posted("kept.txt: error") - before) << console_joined();
    EXPECT_EQ("old", file(kept)) << "the file is left whole";
    EXPECT_EQ(1, dirty());
    EXPECT_EQ((std::vector<std::string>{"edsave kept.txt one\ntwo\n"}), heard()) << "no eddidsave";
    EXPECT_STREQ("kept.txt", object_attr_getsym(jed, gensym("filename"))->s_name) << "the name is taken anyway";
    chmod(kept.c_str(), 0644);
}

// An owner that takes the save over writes nothing into the file.
TEST_F(Jed, AnOwnerThatSavesItselfLeavesTheFileAlone)
{
    TempHome home;
    const std::string folder = home.folder("docs");
    owner->takesave = 1;
    make();
    settext("mine");
    EXPECT_EQ(0, saveto("owned.txt", folder_id(folder)));
    struct stat st;
    EXPECT_NE(0, stat((folder + "/owned.txt").c_str(), &st));
    EXPECT_EQ((std::vector<std::string>{"edsave owned.txt mine", "eddidsave owned.txt"}), heard());
}

// The syntax: the owner's answer wins, else the file name's suffix.
TEST_F(Jed, TheSyntaxComesFromTheOwnerElseFromTheSuffix)
{
    make();
    const struct {
        const char *name, *syntax;
    } cases[] = {{"a.cp", ".cpp"}, {"a.cpp", ".cpp"}, {"b.js", ".js"},      {"c.lua", ".lua"},
                 {"d.zyvexpr", ".zyvexpr"}, {"e.txt", ""},   {"noext", ""}, {"f.JS", ""}};
    for (const auto &c : cases) {
        object_method(jed, gensym("filename"), c.name, nullptr);
        EXPECT_STREQ(c.syntax, object_attr_getsym(jed, gensym("syntax"))->s_name) << c.name;
    }
    owner->syntax = gensym(".lua");
    EXPECT_STREQ(".lua", object_attr_getsym(jed, gensym("syntax"))->s_name);
}

// A scratch editor closes unasked; the owner may refuse.
TEST_F(Jed, TheClosePermission)
{
    make();
    char prompt[256] = "Save?";
    short answer = -1;
    object_method(jed, gensym("okclose"), prompt, &answer);
    EXPECT_EQ(0, answer);
    object_attr_setchar(jed, gensym("scratch"), 1);
    object_method(jed, gensym("okclose"), prompt, &answer);
    EXPECT_EQ(3, answer);
    owner->takesave = 2;
    object_method(jed, gensym("okclose"), prompt, &answer);
    EXPECT_EQ(4, answer);
}

// The owner gets the final text when the editor goes, shown or not.
TEST_F(Jed, TheOwnerIsGivenTheFinalTextAtTheEnd)
{
    make();
    settext("last words");
    object_method(jed, gensym("inserttext"), "!", gensym("utf-8"));
    EXPECT_EQ(1, dirty());
    object_free(jed);
    jed = nullptr;
    EXPECT_EQ((std::vector<std::string>{"edclose last words!"}), heard());
}

// The save dialog's choices: the owner is asked as its own receiver; an
// editor without owner offers plain text.
TEST_F(Jed, TheSaveChoicesAskTheOwnerFirst)
{
    make();
    long count = 0;
    t_fourcc *types = nullptr;
    object_method(jed, gensym("gettypelist"), &count, &types);
    ASSERT_EQ(1, count);
    EXPECT_EQ(vyl_fourcc("JSON"), types[0]);
    EXPECT_EQ((std::vector<std::string>{"jedtestowner"}), heard()) << "the handler reads its own record";
    sysmem_freeptr(types);
    object_free(jed);
    heard().clear();
    make(false);
    object_method(jed, gensym("gettypelist"), &count, &types);
    ASSERT_EQ(1, count);
    EXPECT_EQ(vyl_fourcc("TEXT"), types[0]);
    sysmem_freeptr(types);
    char ext[64] = "";
    object_method(jed, gensym("getdefext"), ext);
    EXPECT_STREQ(".txt", ext);
}

// Commands go to the owner first: an owner answering nonzero takes them.
TEST_F(Jed, CommandsAskTheOwnerFirst)
{
    make();
    t_atom rv;
    for (long takes : {0L, 1L}) {
        owner->takecopy = takes;
        heard().clear();
        atom_setlong(&rv, -1);
        EXPECT_EQ(0, object_method_typed(jed, gensym("copy"), 0, nullptr, &rv));
        EXPECT_EQ((std::vector<std::string>{"owner copy"}), heard());
        EXPECT_EQ(1, atom_getlong(&rv)) << "handled by " << (takes ? "the owner" : "the editor");
    }
    EXPECT_EQ(1, reinterpret_cast<t_ptr_int>(object_method(jed, gensym("updatecommand"), gensym("selectall"))));
}

// What a command of an owner in a patcher does is that patcher's top
// level's work; an owner in no patcher begins no context.
TEST_F(Jed, ACommandOfAnOwnerInAPatcherRunsInItsTopPatchersContext)
{
    make();
    t_atom rv;
    object_method_typed(jed, gensym("copy"), 0, nullptr, &rv);
    EXPECT_EQ(nullptr, owner->copy_context);
    t_fakepatcher *top = fakepatcher_new(nullptr);
    t_fakepatcher *sub = fakepatcher_new(&top->ob);
    object_obex_store(&owner->ob, gensym("#P"), &sub->ob);
    object_method_typed(jed, gensym("copy"), 0, nullptr, &rv);
    EXPECT_EQ(&top->ob, owner->copy_context);
    EXPECT_EQ(nullptr, eventcontext_get()) << "the context ends with the command";
    object_obex_store(&owner->ob, gensym("#P"), nullptr);
    object_free(sub);
    object_free(top);
}

// Line endings become line feeds.
TEST_F(Jed, NormalizeTurnsEveryLineEndingIntoALineFeed)
{
    make();
    settext("a\r\nb\rc\n\r\r\n");
    object_method(jed, gensym("normalize"));
    EXPECT_EQ("a\nb\nc\n\n\n", text());
}

} // namespace
