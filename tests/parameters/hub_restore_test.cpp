// A hub's values saved and given back as a whole: the restore between
// "beginrestore" and "endrestore", the value dictionary and its JSON, and
// the blob of what is stored rather than automated.
#include <string>
#include <vector>

#include "console_rows.h"
#include "log_capture.h"
#include "param_hub_internal.h"
#include "parameter_fixtures.h"
#include "vyl/internal/dictionary.h"

namespace paramtest {
namespace {

class HubRestore : public ParameterTest {
protected:
    t_object *hub() { return parameter_get_hub_for_patcher(patcher, 1); }
    // The wide range keeps 16777217 from being clipped, and VIS_STORED_ONLY sends the value into
    // the blob instead of giving it to the host as an automatable one.
    t_param_object *stored_int(const char *longname)
    {
        t_param_object *r = loaded(owner(), longname);
        set(r, "parameter_type", "1");
        set(r, "parameter_mmin", "-100000000.");
        set(r, "parameter_mmax", "100000000.");
        r->parameter_invisible = VIS_STORED_ONLY;
        return r;
    }
    // The bytes go with an explicit length, so the hub need not rely on a terminating zero. The
    // result code comes back in a pointer and is cast to a number.
    long setblob(const std::string &bytes)
    {
        return long(reinterpret_cast<t_atom_long>(
            object_method(hub(), gensym("setblob"), bytes.data(), t_ptr_size(bytes.size()))));
    }
};

TEST_F(HubRestore, AnEmptyRestoreTouchesNothingAndAPlainOneSetsTheInitialValues)
{
    loaded(owner(), "plain");
    t_param_object *initial = loaded(owner(), "initial");
    set(initial, "parameter_initial_enable", "1");
    set(initial, "parameter_initial", "7.");
    object_method(hub(), gensym("gather"), 0);
    object_method(hub(), gensym("swap"));
    // Loading and gathering may already have set values; clearing here leaves just those that the
    // restore sets.
    sets().clear();
    object_method(hub(), gensym("beginrestore"));
    object_method(hub(), gensym("endrestore"));
    EXPECT_EQ(owner_sets(), std::vector<double>{7.0}) << "exactly the record with an enabled initial value";

    set(initial, "parameter_initial_enable", "0");
    // With the initial value switched off, neither record has anything to apply, so the same pair
    // of calls must set nothing.
    object_method(hub(), gensym("beginrestore"));
    object_method(hub(), gensym("endrestore"));
    EXPECT_EQ(owner_sets(), std::vector<double>{}) << "an empty table touches no record";
    EXPECT_EQ(initial->restore_idle, 1) << "and leaves none restoring";
}

// A host device's preset: the values it applies come inside its own
// context, which a plain end of a restore and a dropped preset do not give.
TEST_F(HubRestore, APresetEndAppliesTheRestoreAsTheDevicesOwnAndAnInvalidOneAppliesNothing)
{
    // The static keeps the class registered once, even if the test body runs again in the same
    // process.
    static t_class *kind = [] {
        t_class *c = class_new("ptest_host_device", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    auto *device = static_cast<t_object *>(object_alloc(kind));
    // The device is known in two places, the patcher's entry and the hub's own field. Both are
    // references, so the test frees the device itself.
    object_obex_storeflags(patcher, gensym("##plugdevice##"), device, OBJ_FLAG_REF);
    as_hub(hub())->plug_device = device;
    t_param_object *initial = loaded(owner(), "initial");
    set(initial, "parameter_initial_enable", "1");
    set(initial, "parameter_initial", "7.");
    object_method(hub(), gensym("gather"), 0);
    object_method(hub(), gensym("swap"));

    // Each row names the message that ends the restore, the values it should set, and whether the
    // owner sees the preset context while it is being set. A dropped preset sets nothing, so its
    // last column is never compared.
    const struct {
        const char *end;
        std::vector<double> values;
        long preset_end;
    } cases[] = {{"endrestorepreset", {7.0}, 1}, {"endrestore", {7.0}, 0}, {"endrestorepreset_invalid", {}, 0}};
    // The rows share one hub, so each also shows that the previous ending left it ready for a new
    // restore.
    for (const auto &c : cases) {
        sets().clear();
        object_method(hub(), gensym("beginrestore"));
        object_method(hub(), gensym(c.end));
        std::vector<double> values;
        for (const Set &one : sets()) {
            values.push_back(one.value);
            EXPECT_EQ(one.preset_end, c.preset_end) << c.end;
        }
        EXPECT_EQ(values, c.values) << c.end;
        EXPECT_EQ(object_parameter_is_in_endrestorepreset(device), 0) << "the context ends with it: " << c.end;
    }
    // Both references are cleared before the device is freed, so neither the hub nor the patcher
    // is left with a dangling pointer during teardown.
    as_hub(hub())->plug_device = nullptr;
    object_obex_storeflags(patcher, gensym("##plugdevice##"), nullptr, OBJ_FLAG_REF);
    object_free(device);
}

// Restores do not nest. The second begin is logged, the first end closes the one open restore, and
// the second end then finds none open, which gives the other message.
TEST_F(HubRestore, ARecursiveRestoreIsLoggedOnlyAndEndWithoutBeginChangesNothing)
{
    // The row count is taken first because earlier tests may have left rows in the console.
    const size_t rows = console_texts().size();
    LogCapture log;
    object_method(hub(), gensym("beginrestore"));
    object_method(hub(), gensym("beginrestore"));
    object_method(hub(), gensym("endrestore"));
    object_method(hub(), gensym("endrestore"));
    EXPECT_TRUE(log.holds("param hub restore -- recursive restore: THIS IS BAD\n"));
    EXPECT_TRUE(log.holds("param hub restore -- end restore called without begin: THIS IS BAD\n"));
    EXPECT_EQ(console_texts().size(), rows) << "nothing reaches the console";
}

TEST_F(HubRestore, BlobNumbersOfWholeParametersRoundInDoubleHalvesAwayFromZero)
{
    // 2.5 goes to 3 and -2.5 to -3, where rounding halves to even would give 2 and -2. 16777217 is
    // 2 to the 24th plus 1, the first whole number a 32-bit float cannot hold, so a step through
    // float would give 16777216.
    struct Case {
        const char *saved;
        double back;
    } cases[] = {{"2.5", 3}, {"-2.5", -3}, {"16777217.", 16777217}, {"2.4", 2}};
    t_param_object *n = stored_int("n");
    object_method(hub(), gensym("gather"), 0);
    object_method(hub(), gensym("swap"));
    for (const Case &c : cases) {
        sets().clear();
        EXPECT_EQ(setblob(std::string(R"({"n":[)") + c.saved + "]}"), 0);
        EXPECT_EQ(owner_sets(), std::vector<double>{c.back}) << c.saved;
    }
    (void)n;
}

TEST_F(HubRestore, ABlobGivenInARestoreIsHandedBackByteForByteAndBadBytesChangeNothing)
{
    stored_int("n");
    object_method(hub(), gensym("gather"), 0);
    object_method(hub(), gensym("swap"));
    // The odd spaces matter: JSON that was parsed and written out again would lose them, so an
    // equal string shows the hub kept the bytes themselves.
    const std::string bytes = R"({ "n" : [ 4 ] })";
    object_method(hub(), gensym("beginrestore"));
    setblob(bytes);
    char *block = nullptr;
    t_ptr_size size = 0;
    ASSERT_EQ(reinterpret_cast<t_atom_long>(object_method(hub(), gensym("getblob"), &block, &size)), 0);
    // The string is built from the returned size, so a length that is off by one fails here.
    EXPECT_EQ(std::string(block, size), bytes);
    object_method(hub(), gensym("endrestore"));
    EXPECT_EQ(owner_sets(), std::vector<double>{4.0});

    // The third string takes just the first 4 bytes of its literal, so the hub is given {"n" and
    // must not read past that length. The other two are an array cut short and plain text.
    for (const std::string &bad : {std::string("{\"n\":[5"), std::string("not json"), std::string("{\"n\":[6]}x", 4)}) {
        setblob(bad);
        EXPECT_EQ(owner_sets(), std::vector<double>{}) << bad;
    }
    // The first text is valid JSON but an array, the second is an object cut short; both are
    // refused with -1.
    EXPECT_EQ(reinterpret_cast<t_atom_long>(object_method(hub(), gensym("restoreparamsfromjson"), "[1, 2]")), -1);
    EXPECT_EQ(reinterpret_cast<t_atom_long>(object_method(hub(), gensym("restoreparamsfromjson"), "{")), -1);
}

TEST_F(HubRestore, SavedValuesComeBackThroughJsonAndTheSnapshotDictionary)
{
    t_param_object *gain = loaded(owner(), "gain");
    set(gain, "parameter_mmax", "10.");
    stored_int("n");
    object_method(hub(), gensym("gather"), 0);
    object_method(hub(), gensym("swap"));
    param_object_set_automation_value(gain, 0.4); // as the host automates it
    // The stored record is looked up by name through the other record's owner, and its value is
    // set on its own box as a user would, not through automation.
    object_attr_setfloat(as_record(object_parameter_get_param_object(gain->owner, gensym("n")))->owner,
                         gensym("valueof"), 9.0);
    char *text = nullptr;
    ASSERT_EQ(reinterpret_cast<t_atom_long>(object_method(hub(), gensym("saveparamstojson"), &text)), 0);
    ASSERT_NE(text, nullptr);
    std::string json = text;
    sysmem_freeptr(text);
    // The stored-only value travels under its own "blob" key, apart from the automatable values.
    EXPECT_NE(json.find("\"blob\""), std::string::npos) << json;

    // The value moves away to 0.1 first, so a 0.4 afterwards can only have come from the JSON.
    param_object_set_automation_value(gain, 0.1);
    sets().clear();
    ASSERT_EQ(reinterpret_cast<t_atom_long>(object_method(hub(), gensym("restoreparamsfromjson"), json.c_str())), 0);
    EXPECT_DOUBLE_EQ(gain->parameter_sornval, 0.4) << json;

    // The snapshot is taken once the JSON has put 0.4 back. The value then moves to 0.2 before the
    // dictionary is applied, so this path is shown on its own. The test owns the dictionary and
    // frees it.
    t_dictionary *snapshot = dictionary_new();
    ASSERT_EQ(reinterpret_cast<t_atom_long>(object_method(hub(), gensym("getvaluedictionary"), snapshot)), 0);
    param_object_set_automation_value(gain, 0.2);
    ASSERT_EQ(reinterpret_cast<t_atom_long>(object_method(hub(), gensym("setvaluedictionary"), snapshot)), 0);
    EXPECT_DOUBLE_EQ(gain->parameter_sornval, 0.4);
    object_free(snapshot);
}

} // namespace
} // namespace paramtest
