// Writing and saving documents: the patcher's keys and their conditions,
// boxes and lines in order and round trips, the partial writers, sorting
// into a stable order, and saving: to the owning ancestor, whole or not
// at all (a full disk, a saving process killed at any moment), with
// every entry of a file read elsewhere written back.
#include "patcher_fixtures.h"

#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "temp_home.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/types.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathcache.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/preferences.h"

namespace {

using namespace patchertest;
namespace fs = std::filesystem;

// Gives null for a null dictionary as well as for a missing key, so calls can be nested without
// checks between them. The result belongs to the outer dictionary and must not be freed.
t_dictionary *inner(t_dictionary *d, const char *key)
{
    t_object *found = nullptr;
    return d && dictionary_getdictionary(d, gensym(key), &found) == KERNEL_ERR_NONE
               ? reinterpret_cast<t_dictionary *>(found)
               : nullptr;
}

std::vector<t_dictionary *> entries(t_dictionary *patcher, const char *array, const char *key)
{
    std::vector<t_dictionary *> out;
    t_object *a = nullptr;
    // A missing array gives an empty list, the same as an array without entries.
    if (dictionary_getatomarray(patcher, gensym(array), &a) != KERNEL_ERR_NONE || !a)
        return out;
    long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(a), &count, &atoms);
    // An item that lacks the inner key still takes a place, as null, so positions in the list
    // match positions in the array.
    for (long k = 0; k < count; ++k)
        out.push_back(inner(static_cast<t_dictionary *>(atom_getobj(atoms + k)), key));
    return out;
}

std::vector<std::string> keys_of(t_dictionary *d)
{
    long count = 0;
    t_symbol **keys = nullptr;
    // Asks for the keys in the dictionary's own order, which the tests compare. The names are
    // copied out before the key list is given back.
    dictionary_getkeys_ordered(d, &count, &keys);
    std::vector<std::string> out;
    for (long k = 0; k < count; ++k)
        out.push_back(keys[k]->s_name);
    if (keys)
        dictionary_freekeys(d, count, keys);
    return out;
}

std::string json_of(t_dictionary *d)
{
    t_jsonwriter *w = jsonwriter_new();
    jsonwriter_writedictionary(w, reinterpret_cast<t_object *>(d));
    t_handle h = nullptr;
    jsonwriter_getoutput(w, &h);
    // The text is copied before the writer is freed, so the result does not depend on the writer's
    // output still being there.
    std::string text = h ? *h : "";
    object_free(w);
    return text;
}

// The document's text once sorted into its stable order (reading a
// document makes its lines again, newest last).
std::string sorted_json(t_dictionary *document)
{
    // Sorting rearranges the dictionary it is given, so it works on a copy. The caller's document
    // keeps the order in which it was written.
    t_dictionary *copy = dictionary_clone(document);
    jpatcher_sortdictionary(copy);
    std::string text = json_of(copy);
    object_free(copy);
    return text;
}

// A value as JSON text, numbers compared by value ("20" and "20.0" alike).
std::string value_text(t_dictionary *d, t_symbol *key)
{
    t_dictionary *one = dictionary_new();
    // The key list ends with a null, which is how dictionary_copyentries knows where to stop.
    t_symbol *keys[] = {key, nullptr};
    dictionary_copyentries(d, one, keys);
    std::string text = json_of(one);
    object_free(one);
    std::string out;
    for (size_t k = 0; k < text.size(); ++k) {
        // Drops ".0" when no further digit follows: "20.0" becomes "20", while "20.05" and "1.00"
        // stay as they are. Strings are treated the same way, which does no harm because both
        // sides of a comparison pass through here.
        if (text[k] == '.' && k + 1 < text.size() && text[k + 1] == '0' &&
            (k + 2 == text.size() || !isdigit(static_cast<unsigned char>(text[k + 2])))) {
            ++k;
            continue;
        }
        out += text[k];
    }
    return out;
}

std::string box_id(t_dictionary *box)
{
    t_symbol *id = nullptr;
    dictionary_getsym(box, gensym("id"), &id);
    // A box without an id gives an empty string, so a comparison fails with a readable message
    // instead of following a null pointer.
    return id ? id->s_name : "";
}

