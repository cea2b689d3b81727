// The file loaders: patcher files read from JSON (errors, the parse cache
// of one load or a bulk load), the recursion list and the bound on nested
// loads, the arguments a loaded file sees, a start-up file's comment
// lines reaching the application object, and key boxes saved and read
// again.  Files live in a temporary home; a test-only box class "nester"
// loads the patcher file its dictionary names, as an abstraction's box
// does, so loads nest for real.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "fake_windows.h"
#include "temp_home.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jwind.h"
#include "vyl/internal/jsonreader.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/startup.h"
#include "vyl/vyl.h"
#include "vyl/internal/console.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/types.h"
#include "vyl/jpatchline.h"
#include "vyl/pathlist.h"

namespace {

short g_folder = 0;
std::vector<long> g_depths;      // the load depth each nester saw while loading
std::vector<t_object *> g_loaded; // what each nester loaded, in order

struct Nester {
    t_jbox box;
    t_object *loaded;
};

void *nester_new(t_symbol *, long argc, t_atom *argv)
{
    t_class *c = class_findbyname(gensym("box"), gensym("nester"));
    auto *x = static_cast<Nester *>(object_alloc(c));
    if (!x)
        return nullptr;
    x->loaded = nullptr;
    if (jbox_new(&x->box, 0, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    auto *d = static_cast<t_dictionary *>(argc > 1 ? atom_getobj(argv + 1) : nullptr);
    t_symbol *file = nullptr;
    if (d && dictionary_getsym(d, gensym("file"), &file) == KERNEL_ERR_NONE && file) {
        t_atom_long n = 0;
        dictionary_getlong(d, gensym("arg"), &n);
        t_atom arg;
        atom_setlong(&arg, n);
        char name[512];
        std::snprintf(name, sizeof name, "%s", file->s_name);
        x->loaded = intload(name, g_folder, nullptr, 1, &arg, 0);
        g_depths.push_back(long(g_jpatcher_loaddepth));
        g_loaded.push_back(x->loaded);
    }
    jbox_ready(&x->box);
    return x;
}

void nester_free(Nester *x)
{
    if (x->loaded)
        object_free(x->loaded);
    jbox_free(&x->box);
}

std::vector<std::vector<t_atom>> g_heard; // what reached the application object

void heard(t_object *, t_symbol *, long argc, t_atom *argv)
{
    g_heard.emplace_back(argv, argv + argc);
}

/* What the JSON reader says of a text that does not parse, read on its
   own. */
std::string reader_description(const std::string &text)
{
    t_jsonreader *reader = jsonreader_new();
    t_atom parsed;
    atom_setobj(&parsed, nullptr);
    jsonreader_parse_len(reader, text.data(), long(text.size()), &parsed);
    json_freeatoms(1, &parsed);
    char said[512] = {};
    jsonreader_errorstring_sized(reader, text.data(), said, sizeof said);
    object_free(reader);
    return said;
}

std::string rows_text()
{
    std::string all;
    for (const auto &row : vyl::console::rows())
        all += row.text + "\n";
    return all;
}

class Loader : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        startup_application();
        t_class *c = class_new("nester", as_method(nester_new), as_method(nester_free), sizeof(Nester), nullptr,
                               ATOMTYPE_GIMME, 0);
        jbox_initclass(c, 0);
        class_register(gensym("box"), c);
        t_class *app = object_class(vylapp_get());
        class_addmethod(app, as_method(heard), "testargs", ATOMTYPE_GIMME, 0);
        class_addmethod(app, as_method(heard), "foo", ATOMTYPE_GIMME, 0);
    }
    void SetUp() override
    {
        vyl::console::clear();
        g_depths.clear();
        g_loaded.clear();
        g_heard.clear();
        char name[MAX_PATH_CHARS];
        t_pathid path = 0;
        ASSERT_EQ(path_frompathname((home.path() + "/").c_str(), &path, name), 0);
        g_folder = path;
    }

    void write(const std::string &name, const std::string &text)
    {
        std::ofstream(home.path() + "/" + name, std::ios::binary) << text;
    }
    // A patcher document whose boxes are nesters loading the given files.
    static std::string nesting(const std::vector<std::string> &files, double width = 640)
    {
        std::string boxes;
        for (size_t k = 0; k < files.size(); ++k)
            boxes += std::string(k ? "," : "") + R"({"box":{"vylclass":"nester","file":")" + files[k] +
                     R"(","arg":)" + std::to_string(k + 1) + "}}";
        return R"({"patcher":{"rect":[0,0,)" + std::to_string(width) + R"(,480],"boxes":[)" + boxes + "]}}";
    }
    t_object *load(const char *name)
    {
        char copy[512];
        std::snprintf(copy, sizeof copy, "%s", name);
        return fileload(copy, g_folder);
    }
    static double width(t_object *patcher)
    {
        double rect[4] = {};
        object_attr_getdouble_array(patcher, gensym("defrect"), 4, rect);
        return rect[2];
    }

    TempHome home;
};

TEST_F(Loader, PatcherFileErrorsAreReportedAndLoadNothing)
{
    struct Case {
        const char *text;
        std::vector<std::string> rows;
    } cases[] = {
        {R"({"patcher": )", {"error parsing patcher file bad.vylpat", "line=1"}},
        {R"({"other":"patcher"})", {"patcher file bad.vylpat missing patcher!"}},
        // A box entry read on its own that does not parse fails the whole
        // document, as it did when the document was parsed in one piece.
        {R"({"patcher":{"boxes":[{"box":{"vylclass":"nester","id":"obj-1"}},{"box":{"id" "obj-2"}}]}})",
         {"error parsing patcher file bad.vylpat"}},
        {R"({"patcher":{"boxes":[{"box":{"vylclass":"nester","id":"obj-1"}}],"lines":[{"patchline":[}]}})",
         {"error parsing patcher file bad.vylpat"}},
    };
    for (const Case &c : cases) {
        vyl::console::clear();
        write("bad.vylpat", c.text);
        EXPECT_EQ(load("bad.vylpat"), nullptr) << c.text;
        std::string rows = rows_text();
        for (const std::string &expected : c.rows)
            EXPECT_NE(rows.find(expected), std::string::npos) << c.text << "\n" << rows;
    }
    write("late.vylpat", "{\"padding\":\"" + std::string(300, ' ') + "\",\"patcher\":{}}");
    char late[] = "late.vylpat";
    EXPECT_FALSE(jpatcher_dictionaryfile_isjpatcher(late, g_folder)) << "the key lies past the first 256 bytes";
    EXPECT_EQ(jpatcher_load(late, g_folder, 0, nullptr), nullptr);
    char missing[] = "missing.vylpat";
    EXPECT_FALSE(jpatcher_dictionaryfile_isjpatcher(missing, g_folder));
    t_object *empty = jpatcher_load_frombuffer(nullptr, 0, nullptr, 0, 0, nullptr);
    ASSERT_NE(empty, nullptr) << "no buffer is an empty patcher";
    EXPECT_EQ(object_classname(empty), gensym("jpatcher"));
    object_free(empty);
}

