// The file parameters of a device as its host sees them: listed by the
// hub, opened and cleared by long name, their decoding followed, their
// paths in the value dictionary and given back by a restore that leaves a
// file being decoded alone.
#include <memory>
#include <string>
#include <vector>

#include "host_stand_ins.h"
#include "parameter_fixtures.h"
#include "vyl/eventcontext.h"
#include "vyl/internal/dictionary.h"

namespace paramtest {
namespace {

using hoststandin::hub_call;

// A box holding one path behind its "valueof", with what the host sets on
// it; every path set is kept with whether it came as the host's own.
struct FileOwner {
    // Must stay the first member: the same pointer is used as the box, as the record's owner and
    // as a FileOwner.
    t_jbox box;
    // May be null before a first set; file_get answers the empty symbol then.
    t_symbol *path;
    t_atom_long progress;
    t_atom_long decodemode;
};

// One call of the "valueof" setter, in the order the calls arrived.
struct PathSet {
    std::string path;
    bool from_host;
};

// The attribute setter is a plain function that cannot reach the fixture, so its log is shared by
// the process and SetUp empties it for each test.
std::vector<PathSet> &paths()
{
    static std::vector<PathSet> all;
    return all;
}

t_kernel_err file_get(FileOwner *x, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    atom_alloc(count, atoms, &alloc);
    atom_setsym(*atoms, x->path ? x->path : gensym(""));
    *count = 1;
    return KERNEL_ERR_NONE;
}

t_kernel_err file_set(FileOwner *x, t_object *, long count, t_atom *atoms)
{
    // No atoms means a cleared file. The empty symbol is stored and not null, because the next
    // statements read its name.
    x->path = count ? atom_getsym(atoms) : gensym("");
    // The context is read while the set is running and may be null. The path counts as the host's
    // own only when the class is the parameter's and the variant is exactly the file path setting
    // with the notify bit; a further bit would make it false.
    t_eventcontext *c = eventcontext_get();
    paths().push_back({x->path->s_name, c && c->ec_class == EVENTCONTEXT_CLASS_PARAMETER &&
                                            c->ec_variant == (SETTING_FILE_PATH | SETTING_NOTIFY_BIT)});
    return KERNEL_ERR_NONE;
}

// Shared by the two integer attributes below, whose getters differ only in the field they pass.
t_kernel_err long_get(t_atom_long *field, long *count, t_atom **atoms)
{
    char alloc = 0;
    atom_alloc(count, atoms, &alloc);
    atom_setlong(*atoms, *field);
    *count = 1;
    return KERNEL_ERR_NONE;
}

t_class *file_owner_class()
{
    // Built once for the process. SetUp calls this before a test makes a box, since the box text
    // finds the class by its registered name.
    static t_class *c = [] {
        patchertest::BoxKind kind;
        kind.flags = BOXFLAG_DRAWFIRSTIN;
        // The instance size is that of FileOwner, so the path and the two numbers have room behind
        // the box.
        t_class *made = class_new("ptest_file_owner", as_method(owner_new), as_method(patchertest::testbox_free),
                                  sizeof(FileOwner), nullptr, ATOMTYPE_GIMME, 0);
        jbox_initclass(made, kind.flags);
        patchertest::kinds()[made] = kind;
        class_addattr(made, attribute_new("valueof", gensym("symbol"), 0, as_method(file_get), as_method(file_set)));
        // The unary plus turns a lambda without captures into a plain function pointer, the form
        // as_method is given elsewhere in this class.
        class_addattr(made, attribute_new("filerefprogress", gensym("long"), 0,
                                          as_method(+[](FileOwner *x, t_object *, long *n, t_atom **a) {
                                              return long_get(&x->progress, n, a);
                                          }),
                                          as_method(+[](FileOwner *x, t_object *, long n, t_atom *a) {
                                              x->progress = n ? atom_getlong(a) : 0;
                                              return KERNEL_ERR_NONE;
                                          })));
        // There is no setter, so the test writes the field itself and the hub can only read it.
        class_addattr(made, attribute_new("decodemode", gensym("long"), 0,
                                          as_method(+[](FileOwner *x, t_object *, long *n, t_atom **a) {
                                              return long_get(&x->decodemode, n, a);
                                          }),
                                          nullptr));
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// Fixture for file parameters: it registers the file owner class, empties the log of set paths,
// and offers helpers to make a file record, bring the hub up to date and read the references saved
// with the values.
class HubFilerefs : public ParameterTest {
protected:
    void SetUp() override
    {
        ParameterTest::SetUp();
        file_owner_class();
        paths().clear();
    }
    t_object *hub() { return parameter_get_hub_for_patcher(patcher, 1); }
    // A loaded File record on a new file owner; Hidden unless said.
    t_param_object *file(const char *longname, char invisible = VIS_HIDDEN)
    {
        t_object *box = make_text("@vylclass ptest_file_owner @patching_rect 0 0 40 20");
        t_param_object *r = loaded(box, longname);
        set(r, "parameter_type", "4");
        r->parameter_invisible = invisible;
        return r;
    }
    void gather_and_swap()
    {
        object_method(hub(), gensym("gather"), 0);
        object_method(hub(), gensym("swap"));
    }
    // Gives the "fileref" part of the saved values as compact JSON, or an empty string when there
    // is none. The part belongs to the outer dictionary, so its text is made before that
    // dictionary is freed.
    std::string refs_of_values()
    {
        t_dictionary *d = dictionary_new();
        object_method(hub(), gensym("saveparamstodictionary"), d);
        t_object *refs = nullptr;
        std::string out;
        if (dictionary_getdictionary(d, gensym("fileref"), &refs) == KERNEL_ERR_NONE)
            out = compact_json(refs);
        object_free(d);
        return out;
    }
    std::unique_ptr<hoststandin::Host> host;
};

TEST_F(HubFilerefs, TheHostCountsNamesOpensAndClearsFilesByLongName)
{
    t_param_object *sample = file("sample");
    file("impulse", VIS_AUTOMATED);
    loaded(owner(), "gain");
    t_atom_long count = -1;
    hub_call<t_atom_long>(hub(), "getfilerefcount", &count);
    EXPECT_EQ(count, 2) << "a hub never gathered gathers first";
    t_symbol *name = nullptr;
    hub_call<t_atom_long>(hub(), "getfilerefname", t_atom_long(0), &name);
    // "impulse" was made after "sample" and still comes first, so an index must not be taken as
    // the order of creation.
    EXPECT_STREQ(name->s_name, "impulse");
    hub_call<t_atom_long>(hub(), "getfilerefname", t_atom_long(2), &name);
    EXPECT_STREQ(name->s_name, "") << "past the count";

    // After the long name come the display name, the display path and the full path. The full path
    // is the one that reaches the owner's "valueof".
    hub_call<t_atom_long>(hub(), "openfileref", "sample", "kick.wav", "Drums/kick.wav", "/tmp/Drums/kick.wav");
    EXPECT_STREQ(sample->parameter_fileref_path->s_name, "/tmp/Drums/kick.wav");
    EXPECT_STREQ(sample->parameter_fileref_displayname->s_name, "kick.wav");
    EXPECT_STREQ(sample->parameter_fileref_displaypath->s_name, "Drums/kick.wav");
    hub_call<t_atom_long>(hub(), "clearfileref", "sample");
    EXPECT_STREQ(sample->parameter_fileref_displayname->s_name, "");
    hub_call<t_atom_long>(hub(), "openfileref", "gain", "x", "x", "/x"); // not a file
    hub_call<t_atom_long>(hub(), "openfileref", "missing", "x", "x", "/x");
    // One entry is from the open and one from the clear. The calls for "gain" and for the unknown
    // name left none.
    ASSERT_EQ(paths().size(), 2u);
    EXPECT_EQ(paths()[0].path, "/tmp/Drums/kick.wav");
    EXPECT_TRUE(paths()[0].from_host) << "set as the host's own change";
    EXPECT_EQ(paths()[1].path, "");

    auto *box = reinterpret_cast<FileOwner *>(sample->owner);
    // Progress travels from the host into the box, and the decode mode travels from the box to the
    // host, each through the attribute of that purpose.
    box->decodemode = 3;
    t_atom_long mode = 0;
    hub_call<t_atom_long>(hub(), "filerefprogress", "sample", t_atom_long(40));
    hub_call<t_atom_long>(hub(), "filerefdecodemode", "sample", &mode);
    EXPECT_EQ(box->progress, 40);
    EXPECT_EQ(mode, 3);
}

TEST_F(HubFilerefs, PathsTravelInTheValuesAndARestoreSkipsAFileBeingDecoded)
{
    t_param_object *sample = file("sample");
    t_param_object *loop = file("loop");
    file("stored", VIS_AUTOMATED); // in the blob, not among the references
    gather_and_swap();
    hub_call<t_atom_long>(hub(), "openfileref", "sample", "a", "a", "/a.wav");
    hub_call<t_atom_long>(hub(), "openfileref", "loop", "b", "b", "/b.wav");
    // The two hidden files are listed and the automated one is not, though it is a file too.
    EXPECT_EQ(refs_of_values(), R"({"loop":"/b.wav","sample":"/a.wav"})");
    paths().clear();

    // From here until the matching end call, a restore must leave "loop" as it is.
    hub_call<void>(hub(), "filerefdecode_begin", "loop");
    t_dictionary *d = dictionary_fromjson(R"({"fileref":{"sample":"/c.wav","loop":"/d.wav"}})");
    object_method(hub(), gensym("restoreparamsfromdictionary"), d);
    ASSERT_EQ(paths().size(), 1u) << "the file being decoded is skipped";
    EXPECT_EQ(paths()[0].path, "/c.wav");
    EXPECT_TRUE(paths()[0].from_host);
    hub_call<void>(hub(), "filerefdecode_end", "loop");
    // The same dictionary now sets both files, which brings the log from 1 entry to 1 + 2 = 3:
    // "loop" at 1, then "sample" at 2. It is freed only after this second use.
    object_method(hub(), gensym("restoreparamsfromdictionary"), d);
    ASSERT_EQ(paths().size(), 3u) << "and set again once its decoding ended";
    EXPECT_EQ(paths()[1].path, "/d.wav") << "in hub order";
    object_free(d);

    // The open call inside the pair adds nothing to the log; the path arrives when the restore
    // ends.
    object_method(hub(), gensym("beginrestore"));
    hub_call<t_atom_long>(hub(), "openfileref", "sample", "e", "e", "/e.wav");
    EXPECT_EQ(paths().size(), 3u) << "inside a restore the path waits for its end";
    object_method(hub(), gensym("endrestore"));
    EXPECT_EQ(paths().back().path, "/e.wav");
    (void)sample;
    (void)loop;
}

TEST_F(HubFilerefs, TheDeviceHearsAChangedPathOfItsFileReferencesOnly)
{
    // Static because the handler below is a lambda without captures. It outlives the test, so it
    // is cleared before the calls that count.
    static std::vector<std::string> heard;
    static t_class *kind = [] {
        t_class *c = class_new("ptest_fileref_device", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addmethod(c, as_method(+[](t_object *, t_symbol *, long argc, t_atom *argv) {
                            std::string text;
                            // Joins the symbols with spaces, so a long name and its path become
                            // "sample /k.wav".
                            for (long k = 0; k < argc; ++k)
                                text += (k ? " " : "") + std::string(atom_getsym(argv + k)->s_name);
                            heard.push_back(text);
                        }),
                        "fileref_changed", ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    t_param_object *sample = file("sample");
    t_param_object *plain = loaded(owner(), "gain");
    gather_and_swap();
    auto *device = static_cast<t_object *>(object_alloc(kind));
    as_hub(hub())->plug_device = device;
    heard.clear();
    // The field is changed directly, so the only notice the device can get is from the explicit
    // call that follows.
    sample->parameter_fileref_path = gensym("/k.wav");
    param_object_fileref_changed(sample);
    param_object_fileref_changed(plain);
    EXPECT_EQ(heard, std::vector<std::string>{"sample /k.wav"});
    // The hub's pointer is cleared before the device is freed, so that it does not point to a dead
    // object when the patcher goes.
    as_hub(hub())->plug_device = nullptr;
    object_free(device);
}

} // namespace
} // namespace paramtest