// Every entry of `original` appears in `written` with its value; box and
// line entries are matched by position, subpatchers compared the same way.
void expect_contains(t_dictionary *original, t_dictionary *written, const std::string &where, bool old_file)
{
    // ASSERT leaves this call and not the test, so after a failure in one subpatcher the caller
    // goes on with its remaining entries.
    ASSERT_NE(written, nullptr) << where;
    t_symbol *asked = nullptr, *made = nullptr;
    dictionary_getsym(original, gensym("vylclass"), &asked);
    dictionary_getsym(written, gensym("vylclass"), &made);
    // Symbols are compared as pointers. Two dictionaries without a "vylclass", such as lines or
    // patchers, both leave null here and so count as equal.
    if (asked != made)
        return; // object-box text that made an interface box (a test class of that name) saves as that box
    // The walk follows the original's keys, so entries that exist only in the written document are
    // not reported. Reading may add defaults, but it may not lose anything.
    for (const std::string &key : keys_of(original)) {
        t_symbol *k = gensym(key.c_str());
        // The version of the writing application is replaced at each save. The file version is
        // also allowed to change when the source was in an older format.
        if (key == "appversion" || (key == "fileversion" && old_file))
            continue;
        EXPECT_TRUE(dictionary_hasentry(written, k)) << where << ": " << key << " was not written";
        // Goes on to the next key after a missing one, so a single run lists all the losses at
        // this level.
        if (!dictionary_hasentry(written, k))
            continue;
        if (key == "boxes" || key == "lines") {
            const char *entry = key == "boxes" ? "box" : "patchline";
            auto a = entries(original, key.c_str(), entry), b = entries(written, key.c_str(), entry);
            // The sizes are compared first because the loop reads both lists with the same index.
            ASSERT_EQ(a.size(), b.size()) << where << ": " << key;
            for (size_t n = 0; n < a.size(); ++n)
                expect_contains(a[n], b[n], where + "/" + key + "[" + std::to_string(n) + "]", old_file);
        } else if (key == "patcher") {
            expect_contains(inner(original, "patcher"), inner(written, "patcher"), where + "/patcher", old_file);
        } else {
            EXPECT_EQ(value_text(original, k), value_text(written, k)) << where << ": " << key;
        }
    }
}

class PatcherWrite : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        // Registered before any test body runs, since box() below names this class in the text it
        // builds.
        box_class("wbox", {0, 2, 2});
    }
    t_object *box(const char *id, t_object *in = nullptr)
    {
        return make_text((std::string("@vylclass wbox @id ") + id).c_str(), in);
    }
    // An undoable edit: the box moves, and the patcher has unsaved changes.
    void edit(t_object *b)
    {
        // The move goes through the controller rather than straight to the box, because the
        // controller is what makes it an undoable change that sets the dirty flag.
        t_atom target;
        atom_setobj(&target, b);
        t_rect r = {10, 10, 40, 20};
        jpatchercontroller_setboxrect(jpatcher_get_controller(patcher), 1, &target, gensym("patching_rect"), &r);
    }
    // The "patcher" dictionary of a new document of the patcher.
    t_dictionary *write(t_object *p = nullptr)
    {
        // The outer document is kept until TearDown and the returned inner dictionary points into
        // it. Tests reach the whole document through documents.back(), which changes with the next
        // call.
        documents.push_back(dictionary_new());
        EXPECT_EQ(jpatcher_appendtodictionary(p ? p : patcher, documents.back()), 0);
        return inner(documents.back(), "patcher");
    }
    t_pathid folder(const std::string &relative)
    {
        // Gives the number of a folder inside the temporary home, which is how the save functions
        // name a folder. They take it as a short, hence the casts in the tests.
        t_pathid path = 0;
        char name[MAX_PATH_CHARS];
        EXPECT_EQ(path_frompathname(home.folder(relative).c_str(), &path, name), 0);
        return path;
    }
    void TearDown() override
    {
        for (t_dictionary *d : documents)
            object_free(d);
        PatcherTest::TearDown();
    }
    std::vector<t_dictionary *> documents;
    TempHome home;
};

TEST_F(PatcherWrite, TheWindowRectanglesAreWrittenAsTheOpeningRectangleAsks)
{
    struct Case {
        double openrect[4];
        bool rect, openrect_written;
    };
    // The numbers are x, y, width and height. With all four at zero just "rect" is written. With a
    // position or a size alone both rectangles are written. A position together with a size, as in
    // {10, 20, 300, 200}, leaves "rect" out.
    const Case cases[] = {{{0, 0, 0, 0}, true, false}, {{10, 20, 0, 0}, true, true}, {{10, 20, 300, 200}, false, true},
                          {{0, 0, 300, 200}, true, true}};
    for (const Case &c : cases) {
        t_atom a[4];
        for (int k = 0; k < 4; ++k)
            atom_setfloat(a + k, c.openrect[k]);
        object_attr_setvalueof(patcher, gensym("openrect"), 4, a);
        t_dictionary *d = write();
        EXPECT_EQ(dictionary_hasentry(d, gensym("rect")) != 0, c.rect) << c.openrect[0] << " " << c.openrect[2];
        EXPECT_EQ(dictionary_hasentry(d, gensym("openrect")) != 0, c.openrect_written)
            << c.openrect[0] << " " << c.openrect[2];
    }
}

TEST_F(PatcherWrite, TheDocumentStartsWithItsVersionsAndWritesFlagsTheWayTheyAreRead)
{
    t_dictionary *d = write();
    std::vector<std::string> keys = keys_of(d);
    ASSERT_GE(keys.size(), 4u);
    // The order matters here, not just the presence: the versions lead the document, and boxes and
    // lines close it.
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 4),
              (std::vector<std::string>{"fileversion", "appversion", "classnamespace", "rect"}));
    EXPECT_EQ(keys_of(inner(d, "appversion")),
              (std::vector<std::string>{"major", "minor", "revision", "architecture", "modernui"}));
    EXPECT_EQ(keys[keys.size() - 2], "boxes");
    EXPECT_EQ(keys.back(), "lines");
    // Starts at -1, a value the writer does not use, so a missing key cannot pass for a written
    // one.
    t_atom_long value = -1;
    dictionary_getlong(d, gensym("gridonopen"), &value);
    EXPECT_EQ(value, 1) << "off is written 1, never 0";
    EXPECT_FALSE(dictionary_hasentry(d, gensym("title"))) << "empty symbols are left out";
    EXPECT_FALSE(dictionary_hasentry(d, gensym("workspacedisabled"))) << "written only when on";

    // The flag is stored shifted by one: off is written as 1 and on as 2. A reader can therefore
    // tell a flag that is off from one that is absent.
    object_attr_setchar(patcher, gensym("gridonopen"), 1);
    object_attr_setsym(patcher, gensym("title"), gensym("mixer"));
    // A new document is written, because the dictionary from the first call does not follow later
    // changes of the patcher.
    d = write();
    dictionary_getlong(d, gensym("gridonopen"), &value);
    EXPECT_EQ(value, 2);
    t_symbol *title = nullptr;
    dictionary_getsym(d, gensym("title"), &title);
    EXPECT_EQ(title, gensym("mixer"));
    EXPECT_EQ(jpatcher_appendtodictionary(patcher, nullptr), -1);
}