TEST_F(Loader, AUtf8FileWithADamagedByteIsReadAsLegacyTextWithOneLine)
{
    // "caf\xC3\xA9" is UTF-8; the lone 0xFF after it makes the whole file legacy text.
    const std::string head = std::string(R"({"patcher":{"boxes":[],"title":"caf)") + "\xC3\xA9" + R"(","x":")";
    write("damaged.vylpat", head + "\xFF\"}}");
    t_object *damaged = load("damaged.vylpat");
    ASSERT_NE(damaged, nullptr);
    object_free(damaged);
    const std::string expected =
        "damaged.vylpat: not valid UTF-8 at byte " + std::to_string(head.size()) + "; the file is read as Mac Roman";
    int told = 0;
    for (const auto &row : vyl::console::rows())
        told += row.text == expected;
    EXPECT_EQ(told, 1) << rows_text();

    vyl::console::clear();
    write("legacy.vylpat", "{\"patcher\":{\"boxes\":[],\"title\":\"caf\x8E\"}}");
    t_object *legacy = load("legacy.vylpat");
    ASSERT_NE(legacy, nullptr);
    object_free(legacy);
    EXPECT_EQ(rows_text().find("not valid UTF-8"), std::string::npos) << "a file of legacy text alone is not damaged";
}

TEST_F(Loader, ADictionaryGetsArgumentsNamespaceAndKeepsItsFileWithoutAName)
{
    t_dictionary *doc = dictionary_fromjson(R"({"patcher":{"filename":"kept.vylpat","vol":3}})");
    t_atom args[2];
    atom_setlong(args, 7);
    atom_setsym(args + 1, gensym("x"));
    t_object *p = jpatcher_load_fromdictionary_namespace(nullptr, 0, doc, 2, args, gensym(""));
    ASSERT_NE(p, nullptr);
    t_object *inner = nullptr;
    dictionary_getdictionary(doc, gensym("patcher"), &inner);
    auto *d = reinterpret_cast<t_dictionary *>(inner);
    t_symbol *s = nullptr;
    dictionary_getsym(d, gensym("filename"), &s);
    EXPECT_EQ(s, gensym("kept.vylpat"));
    dictionary_getsym(d, gensym("classnamespace"), &s);
    EXPECT_EQ(s, gensym("box")) << "an empty namespace means box";
    long count = 0;
    t_atom *stored = nullptr;
    ASSERT_EQ(dictionary_getatoms(d, gensym("arguments"), &count, &stored), KERNEL_ERR_NONE);
    EXPECT_EQ(count, 2);
    object_free(p);
    object_free(doc);
}

TEST_F(Loader, OneLoadOrABulkLoadParsesAFileOnce)
{
    write("abs.vylpat", nesting({}, 100));
    std::vector<std::string> ten(10, "abs.vylpat");
    write("main.vylpat", nesting(ten));
    // The first instance rewrites the file: later ones must not see it.
    jpatcher_bulk_load_begin();
    t_object *first = load("abs.vylpat");
    write("abs.vylpat", nesting({}, 200));
    t_object *second = load("abs.vylpat");
    jpatcher_bulk_load_end();
    t_object *after = load("abs.vylpat");
    ASSERT_TRUE(first && second && after);
    EXPECT_EQ(width(first), 100);
    EXPECT_EQ(width(second), 100) << "parsed once between begin and end";
    EXPECT_EQ(width(after), 200) << "read again after the bulk load";
    for (t_object *p : {first, second, after})
        object_free(p);

    write("abs.vylpat", nesting({}, 100));
    t_object *top = load("main.vylpat");
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(g_loaded.size(), 10u);
    for (t_object *p : g_loaded) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(width(p), 100);
    }
    EXPECT_EQ(g_jpatcher_loaddepth, 0);
    object_free(top);
}

TEST_F(Loader, EveryInstanceOfAFileParsedOnceGetsAllItsBoxes)
{
    write("pair.vylpat", R"({"patcher":{"rect":[0,0,100,480],"boxes":[{"box":{"vylclass":"nester","id":"obj-1"}},)"
                         R"({"box":{"vylclass":"nester","id":"obj-2"}}]}})");
    write("main.vylpat", nesting({"pair.vylpat", "pair.vylpat", "pair.vylpat"}));
    t_object *top = load("main.vylpat");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(jpatcher_get_count(top), 3);
    ASSERT_EQ(g_loaded.size(), 3u);
    for (t_object *p : g_loaded) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(jpatcher_get_count(p), 2) << "every instance is made from the one parse";
    }
    object_free(top);

    jpatcher_bulk_load_begin();
    t_object *first = load("pair.vylpat");
    t_object *second = load("pair.vylpat");
    jpatcher_bulk_load_end();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(jpatcher_get_count(first), 2);
    EXPECT_EQ(jpatcher_get_count(second), 2) << "the bulk load's copy is whole";
    object_free(first);
    object_free(second);
}

TEST_F(Loader, AFileLoadedAndSavedWritesBackEveryEntryItRead)
{
    // "defrect" and the box's "embed" are of the wrong kind: set aside
    // while reading, and still written back.
    write("carried.vylpat", R"({"patcher":{"rect":[0,0,100,480],"mystery_top":"kept","defrect":7,"boxes":[)"
                            R"({"box":{"vylclass":"nester","id":"obj-1","mystery_box":[1,2,3],"embed":"odd"}}]}})");
    t_object *p = load("carried.vylpat");
    ASSERT_NE(p, nullptr);
    char out[] = "carried_out.vylpat";
    ASSERT_EQ(jpatcher_saveto(p, nullptr, out, g_folder, 0), 0);
    object_free(p);
    std::ifstream in(home.path() + "/carried_out.vylpat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"mystery_top\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"mystery_box\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"obj-1\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"odd\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"defrect\" : 7"), std::string::npos) << text;

}

TEST_F(Loader, EveryOutlineOfADocumentLoadsItsBoxesAndCords)
{
    const std::string one = R"({"box":{"id":"obj-1","vylclass":"newobj","text":"+ 1","numinlets":2,"numoutlets":1}})";
    // Brackets, braces and escaped quotes inside strings are no structure.
    const std::string two = R"({"box":{"id":"obj-2","vylclass":"newobj","text":"+ 2","numinlets":2,"numoutlets":1,)"
                            R"("note":"] } \" [ { \\"}})";
    const std::string cord = R"({"patchline":{"source":["obj-1",0],"destination":["obj-2",0]}})";
    const std::string boxes = "[" + one + "," + two + "]", lines = "[" + cord + "]";
    const std::string cases[] = {
        R"({"patcher":{"rect":[0,0,100,100],"boxes":)" + boxes + R"(,"lines":)" + lines + "}}",
        "{ \"patcher\" :\n{\t\"lines\" : " + lines + " ,\r\n \"boxes\" :\n" + boxes + " }\n}\n",
        R"({"other":{"boxes":[1],"lines":{}},"patcher":{"boxes":)" + boxes + R"(,"lines":)" + lines + "}}",
        // Read whole: a key with an escape, and a patcher that is no dictionary first.
        R"({"patcher":{"r\u0065ct":[0,0,9,9],"boxes":)" + boxes + R"(,"lines":)" + lines + "}}",
        R"({"patcher":{"boxes":)" + boxes + R"(,"lines":)" + lines + R"(,"boxes":)" + boxes + "}}",
    };
    for (const std::string &text : cases) {
        write("outline.vylpat", text);
        t_object *p = load("outline.vylpat");
        ASSERT_NE(p, nullptr) << text << "\n" << rows_text();
        EXPECT_EQ(jpatcher_get_count(p), 2) << text;
        t_object *line = jpatcher_get_firstline(p);
        ASSERT_NE(line, nullptr) << text;
        EXPECT_EQ(jpatchline_get_nextline(line), nullptr) << text;
        object_free(p);
    }
}

