// Reading patcher documents: the patcher's own keys in their settled
// rules (grid flags, the fixed initial window, old font sizes, the
// fallback version), the default font a paste reads once, a file read end
// to end, and documents as outside input: wrong types, cords to nothing,
// nesting past the bound.
#include "patcher_fixtures.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "paste_reads.h"
#include "atom_fixtures.h"
#include "temp_home.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/console.h"
#include "vyl/eventcontext.h"

namespace {

using namespace patchertest;

// A box that notes the event context and the box being read for its
// patcher at the moment it is made.
struct Seen {
    // The value -1 covers two cases: no box has been made yet, and a box was made while
    // eventcontext_get returned null.
    long context = -1;
    bool building_box = false;
};

Seen &seen()
{
    // The record outlives a single test, so a test assigns Seen{} before each read; otherwise it
    // could pass on what an earlier box left behind.
    static Seen s;
    return s;
}

// Notes the surroundings first and only then hands over to testbox_new, so the result is an
// ordinary TestBox and testbox_free can release it.
void *probe_new(t_symbol *s, long argc, t_atom *argv)
{
    t_eventcontext *ctx = eventcontext_get();
    seen().context = ctx ? ctx->ec_class : -1;
    t_object *building = nullptr;
    // The patcher being read is reached through the thing bound to the symbol #P. When nothing is
    // bound, the && chain stops before the lookup and building_box stays false.
    t_object *patcher = gensym("#P")->s_thing;
    seen().building_box =
        patcher && object_obex_lookup(patcher, gensym("###box###"), &building) == KERNEL_ERR_NONE && building;
    return testbox_new(s, argc, argv);
}

t_class *probe_class()
{
    // The static initializer runs once per process, so the class is registered a single time and
    // later calls return the same pointer.
    static t_class *c = [] {
        BoxKind kind;
        kind.flags = BOXFLAG_DRAWFIRSTIN;
        t_class *made = class_new("testreadprobe", as_method(probe_new), as_method(testbox_free), sizeof(TestBox),
                                  nullptr, ATOMTYPE_GIMME, 0);
        jbox_initclass(made, kind.flags);
        // The kind is stored under the class pointer before the class is registered, so it is in
        // place by the time a document can name the class.
        kinds()[made] = kind;
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

class PatcherReading : public PatcherTest {
protected:
    // Takes only the keys inside the patcher, as raw JSON; an empty string gives a patcher with no
    // keys. A patcher that was made goes into extra, so the tests do not free it themselves.
    t_object *read(const std::string &patcher_keys)
    {
        t_object *p = read_patcher("{\"patcher\":{" + patcher_keys + "}}");
        if (p)
            extra.push_back(p);
        return p;
    }
    // Flattens the rectangle to a vector so that one EXPECT_EQ compares, and on failure prints,
    // all four numbers.
    static std::vector<double> defrect(t_object *p)
    {
        t_rect r;
        jpatcher_get_defrect(p, &r);
        return {r.x, r.y, r.width, r.height};
    }
};

TEST_F(PatcherReading, GridFlagsReadTwoAsOnAndAnythingElseAsOff)
{
    // The values are spliced in as raw JSON, so the fourth case arrives as the string "2" and the
    // fifth as a list. Both read as off, as does the plain number 1: only the number 2 means on.
    struct Case {
        const char *value;
        char on;
    } cases[] = {{"1", 0}, {"2", 1}, {"0", 0}, {"\"2\"", 0}, {"[2,2]", 0}};
    for (const Case &c : cases) {
        t_object *p = read(std::string("\"gridonopen\":") + c.value + ",\"gridsnaponopen\":" + c.value);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(object_attr_getchar(p, gensym("gridonopen")), c.on) << c.value;
        EXPECT_EQ(object_attr_getchar(p, gensym("gridsnaponopen")), c.on) << c.value;
    }
}

TEST_F(PatcherReading, AFixedInitialWindowMovesOrResizesTheDefaultRectangle)
{
    // Position and size are judged separately. In the second case the origin 100,0 has a zero, so
    // 10,20 stays while the size becomes 300 by 200; in the third the size is zero, so only the
    // origin moves.
    struct Case {
        const char *openrect;
        std::vector<double> expected;
    } cases[] = {
        {"[0,0,0,0]", {10, 20, 500, 400}},
        {"[100,0,300,200]", {10, 20, 300, 200}},
        {"[100,50,0,0]", {100, 50, 500, 400}},
        {"[100,50,300,200]", {100, 50, 300, 200}},
    };
    for (const Case &c : cases) {
        t_object *p = read(std::string("\"rect\":[10,20,500,400],\"openrect\":") + c.openrect);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(defrect(p), c.expected) << c.openrect;
    }
}

// Gives a ratio for Arial alone. The 0 for other fonts plays the font that cannot be made, and the
// size argument plays no part.
double stand_in_ratio(t_symbol *font, double)
{
    return font == gensym("Arial") ? 1.2 : 0;
}

TEST_F(PatcherReading, APasteReadsTheDefaultFontOnceAndAgainAfterThePatcherChanges)
{
    t_object *p = read("\"default_fontname\":\"Lato\",\"default_fontsize\":9,\"default_fontface\":1");
    t_object *other = read("\"default_fontsize\":11");
    ASSERT_TRUE(p && other);
    // The two readers nest: font is the inner one and, as a later local, is destroyed before
    // outer. Both patchers must outlive them.
    vyl::patcher::PasteReads outer(other);
    vyl::patcher::PasteReads font(p);
    // These reads have to come before the attribute writes. If a remembered value were not
    // dropped, the checks below would still get size 9 and face 1 instead of 14 and 2.
    EXPECT_EQ(jpatcher_get_default_fontname(p), gensym("Lato"));
    EXPECT_DOUBLE_EQ(jpatcher_get_default_fontsize(p), 9);
    EXPECT_EQ(jpatcher_get_default_fontface(p), 1);
    object_attr_setfloat(p, gensym("fontsize"), 14);
    object_attr_setlong(p, gensym("fontface"), 2);
    EXPECT_DOUBLE_EQ(jpatcher_get_default_fontsize(p), 14) << "a change during the paste is seen";
    EXPECT_EQ(jpatcher_get_default_fontface(p), 2);
    EXPECT_DOUBLE_EQ(jpatcher_get_default_fontsize(other), 11) << "the outer paste's patcher";
    // Changes the outer patcher while the inner reader is still alive, and after its size 11 has
    // been read, so a value kept for the outer paste must be dropped as well.
    object_attr_setfloat(other, gensym("fontsize"), 12);
    EXPECT_DOUBLE_EQ(jpatcher_get_default_fontsize(other), 12);
}

// Turns each argument into text on its own, so numbers and symbols can be compared in one list: 1
// and two become "1" and "two".
std::vector<std::string> argument_texts(t_object *patcher)
{
    std::vector<std::string> texts;
    for (t_atom a : vyl::patcher::patcher_arguments(patcher)) {
        // The pointer starts null with size 0, so atom_gettext supplies the buffer. It is copied
        // into the string and then released on every pass.
        char *text = nullptr;
        long size = 0;
        atom_gettext(1, &a, &size, &text, 0);
        texts.push_back(text ? text : "");
        sysmem_freeptr(text);
    }
    return texts;
}

TEST_F(PatcherReading, APasteReadsTheArgumentsOnceAndAgainAfterThePatcherChanges)
{
    t_object *p = read("\"arguments\":[1,\"two\"]");
    t_object *none = read("\"rect\":[0,0,100,100]");
    ASSERT_TRUE(p && none);
    using Texts = std::vector<std::string>;
    EXPECT_EQ(argument_texts(p), (Texts{"1", "two"})) << "outside a paste";
    vyl::patcher::PasteReads outer(none);
    vyl::patcher::PasteReads reads(p);
    // This read inside the paste sets up the later check: the arguments have now been asked for
    // once before they are replaced.
    EXPECT_EQ(argument_texts(p), (Texts{"1", "two"}));
    EXPECT_EQ(argument_texts(none), Texts{});
    t_atom three = long_atom(3);
    // One atom replaces two, so a result of "3" alone shows that the list was replaced, neither
    // kept from the earlier read nor added to.
    ASSERT_EQ(object_attr_setvalueof(p, gensym("arguments"), 1, &three), KERNEL_ERR_NONE);
    EXPECT_EQ(argument_texts(p), Texts{"3"}) << "a change during the paste is seen";
}

TEST_F(PatcherReading, APasteReadsTallObjectBoxesOnceAndAgainAfterThePatcherChanges)
{
    t_object *p = read("\"tallnewobj\":1");
    t_object *plain = read("\"rect\":[0,0,100,100]");
    ASSERT_TRUE(p && plain);
    EXPECT_TRUE(vyl::patcher::patcher_tallnewobj(p)) << "outside a paste";
    vyl::patcher::PasteReads outer(plain);
    vyl::patcher::PasteReads reads(p);
    // The first pass writes the value already there, and the next two change it in both
    // directions. A remembered 1 would fail on the second pass and a remembered 0 on the third.
    for (long tall : {1L, 0L, 1L}) {
        object_attr_setlong(p, gensym("tallnewobj"), tall);
        EXPECT_EQ(vyl::patcher::patcher_tallnewobj(p), tall != 0) << "a change during the paste is seen";
        EXPECT_FALSE(vyl::patcher::patcher_tallnewobj(plain)) << "the outer paste's patcher";
    }
    object_attr_setlong(plain, gensym("tallnewobj"), 1);
    EXPECT_TRUE(vyl::patcher::patcher_tallnewobj(plain));
}

TEST_F(PatcherReading, OldDocumentsConvertTheirFontSizeThroughTheFontMetrics)
{
    // The hook takes no patcher, so it is set for all reads that follow and must be in place
    // before the documents are read, which is when the size is converted.
    jpatcher_set_font_ratio_hook(stand_in_ratio);
    t_object *old = read("\"fileversion\":0,\"default_fontsize\":9");
    t_object *unmeasured = read("\"fileversion\":0,\"default_fontname\":\"Nofont\",\"default_fontsize\":9");
    t_object *current = read("\"fileversion\":1,\"default_fontsize\":9");
    jpatcher_set_font_ratio_hook(nullptr);
    t_object *no_metrics = read("\"default_fontsize\":9");
    // Works out to about 10: 9 times 1.3333 is 12, divided by 1.2. The document names no font, and
    // only Arial gets the ratio 1.2, so this also shows which font is used by default.
    EXPECT_DOUBLE_EQ(jpatcher_get_default_fontsize(old), 9 * 1.333333333333 / 1.2);
    EXPECT_DOUBLE_EQ(jpatcher_get_default_fontsize(unmeasured), 9) << "a font that cannot be made keeps the size";
    EXPECT_DOUBLE_EQ(jpatcher_get_default_fontsize(current), 9);
    EXPECT_DOUBLE_EQ(jpatcher_get_default_fontsize(no_metrics), 9);
    EXPECT_EQ(object_attr_getlong(old, gensym("fileversion")), 1) << "a read patcher is of the current version";
}

TEST_F(PatcherReading, ArgumentsStayWithThePatcherAsAnInstanceAttribute)
{
    t_object *p = read(R"("arguments":[1,"two",3.5])");
    ASSERT_NE(p, nullptr);
    long count = 0;
    // With a null pointer and a zero count the getter supplies the atoms, and the caller releases
    // them.
    t_atom *atoms = nullptr;
    ASSERT_EQ(object_attr_getvalueof(p, gensym("arguments"), &count, &atoms), KERNEL_ERR_NONE);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(atom_getlong(atoms), 1);
    EXPECT_EQ(atom_getsym(atoms + 1), gensym("two"));
    EXPECT_EQ(atom_getfloat(atoms + 2), 3.5);
    sysmem_freeptr(atoms);
    t_object *plain = read("");
    ASSERT_NE(plain, nullptr);
    // Both variables still hold the first patcher's results, and atoms points at released memory,
    // so they are reset before being passed in again. The count of 0 also stands if the getter
    // finds no attribute and writes nothing.
    count = 0;
    atoms = nullptr;
    object_attr_getvalueof(plain, gensym("arguments"), &count, &atoms);
    EXPECT_EQ(count, 0) << "no arguments, no attribute";
    sysmem_freeptr(atoms);
}

// A key the document lacks takes the class prototype's value, where the
// prototype has one; a key that is there wins.
TEST_F(PatcherReading, AbsentKeysTakeThePrototypesValues)
{
    // This patcher is made only to reach its class, and through the class the prototype
    // dictionary.
    t_object *plain = read("");
    ASSERT_NE(plain, nullptr);
    t_dictionary *prototype = dictionary_prototypefromclass(object_class(plain));
    ASSERT_NE(prototype, nullptr);
    // The prototype is unlocked only for the edit and locked again straight after.
    dictionary_readonly(prototype, 0);
    const t_atom rect[] = {float_atom(5), float_atom(6), float_atom(300), float_atom(200)};
    dictionary_appendatoms(prototype, gensym("rect"), 4, rect);
    dictionary_readonly(prototype, 1);
    auto rect_of = [](t_object *p) {
        double r[4] = {0, 0, 0, 0};
        object_attr_getdouble_array(p, gensym("rect"), 4, r);
        return std::vector<double>(r, r + 4);
    };
    EXPECT_EQ(rect_of(read("\"fileversion\":1")), (std::vector<double>{5, 6, 300, 200}));
    EXPECT_EQ(rect_of(read("\"rect\":[1,2,30,40]")), (std::vector<double>{1, 2, 30, 40}));

    // The prototype belongs to the class, so an entry left here would give 5, 6, 300, 200 to every
    // later patcher without a rect. The checks above are EXPECTs, so the test still gets here when
    // one of them fails.
    dictionary_readonly(prototype, 0);
    dictionary_deleteentry(prototype, gensym("rect"));
    dictionary_readonly(prototype, 1);
}

// A patcher of a collective (a positive folder) makes its boxes under a
// paste context; a subpatcher holds the box it is read for while it reads.
TEST_F(PatcherReading, BoxesKnowWhereTheyAreReadFrom)
{
    // The class must be registered before a document names it, or no probe would be made and
    // nothing noted.
    probe_class();
    const std::string box = "\"boxes\":[{\"box\":{\"vylclass\":\"testreadprobe\",\"id\":\"obj-1\"}}]";
    seen() = Seen{};
    ASSERT_NE(read("\"vol\":3," + box), nullptr);
    EXPECT_EQ(seen().context, EVENTCONTEXT_CLASS_PASTE);
    seen() = Seen{};
    ASSERT_NE(read(box), nullptr);
    EXPECT_NE(seen().context, EVENTCONTEXT_CLASS_PASTE);
    EXPECT_FALSE(seen().building_box);

    seen() = Seen{};
    t_dictionary *d = dictionary_fromjson(("{\"patcher\":{" + box + "}}").c_str());
    ASSERT_NE(d, nullptr);
    t_object *inner = nullptr;
    dictionary_getdictionary(d, gensym("patcher"), &inner);
    // An empty dictionary stands in for the owning box. That is enough, because probe_new asks
    // only whether the entry is found and not null.
    t_dictionary *holder = dictionary_new();
    dictionary_appenddictionary(reinterpret_cast<t_dictionary *>(inner), gensym("###box###"),
                                reinterpret_cast<t_object *>(holder));
    t_object *sub = patcher_from(d);
    ASSERT_NE(sub, nullptr);
    extra.push_back(sub);
    EXPECT_TRUE(seen().building_box);
    t_object *left = nullptr;
    EXPECT_NE(object_obex_lookup(sub, gensym("###box###"), &left), KERNEL_ERR_NONE) << "held only while it reads";
}

// Declared dependencies survive a read and a write; the same file twice
// is one dependency, and entries without a name are skipped.
TEST_F(PatcherReading, DeclaredDependenciesAreKeptAndWrittenBack)
{
    // Five entries yield two dependencies: the third has no name, the number 7 is not a
    // dictionary, and the last repeats a.txt.
    t_object *p = read("\"dependencies\":[{\"name\":\"a.txt\",\"type\":\"TEXT\"},"
                       "{\"name\":\"media\",\"type\":\"fold\"},{\"type\":\"TEXT\"},7,"
                       "{\"name\":\"a.txt\",\"type\":\"TEXT\"}]");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(jpatcher_getnumdependencies(p), 2);
    t_symbol *name = nullptr;
    uint32_t type = 0;
    ASSERT_EQ(jpatcher_getdependencyat(p, 1, &name, &type), 0);
    EXPECT_EQ(name, gensym("media"));
    EXPECT_EQ(type, 0x666F6C64u); // 'fold'
    // Indexes start at 0, so 2 is one past the end. The call must also clear name, which still
    // holds media from the call before.
    EXPECT_EQ(jpatcher_getdependencyat(p, 2, &name, &type), -1);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(jpatcher_adddependency(p, gensym("a.txt"), 0), -1) << "type 0 matches any";

    // The test owns this dictionary. The inner dictionary, the array and its atoms are reached
    // through it, so they are read before it is freed and are not freed separately.
    t_dictionary *written = dictionary_new();
    jpatcher_appendtodictionary(p, written);
    t_object *inner = nullptr;
    ASSERT_EQ(dictionary_getdictionary(written, gensym("patcher"), &inner), KERNEL_ERR_NONE);
    t_object *array = nullptr;
    ASSERT_EQ(dictionary_getatomarray(reinterpret_cast<t_dictionary *>(inner), gensym("dependencies"), &array),
              KERNEL_ERR_NONE);
    long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms);
    // Still two, so the refused a.txt of type 0 above added nothing.
    ASSERT_EQ(count, 2);
    t_symbol *kind = nullptr;
    dictionary_getsym(static_cast<t_dictionary *>(atom_getobj(atoms)), gensym("type"), &kind);
    EXPECT_EQ(kind, gensym("TEXT"));
    object_free(written);

    t_object *none = read("");
    EXPECT_EQ(jpatcher_getnumdependencies(none), 0);
}

TEST_F(PatcherReading, WrongTypesLeaveTheDefaults)
{
    LogCapture log;
    // Each key fails in its own way: gridsize has the right length but no numbers, rect is too
    // short, classnamespace is empty, vol is beyond any integer, and boxes is a dictionary where
    // an array is expected. The read must still give a patcher, with defaults in their place.
    t_object *p = read(R"("gridsize":["a",{"x":1}],"fileversion":"new","classnamespace":"",)"
                       R"("openrect":"wide","rect":[1],"name":7,"vol":1e300,"boxes":{"box":1},"lines":5)");
    ASSERT_NE(p, nullptr);
    std::vector<double> grid(2);
    object_attr_getdouble_array(p, gensym("gridsize"), 2, grid.data());
    EXPECT_EQ(grid, (std::vector<double>{15, 15}));
    EXPECT_EQ(object_attr_getsym(p, gensym("classnamespace")), gensym("box"));
    EXPECT_EQ(defrect(p), (std::vector<double>{0, 0, 640, 480}));
    EXPECT_EQ(jpatcher_get_count(p), 0);
}

TEST_F(PatcherReading, AFileIsReadEndToEndIntoBoxesAndLines)
{
    TempHome home;
    box_class("filebox", {0, 1, 2});
    std::string path = home.path() + "/two.vylpat";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before read_patcher_file opens it. Of the five cords only the first is whole; the
    // others name a missing box, outlet 7, inlet 99, and ends of the wrong shape.
    std::ofstream(path) << R"({"patcher":{"fileversion":1,"rect":[0,0,400,300],"boxes":[
        {"box":{"vylclass":"filebox","id":"obj-1","patching_rect":[0,0,40,20]}},
        {"box":{"vylclass":"filebox","id":"obj-2","patching_rect":[0,80,40,20]}}],
        "lines":[{"patchline":{"source":["obj-1",1],"destination":["obj-2",0]}},
                 {"patchline":{"source":["obj-1",0],"destination":["obj-9",0]}},
                 {"patchline":{"source":["obj-1",7],"destination":["obj-2",0]}},
                 {"patchline":{"source":["obj-1",0],"destination":["obj-2",99]}},
                 {"patchline":{"source":"obj-1","destination":["obj-2"]}}]}})";
    LogCapture log;
    t_object *p = read_patcher_file(path);
    ASSERT_NE(p, nullptr);
    extra.push_back(p);
    EXPECT_EQ(jpatcher_get_count(p), 2);
    long lines = 0;
    for (t_object *line = jpatcher_get_firstline(p); line; line = jpatchline_get_nextline(line))
        ++lines;
    EXPECT_EQ(lines, 1) << "cords to missing boxes, iolets out of range or of the wrong shape are dropped";
    t_object *line = jpatcher_get_firstline(p);
    ASSERT_NE(line, nullptr);
    // Outlet 1 identifies the survivor, since no other cord in the file leaves from that outlet.
    EXPECT_EQ(jpatchline_get_outletnum(line), 1);
    EXPECT_EQ(defrect(p), (std::vector<double>{0, 0, 400, 300}));
}

