// The plug-in host on the tests' LV2 bundle and VST3 plug-in: formats by
// name and the creation errors; the LV2 bundle's first plug-in and its id
// table; and over both formats, the attributes, the scan cache, blocks
// (with the MIDI records both ways, the owner's transport, and the caller's
// channels fewer and longer than prepared), channel layouts, preset files,
// state blobs and the getters without answers.
#include <cmath>
#include <fstream>

#include "log_capture.h"
#include "plugin_fixtures.h"
#include "vyl/attr_args.h"
#include "temp_home.h"
#include "vyl/fileformat.h"
#include "vyl/hashtab.h"
#include "vyl/memory.h"
#include "vyl/path_names.h"
#include "vyl/preferences.h"

namespace {

using namespace plugintest;


std::string preferences_file(const char *name)
{
    short folder = 0;
    char path[2048] = "";
    preferences_path("", 1, &folder);
    path_toabsolutesystempath(folder, name, path);
    return path;
}

INSTANTIATE_TEST_SUITE_P(Both, PluginFormats, ::testing::ValuesIn(k_formats),
                         [](const auto &info) { return std::string(info.param.format); });

/* A stereo block: both channels of every frame at the value. */
struct Block {
    explicit Block(int frames, float value = 1.0f) : left(size_t(frames), value), right(size_t(frames), value) {}
    std::vector<float> left, right;
    float *channels[2] = {left.data(), right.data()};
};

void perform(t_object *x, float **channels, long count, long frames, Queue *in = nullptr, Queue *out = nullptr)
{
    call<void>(x, "perform", channels, t_atom_long(count), t_atom_long(frames), in ? in->q : nullptr,
               out ? out->q : nullptr);
}

void prepare(t_object *x, long rate, long size)
{
    call<void>(x, "prepare", t_atom_long(rate), t_atom_long(size), t_atom_long(0));
}

TEST_F(PluginHost, FormatsAreFoundByNameWithoutCaseAndOthersAreRefused)
{
    // A known format looks for the plug-in (none is there); others are no format.
    for (const char *name : {"vst3", "VST3", "lv2", "LV2"}) {
        vyl::console::clear();
        EXPECT_EQ(make(name, "", 0, "Missing"), nullptr);
        EXPECT_TRUE(console_has("Missing: plugin file not found")) << name << console_joined();
    }
    for (const char *name : {"VST", "AudioUnit", "LADSPA"}) {
        vyl::console::clear();
        EXPECT_EQ(make(name, "", 0, "Missing"), nullptr);
        EXPECT_TRUE(console_has(std::string(name) + ": not a valid plug-in format")) << console_joined();
    }
    // Creation needs an owner and a format name.
    EXPECT_EQ(object_new(gensym("nobox"), gensym("jpluginwrapper"), nullptr, "", t_atom_long(0), &owner->ob, k_gain,
                         t_atom_long(0)),
              nullptr);
    EXPECT_EQ(object_new(gensym("nobox"), gensym("jpluginwrapper"), gensym("LV2"), "", t_atom_long(0), nullptr,
                         k_gain, t_atom_long(0)),
              nullptr);
}

TEST_F(PluginHost, BundlesWithoutPluginsOrBinariesMakeNothing)
{
    const fs::path empty = fs::path(lv2_home()) / "../empties/empty.lv2";
    fs::create_directories(empty);
    std::ofstream(empty / "manifest.ttl") << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n";
    EXPECT_EQ(make("LV2", empty.c_str(), 0, "Empty"), nullptr);
    EXPECT_TRUE(console_has("Empty: no format LV2 exists")) << console_joined();

    // The same plug-ins without their binary.
    const fs::path broken = fs::path(lv2_home()) / "../broken/broken.lv2";
    fs::create_directories(broken);
    for (const char *ttl : {"manifest.ttl", "vyltest.ttl", "presets.ttl"}) {
        std::ifstream in(fs::path(bundle) / ttl);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (size_t at; (at = text.find("urn:vyl:test:")) != std::string::npos;)
            text.replace(at, 13, "urn:vyl:broken:");
        std::ofstream(broken / ttl) << text;
    }
    vyl::console::clear();
    EXPECT_EQ(make("LV2", broken.c_str(), 0, "Broken"), nullptr);
    EXPECT_TRUE(console_has("Broken (format LV2): failed to instantiate, error: ")) << console_joined();
}

TEST_F(PluginHost, ABundleHostsItsFirstPluginAndListsTheOthers)
{
    t_object *x = make("LV2", bundle.c_str());
    ASSERT_NE(x, nullptr) << console_joined();
    const char *name = nullptr;
    call<void>(x, "getpluginname", &name);
    EXPECT_STREQ(name, "Vyl Test Gain");
    t_hashtab *ids = nullptr;
    call<void>(x, "getidtab", &ids);
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(hashtab_getsize(ids), 3);
    for (const char *type : {"Vyl Test Gain", "Vyl Test Second", "Vyl Test Third"}) {
        t_atom_long id = 0;
        EXPECT_EQ(hashtab_lookuplong(ids, gensym(type), &id), KERNEL_ERR_NONE) << type;
    }
    EXPECT_STREQ(object_attr_getsym(x, gensym("title"))->s_name, bundle.c_str());
    // An identifier hosts its one plug-in, with no id table.
    t_object *y = make("LV2", k_gain);
    ASSERT_NE(y, nullptr);
    call<void>(y, "getidtab", &ids);
    EXPECT_EQ(ids, nullptr);
}

TEST_P(PluginFormats, APluginAnswersItsAttributes)
{
    t_object *x = make_gain();
    ASSERT_NE(x, nullptr) << console_joined();
    const char *name = nullptr;
    call<void>(x, "getpluginname", &name);
    EXPECT_STREQ(name, "Vyl Test Gain");
    const struct {
        const char *attribute;
        t_atom_long value;
    } cases[] = {{"acceptsmidi", 1},   {"producesmidi", 1},   {"programcount", GetParam().programs},
                 {"haseditor", 0},     {"issynth", 0},        {"numinputs", 2},
                 {"nummainoutputs", 2}, {"listwindow", 1},    {"dirty", 0},
                 {"presetcount", 0},   {"savesuserpresets", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(object_attr_getlong(x, gensym(c.attribute)), c.value) << c.attribute;
    EXPECT_STREQ(object_attr_getsym(x, gensym("title"))->s_name, GetParam().gain().c_str());
    // A plug-in of one type has no id table.
    t_hashtab *ids = nullptr;
    call<void>(x, "getidtab", &ids);
    EXPECT_EQ(ids, nullptr);
}

TEST_P(PluginFormats, TheCacheRecordsTypesAndAnswersTheNextWrapper)
{
    const auto cache_path = [] { return preferences_file(GetParam().cache); };
    const std::string gain = GetParam().gain(), second = GetParam().second();
    fs::remove(cache_path());
    ASSERT_NE(make_gain(), nullptr);
    std::string text = file_contents(cache_path());
    ASSERT_NE(text.find("<KNOWNPLUGINS>"), std::string::npos) << text;
    ASSERT_NE(text.find(gain), std::string::npos);

    // The next wrapper takes the cached type as it is recorded: a type
    // marked an instrument there makes an instrument.
    const std::string plain = "isInstrument=\"0\"";
    text.replace(text.find(plain), plain.size(), "isInstrument=\"1\"");
    std::ofstream(cache_path()) << text;
    t_object *cached = make_gain();
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(object_attr_getlong(cached, gensym("issynth")), 1);

    // A unique id finds only a type recorded with that id, though the
    // identifier is recorded with another.
    t_object *other = make_gain(0x1234);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(object_attr_getlong(other, gensym("issynth")), 0);

    // A file without the type, or unparsable, is written anew with the one
    // type added: cut short, bytes that are no UTF-8 (which the toolkit's
    // reader would step past the end of), a zero byte, or text before a
    // processing instruction (on which it would loop for ever).
    const std::string zero = "<?xml version=\"1.0\"?>\n<KNOWNPLUGINS><?xml version=\"1.0\"?>=\"V";
    const std::string unparsable[] = {"<KNOWNPLUGINS><PLUGIN",
                                      "<?xml version=\"1.0\" e" + std::string(160, '\xff') + "<0\"K",
                                      zero + std::string(1, '\0') + "te\" file=\"x\"/></KNOWNPLUGINS>",
                                      "<KNOWNPLUGINS>\n  text<?xs?>\n</KNOWNPLUGINS>"};
    for (const std::string &bad : unparsable) {
        std::ofstream(cache_path(), std::ios::binary) << bad;
        ASSERT_NE(make(GetParam().format, second.c_str()), nullptr);
        text = file_contents(cache_path());
        EXPECT_NE(text.find(second), std::string::npos) << text;
        EXPECT_EQ(text.find(gain), std::string::npos) << text;
    }
}

TEST_P(PluginFormats, BlocksRunOnlyPreparedAndScaleByTheGain)
{
    t_object *x = make_gain();
    ASSERT_NE(x, nullptr);
    Block before(256);
    perform(x, before.channels, 2, 256);
    EXPECT_EQ(before.left[0], 1.0f);
    EXPECT_EQ(before.right[255], 1.0f);

    prepare(x, 48000, 256);
    t_atom_long gain = call<t_atom_long>(x, "getparameterindex", gensym("gain"));
    ASSERT_GE(gain, 0);
    call<void>(x, "setparameter", gain, 0.5);
    double value = 0;
    call<void>(x, "getparameter", gain, &value);
    EXPECT_DOUBLE_EQ(value, 0.5);
    Block block(256);
    perform(x, block.channels, 2, 256);
    EXPECT_FLOAT_EQ(block.left[0], 0.5f);
    EXPECT_FLOAT_EQ(block.right[255], 0.5f);

    // One channel given, four blocks' frames: the instance's other channel
    // is its own, the frames go in prepared pieces.
    std::vector<float> mono(1024, 1.0f);
    float *one[1] = {mono.data()};
    perform(x, one, 1, 1024);
    for (size_t i : {size_t(0), size_t(255), size_t(256), size_t(1023)})
        EXPECT_FLOAT_EQ(mono[i], 0.5f) << i;

    // The plug-in has no double precision: asked for it, the instance
    // stays single, and 64-bit blocks are left as they are.
    call<void>(x, "prepare", t_atom_long(48000), t_atom_long(256), t_atom_long(1));
    EXPECT_EQ(call<t_atom_long>(x, "canperform64"), 0);
    EXPECT_EQ(call<t_atom_long>(x, "usingperform64"), 0);
    std::vector<double> wide(256, 1.0);
    double *wides[2] = {wide.data(), wide.data()};
    call<void>(x, "perform64", wides, t_atom_long(2), t_atom_long(256), static_cast<t_lockfreequeue *>(nullptr),
               static_cast<t_lockfreequeue *>(nullptr));
    EXPECT_EQ(wide[0], 1.0);
}

TEST_P(PluginFormats, MidiRecordsArriveByTheirLengthAndLeaveAsFourBytes)
{
    t_object *x = make_gain();
    ASSERT_NE(x, nullptr);
    prepare(x, 48000, 256);
    Queue in, out;
    in.push(176, 7, 64);    // a controller
    in.push(192, 5, 77);    // a program change with a stray third byte
    in.push(144, 60, 100);  // a note-on
    in.push(248, 9, 9);     // a clock tick is one byte
    in.push(60, 1, 2);      // a data byte is no message
    Block block(256);
    perform(x, block.channels, 2, 256, &in, &out);
    EXPECT_EQ(out.drain(), GetParam().echoed);
}

TEST_P(PluginFormats, TheOwnersTimeRecordReachesThePlugin)
{
    t_object *x = make_gain();
    ASSERT_NE(x, nullptr);
    prepare(x, 48000, 256);
    t_jpluginwrapper_timeinfo time = {};
    time.tempo = 100;
    const struct {
        t_atom_long flags;
        std::vector<std::vector<int>> heard;
    } cases[] = {
        {JPLUGINWRAPPER_TIME_TEMPO | JPLUGINWRAPPER_TIME_PLAYING, {{176, 20, 100, 0}, {176, 21, 1, 0}}},
        {0, {{176, 21, 0, 0}}}, // no tempo, stopped
    };
    owner->time = &time;
    for (const auto &c : cases) {
        time.flags = c.flags;
        Queue out;
        Block block(256);
        perform(x, block.channels, 2, 256, nullptr, &out);
        EXPECT_EQ(out.drain(), c.heard) << c.flags;
    }
}

TEST_P(PluginFormats, ChannelCountsFallToTheMostTheBusSupports)
{
    t_object *x = make_gain();
    ASSERT_NE(x, nullptr);
    LogCapture log;
    EXPECT_EQ(object_attr_setlong(x, gensym("numinputs"), 3), KERNEL_ERR_NONE);
    EXPECT_EQ(object_attr_getlong(x, gensym("numinputs")), 2);
    EXPECT_NE(object_attr_setlong(x, gensym("numinputs"), 1), KERNEL_ERR_NONE);
    EXPECT_TRUE(log.holds("could not set 1 inputs"));
    EXPECT_EQ(object_attr_getlong(x, gensym("numinputs")), 2);
    // A huge count is searched from the most a bus is asked about.
    EXPECT_EQ(object_attr_setlong(x, gensym("numoutputs"), t_atom_long(1) << 40), KERNEL_ERR_NONE);
    EXPECT_EQ(object_attr_getlong(x, gensym("numoutputs")), 2);
}

TEST_P(PluginFormats, GettersWithoutAnswersGiveTheirDefaults)
{
    t_object *x = make_gain();
    ASSERT_NE(x, nullptr);
    double rect[4] = {};
    EXPECT_EQ(object_attr_getdouble_array(x, gensym("windowrect"), 4, rect), 4);
    const double none[4] = {0, 0, 500, 200};
    double set[4] = {10, 10, 300, 300};
    EXPECT_EQ(object_attr_setdouble_array(x, gensym("windowrect"), 4, set), KERNEL_ERR_NONE);
    EXPECT_NE(object_attr_setdouble_array(x, gensym("windowrect"), 3, set), KERNEL_ERR_NONE);
    object_attr_getdouble_array(x, gensym("windowrect"), 4, rect);
    EXPECT_TRUE(std::equal(rect, rect + 4, none));

    const char *text = "unset";
    call<void>(x, "getpresetname", t_atom_long(-1), &text);
    EXPECT_EQ(text, nullptr);
    for (t_atom_long index : {t_atom_long(-1), t_atom_long(9999)}) {
        double value = 7;
        call<void>(x, "getparameter", index, &value);
        EXPECT_EQ(value, 0);
        call<void>(x, "getparametername", index, &text);
        EXPECT_STREQ(text, "");
        call<void>(x, "getprogramname", index, &text);
        EXPECT_EQ(text, nullptr);
        call<void>(x, "setparameter", index, 1.0); // nothing to set
        call<void>(x, "setprogram", index);
    }
    // A plug-in's programs have names; one without programs has none.
    call<void>(x, "getprogramname", t_atom_long(0), &text);
    EXPECT_EQ(text != nullptr, GetParam().programs > 0);
    EXPECT_EQ(call<t_atom_long>(x, "getparameterindex", gensym("nothing")), -1);
}

TEST_P(PluginFormats, PresetFilesAreWrittenAndReadWhereTheFormatHasThem)
{
    t_object *x = make_gain();
    ASSERT_NE(x, nullptr);
    const bool files = std::string(GetParam().format) == "VST3";
    t_fourcc types[2] = {};
    t_symbol *suffixes[2] = {};
    short count = 9;
    call<void>(x, "presetfiletypes", types, suffixes, &count);
    ASSERT_EQ(count, files ? 1 : 0);
    if (files) {
        EXPECT_EQ(types[0], t_fourcc('V') << 24 | t_fourcc('3') << 16 | t_fourcc('p') << 8 | t_fourcc('s'));
        EXPECT_STREQ(suffixes[0]->s_name, "vst3preset");
    }
    const t_atom_long gain = call<t_atom_long>(x, "getparameterindex", gensym("gain"));
    call<void>(x, "setparameter", gain, 0.25);
    short folder = 0;
    ASSERT_EQ(preferences_path("", 1, &folder), 0);
    call<void>(x, "savepresetfile", "saved..", t_atom_long(folder), t_atom_long(0));
    char written[2048] = "";
    path_toabsolutesystempath(folder, "", written);
    std::vector<std::string> saved;
    for (const auto &entry : fs::directory_iterator(written))
        if (entry.path().filename().string().rfind("saved", 0) == 0)
            saved.push_back(entry.path().filename().string());
    // Without preset files, saving one writes nothing.
    if (!files) {
        EXPECT_TRUE(saved.empty());
        return;
    }
    ASSERT_EQ(saved, std::vector<std::string>{"saved.vst3preset"});

    // A fresh instance reads the file; a file that is no state changes nothing.
    t_object *fresh = make_gain();
    ASSERT_NE(fresh, nullptr);
    std::ofstream(fs::path(written) / "junk.vst3preset", std::ios::binary) << std::string("VST3\0\xff\x01junk", 11);
    double value = 0;
    for (const char *name : {"junk.vst3preset", "missing.vst3preset"}) {
        call<void>(fresh, "loadpresetfile", name, t_atom_long(folder), t_atom_long(0));
        call<void>(fresh, "getparameter", gain, &value);
        EXPECT_DOUBLE_EQ(value, 1.0) << name;
    }
    call<void>(fresh, "loadpresetfile", "saved.vst3preset", t_atom_long(folder), t_atom_long(0));
    call<void>(fresh, "getparameter", gain, &value);
    EXPECT_DOUBLE_EQ(value, 0.25);
}

TEST_P(PluginFormats, StateBlobsRestoreAFreshInstanceAndBadTextChangesNothing)
{
    t_object *x = make_gain();
    ASSERT_NE(x, nullptr);
    const t_atom_long gain = call<t_atom_long>(x, "getparameterindex", gensym("gain"));
    // The plug-in takes the change at its next block.
    prepare(x, 48000, 256);
    call<void>(x, "setparameter", gain, 0.5);
    Block block(256);
    perform(x, block.channels, 2, 256);
    uint64_t size = 0;
    char *blob = nullptr;
    call<void>(x, "getpresetblobbase64", t_atom_long(0), &size, &blob);
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(size, strlen(blob) + 1);
    const std::string text = blob;
    sysmem_freeptr(blob);
    const size_t dot = text.find('.');
    ASSERT_NE(dot, std::string::npos);
    EXPECT_EQ(text.find_first_not_of("0123456789"), dot) << text;

    t_object *fresh = make_gain();
    ASSERT_NE(fresh, nullptr);
    double value = 0;
    // Texts that are not the toolkit's form of some bytes, and two that are,
    // of bytes that are no LV2 state (which the plug-in's library would
    // crash on).
    const char *not_turtle =
        "141.7Tmbtoic4wlNzU1bzoyYgklauLWX1UFYSQWXzUlOJjPXf.2bkQmNPWyYUIFklauLWX1UFYSQWXzUlOJjPXf.2bkQmNPIWYyU"
        "FcfriBIvlcxnSXvAGaoU1bT8FH7Tmbtoic4wlNzU1bzoyYgarAhHmEVZtIBH6nPBI.2bkQmN1EFa0UFHv3RMJjPWf3hB";
    // Turtle, but no preset in it ("a pset:PreYet").
    const char *no_preset =
        "141.7Tmbtoic4wlNzU1bzoyYgklauLWX1UFYSQWXzUlOJjPXf.2bkQmNPIWYYUFcfriBIvlcxnSXvAGaoU1bT8FH7Tmbtoic4wlN"
        "zU1bzoyYgkla9.xNJj.a1IiNv8lbzAxVJjPBrYmL5LWdsI1arAhHmEVZtIBH6nPBI.2bkQmN1EFa0UFHv3RMJjPWf3hB";
    std::vector<std::string> bad = {"", "12", "-1.AAAA", "999999999999.AB", "3.A!B", ".", "4000000000.x",
                                    not_turtle, no_preset};
    // And the toolkit's binary form of XML, as a VST3 state is kept, whose
    // toolkit readers would allocate without end, step past the text's end
    // or loop for ever; its length past the end; and a state the plug-in
    // itself refuses (too short).
    const auto binary_xml = [](const std::string &xml, uint32_t length) {
        juce::MemoryOutputStream out;
        out.writeInt(0x21324356);
        out.writeInt(int(length));
        out.write(xml.data(), xml.size());
        return out.getMemoryBlock().toBase64Encoding().toStdString();
    };
    const std::string vst3[] = {"<VST3PluginState><IComponent>999999999999.AB</IComponent></VST3PluginState>",
                                "<VST3PluginState a=\"" + std::string(160, '\xff') + "\"/>",
                                "<VST3PluginState>\n  text<?xs?>\n</VST3PluginState>",
                                "<VST3PluginState><IComponent>2.AAA</IComponent></VST3PluginState>"};
    for (const std::string &xml : vst3)
        bad.push_back(binary_xml(xml, uint32_t(xml.size())));
    bad.push_back(binary_xml(vst3[3], 4096));
    for (const std::string &b : bad) {
        call<void>(fresh, "setpresetblobbase64", t_atom_long(0), b.c_str());
        call<void>(fresh, "getparameter", gain, &value);
        EXPECT_DOUBLE_EQ(value, 1.0) << b;
    }
    call<void>(fresh, "setpresetblobbase64", t_atom_long(0), text.c_str());
    call<void>(fresh, "getparameter", gain, &value);
    EXPECT_DOUBLE_EQ(value, 0.5);
}

} // namespace