/* A file of megabytes gives back the text its entries were read from as
   the paste goes, whichever array comes first; every box and cord is made
   all the same.  A buffer the caller hands in is never touched. */
TEST_F(Loader, ALargeFileLoadsWholeAndACallersBufferIsLeftAsItWas)
{
    static constexpr int kBoxes = 12000;
    std::string boxes, lines;
    for (int k = 0; k < kBoxes; ++k) {
        const std::string id = "obj-" + std::to_string(k);
        boxes += (k ? "," : "") + std::string(R"({"box":{"id":")") + id +
                 R"(","vylclass":"newobj","text":"+ 1","numinlets":2,"numoutlets":1,"patching_rect":[0.0,)" +
                 std::to_string(20 * k) + R"(.0,40.0,22.0]}})";
        if (k)
            lines += (k > 1 ? "," : "") + std::string(R"({"patchline":{"source":["obj-)") + std::to_string(k - 1) +
                     R"(",0],"destination":[")" + id + R"(",0]}})";
    }
    const std::string texts[] = {
        R"({"patcher":{"rect":[0,0,100,100],"boxes":[)" + boxes + R"(],"lines":[)" + lines + "]}}",
        R"({"patcher":{"lines":[)" + lines + R"(],"rect":[0,0,100,100],"boxes":[)" + boxes + "]}}",
    };
    auto check = [](t_object *p, const std::string &what) {
        ASSERT_NE(p, nullptr) << what << "\n" << rows_text();
        EXPECT_EQ(jpatcher_get_count(p), kBoxes) << what;
        long cords = 0, reaching_the_end = 0;
        const std::string end = "obj-" + std::to_string(kBoxes - 1), before = "obj-" + std::to_string(kBoxes - 2);
        for (t_object *line = jpatcher_get_firstline(p); line; line = jpatchline_get_nextline(line), ++cords)
            reaching_the_end += jbox_get_id(jpatchline_get_box2(line))->s_name == end &&
                                jbox_get_id(jpatchline_get_box1(line))->s_name == before;
        EXPECT_EQ(cords, kBoxes - 1) << what;
        EXPECT_EQ(reaching_the_end, 1) << what;
        object_free(p);
    };
    for (const std::string &text : texts) {
        ASSERT_GT(text.size(), size_t(2) << 20);
        write("large.vylpat", text);
        check(load("large.vylpat"), "file, " + text.substr(0, 20));
        std::string buffer = text;
        char name[] = "large.vylpat";
        check(jpatcher_load_frombuffer(name, g_folder, buffer.data(), long(buffer.size()), 0, nullptr),
              "buffer, " + text.substr(0, 20));
        EXPECT_TRUE(buffer == text) << "the caller's buffer changed";
    }
}

// What the loader reads of an entry where it lies (a wrapper's inside, a
// cord's two ends) makes what the same entry makes in a document parsed
// whole (an escaped key in its patcher dictionary has it parsed in one
// piece): the same cords, the same rows posted.
TEST_F(Loader, EntriesReadWhereTheyLieMakeWhatTheParsedDocumentMakes)
{
    const std::string box_sets[] = {
        R"({"box":{"id":"obj-1","vylclass":"newobj","text":"t b b"}},)"
        R"({"box":{"id":"obj-2","vylclass":"newobj","text":"+ 1"}},)"
        "{\"box\":{\"id\":\"obj-\xc3\xa9\",\"vylclass\":\"newobj\",\"text\":\"t b\"}},"
        R"({"box":{"id":"obj-3","vylclass":"newobj","text":"print"}},)"
        R"({"box":{"id":"obj-4-saved-under-a-long-id","vylclass":"newobj","text":"t b"}},)"
        R"({"box":{"id":"$1","vylclass":"newobj","text":"t b"}})",
        // A box saved without its wrapper is made, but its id is not
        // counted among those saved twice.
        R"({"box":{"id":"obj-1","vylclass":"newobj","text":"t b b"}},)"
        R"({"box":{"id":"obj-2","vylclass":"newobj","text":"+ 1"}},)"
        R"({"box":{"id":"obj-1","vylclass":"newobj","text":"t b b"}},)"
        R"({"id":"obj-3","vylclass":"newobj","text":"print"},)"
        R"({"box":{"id":"obj-3","vylclass":"newobj","text":"print"},"note":1})",
    };
    const std::string cords[] = {
        R"({"patchline":{"source":["obj-1",0],"destination":["obj-2",1]}})",
        R"({"patchline":{"destination":["obj-3",0],"source":["obj-2",0]}})",
        "{ \"patchline\" :\n\t{ \"source\" : [ \"obj-1\" , 1 ] ,\r\n \"destination\" : [\"obj-3\",0] }\n}",
        R"({"patchline":{"source":["obj-1",123456789012345678],"destination":["obj-2",0]}})",
        R"({"patchline":{"source":["obj-1",99999999999999999999],"destination":["obj-2",0]}})",
        R"({"patchline":{"source":["obj-1",0.0],"destination":["obj-2",0]}})",
        R"({"patchline":{"source":["obj-1",-1],"destination":["obj-2",0]}})",
        R"({"patchline":{"source":["obj-1",1e0],"destination":["obj-2",0]}})",
        R"({"patchline":{"source":["obj-1",7],"destination":["obj-2",0]}})",
        R"({"patchline":{"source":["obj-1",0],"destination":["obj-9",0]}})",
        R"({"patchline":{"source":["obj\u002d1",0],"destination":["obj-2",0]}})",
        "{\"patchline\":{\"source\":[\"obj-\xc3\xa9\",0],\"destination\":[\"obj-2\",0]}}",
        R"({"patchline":{"source":["$1",0],"destination":["obj-2",0]}})",
        R"({"patchline":{"source":[";",0],"destination":["obj-2",0]}})",
        // Ids past sixteen bytes, with a byte the plain read stops at in
        // their first or second sixteen.
        R"({"patchline":{"source":["obj-4-saved-under-a-long-id",0],"destination":["obj-2",0]}})",
        R"({"patchline":{"source":["obj-1-saved-under-a-long-id",0],"destination":["obj-2",0]}})",
        "{\"patchline\":{\"source\":[\"obj-1-saved-\x7f-long-id\",0],\"destination\":[\"obj-2\",0]}}",
        "{\"patchline\":{\"source\":[\"obj-1-saved-under-a-\x01long-id\",0],\"destination\":[\"obj-2\",0]}}",
        "{\"patchline\":{\"source\":[\"obj-1-saved-under-a-long-\xc3\xa9\",0],\"destination\":[\"obj-2\",0]}}",
        R"({"patchline":{"source":["obj-1",0],"destination":["obj-2-saved-under\u0020a-long-id",0]}})",
        R"({"patchline":{"source":["",0],"destination":["obj-2",0]}})",
        R"({"patchline":{"source":["obj-1",0,5],"destination":["obj-2",0]}})",
        R"({"patchline":{"source":["obj-1"],"destination":["obj-2",0]}})",
        R"({"patchline":{"source":"obj-1","destination":["obj-2",0]}})",
        R"({"patchline":{"source":["obj-1",0],"source":["obj-2",0],"destination":["obj-3",0]}})",
        R"({"patchline":{"source":["obj-1",0],"destination":["obj-2",0],"hidden":1}})",
        R"({"patchline":{"source":["obj-1",0]}})",
        R"({"patchline":{}})",
        R"({"patchline":{"source":["obj-1",0],"destination":["obj-2",0]},"note":1})",
        R"({"patchline":[1]})",
        R"({"patchl\u0069ne":{"source":["obj-1",0],"destination":["obj-2",0]}})",
    };
    auto made = [&](const std::string &text) {
        write("entries.vylpat", text);
        vyl::console::clear();
        t_object *p = load("entries.vylpat");
        std::string what = p ? "" : "nothing loaded\n";
        for (t_object *line = p ? jpatcher_get_firstline(p) : nullptr; line; line = jpatchline_get_nextline(line))
            what += std::string(jbox_get_id(jpatchline_get_box1(line))->s_name) + " " +
                    std::to_string(jpatchline_get_outletnum(line)) + " -> " +
                    jbox_get_id(jpatchline_get_box2(line))->s_name + " " +
                    std::to_string(jpatchline_get_inletnum(line)) + "\n";
        if (p)
            object_free(p);
        return what + rows_text();
    };
    for (const std::string &boxes : box_sets)
        for (const std::string &cord : cords) {
            SCOPED_TRACE(cord);
            const std::string lines = R"([{"patchline":{"source":["obj-1",1],"destination":["obj-3",0]}},)" + cord + "]";
            const std::string in_place = made(R"({"patcher":{"rect":[0,0,100,100],"boxes":[)" + boxes +
                                              R"(],"lines":)" + lines + "}}");
            const std::string whole = made(R"({"patcher":{"r\u0065ct":[0,0,100,100],"boxes":[)" + boxes +
                                           R"(],"lines":)" + lines + "}}");
            EXPECT_EQ(in_place, whole);
            EXPECT_NE(in_place.find(" 1 -> "), std::string::npos) << "the plain cord beside it\n" << in_place;
        }
}