TEST_F(PatcherReading, ADocumentWithoutAppversionIsReadAsAnOldInterfaceOne)
{
    t_dictionary *doc = dictionary_fromjson(R"({"patcher":{"boxes":[]}})");
    ASSERT_NE(doc, nullptr);
    // Pasting fills in the missing appversion inside the document itself, which is why the checks
    // look at doc rather than at the patcher. The caller still owns doc and frees it at the end.
    jpatcher_pastefromdictionary(patcher, doc);
    t_object *inner = nullptr, *version = nullptr;
    dictionary_getdictionary(doc, gensym("patcher"), &inner);
    ASSERT_NE(inner, nullptr);
    dictionary_getdictionary(reinterpret_cast<t_dictionary *>(inner), gensym("appversion"), &version);
    ASSERT_NE(version, nullptr);
    auto *v = reinterpret_cast<t_dictionary *>(version);
    t_atom_long major = 0;
    dictionary_getlong(v, gensym("major"), &major);
    EXPECT_EQ(major, 5);
    EXPECT_FALSE(dictionary_hasentry(v, gensym("modernui")));
    object_free(doc);
}

TEST_F(PatcherReading, NestingPastTheBoundIsRefusedWithAnError)
{
    // Rows from earlier tests would be counted below, so the console is emptied first.
    vyl::console::clear();
    std::string doc = "{}";
    const int levels = JPATCHER_MAX_DOCUMENT_DEPTH + 40;
    // The document grows from the inside out: each pass wraps the previous text in one more holder
    // box, leaving the empty patcher innermost.
    for (int k = 0; k < levels; ++k)
        doc = R"({"boxes":[{"box":{"vylclass":"testholder","patcher":)" + doc + "}}]}";
    LogCapture log;
    t_object *p = read_patcher(doc);
    ASSERT_NE(p, nullptr);
    extra.push_back(p);
    int depth = 0;
    for (t_object *q = p; q; ++depth) {
        t_object *box = jpatcher_get_firstobject(q);
        // The cast holds because every box in this document is a testholder. The walk ends at the
        // first patcher without a box.
        q = box ? reinterpret_cast<HolderBox *>(box)->sub : nullptr;
    }
    EXPECT_EQ(depth, JPATCHER_MAX_DOCUMENT_DEPTH + 1) << "the patcher past the bound is made, empty";
    long refusals = 0;
    for (const std::string &line : log.lines())
        refusals += line.find("nested more than") != std::string::npos ? 1 : 0;
    // One message although 40 levels lie past the bound: reading stops at the first refusal, so
    // the deeper patchers are never reached.
    EXPECT_EQ(refusals, 1);
    long shown = 0;
    // The whole row text is compared, unlike the substring search in the log, so a patcher name
    // repeated in the text would make the count 0.
    for (const auto &row : vyl::console::rows())
        shown += row.text == "subpatchers nested more than " + std::to_string(JPATCHER_MAX_DOCUMENT_DEPTH) +
                                 " deep: not read"
                     ? 1
                     : 0;
    EXPECT_EQ(shown, 1) << "shown after the patcher's name, which is not repeated in the text";
}

} // namespace