TEST_F(PatcherWrite, BoxesAndLinesRoundTripInTheirOrder)
{
    t_object *a = box("obj-a"), *b = box("obj-b");
    // The two lines use different outlets and inlets between the same two boxes, so losing one of
    // them, or merging the two, shows up in the count below.
    jpatcher_connectobj(patcher, a, 0, b, 0, 0, nullptr, 0);
    jpatcher_connectobj(patcher, a, 1, b, 1, 0, nullptr, 0);
    t_dictionary *d = write();
    auto ids = [](t_dictionary *p) {
        std::vector<std::string> out;
        for (t_dictionary *b : entries(p, "boxes", "box"))
            out.push_back(box_id(b));
        return out;
    };
    EXPECT_EQ(ids(d), (std::vector<std::string>{"obj-a", "obj-b"})) << "the oldest (front) box first";

    // The reader gets a copy, because the kept document is still compared below and freed in
    // TearDown.
    t_object *again = patcher_from(dictionary_clone(documents.back()));
    ASSERT_NE(again, nullptr);
    t_dictionary *second = write(again);
    EXPECT_EQ(ids(second), ids(d));
    EXPECT_EQ(entries(second, "lines", "patchline").size(), 2u);
    // front() is the document of the first write and back() that of the second. Both are sorted
    // first, since reading makes the lines anew and may change their order.
    EXPECT_EQ(sorted_json(documents.front()), sorted_json(documents.back())) << "a second write is the same";
    object_free(again);
}

TEST_F(PatcherWrite, PartialWritersWriteOnlyWhatTheyAreGiven)
{
    t_object *a = box("obj-a"), *b = box("obj-b"), *c = box("obj-c");
    jpatcher_connectobj(patcher, a, 0, b, 0, 0, nullptr, 0);
    jpatcher_connectobj(patcher, b, 0, c, 0, 0, nullptr, 0);
    t_object *ab = jpatcher_getpatchline(patcher, a, 0, b, 0);
    t_dictionary *d = dictionary_new();
    documents.push_back(d);
    // Given in the reverse of the patcher's order on purpose. The writer goes by the patcher, so a
    // comes out before c, and b, which was not given, is left out.
    t_object *given[] = {c, a};
    jpatcher_appendboxestodictionary(patcher, d, 2, given);
    jpatcher_appendlinestodictionary(patcher, d, 1, &ab);
    auto boxes = entries(d, "boxes", "box");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(box_id(boxes[0]), "obj-a");
    EXPECT_EQ(box_id(boxes[1]), "obj-c");
    EXPECT_EQ(entries(d, "lines", "patchline").size(), 1u);
    EXPECT_EQ(jpatcher_box_currenttemp(patcher), 0u) << "the writer closed its mark level";

    // A line can be asked for by its moniker dictionary or by the line object itself. The symbol
    // between them names no line.
    t_dictionary *moniker = jpatcher_monikerforobject(patcher, ab);
    t_atom asked[3];
    atom_setobj(asked, moniker);
    atom_setsym(asked + 1, gensym("nothing"));
    atom_setobj(asked + 2, jpatcher_getpatchline(patcher, b, 0, c, 0));
    t_atom *out = nullptr;
    // The output has one atom for each one asked, in the same places. What cannot be resolved
    // becomes an atom of type nothing, so the third result stays at index 2.
    ASSERT_EQ(jpatcher_linestodictionaries(patcher, 3, asked, &out), 0);
    EXPECT_TRUE(atomisdictionary(out));
    EXPECT_EQ(atom_gettype(out + 1), ATOMTYPE_NOTHING);
    EXPECT_TRUE(atomisdictionary(out + 2));
    // The caller owns both the dictionaries and the atom array. The middle atom holds no object,
    // so it is skipped.
    object_free(atom_getobj(out));
    object_free(atom_getobj(out + 2));
    sysmem_freeptr(out);
    object_free(moniker);
    EXPECT_EQ(jpatcher_linestodictionaries(patcher, 1, nullptr, &out), -1);
}