// Each id saved with more than one box is named once, in the order its
// second box came, with the cord ends saved for it, whether the document is
// read entry by entry or whole.
TEST_F(Loader, IdsSavedWithMoreThanOneBoxAreNamedOnceEachInTheOrderTheirSecondBoxesCame)
{
    auto box = [](const char *id, const char *text) {
        return std::string(R"({"box":{"id":")") + id + R"(","vylclass":"newobj","text":")" + text + R"("}})";
    };
    auto cord = [](const char *from, const char *to) {
        return std::string(R"({"patchline":{"source":[")") + from + R"(",0],"destination":[")" + to + R"(",0]}})";
    };
    const std::string inside = R"([0,0,100,100],"boxes":[)" + box("obj-2", "print") + "," + box("obj-1", "t b") + "," +
                               box("obj-3", "print") + "," + box("obj-1", "t b") + "," + box("obj-2", "print") + "," +
                               box("obj-1", "t b") + "," + box("obj-4", "loadbang") + R"(],"lines":[)" +
                               cord("obj-4", "obj-1") + "," + cord("obj-1", "obj-2") + "," + cord("obj-1", "obj-3") +
                               "]}}";
    for (const char *rect : {R"("rect")", R"("r\u0065ct")"}) {
        SCOPED_TRACE(rect);
        write("doubled.vylpat", std::string(R"({"patcher":{)") + rect + ":" + inside);
        vyl::console::clear();
        t_object *p = load("doubled.vylpat");
        ASSERT_NE(p, nullptr);
        object_free(p);
        std::vector<std::string> named;
        for (const auto &row : vyl::console::rows())
            if (row.text.find("is saved with more than one box") != std::string::npos)
                named.push_back(row.text);
        EXPECT_EQ(named, (std::vector<std::string>{
                             "box id obj-1 is saved with more than one box: its 3 cord ends go to the last of them",
                             "box id obj-2 is saved with more than one box: its 1 cord ends go to the last of them"}))
            << rows_text();
    }
}

// An entry that does not parse is described as the reader describes it on
// its own, wrapper and all, wherever its line breaks fall.
TEST_F(Loader, AnEntryThatDoesNotParseIsDescribedAsTheReaderDescribesIt)
{
    const std::string bad[] = {
        R"({"box":{"vylclass":"newobj","id" "obj-2"}})",
        "{\n  \"box\" : {\n    \"vylclass\" : \"newobj\",\n    \"text\" : tru\n  }\n}",
        "{\"patchline\":\n{\"source\":[\"obj-1\",0],\n\"destination\":[\"obj-1\" 0]}}",
    };
    for (const std::string &entry : bad) {
        SCOPED_TRACE(entry);
        const bool line = entry.find("patchline") != std::string::npos;
        const std::string good = R"({"box":{"id":"obj-1","vylclass":"newobj","text":"t b"}})";
        write("bad.vylpat", R"({"patcher":{"boxes":[)" + good + (line ? "" : "," + entry) + R"(],"lines":[)" +
                                (line ? entry : "") + "]}}");
        vyl::console::clear();
        EXPECT_EQ(load("bad.vylpat"), nullptr);
        const std::string said = reader_description(entry);
        EXPECT_NE(rows_text().find(said + "\n"), std::string::npos) << said << "\n" << rows_text();
    }
}

// Brackets, braces, quotes and backslashes inside strings are no structure
// wherever they fall among the bytes the scan of the entries takes
// together: the document loads whole, and an entry after them that does
// not parse is still described on its own.
TEST_F(Loader, StructureInsideStringsIsNoStructureWhereverItFalls)
{
    const std::string bad = R"({"box":{"vylclass":"newobj" "text":"t b"}})";
    for (size_t shift = 0; shift < 40; ++shift) {
        SCOPED_TRACE(shift);
        const std::string note = R"(,"note":")" + std::string(shift, 'x') + R"(] } \" [ { \\ \\\" }} ]")";
        const std::string one = R"({"box":{"id":"obj-1","vylclass":"newobj","text":"t b")" + note + "}}";
        const std::string two = R"({"box":{"id":"obj-2")" + note + R"(,"vylclass":"newobj","text":"print"}})";
        const std::string cord = R"({"patchline":{"source":["obj-1",0],"destination":["obj-2",0])" + note + "}}";
        for (bool broken : {false, true}) {
            write("strings.vylpat", R"({"patcher":{"boxes":[)" + one + "," + two + (broken ? "," + bad : "") +
                                        R"(],"lines":[)" + cord + "]}}");
            vyl::console::clear();
            t_object *p = load("strings.vylpat");
            if (broken) {
                EXPECT_EQ(p, nullptr);
                EXPECT_NE(rows_text().find(reader_description(bad) + "\n"), std::string::npos) << rows_text();
                continue;
            }
            ASSERT_NE(p, nullptr) << rows_text();
            EXPECT_EQ(jpatcher_get_count(p), 2);
            t_object *line = jpatcher_get_firstline(p);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(jpatchline_get_nextline(line), nullptr);
            object_free(p);
        }
    }
}

