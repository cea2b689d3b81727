// The parameter banks of a host device: made from mapping indexes or read
// from the saved form, grown, edited and shrunk by index, their slots
// checked against the hub's parameters, saved back, and announced to the
// device once per pass of the main queue.
#include <memory>
#include <string>
#include <vector>

#include "console_rows.h"
#include "host_stand_ins.h"
#include "parameter_fixtures.h"
#include "vyl/internal/console.h"
#include "vyl/scheduler.h"

namespace paramtest {
namespace {

// Drives the banks of one hub through the param_banks calls and compares them as short texts, one
// per bank, with the slots in order. The fixture builds a host on the patcher and gets the hub; a
// test then loads its parameters, attaches the host to the hub and either keeps the banks made
// from the mapping indexes or replaces them with a saved state. Edits show in the banks at once,
// while the notice to the device waits for the main queue, which the tests run by hand. Refusals
// are checked by return value and by console text.
class Banks : public ParameterTest {
protected:
    void SetUp() override
    {
        // The base comes first because the host and the hub need its patcher. The console is
        // cleared last, so a test sees only what is posted after the setup.
        ParameterTest::SetUp();
        host = std::make_unique<hoststandin::Host>(patcher, true);
        hub = parameter_get_hub_for_patcher(patcher, 1);
        owner_box = owner();
        vyl::console::clear();
    }
    // A loaded record of the name, type and mapping index.
    t_param_object *param(const char *longname, const char *type = "0", const char *mapping = "0")
    {
        t_param_object *r = loaded(owner(), longname);
        set(r, "parameter_type", type);
        set(r, "parameter_mapping_index", mapping);
        return r;
    }
    // Each bank as "name: slot slot ...", a placeholder marked "~".
    std::vector<std::string> banks() const
    {
        const t_param_bank *list = nullptr;
        // A hub without banks answers -1 and the loop does not run, so "no banks at all" and "zero
        // banks" both come out as an empty vector.
        const long count = param_banks_getbanks(hub, &list);
        std::vector<std::string> out;
        for (long k = 0; k < count; ++k) {
            // This check sits in the helper, so each comparison of banks also proves that a bank's
            // index equals its place in the array.
            EXPECT_EQ(list[k].index, k) << "dense by index";
            std::string text = std::string(list[k].placeholder ? "~" : "") + list[k].name->s_name + ":";
            for (t_symbol *slot : list[k].parameters)
                text += std::string(" ") + slot->s_name;
            out.push_back(text);
        }
        return out;
    }
    // A direct new bank of the name and slot names.
    t_atom_long add(long index, const char *name, std::vector<const char *> slots = {})
    {
        std::vector<t_atom> atoms(slots.size());
        for (size_t k = 0; k < slots.size(); ++k)
            atom_setsym(&atoms[k], gensym(slots[k]));
        return param_banks_newbank(hub, owner_box, index, gensym(name), long(atoms.size()), atoms.data());
    }
    void set_state(const char *json)
    {
        // The state is only read from the dictionary, which stays with the caller and is freed
        // below. A failing ASSERT leaves this helper but not the test that called it.
        t_dictionary *d = dictionary_fromjson(json);
        ASSERT_NE(d, nullptr) << json;
        t_atom a;
        atom_setobj(&a, d);
        ASSERT_EQ(param_banks_state_set(hub, nullptr, 1, &a), KERNEL_ERR_NONE);
        object_free(d);
    }
    long notices() const
    {
        long n = 0;
        for (const std::string &told : *host->device->told)
            n += told == "bankschanged";
        return n;
    }
    static void drain()
    {
        // Several passes let work that queues further work finish too.
        for (int pass = 0; pass < 5; ++pass)
            sched_dequeue();
    }