TEST_F(PatcherWrite, PastingAPatcherCopiesItsBoxesAndLines)
{
    t_object *source = new_patcher();
    extra.push_back(source);
    t_object *a = box("obj-1", source), *b = box("obj-2", source);
    jpatcher_connectobj(source, a, 0, b, 1, 0, nullptr, 0);
    box("obj-1"); // the pasted box asking for obj-1 gets another id
    ASSERT_EQ(jpatcher_pastefrompatcher(patcher, source), KERNEL_ERR_NONE);
    // One box was there already and two were pasted, which makes three.
    EXPECT_EQ(jpatcher_get_count(patcher), 3);
    t_object *line = jpatcher_get_firstline(patcher);
    ASSERT_NE(line, nullptr);
    // In the source the line starts at "obj-1". After pasting it must start at the copy with the
    // new id. If it still said "obj-1", it would hang on the box that was there before.
    EXPECT_NE(jbox_get_id(jpatchline_get_box1(line)), gensym("obj-1")) << "the line follows the renamed box";
    EXPECT_EQ(jpatchline_get_inletnum(line), 1);
    EXPECT_EQ(jpatcher_get_count(source), 2) << "the source is left as it was";
    EXPECT_EQ(jpatcher_pastefrompatcher(patcher, nullptr), KERNEL_ERR_INVALID_PTR);
}

TEST_F(PatcherWrite, SortingOrdersKeysAndLinesAsStrings)
{
    // Compared character by character, '1' comes before '9', so "obj-10" precedes "obj-9" although
    // 10 is the larger number.
    EXPECT_LT(jpatcher_string_cmpfn("obj-10", "obj-9"), 0);
    EXPECT_LT(jpatcher_string_cmpfn("obj", "obj-1"), 0);
    EXPECT_GT(jpatcher_string_cmpfn("b", "a"), 0);
    EXPECT_GT(jpatcher_string_cmpfn("a\xc3", "a"), 0) << "a prefix comes first";
    // The byte 0xC3 is -61 as a signed character and so comes before 'b', which is 98. With
    // unsigned bytes it would be 195 and come after.
    EXPECT_LT(jpatcher_string_cmpfn("a\xc3", "ab"), 0) << "bytes compare signed";

    // The document mixes the cases on purpose: ids of different lengths, several lines from one
    // box, keys in different orders and a subpatcher with lines of its own.
    t_dictionary *doc = dictionary_fromjson(R"({"patcher":{"boxes":[
        {"box":{"vylclass":"x","id":"obj-9","patcher":{"boxes":[],"lines":[
            {"patchline":{"source":["obj-2",0],"destination":["obj-3",0]}},
            {"patchline":{"source":["obj-1",0],"destination":["obj-3",0]}}]}}},
        {"box":{"id":"obj-10","vylclass":"x"}}],
      "lines":[
        {"patchline":{"source":["obj-9",0],"destination":["obj-10",0]}},
        {"patchline":{"source":["obj-10",0],"destination":["obj-9",0]}},
        {"patchline":{"source":["obj-9",0],"destination":["obj-10",1]}},
        {"patchline":{"source":["obj-9",1],"destination":["obj-10",0]}},
        {"patchline":{"destination":["obj-1",0],"source":["obj-1",0], "order":1}}]}})");
    ASSERT_NE(doc, nullptr);
    documents.push_back(doc);
    EXPECT_EQ(jpatcher_sortdictionary(doc), 0);
    t_dictionary *p = inner(doc, "patcher");
    std::vector<std::string> lines;
    for (t_dictionary *l : entries(p, "lines", "patchline")) {
        long n = 0;
        t_atom *s = nullptr, *t = nullptr;
        dictionary_getatoms(l, gensym("source"), &n, &s);
        dictionary_getatoms(l, gensym("destination"), &n, &t);
        lines.push_back(std::string(atom_getsym(s)->s_name) + ":" + std::to_string(atom_getlong(s + 1)) + ">" +
                        atom_getsym(t)->s_name + ":" + std::to_string(atom_getlong(t + 1)));
    }
    // Sources are ordered as strings, so obj-1, obj-10, obj-9. Among the three lines from obj-9,
    // the one from outlet 1 comes first, and of the two from outlet 0 the one into inlet 1
    // precedes the one into inlet 0.
    EXPECT_EQ(lines, (std::vector<std::string>{"obj-1:0>obj-1:0", "obj-10:0>obj-9:0", "obj-9:1>obj-10:0",
                                               "obj-9:0>obj-10:1", "obj-9:0>obj-10:0"}));
    auto boxes = entries(p, "boxes", "box");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(box_id(boxes[0]), "obj-9") << "box entries keep their order";
    // Keys are sorted inside each entry even though the box entries themselves stay in place.
    EXPECT_EQ(keys_of(boxes[0]), (std::vector<std::string>{"id", "patcher", "vylclass"}));
    EXPECT_EQ(keys_of(entries(p, "lines", "patchline")[0]), (std::vector<std::string>{"destination", "order", "source"}));
    auto sublines = entries(inner(boxes[0], "patcher"), "lines", "patchline");
    ASSERT_EQ(sublines.size(), 2u);
    long n = 0;
    t_atom *s = nullptr;
    dictionary_getatoms(sublines[0], gensym("source"), &n, &s);
    EXPECT_EQ(atom_getsym(s), gensym("obj-1")) << "subpatchers are sorted too";
    EXPECT_EQ(jpatcher_sortdictionary(nullptr), -1);
}