TEST_F(Loader, AFileBeingLoadedIsRefusedAndTheOuterLoadGoesOn)
{
    write("self.vylpat", nesting({"self.vylpat"}));
    t_object *p = load("self.vylpat");
    ASSERT_NE(p, nullptr) << "the outer patcher still loads";
    ASSERT_EQ(g_loaded.size(), 1u);
    EXPECT_EQ(g_loaded[0], nullptr);
    std::string rows = rows_text();
    EXPECT_NE(rows.find("patcher attempting to load itself: self.vylpat"), std::string::npos) << rows;
    EXPECT_NE(rows.find("perhaps you have mistakenly named a patcher file the same name as an object it contains. "
                        "this is not permitted."),
              std::string::npos);
    object_free(p);
    loader_startrecursecheck();
    loader_collapserecurse(); // an empty list stays empty
    EXPECT_EQ(loader_checkrecurse("a"), 0);
    EXPECT_EQ(loader_checkrecurse("a"), 1);
    loader_startrecursecheck();
}

TEST_F(Loader, LoadsNestAtMostTheirBoundDeep)
{
    const int files = LOADER_MAX_DEPTH + 10;
    for (int k = 0; k < files; ++k)
        write("n" + std::to_string(k) + ".vylpat", nesting({"n" + std::to_string(k + 1) + ".vylpat"}));
    t_object *top = load("n0.vylpat");
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(g_loaded.size(), size_t(LOADER_MAX_DEPTH));
    EXPECT_EQ(g_loaded.front(), nullptr) << "the deepest box's load was refused";
    EXPECT_NE(g_loaded.back(), nullptr);
    std::string rows = rows_text();
    EXPECT_NE(rows.find("nested more than " + std::to_string(LOADER_MAX_DEPTH) + " deep"), std::string::npos)
        << rows.substr(0, 400);
    EXPECT_EQ(loader_nesting(), 0);
    EXPECT_EQ(g_jpatcher_loaddepth, 0);
    EXPECT_EQ(loader_inload(), 0);
    object_free(top);
}

TEST_F(Loader, FilesFoundByNameOrDroppedLoadAndTheRestAreRefused)
{
    write("found.vylpat", nesting({}, 300));
    std::string full = home.path() + "/found.vylpat";
    std::vector<char> name(full.begin(), full.end());
    name.push_back('\0');
    for (t_object *p : {stringload(name.data()), nameload(name.data(), 0, nullptr, 1)}) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(width(p), 300);
        object_free(p);
    }
    char absent[] = "/no/such/folder/absent.vylpat";
    EXPECT_EQ(stringload(absent), nullptr);
    EXPECT_EQ(nameload(absent, 0, nullptr, 0), nullptr);

    char dropped[] = "found.vylpat";
    t_object *opened = nullptr;
    EXPECT_EQ(dropload_extended(dropped, g_folder, &opened), 1);
    ASSERT_NE(opened, nullptr);
    object_free(opened);
    write("song.vylproj", "{}");
    char project[] = "song.vylproj";
    dropload(project, g_folder);
    write("notes.zzz", "just some words");
    char notes[] = "notes.zzz";
    EXPECT_EQ(dropload(notes, g_folder), 1) << "plain text goes to the text editor";
    EXPECT_EQ(dropload_extended(notes, g_folder, &opened), 0) << "a run without windows has no text editor";
    EXPECT_EQ(opened, nullptr);
    EXPECT_NE(rows_text().find("notes.zzz: not shown: a run without windows has no text window"), std::string::npos);
    write("noise.zzz", std::string("\x00\x01\x02\xff\xfe", 5));
    char noise[] = "noise.zzz";
    EXPECT_EQ(dropload_extended(noise, g_folder, &opened), 0);
    EXPECT_EQ(opened, nullptr);
    write("broken.vylpat", "{\"patcher\": {\"rect\": [0, 0,");
    char broken[] = "broken.vylpat";
    EXPECT_EQ(dropload(broken, g_folder), 1) << "a patcher file is the drop loader's to handle";
    EXPECT_EQ(dropload_extended(broken, g_folder, &opened), 0) << "a patcher file that fails to load opened nothing";
    EXPECT_EQ(opened, nullptr);
}

// Plain text that is not message text, dropped on the application, opens
// in a text window of its own: the file's text under the file's name.  A
// reference page goes to the application object and opens no text window.
TEST_F(Loader, DroppedPlainTextOpensInATextWindowOfTheFile)
{
    jwind_initclass(); // the windowed application's, with its desktop
    editorsupport::FakeDesktop desktop;
    write("notes.txt", "just some words\nand a second line\n");
    char notes[] = "notes.txt";
    t_object *opened = nullptr;
    EXPECT_EQ(dropload_extended(notes, g_folder, &opened), 1);
    EXPECT_EQ(opened, nullptr) << "a text window is no patcher";
    ASSERT_EQ(desktop.windows.size(), 1u) << rows_text();
    EXPECT_TRUE(desktop.windows[0]->visible);
    t_object *jed = jwind_getassoc(desktop.windows[0]->jwind);
    ASSERT_NE(jed, nullptr);
    EXPECT_EQ(object_classname(jed), gensym("jed"));
    EXPECT_EQ(object_attr_getsym(jed, gensym("title")), gensym("notes.txt"));
    char *text = nullptr;
    object_method(jed, gensym("gettext"), &text);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "just some words\nand a second line\n");
    sysmem_freeptr(text);
    EXPECT_EQ(rows_text().find("not shown"), std::string::npos) << rows_text();
    object_free(jed);
    EXPECT_TRUE(desktop.windows.empty());

    fileformat_add(gensym(".vylref.xml"), gensym("TEXT"), 0, gensym("Reference page"), gensym("reffile"));
    write("page.vylref.xml", "<vylobject/>");
    char page[] = "page.vylref.xml";
    dropload(page, g_folder);
    for (editorsupport::FakeWindow *window : desktop.windows)
        EXPECT_NE(object_classname(jwind_getassoc(window->jwind)), gensym("jed"))
            << "a reference page is shown as a page, not as text";
}