namespace {

// Box text to a box dictionary: the text of an object box comes back as
// written, quotes and backslashes included, and a text too long for the
// reader is cut whole.
TEST(PatcherBoxText, BoxTextBecomesAnObjectBoxDictionary)
{
    struct Case {
        std::string text, vylclass, stored;
    };
    // Only the return of a dictionary is checked for this text, not what it stores.
    const std::string long_quotes(5000, '"');
    // In the last case the first word names the box class itself, so @text is read as an attribute
    // and only bang is stored. The other texts are kept whole.
    const std::vector<Case> cases = {
        {"metro 100", "newobj", "metro 100"},
        {R"(say "hi")", "newobj", R"(say "hi")"},
        {R"(back\)", "newobj", R"(back\)"},
        {"newobj @text bang", "newobj", "bang"},
    };
    for (const Case &c : cases) {
        t_dictionary *d = dictionary_fromboxtext(c.text.c_str());
        ASSERT_NE(d, nullptr) << c.text;
        t_symbol *cls = nullptr;
        dictionary_getsym(d, gensym("vylclass"), &cls);
        EXPECT_EQ(cls, gensym(c.vylclass.c_str())) << c.text;
        long count = 0;
        t_atom *atoms = nullptr;
        ASSERT_EQ(dictionary_getatoms(d, gensym("text"), &count, &atoms), KERNEL_ERR_NONE) << c.text;
        // The text is one symbol, not split into atoms: metro 100 is a single entry rather than a
        // symbol and a number.
        ASSERT_EQ(count, 1) << c.text;
        EXPECT_EQ(std::string(atom_getsym(atoms)->s_name), c.stored) << c.text;
        object_free(d);
    }
    t_dictionary *cut = dictionary_fromboxtext(long_quotes.c_str());
    ASSERT_NE(cut, nullptr);
    object_free(cut);
    EXPECT_EQ(dictionary_fromboxtext(nullptr), nullptr);
}

} // namespace