TEST_F(PatcherWrite, SavingGivesThePatcherItsFileAndASubpatcherSavesItsOwner)
{
    const t_pathid here = folder("songs");
    edit(box("obj-a"));
    // Checks that the edit took effect, since otherwise the cleared flag after the save would
    // prove nothing.
    ASSERT_EQ(jpatcher_getdirty(patcher), 1);
    ASSERT_EQ(jpatcher_saveto(patcher, nullptr, "song.vylpat", static_cast<short>(here), 0), 0);
    EXPECT_EQ(jpatcher_getdirty(patcher), 0);
    EXPECT_EQ(jpatcher_get_filename(patcher), gensym("song.vylpat"));
    EXPECT_EQ(jpatcher_get_path(patcher), static_cast<short>(here));
    const std::string file = home.folder("songs") + "/song.vylpat";
    t_object *read = read_patcher_file(file);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(jpatcher_get_count(read), 1);
    object_free(read);

    t_object *sub = make_subpatcher(patcher, "sub");
    ASSERT_NE(sub, nullptr);
    box("obj-inner", sub);
    // With the last argument 1 the save goes to the owner's own file, and the name and folder
    // given here are not used. With 0, as further down, the subpatcher itself is written to the
    // file named.
    ASSERT_EQ(jpatcher_saveto(sub, nullptr, "ignored.vylpat", 0, 1), 0);
    EXPECT_FALSE(fs::exists(home.folder("songs") + "/ignored.vylpat"));
    read = read_patcher_file(file);
    ASSERT_NE(read, nullptr);
    // The two are obj-a and the box that holds the subpatcher. The inner box belongs to the
    // subpatcher and is not counted.
    EXPECT_EQ(jpatcher_get_count(read), 2) << "the owner was saved, subpatcher and all";
    object_free(read);

    ASSERT_EQ(jpatcher_saveto(sub, nullptr, "part.vylpat", static_cast<short>(here), 0), 0);
    EXPECT_TRUE(fs::exists(home.folder("songs") + "/part.vylpat"));
    EXPECT_EQ(jpatcher_get_filename(sub), gensym("")) << "a subpatcher saved under a new file keeps its identity";
    for (const auto &entry : fs::directory_iterator(home.folder("songs")))
        EXPECT_EQ(entry.path().filename().string().find(".saving"), std::string::npos) << "no temporary file left";
    EXPECT_NE(jpatcher_saveto(patcher, nullptr, "../escape.vylpat", static_cast<short>(here), 0), 0)
        << "a name is a file name, never a path";
}