// Keys reach "key" and "keyup" only from a patcher canvas; what a file
// can show is that the boxes load, save and load again as themselves.
TEST_F(Loader, KeyBoxesLoadSaveAndReload)
{
    write("keys.vylpat", R"({"patcher":{"rect":[0,0,640,480],"boxes":[)"
                         R"({"box":{"id":"obj-1","vylclass":"newobj","text":"key"}},)"
                         R"({"box":{"id":"obj-2","vylclass":"newobj","text":"keyup"}}]}})");
    auto classes = [](t_object *patcher) {
        std::vector<std::string> out;
        for (t_object *box = jpatcher_get_firstobject(patcher); box; box = jbox_get_nextobject(box)) {
            t_object *o = jbox_get_object(box);
            if (!o)
                continue;
            out.push_back(std::string(object_classname(o)->s_name) + " " + std::to_string(inlet_count(o)) + " " +
                          std::to_string(outlet_count(o)));
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<std::string> expected{"key 0 4", "keyup 0 4"};
    t_object *p = load("keys.vylpat");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(classes(p), expected);
    ASSERT_EQ(jpatcher_saveto(p, nullptr, "keys2.vylpat", g_folder, 0), 0);
    object_free(p);
    t_object *again = load("keys2.vylpat");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(classes(again), expected);
    object_free(again);
}

// A document opened, saved unedited and opened again saves the very same
// bytes, its cords in the order they had: every patcher document of the
// end-to-end cases, and cords from one outlet to boxes side by side (whose
// sending order follows the order of the cords).
TEST_F(Loader, EveryDocumentSavedUneditedTwiceGivesTheSameBytes)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(VYL_E2E_DIR)) {
        if (!entry.is_regular_file())
            continue; // the screenshots' folder
        const fs::path &from = entry.path();
        const std::string text = [&] {
            std::ifstream in(from, std::ios::binary);
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }();
        const bool document = from.extension() == ".vylpat" || from.extension() == ".patcher" ||
                              (from.extension() == ".txt" && text.rfind("#N", 0) == 0);
        if (!document)
            continue;
        names.push_back(from.stem().string() + (from.extension() == ".txt" ? ".txt" : ".vylpat"));
        write(names.back(), text);
    }
    ASSERT_GE(names.size(), 20u);
    std::string fan;
    for (int k = 1; k <= 4; ++k)
        fan += std::string(k > 1 ? "," : "") + R"({"box":{"id":"obj-)" + std::to_string(k) +
               R"(","vylclass":"newobj","text":"t b","patching_rect":[)" + (k == 1 ? "0,0" : "50,100") +
               ",40,22]}}";
    write("fan_out.vylpat", R"({"patcher":{"rect":[0,0,640,480],"boxes":[)" + fan + R"(],"lines":[)"
                            R"({"patchline":{"source":["obj-1",0],"destination":["obj-3",0]}},)"
                            R"({"patchline":{"source":["obj-1",0],"destination":["obj-2",0]}},)"
                            R"({"patchline":{"source":["obj-1",0],"destination":["obj-4",0]}}]}})");
    names.push_back("fan_out.vylpat");
    path_addnamed(PATHLIST_SEARCH, home.path().c_str(), 0, 0);
    auto cords = [](t_object *p) {
        std::vector<std::string> ends;
        for (t_object *l = jpatcher_get_firstline(p); l; l = jpatchline_get_nextline(l))
            ends.push_back(std::string(jbox_get_id(jpatchline_get_box1(l))->s_name) + ">" +
                           jbox_get_id(jpatchline_get_box2(l))->s_name);
        return ends;
    };
    auto contents = [&](const std::string &name) {
        std::ifstream in(home.path() + "/" + name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // Each is saved where it lies, as a person's save without a new name.
    auto save = [&](t_object *p, const std::string &name) {
        std::vector<char> as(name.begin(), name.end());
        as.push_back('\0');
        return jpatcher_saveto(p, nullptr, as.data(), g_folder, 0);
    };
    int saved = 0;
    for (std::string name : names) {
        SCOPED_TRACE(name);
        t_object *first = load(name.c_str());
        if (!first)
            continue; // a document that does not load (a parse error, a missing patcher)
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0) {
            // Old message text is saved as a document of today.
            name.replace(name.size() - 4, 4, ".vylpat");
        }
        ASSERT_EQ(save(first, name), 0);
        const std::vector<std::string> order = cords(first);
        object_free(first);
        const std::string once = contents(name);
        t_object *again = load(name.c_str());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(cords(again), order);
        ASSERT_EQ(save(again, name), 0);
        object_free(again);
        EXPECT_EQ(contents(name), once);
        ++saved;
    }
    EXPECT_GE(saved, 18);
    path_removenamed(0, home.path().c_str());
}

// Memory that runs out in the middle of a document (a test box that
// throws as the allocation does) fails that document alone: the load
// answers nothing and says why, and every binding the reading set is put
// back, the document and its patchers let go (the address checker's leak
// report sees any left), whether the box stands in the file itself or in
// an abstraction the file loads.
TEST_F(Loader, MemoryRunningOutInADocumentFailsItAndPutsEverythingBack)
{
    static t_class *const oom = [] {
        t_class *c = class_new("outofmemory", as_method(+[](t_symbol *, long, t_atom *) -> void * {
                                   throw std::bad_alloc();
                               }),
                               nullptr, sizeof(t_object), nullptr, ATOMTYPE_GIMME, 0);
        class_register(gensym("box"), c);
        return c;
    }();
    (void)oom;
    const std::string failing = R"({"patcher":{"rect":[0,0,100,100],"boxes":[)"
                                R"({"box":{"id":"obj-1","vylclass":"newobj","text":"t b"}},)"
                                R"({"box":{"id":"obj-2","vylclass":"outofmemory"}}],)"
                                R"("lines":[{"patchline":{"source":["obj-1",0],"destination":["obj-2",0]}}]}})";
    write("failing.vylpat", failing);
    write("outer.vylpat", nesting({"failing.vylpat"}));
    for (const char *file : {"failing.vylpat", "outer.vylpat"}) {
        SCOPED_TRACE(file);
        vyl::console::clear();
        t_object *const pd = gensym("#PD")->s_thing, *const p = gensym("#P")->s_thing, *const b = gensym("#B")->s_thing;
        EXPECT_EQ(load(file), nullptr);
        EXPECT_NE(rows_text().find("out of memory; the patcher is not loaded"), std::string::npos) << rows_text();
        EXPECT_EQ(gensym("#PD")->s_thing, pd);
        EXPECT_EQ(gensym("#P")->s_thing, p);
        EXPECT_EQ(gensym("#B")->s_thing, b);
        EXPECT_EQ(g_jpatcher_loaddepth, 0);
    }
    // The next load reads as any other.
    write("fine.vylpat", nesting({}, 320));
    t_object *fine = load("fine.vylpat");
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(width(fine), 320);
    object_free(fine);
}