    std::unique_ptr<hoststandin::Host> host;
    t_object *hub = nullptr;
    t_object *owner_box = nullptr;
};

// It starts with a space, so it can follow the colon after a bank's name directly.
const char *const empty8 = " - - - - - - - -";

TEST_F(Banks, MappingIndexesMakeBanksOfEightAndAPlainPatcherHasNone)
{
    // Mapping indexes count from 1 and eight fill a bank: 10 is (10 - 1) / 8 = bank 1 and (10 - 1)
    // % 8 = slot 1, the second slot of the second bank. Index 0 means unmapped.
    param("a", "0", "1");
    param("b", "1", "2");
    param("c", "2", "10");
    param("unmapped");
    param("far", "0", "1000000000"); // beyond every bank: in none
    host->attach(hub);
    EXPECT_EQ(banks(), (std::vector<std::string>{":" + std::string(" a b - - - - - -"), ": - c - - - - - -"}));
    // The host knows the parameters by index once it has had them gathered.
    object_method(hub, gensym("gather"), 0);
    object_method(hub, gensym("swap"));
    int32_t indexes[10];
    // Ten entries are asked for from a bank of eight. The two past its end are filled with -1 just
    // like the empty slots, so the caller's whole array is written.
    param_banks_getbankparameters(hub, 0, 10, indexes);
    EXPECT_EQ(indexes[0], param_hub_get_param_index(hub, gensym("a")));
    EXPECT_GE(indexes[0], 0);
    EXPECT_EQ(indexes[1], param_hub_get_param_index(hub, gensym("b")));
    for (int k = 2; k < 10; ++k)
        EXPECT_EQ(indexes[k], -1) << k;

    t_object *plain_patcher = new_patcher();
    t_object *plain = parameter_get_hub_for_patcher(plain_patcher, 1);
    EXPECT_EQ(param_banks_getbankcount(plain), 0);
    EXPECT_STREQ(param_banks_getbankname(plain, 0)->s_name, "");
    // Queries on a hub without banks still fill the caller's arrays, with "-" as name and -1 as
    // index, while calls that need a bank list answer -1.
    t_atom names[3];
    param_banks_getbankparamnames(plain, 0, 3, names);
    param_banks_getbankparameters(plain, 0, 3, indexes);
    for (int k = 0; k < 3; ++k) {
        EXPECT_STREQ(atom_getsym(names + k)->s_name, "-");
        EXPECT_EQ(indexes[k], -1);
    }
    EXPECT_EQ(param_banks_newbank(plain, nullptr, 0, gensym("x"), 0, nullptr), -1) << "no banks to add to";
    EXPECT_EQ(param_banks_getbanks(plain, nullptr), -1);
    object_free(plain_patcher);
}

TEST_F(Banks, NewBanksFillGapsReplacePlaceholdersAndMoveRealBanksUp)
{
    host->attach(hub);
    // Replaces the banks made from the mapping indexes, so that the steps below start from none.
    set_state("{}");
    ASSERT_EQ(banks().size(), 0u);
    // Index -1 appends. Index 3 with two banks present first puts a placeholder at 2, which the
    // next step overwrites in place. Index 1 is held by a real bank, so b1, b2 and b3 each move up
    // by one.
    const struct {
        long index;
        const char *name;
        std::vector<std::string> after;
    } steps[] = {
        {0, "b0", {"b0:" + std::string(empty8)}},
        {-1, "b1", {"b0:" + std::string(empty8), "b1:" + std::string(empty8)}},
        {3, "b3", {"b0:" + std::string(empty8), "b1:" + std::string(empty8), "~:" + std::string(empty8),
                   "b3:" + std::string(empty8)}},
        {2, "b2", {"b0:" + std::string(empty8), "b1:" + std::string(empty8), "b2:" + std::string(empty8),
                   "b3:" + std::string(empty8)}},
        {1, "new", {"b0:" + std::string(empty8), "new:" + std::string(empty8), "b1:" + std::string(empty8),
                    "b2:" + std::string(empty8), "b3:" + std::string(empty8)}},
    };
    for (const auto &step : steps) {
        EXPECT_EQ(add(step.index, step.name), 0) << step.name;
        EXPECT_EQ(banks(), step.after) << step.name;
    }
    EXPECT_EQ(param_banks_deletebank(hub, owner_box, 1), 0);
    EXPECT_EQ(banks(), steps[3].after) << "the banks after it move back down";

    // An index that would fill thousands of placeholders is refused.
    for (long bad : {long(PARAM_BANKS_MAX), 1000000000000L}) {
        // PARAM_BANKS_MAX itself is refused, so valid indexes end one below it. The second value
        // does not fit in 32 bits and must be refused before it is narrowed.
        vyl::console::clear();
        EXPECT_EQ(add(bad, "huge"), -1) << bad;
        EXPECT_TRUE(console_has("bad index for parameter bank")) << console_joined();
        EXPECT_EQ(banks(), steps[3].after);
    }
    EXPECT_EQ(param_banks_newbank(hub, nullptr, 0, nullptr, 0, nullptr), -1) << "no name";
}

TEST_F(Banks, SlotsNameOnlyTheHubsNumberParameters)
{
    param("volume");
    param("steps", "1");
    param("wave", "2");
    param("data", "3");
    param("path", "4");
    host->attach(hub);
    set_state("{}");
    // A refused or unknown name leaves "-" in its own slot and the later names keep their
    // positions: steps is the fifth argument and lands in slot 4, although three of the four
    // before it fail.
    EXPECT_EQ(add(0, "mix", {"volume", "data", "nope", "", "steps", "wave", "path", "-", "ninth"}), 0);
    EXPECT_EQ(banks(), std::vector<std::string>{"mix: volume - - - steps wave - -"});
    EXPECT_TRUE(console_has("parameter 'data' cannot be automated (nor in a bank)")) << console_joined();
    EXPECT_TRUE(console_has("parameter 'path' cannot be automated (nor in a bank)"));
    EXPECT_TRUE(console_has("parameter 'nope' not found"));
    EXPECT_FALSE(console_has("ninth")) << "arguments past eight are ignored";

    vyl::console::clear();
    t_atom numbers[2];
    atom_setlong(numbers, 12);
    atom_setfloat(numbers + 1, 0.5);
    EXPECT_EQ(param_banks_newbank(hub, nullptr, -1, gensym(""), 2, numbers), 0);
    EXPECT_EQ(banks().back(), ":" + std::string(empty8)) << "numbers are names of no parameter";
    EXPECT_EQ(console_texts().size(), 0u) << "without a box nothing is posted";
}

TEST_F(Banks, EditsKeepOrReplaceTheNameAndApplySlotsUpToTheFirstBadPair)
{
    for (const char *name : {"volume", "cutoff", "pan"})
        param(name);
    host->attach(hub);
    // Pairs are applied one by one until a bad one: "0 volume 9 cutoff" keeps volume and stops at
    // 9. An odd count is refused as a whole, so "2 pan 3" sets nothing. Arguments that start with
    // a name fill the slots from 0 on. The name "-" keeps the bank's own, and a null posted text
    // leaves the console unchecked.
    const struct {
        const char *name;
        const char *args; // parsed
        const char *after;
        const char *posted;
    } cases[] = {
        {"-", "0 volume 9 cutoff", "b: volume - - - - - - -", "edit bank: bad argument, index must be between 0 and 7"},
        {"renamed", "volume pan", "renamed: volume pan - - - - - -", nullptr},
        {"-", "2 pan 3", "b: - - - - - - - -",
         "edit bank: incorrect number of arguments, expected a multiple of 2 (index/name pairs)"},
        {"-", "1 pan 1.5 cutoff", "b: - pan - - - - - -", "edit bank: bad argument, expected int, got float"},
        {"-", "1 pan 2 7", "b: - pan - - - - - -", "edit bank: bad argument, expected symbol, got int"},
        {"-", "3 cutoff 0 nope", "b: - - - cutoff - - - -", nullptr},
    };
    for (const auto &c : cases) {
        // Each case starts from the same empty bank b, so slots or names set by one do not leak
        // into the next.
        set_state(R"({"0":{"index":0,"name":"b","parameters":["-","-","-","-","-","-","-","-"]}})");
        vyl::console::clear();
        long count = 0;
        t_atom *atoms = nullptr;
        atom_setparse(&count, &atoms, c.args);
        // The call answers 0 even when it stops at a bad argument; only the console tells that
        // part of the edit was dropped.
        EXPECT_EQ(param_banks_editbank(hub, owner_box, 0, gensym(c.name), count, atoms), 0) << c.args;
        sysmem_freeptr(atoms);
        EXPECT_EQ(banks(), std::vector<std::string>{c.after}) << c.args;
        if (c.posted) {
            EXPECT_TRUE(console_has(c.posted)) << c.args << "\n" << console_joined();
        }
    }
    t_object *box = owner();
    // Editing a missing bank fails with -1, whereas deleting one is posted but answers 0.
    EXPECT_EQ(param_banks_editbank(hub, box, 5, gensym("x"), 0, nullptr), -1);
    EXPECT_TRUE(console_has("cannot edit missing bank 5")) << console_joined();
}

TEST_F(Banks, DeletingAMissingBankIsPostedAndAnsweredAsDone)
{
    host->attach(hub);
    set_state(R"({"0":{"index":0,"name":"a","parameters":[]},"1":{"index":1,"name":"b","parameters":[]}})");
    t_object *box = owner();
    EXPECT_EQ(param_banks_deletebank(hub, box, 3), 0);
    EXPECT_TRUE(console_has("cannot delete missing bank 3")) << console_joined();
    EXPECT_EQ(param_banks_deletebank(hub, box, -1), -1);
    EXPECT_EQ(param_banks_deletebank(hub, box, 0), 0);
    // Deleting index 0 moves b down to 0, so this second call removes b. The third finds no bank
    // left, posts its message and still answers 0.
    EXPECT_EQ(param_banks_deletebank(hub, box, 0), 0);
    EXPECT_EQ(param_banks_deletebank(hub, box, 0), 0);
    EXPECT_TRUE(console_has("cannot delete Best of Bank")) << console_joined();
    EXPECT_EQ(banks().size(), 0u);
}

TEST_F(Banks, TheSavedFormReadsInAnyOrderSkipsBadEntriesAndReloadsEqual)
{
    param("volume");
    param("pan");
    host->attach(hub);
    set_state(R"({"2":{"index":2,"name":"late","parameters":["pan"]},)"
              R"("0":{"index":0,"name":"first","parameters":["volume",7,"pan"]},)"
              R"("x":{"index":1,"parameters":["volume"]},)"
              R"("big":{"index":1000000000000,"name":"huge","parameters":[]},)"
              R"("neg":{"index":-2,"name":"neg","parameters":[]},)"
              R"("3":"not a dictionary"})");
    // The 7 is no name and leaves "-" in slot 1, so pan stays in slot 2. The entry "x" has no name
    // and is skipped, as are the huge index, the negative one and the string. That leaves nothing
    // for index 1, and a placeholder fills the gap before "late".
    const std::vector<std::string> read = {"first: volume - pan - - - - -", "~:" + std::string(empty8),
                                           "late: pan - - - - - - -"};
    EXPECT_EQ(banks(), read);

    long count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(object_attr_getvalueof(hub, gensym("parameterbanks_state"), &count, &atoms), KERNEL_ERR_NONE);
    ASSERT_EQ(count, 1);
    // The atom array and the dictionary it points to are released separately: the array goes at
    // once, the dictionary stays in use until it has been read back below.
    auto *saved = static_cast<t_dictionary *>(atom_getobj(atoms));
    sysmem_freeptr(atoms);
    const std::string json = json_text(saved);
    // The saved form has no mark for a placeholder: bank 1 is written as a bank with an empty name
    // and eight "-" slots. Short slot lists are written out to eight as well.
    EXPECT_EQ(json, R"({"0":{"index":0,"name":"first","parameters":["volume","-","pan","-","-","-","-","-"]},)"
                    R"("1":{"index":1,"name":"","parameters":["-","-","-","-","-","-","-","-"]},)"
                    R"("2":{"index":2,"name":"late","parameters":["pan","-","-","-","-","-","-","-"]}})");
    // Emptying the banks first proves that the state compared below comes from the dictionary and
    // is not left over.
    set_state("{}");
    t_atom a;
    atom_setobj(&a, saved);
    EXPECT_EQ(object_attr_setvalueof(hub, gensym("parameterbanks_state"), 1, &a), KERNEL_ERR_NONE);
    object_free(saved);
    t_dictionary *again = param_banks_todictionary(hub);
    EXPECT_EQ(json_text(again), json) << "saved and read back";
    object_free(again);

    t_atom number;
    atom_setlong(&number, 3);
    EXPECT_NE(param_banks_state_set(hub, nullptr, 1, &number), KERNEL_ERR_NONE) << "no dictionary";
    // A refused value leaves the present banks as they were.
    EXPECT_EQ(banks().size(), 3u);
}

TEST_F(Banks, ADeviceSavesItsBanksWithItsParametersAndReadsThemOnTheFirstQuery)
{
    param("volume");
    t_dictionary *read = dictionary_fromjson(R"({"parameterbanks":{"0":{"index":0,"name":"kept","parameters":["volume"]}}})");
    object_method(hub, gensym("restorefromdictionary"), read);
    // The dictionary is gone before the host is attached and the banks are first asked for, so the
    // hub has to hold on to the saved banks by itself until then.
    object_free(read);
    host->attach(hub);
    EXPECT_EQ(banks(), std::vector<std::string>{"kept: volume - - - - - - -"});
    add(-1, "more", {"volume"});
    t_dictionary *d = dictionary_new();
    object_method(hub, gensym("appendtodictionary"), d);
    const std::string json = json_text(d);
    // The search text ends after the name of the second bank, so that bank's slots are not checked
    // here.
    EXPECT_NE(json.find(R"("parameterbanks":{"0":{"index":0,"name":"kept","parameters":["volume","-","-","-","-","-","-","-"]},"1":{"index":1,"name":"more")"), std::string::npos) << json;
    object_free(d);
}

TEST_F(Banks, ChangesInOnePassOfTheQueueTellTheDeviceOnce)
{
    param("volume");
    host->attach(hub);
    // The only parameter has mapping index 0, and still one bank is made. Making it counts as a
    // change, which is why the first drain brings one notice.
    EXPECT_EQ(banks().size(), 1u) << "made from the mapping indexes";
    drain();
    const long first = notices();
    EXPECT_EQ(first, 1);
    add(-1, "a");
    add(-1, "b");
    // Two additions, an edit and a deletion make four changes before the queue runs, and they end
    // in a single notice. The last drain shows that nothing stays pending after it.
    param_banks_editbank(hub, nullptr, 0, gensym("renamed"), 0, nullptr);
    param_banks_deletebank(hub, nullptr, 1);
    EXPECT_EQ(notices(), first) << "not before the queue runs";
    drain();
    EXPECT_EQ(notices(), first + 1);
    drain();
    EXPECT_EQ(notices(), first + 1);
}

} // namespace
} // namespace paramtest