TEST_F(PatcherWrite, PathSendsTheTopPatchersFolderOutOfTheServingThispatcher)
{
    // Static, because the method below is a lambda without captures. The list is therefore emptied
    // at the start of each run of the test.
    static std::vector<std::string> got;
    got.clear();
    static t_class *const c = [] {
        t_class *made = class_new("pathreceiver", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        // Registered as "anything", so it receives whatever message is sent, and the selector is
        // kept in front of the first argument. The expected "symbol ..." therefore checks the form
        // of the reply too.
        class_addmethod(made, as_method(+[](t_object *, t_symbol *s, long argc, t_atom *argv) {
                            got.push_back(std::string(s->s_name) + " " + (argc ? atom_getsym(argv)->s_name : ""));
                        }),
                        "anything", ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    static t_outlet *serving = nullptr;
    serving = outlet_new(nullptr, nullptr);
    t_object *to = static_cast<t_object *>(object_alloc(c));
    outlet_add(serving, to);
    t_jpatcher_showing_hooks hooks = {};
    // The other hooks stay null. The struct is local to the test, and the hooks are withdrawn
    // again further down, before it goes away.
    hooks.thispatcher_pathoutlet = [] { return static_cast<void *>(serving); };
    jpatcher_set_showing_hooks(&hooks);

    t_object *sub = make_subpatcher(patcher, "sub");
    object_method(sub, gensym("path"));
    EXPECT_TRUE(got.empty()) << "no file, no folder";
    const t_pathid here = folder("songs");
    ASSERT_EQ(jpatcher_saveto(patcher, nullptr, "song.vylpat", static_cast<short>(here), 0), 0);
    // Asked of the subpatcher, which has no file of its own. The folder that comes back is that of
    // the top patcher, with a slash at the end.
    object_method(sub, gensym("path"));
    EXPECT_EQ(got, (std::vector<std::string>{"symbol " + std::string(jpatcher_getpathname(patcher)->s_name) + "/"}));

    jpatcher_set_showing_hooks(nullptr);
    object_method(sub, gensym("path"));
    EXPECT_EQ(got.size(), 1u) << "outside a forwarded message the reply goes nowhere";
    // The receiver is taken off the outlet before either is freed, so the outlet does not keep a
    // pointer to a freed object.
    outlet_rm(serving, to);
    object_free(to);
    object_free(serving);
}

TEST_F(PatcherWrite, ASuccessfulSaveBangsTheSavebangsOfTheWholeTree)
{
    const t_pathid here = folder("songs");
    banging_class("savebangbox");
    make_text("@vylclass savebangbox @id obj-top");
    t_object *sub = make_subpatcher(patcher, "sub");
    make_text("@vylclass savebangbox @id obj-in", sub);
    // Drops whatever was noted while the boxes were made, so the counts below come from the saves
    // alone.
    bangs().clear();
    ASSERT_NE(jpatcher_saveto(patcher, nullptr, "../nowhere.vylpat", static_cast<short>(here), 0), 0);
    EXPECT_TRUE(bangs().empty()) << "a failed save bangs nothing";
    ASSERT_EQ(jpatcher_saveto(patcher, nullptr, "tree.vylpat", static_cast<short>(here), 0), 0);
    ASSERT_EQ(bangs().size(), 2u);
    for (const std::string &bang : bangs())
        EXPECT_EQ(bang.rfind("save:savebangbox@", 0), 0u) << bang;
    EXPECT_NE(bangs()[0], bangs()[1]) << "once in each patcher";
}

TEST_F(PatcherWrite, AFullDiskLeavesTheOldDocumentAndTheDirtyFlag)
{
    const t_pathid here = folder("songs");
    ASSERT_EQ(jpatcher_saveto(patcher, nullptr, "song.vylpat", static_cast<short>(here), 0), 0);
    const std::string file = home.folder("songs") + "/song.vylpat";
    const std::string before = file_contents(file);
    // Two hundred boxes make the new document much larger than the one on disk, so it is sure to
    // run past the limit of the old size plus 100 bytes.
    for (int k = 0; k < 200; ++k)
        box(("obj-" + std::to_string(k + 100)).c_str());
    edit(jpatcher_get_firstobject(patcher));
    jpatcher_filename(patcher, "song.vylpat", static_cast<short>(here));

    // The file size limit stands in for a full disk: writes past it fail.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // The default action of this signal ends the process. Once it is ignored, a write past the
    // limit returns an error, which is what the save has to handle.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = before.size() + 100;
    setrlimit(RLIMIT_FSIZE, &small);
    LogCapture log;
    t_atom_long err = jpatcher_saveto(patcher, nullptr, "song.vylpat", static_cast<short>(here), 0);
    // Put back before any check is made, so that the limit and the ignored signal do not affect
    // later writes of the test program.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_NE(err, 0);
    bool said = false;
    for (const std::string &l : log.lines())
        said = said || l.find("jpatcher_saveto: error " + std::to_string(err) + " writing song.vylpat") != std::string::npos;
    EXPECT_TRUE(said);
    EXPECT_EQ(file_contents(file), before) << "the old document is whole";
    EXPECT_EQ(object_attr_getchar(patcher, gensym("dirty")), 1) << "still unsaved";
    // The folder may hold the old document and nothing else, whatever name the temporary file had.
    for (const auto &entry : fs::directory_iterator(home.folder("songs")))
        EXPECT_EQ(entry.path().filename().string(), "song.vylpat") << "the temporary file is removed";
}

TEST_F(PatcherWrite, ASavingProcessKilledAtAnyMomentLeavesOneWholeDocument)
{
    const t_pathid here = folder("songs");
    const std::string file = home.folder("songs") + "/song.vylpat";
    t_object *other = new_patcher();
    extra.push_back(other);
    for (int k = 0; k < 300; ++k) {
        box(("obj-" + std::to_string(k + 1)).c_str());
        box(("obj-" + std::to_string(k + 1)).c_str(), other);
    }
    // The two patchers have boxes with the same ids. The title makes their documents differ, which
    // the check below confirms, so the text on disk tells which of them was saved last.
    object_attr_setsym(other, gensym("title"), gensym("second"));
    ASSERT_EQ(jpatcher_saveto(other, nullptr, "song.vylpat", static_cast<short>(here), 0), 0);
    const std::string second = file_contents(file);
    // Saved second, so the first round starts with this document on disk.
    ASSERT_EQ(jpatcher_saveto(patcher, nullptr, "song.vylpat", static_cast<short>(here), 0), 0);
    const std::string first = file_contents(file);
    ASSERT_NE(first, second);

    // A fixed seed repeats the same choices in each run. The moment of the kill still depends on
    // how the system schedules the two processes.
    std::mt19937 random(12345);
    int saw_second = 0;
    for (int round = 0; round < 12; ++round) {
        int progress[2];
        ASSERT_EQ(pipe(progress), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(progress[0]);
            for (int n = 0;; ++n) {
                // An even n saves the other patcher and an odd n the fixture's. After one
                // completed save the file holds second, after two it holds first, and so on in
                // turn.
                jpatcher_saveto(n % 2 ? patcher : other, nullptr, "song.vylpat", static_cast<short>(here), 0);
                // One byte is sent after each finished save, so the parent counts completed saves
                // rather than guessing from the time passed.
                if (::write(progress[1], "s", 1) != 1)
                    _exit(1);
            }
        }
        // The parent must close its copy of the writing end. Otherwise a read would wait for ever
        // if the child died early, instead of returning 0 and failing the check.
        close(progress[1]);
        // Let the child finish one to three saves (however slow the build),
        // then kill it somewhere in a later one.
        char saved = 0;
        for (unsigned k = 1 + random() % 3; k > 0; --k)
            ASSERT_EQ(::read(progress[0], &saved, 1), 1);
        // Waits up to about 20 milliseconds while the child keeps saving, so the kill falls at a
        // different point of a save from round to round.
        usleep(random() % 20000);
        kill(child, SIGKILL);
        int status = 0;
        // The child is gone for certain once this returns, so nothing writes to the file while it
        // is read.
        waitpid(child, &status, 0);
        close(progress[0]);
        const std::string now = file_contents(file);
        EXPECT_TRUE(now == first || now == second) << "round " << round << ": " << now.size() << " bytes";
        saw_second += now == second ? 1 : 0;
        // Puts first back on disk, so a second seen in the next round must come from that round's
        // child. It also shows that saving still works after a save was cut off.
        ASSERT_EQ(jpatcher_saveto(patcher, nullptr, "song.vylpat", static_cast<short>(here), 0), 0);
    }
    // If no round had found second, the test could pass with a child that saved nothing.
    EXPECT_GT(saw_second, 0) << "the child did save";
}

// Every patcher file kept with the tests: reading and writing twice gives
// the same text, and the write keeps every entry of the file.
TEST_F(PatcherWrite, EveryPatcherFileOfTheTestsRoundTrips)
{
    int files = 0;
    for (const auto &entry : fs::recursive_directory_iterator(VYL_TESTS_DIR)) {
        if (entry.path().extension() != ".vylpat")
            continue;
        const std::string path = entry.path().string();
        t_dictionary *original = dictionary_fromjson(file_contents(path).c_str());
        if (!original || !inner(original, "patcher")) {
            if (original)
                object_free(original);
            continue; // not a document: reading refuses it
        }
        ++files;
        // Stays at 1 when the file names no version. Just a version below 1 counts as old, and for
        // such files the changed version entry is accepted.
        t_atom_long version = 1;
        dictionary_getlong(inner(original, "patcher"), gensym("fileversion"), &version);
        t_object *p = patcher_from(dictionary_clone(original));
        ASSERT_NE(p, nullptr) << path;
        t_dictionary *first = write(p);
        // Taken before the next write, after which back() is a different document. The pointer in
        // first stays good, since the vector growing does not move the dictionaries.
        std::string first_text = sorted_json(documents.back());
        t_object *again = patcher_from(dictionary_clone(documents.back()));
        write(again);
        EXPECT_EQ(first_text, sorted_json(documents.back())) << path;
        // The two checks complement each other: the texts above show that a second pass changes
        // nothing, and this one that the first pass lost nothing from the file.
        expect_contains(inner(original, "patcher"), first, path, version < 1);
        object_free(again);
        object_free(p);
        object_free(original);
    }
    // Guards against a wrong folder, where the loop would find no files and the test would pass
    // without checking anything.
    EXPECT_GE(files, 8);
}

// A box's entries are read or carried through whatever their number: the
// ones the box reads come last, after as many carried ones as the row asks
// (a box's keys are held in place up to a bound, then listed apart).
TEST_F(PatcherWrite, EveryEntryOfABoxIsReadOrCarriedWhateverItsNumber)
{
    // With the class, the id and the two entries at the end, a row has four more entries than
    // carried ones: 12 gives 16 in all and 13 gives 17.
    for (int carried : {0, 12, 13, 30}) {
        std::string box = "{\"vylclass\":\"wbox\",\"id\":\"obj-1\"";
        std::vector<std::string> carried_keys;
        for (int k = 0; k < carried; ++k) {
            carried_keys.push_back("unread" + std::to_string(k));
            box += ",\"" + carried_keys.back() + "\":" + std::to_string(k);
        }
        // The entries the box does read stand at the end, so they are reached after all the unread
        // ones.
        box += ",\"patching_rect\":[5,6,70,30],\"hidden\":1}";
        t_dictionary *original = dictionary_fromjson(("{\"patcher\":{\"boxes\":[{\"box\":" + box + "}]}}").c_str());
        ASSERT_NE(original, nullptr);
        t_object *p = patcher_from(dictionary_clone(original));
        ASSERT_NE(p, nullptr) << carried;
        t_dictionary *written = write(p);
        expect_contains(inner(original, "patcher"), written, std::to_string(carried) + " carried", false);
        auto boxes = entries(written, "boxes", "box");
        ASSERT_EQ(boxes.size(), 1u);
        std::vector<std::string> written_carried;
        // Picks out the carried keys by their prefix but keeps their order, so the comparison
        // below checks the sequence as well as the set.
        for (const std::string &key : keys_of(boxes[0]))
            if (key.rfind("unread", 0) == 0)
                written_carried.push_back(key);
        EXPECT_EQ(written_carried, carried_keys) << "carried in the order read";
        object_free(p);
        object_free(original);
    }
}

} // namespace

namespace {

struct Saver {
    // The header comes first, because the allocated memory is used both as this struct and as a
    // plain object.
    t_object ob;
    long asked;
};

void saver_goandsave(Saver *x, t_object *, t_handle, long *done)
{
    // Setting done tells the patcher that the save has been dealt with. This one writes nothing,
    // which is how the test can tell that the patcher did not write either.
    ++x->asked;
    *done = 1;
}

struct ShownView {
    t_object ob;
    t_atom_long visible;
};

t_class *shown_view_class()
{
    static t_class *c = [] {
        t_class *made = class_new("testshownview", nullptr, nullptr, sizeof(ShownView), nullptr, 0);
        // The writer can ask for "visible" by name and gets the struct's field, so setting that
        // field is enough to stand in for a window.
        class_addattr(made, attr_offset_new("visible", gensym("long"), 0, nullptr, nullptr,
                                            static_cast<long>(offsetof(ShownView, visible))));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST_F(PatcherWrite, ASaverObjectTakesTheSaveOver)
{
    static t_class *saver_class = [] {
        t_class *c = class_new("testsaver", nullptr, nullptr, sizeof(Saver), nullptr, 0);
        class_addmethod(c, as_method(saver_goandsave), "goandsave", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    auto *saver = static_cast<Saver *>(object_alloc(saver_class));
    saver->asked = 0;
    extra.push_back(&saver->ob);
    object_attr_setobj(patcher, gensym("saver"), &saver->ob);
    const t_pathid here = folder("songs");
    // The save reports success even though no file appears, since the object took the work over.
    EXPECT_EQ(jpatcher_saveto(patcher, nullptr, "song.vylpat", static_cast<short>(here), 0), 0);
    EXPECT_EQ(saver->asked, 1);
    EXPECT_FALSE(fs::exists(home.folder("songs") + "/song.vylpat")) << "the saver did it";
    // Detached before the test ends, so the patcher does not refer to the saver while the two are
    // being freed.
    object_attr_setobj(patcher, gensym("saver"), nullptr);
}

TEST_F(PatcherWrite, AShownSubpatcherIsWrittenVisibleInsideItsOwner)
{
    t_object *sub = make_subpatcher(patcher, "sub");
    ASSERT_NE(sub, nullptr);
    auto *view = static_cast<ShownView *>(object_alloc(shown_view_class()));
    view->visible = 1;
    extra.push_back(&view->ob);
    // The view is set on the subpatcher, but the entry is expected in the document of its owner,
    // inside the box that holds the subpatcher.
    jpatcher_set_savingview(sub, &view->ob);
    t_dictionary *top = write();
    auto boxes = entries(top, "boxes", "box");
    ASSERT_EQ(boxes.size(), 1u);
    t_atom_long visible = 0;
    EXPECT_EQ(dictionary_getlong(inner(boxes[0], "patcher"), gensym("visible"), &visible), KERNEL_ERR_NONE);
    EXPECT_EQ(visible, 1);
    EXPECT_FALSE(dictionary_hasentry(top, gensym("visible"))) << "never on the outermost patcher";

    // Set again because a write uses it up. Without this, the next check would pass for the lack
    // of a view and say nothing about being outermost.
    jpatcher_set_savingview(sub, &view->ob);
    t_dictionary *alone = write(sub);
    EXPECT_FALSE(dictionary_hasentry(alone, gensym("visible"))) << "the subpatcher written alone is outermost";
    // No view is set before this write, so a "visible" entry here would have to come from one left
    // over.
    t_dictionary *again = write();
    EXPECT_FALSE(dictionary_hasentry(inner(entries(again, "boxes", "box")[0], "patcher"), gensym("visible")))
        << "the saving view is cleared by the write";
}

} // namespace

namespace {

TEST_F(PatcherWrite, ADocumentDeepInFoldersIsSavedWhereItBelongs)
{
    // Three names of 200 characters and two slashes make 602 characters before the home folder is
    // added, while each single name stays within the usual limit of 255.
    const std::string deep = std::string(200, 'a') + "/" + std::string(200, 'b') + "/" + std::string(200, 'c');
    const t_pathid here = folder(deep);
    ASSERT_NE(here, 0);
    ASSERT_EQ(jpatcher_saveto(patcher, nullptr, "song.vylpat", static_cast<short>(here), 0), 0);
    EXPECT_TRUE(fs::exists(home.folder(deep) + "/song.vylpat")) << "a path longer than 512 bytes is not cut";
}

} // namespace

namespace {

TEST_F(PatcherWrite, ASavedPatcherJoinsTheFastPathCacheWhenThePreferenceAsks)
{
    vylapp_initclass(); // the application object carries the preferences
    preferences_defaults(); // "savesingletons" is on by default
    // The cache has to exist before the save, because the test is about a save adding its file to
    // it and not about a scan finding the file.
    path_buildcache();
    ASSERT_NE(path_getcache(), nullptr);
    ASSERT_EQ(preferences_getchar("savesingletons"), 1);
    const t_pathid here = folder("elsewhere");
    ASSERT_EQ(jpatcher_saveto(patcher, nullptr, "single.vylpat", static_cast<short>(here), 0), 0);
    char name[MAX_PATH_CHARS] = "single.vylpat";
    t_pathid found = 0;
    t_fourcc type = 0;
    EXPECT_EQ(pathcache_fast_locatefile(path_getcache(), name, &found, &type, nullptr, 0), 0);
    // The lookup must give the folder the file was saved in, not just any file of that name.
    EXPECT_EQ(found, here);
    // With the preference off the save itself still succeeds. The difference is that the quick
    // lookup below does not know the file.
    preferences_setchar("savesingletons", 0);
    ASSERT_EQ(jpatcher_saveto(patcher, nullptr, "other.vylpat", static_cast<short>(here), 0), 0);
    char other[MAX_PATH_CHARS] = "other.vylpat";
    EXPECT_NE(pathcache_fast_locatefile(path_getcache(), other, &found, &type, nullptr, 0), 0);
    // The preference goes back to its default first, then the cache and the preferences are taken
    // down, so later tests start without either.
    preferences_setchar("savesingletons", 1);
    path_freecache();
    preferences_shutdown();
}

} // namespace