// Argument 0 of a patcher file used as an object is its unique number
// (the patcher's "$0"); message text sees the arguments from $1 on.
TEST_F(Loader, ArgumentsOfAFileOpenedWithAndWithoutThem)
{
    write("args.txt", "vyl testargs $1 $9;\nvyl testargs $1 $2 $9;\n");
    char name[] = "args.txt";
    fileload(name, g_folder);
    ASSERT_EQ(g_heard.size(), 2u);
    EXPECT_EQ(atom_getsym(&g_heard[0][0]), gensym("#1"));
    EXPECT_EQ(atom_getsym(&g_heard[0][1]), gensym("#9"));
    g_heard.clear();
    t_atom five;
    atom_setlong(&five, 5);
    intload(name, g_folder, nullptr, 1, &five, 0);
    ASSERT_EQ(g_heard.size(), 2u);
    const std::vector<t_atom> &seen = g_heard[1];
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(atom_getlong(&seen[0]), 5);
    for (const t_atom &padding : {seen[1], seen[2]}) {
        EXPECT_EQ(padding.a_type, ATOMTYPE_LONG) << "padded with 0 to ten";
        EXPECT_EQ(atom_getlong(&padding), 0);
    }
}

TEST_F(Loader, AStartupFileTalksToTheApplicationThroughItsComments)
{
    write("start.txt", "vyl testargs 0;\n// foo 1;\n");
    t_object *before = gensym("//")->s_thing;
    char name[] = "start.txt";
    startupfile(name, g_folder, vyl_fourcc("TEXT"));
    EXPECT_EQ(gensym("//")->s_thing, before) << "the binding is put back";
    ASSERT_EQ(g_heard.size(), 2u);
    ASSERT_EQ(g_heard[1].size(), 1u);
    EXPECT_EQ(atom_getlong(&g_heard[1][0]), 1) << "\"// foo 1\" reaches vyl as foo 1";
}

} // namespace

namespace {

// A cord saved to a box that could not be made waits in the patcher.
// Freeing the patcher frees its cords first; a box freed after them that
// drops its inlets as it goes ("route") must find none of them again.
TEST_F(Loader, AFreedPatcherLetsGoOfItsCordsBeforeItsBoxes)
{
    write("pending.vylpat", R"({"patcher":{"boxes":[
        {"box":{"id":"obj-1","vylclass":"newobj","text":"route a b"}},
        {"box":{"id":"obj-2","vylclass":"nonesuch"}},
        {"box":{"id":"obj-3","vylclass":"newobj","text":"print"}}],
        "lines":[{"patchline":{"source":["obj-1",0],"destination":["obj-2",0]}},
                 {"patchline":{"source":["obj-1",1],"destination":["obj-3",0]}}]}})");
    t_object *top = load("pending.vylpat");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(jpatcher_get_count(top), 3) << "the box that could not be made holds its place";
    object_free(top);
}

} // namespace

namespace {

// What a hostile file may put under any key a loader reads.
const char *const k_wrong_values[] = {"7", "\"s\"", "[1,2]", "{\"a\":1}", "null", "true", "[]", "DEEP"};

std::string value_text(const char *value)
{
    if (std::string(value) != "DEEP")
        return value;
    return std::string(1000, '[') + std::string(1000, ']');
}

// A loadbang into a print, beside a box, a line and a patcher that carry
// the key under test; where is "box", "line" or "patcher".
std::string document_with(const std::string &where, const std::string &key, const std::string &value)
{
    const std::string entry = "\"" + key + "\":" + value;
    const std::string extra = where == "box" ? "," + entry : "";
    const std::string line_extra = where == "line" ? "," + entry : "";
    const std::string patcher_extra = where == "patcher" ? entry + "," : "";
    return "{\"patcher\":{" + patcher_extra + R"("boxes":[
        {"box":{"id":"obj-1","vylclass":"newobj","text":"loadbang"}},
        {"box":{"id":"obj-2","vylclass":"newobj","text":"print"}},
        {"box":{"id":"obj-3","vylclass":"newobj","text":"t b")" + extra + R"(}}],
        "lines":[{"patchline":{"source":["obj-1",0],"destination":["obj-2",0]}},
                 {"patchline":{"source":["obj-3",0],"destination":["obj-2",0])" + line_extra + "}}]}}";
}

// Whether an error row names the key as a word ("save" is not in "saved").
bool names_key(const std::string &text, const std::string &key)
{
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        size_t after = at + key.size();
        if ((at == 0 || !word(text[at - 1])) && (after == text.size() || !word(text[after])))
            return true;
    }
    return false;
}

// Every key the loaders read from a box, a line or a patcher, with every
// kind of value it should not have: the document loads, the print beside
// the entry still prints, and a value of the wrong kind for its key is
// named in exactly one error (one that fits its key in none; what the
// value says may still fail, as a saved message list "s" does).  Each
// expectation gives, for the values of k_wrong_values in their order,
// how many errors name the key: 1 where the value is wrong for it.
TEST_F(Loader, EveryKeyReadWithAWrongKindOfValueIsNamedOnceAndLeavesTheRestLoaded)
{
    struct Key {
        const char *where, *key, *wrong;
    };
    const char *const number = "01011011", *const symbol = "10111111", *const colour = "01111011",
                      *const rect = "11111111", *const dictionary = "11101111", *const dictionaries = "11111101",
                      *const symbols = "10111101", *const atoms = "00011001", *const face = "10011011",
                      *const line_flag = "01111011", *const every = "11111111";
    // The loader gives a document's top patcher its own name space and
    // arguments: what the file holds for them there is never read.
    const char *const replaced = "00000000";
    // Lists read entry by entry name each entry they leave out.
    const char *const per_entry = "11211101";
    const Key keys[] = {
        {"box", "text", symbol}, {"box", "id", symbol}, {"box", "patching_rect", rect},
        {"box", "presentation_rect", rect}, {"box", "numinlets", number}, {"box", "numoutlets", number},
        {"box", "outlettype", symbols}, {"box", "varname", symbol}, {"box", "fontname", symbol},
        {"box", "fontsize", number}, {"box", "fontface", face}, {"box", "bgcolor", colour},
        {"box", "color", colour}, {"box", "textcolor", colour}, {"box", "hidden", number},
        {"box", "presentation", number}, {"box", "ignoreclick", number}, {"box", "background", number},
        {"box", "hint", symbol}, {"box", "annotation", symbol}, {"box", "saved_object_attributes", dictionary},
        {"box", "frozen_object_attributes", dictionary}, {"box", "saved_attribute_attributes", dictionary},
        {"box", "replaced_args", dictionary}, {"box", "patcher", dictionary}, {"box", "parameter_enable", number},
        {"box", "style", symbol}, {"box", "args", atoms}, {"box", "embed", number}, {"box", "save", atoms},
        {"box", "fixwidth", number}, {"box", "textjustification", "11011011"},
        {"line", "source", every}, {"line", "destination", every}, {"line", "midpoints", "11011101"},
        {"line", "order", line_flag}, {"line", "hidden", line_flag}, {"line", "color", every},
        {"line", "disabled", line_flag},
        {"patcher", "fileversion", number}, {"patcher", "appversion", dictionary},
        {"patcher", "classnamespace", replaced}, {"patcher", "rect", rect}, {"patcher", "openrect", rect},
        {"patcher", "defrect", rect}, {"patcher", "bglocked", number}, {"patcher", "default_fontsize", number},
        {"patcher", "default_fontname", symbol}, {"patcher", "default_fontface", face},
        {"patcher", "gridsize", "11011111"}, {"patcher", "gridonopen", number},
        {"patcher", "toolbaradditions", symbols}, {"patcher", "boxgroups", per_entry},
        {"patcher", "styles", per_entry}, {"patcher", "parameters", dictionary},
        {"patcher", "dependency_cache", dictionaries}, {"patcher", "arguments", replaced},
        {"patcher", "bgcolor", colour}, {"patcher", "editing_bgcolor", colour},
        {"patcher", "locked_bgcolor", colour}, {"patcher", "boxidprefix", symbol},
        {"patcher", "globalpatchername", symbol}, {"patcher", "title", symbol}, {"patcher", "visible", number},
        {"patcher", "description", symbol}, {"patcher", "tags", symbol}, {"patcher", "style", symbol},
        {"patcher", "assistshowspatchername", number},
    };
    int loaded = 0;
    for (const Key &k : keys) {
        for (size_t v = 0; v < std::size(k_wrong_values); ++v) {
            const char *value = k_wrong_values[v];
            SCOPED_TRACE(std::string(k.where) + " " + k.key + " = " + value);
            vyl::console::clear();
            write("wrong.vylpat", document_with(k.where, k.key, value_text(value)));
            t_object *top = load("wrong.vylpat");
            ASSERT_NE(top, nullptr);
            for (int pass = 0; pass < 4; ++pass)
                sched_dequeue();
            int bangs = 0, named = 0;
            for (const auto &row : vyl::console::rows()) {
                bangs += row.text == "bang";
                named += row.kind == 1 && names_key(row.text, k.key);
            }
            EXPECT_GE(bangs, 1) << "the print beside it is silent";
            EXPECT_EQ(named, k.wrong[v] - '0') << rows_text();
            object_free(top);
            ++loaded;
        }
    }
    EXPECT_EQ(loaded, 68 * 8);
}

// A line writes back what it does not read, as boxes and patchers do.
TEST_F(Loader, ALineLoadedAndSavedWritesBackTheEntriesItDoesNotRead)
{
    write("line.vylpat", document_with("line", "mystery_line", "[\"kept\",2]"));
    t_object *p = load("line.vylpat");
    ASSERT_NE(p, nullptr);
    char out[] = "line_out.vylpat";
    ASSERT_EQ(jpatcher_saveto(p, nullptr, out, g_folder, 0), 0);
    object_free(p);
    std::ifstream in(home.path() + "/line_out.vylpat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"mystery_line\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"kept\""), std::string::npos) << text;
}

TEST_F(Loader, ALineEntryOfTheWrongTypeIsNamedOnceAndTheRestLoads)
{
    struct Case {
        const char *key;
        const char *value;
        bool wrong;
    } cases[] = {
        {"source", "7", true},
        {"source", "[\"obj-3\"]", true},
        {"source", "{\"a\":1}", true},
        {"destination", "\"s\"", true},
        {"destination", "[0,\"obj-2\"]", true},
        {"disabled", "\"s\"", true},
        {"disabled", "[1,2]", true},
        {"disabled", "0", false},
        {"hidden", "{\"a\":1}", true},
        {"hidden", "1", false},
        {"color", "[1,2]", true},
        {"color", "\"red\"", true},
        {"color", "[0.5,0.5,0.5,1]", false},
        {"midpoints", "\"s\"", true},
        {"midpoints", "[1,\"a\"]", true},
        {"midpoints", "[10,20]", false},
        {"midpoints", "[]", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        std::string ends;
        for (const char *end : {"source", "destination"})
            if (c.key != std::string(end))
                ends += std::string("\"") + end + "\":[\"obj-" + (end[0] == 's' ? "3" : "2") + "\",0],";
        vyl::console::clear();
        write("line.vylpat", std::string(R"({"patcher":{"boxes":[
            {"box":{"id":"obj-1","vylclass":"newobj","text":"loadbang"}},
            {"box":{"id":"obj-2","vylclass":"newobj","text":"print"}},
            {"box":{"id":"obj-3","vylclass":"newobj","text":"t b"}}],
            "lines":[{"patchline":{"source":["obj-1",0],"destination":["obj-2",0]}},
                     {"patchline":{)") +
                                 ends + "\"" + c.key + "\":" + c.value + "}}]}}");
        t_object *top = load("line.vylpat");
        ASSERT_NE(top, nullptr);
        for (int pass = 0; pass < 4; ++pass)
            sched_dequeue();
        int told = 0, bangs = 0;
        const std::string named = std::string("saved entry \"") + c.key + "\" has the wrong type";
        for (const auto &row : vyl::console::rows()) {
            told += row.text.find(named) != std::string::npos;
            bangs += row.text == "bang";
        }
        EXPECT_EQ(told, c.wrong ? 1 : 0) << rows_text();
        EXPECT_GE(bangs, 1) << "the other line still carries the load bang";
        object_free(top);
    }
}


// The snippet type has no suffix of its own in the table; one is added
// here, as a package would add it.
TEST_F(Loader, ASnippetFileWithoutItsInformationIsNamedAfterTheFile)
{
    fileformat_add(gensym(".vylsnip"), gensym("mSnp"), 0, gensym("Snippet"), nullptr);
    struct Case {
        const char *file;
        const char *info;  // the document's "snippetinfo", or none
        const char *named; // the name the patcher's snippet information gives
    } cases[] = {
        {"pads.vylsnip", nullptr, "pads"},
        {"kit.vylsnip", R"({"name":"Drum kit","tags":"drums"})", "Drum kit"},
        {"plain.vylpat", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        std::string info = c.info ? std::string(R"(,"snippetinfo":)") + c.info : "";
        write(c.file, R"({"patcher":{"boxes":[])" + info + "}}");
        t_object *top = load(c.file);
        ASSERT_NE(top, nullptr);
        t_object *stored = nullptr;
        object_obex_lookup(top, gensym("snippetinfo"), &stored);
        if (!c.named) {
            EXPECT_EQ(stored, nullptr) << "a patcher file is no snippet";
        } else {
            ASSERT_NE(stored, nullptr);
            t_symbol *name = nullptr;
            dictionary_getsym(reinterpret_cast<t_dictionary *>(stored), gensym("name"), &name);
            EXPECT_EQ(name, gensym(c.named));
        }
        object_free(top);
    }
}

// Made at start-up, the patcher class binds its backgrounds to the host's
// surface colour through the style host devices inherit from.
TEST_F(Loader, ThePatcherClassBindsItsBackgroundsToTheHostSurface)
{
    for (const char *background : {"locked_bgcolor", "editing_bgcolor"}) {
        long flags = 0;
        EXPECT_EQ(parameter_palette_registration(gensym("jpatcher"), gensym(background), &flags), gensym("surface_bg"))
            << background;
        EXPECT_EQ(flags, 1) << background;
    }
}

} // namespace
