// A top-level patcher as the snapshot layer's client: its snapshot list,
// whether it can be snapshotted, the payload it gives and the application
// of a stored one (values to the hub, child snapshots to the boxes their
// paths name, the after-restore calls, "snapshotvalid" on a later pass).
#include "patcher_fixtures.h"
#include "recording_hub.h"
#include "recording_objects.h"

#include <string>
#include <vector>

#include "vyl/internal/jbox.h"
#include "vyl/internal/parameter.h"

namespace {

using namespace patchertest;

// The snapshot methods are reached by message name, as a client with no header for them would.
// Each test starts with the patcher named "song", the name that the search data, "snapshotname"
// and the payload are expected to report.
class Snapshots : public PatcherTest {
protected:
    static void SetUpTestSuite()
    {
        PatcherTest::SetUpTestSuite();
        parameter_init(); // the snapshot list comes with the parameter library
        editorsupport::recording_objects_init();
    }
    void SetUp() override
    {
        PatcherTest::SetUp();
        editorsupport::heard_messages().clear();
        t_atom name;
        atom_setsym(&name, gensym("song"));
        object_method_typed(patcher, gensym("patcher"), 1, &name, nullptr);
    }

    static t_atom_long cansnapshot(t_object *p)
    {
        return reinterpret_cast<t_atom_long>(object_method(p, gensym("cansnapshot")));
    }
    // The fields start null and the method fills them through their addresses, so a patcher with
    // nothing to give leaves the payload null. A payload that was made belongs to the caller,
    // which frees it; the three symbols are not freed.
    struct Payload {
        t_symbol *type = nullptr, *subtype = nullptr, *name = nullptr;
        t_dictionary *payload = nullptr;
    };
    static Payload create(t_object *p)
    {
        Payload made;
        object_method(p, gensym("createsnapshotpayload"), &made.type, &made.subtype, &made.name, &made.payload);
        return made;
    }
    // Applying does not take the payload over: the caller still frees it afterwards. Null is
    // accepted too, and stands for a restore that has no values.
    static void apply(t_object *p, t_dictionary *payload)
    {
        object_method(p, gensym("applysnapshotpayload"), payload);
    }
};

TEST_F(Snapshots, ATopLevelPatcherHasAListAndWithoutParametersNoPayload)
{
    EXPECT_NE(jpatcher_get_snapshotlist(patcher), nullptr);
    EXPECT_EQ(reinterpret_cast<t_object *>(object_method(patcher, gensym("getsnapshotlist"))),
              jpatcher_get_snapshotlist(patcher));
    t_object *sub = make_subpatcher(patcher, "S");
    EXPECT_EQ(jpatcher_get_snapshotlist(sub), nullptr) << "a subpatcher owns no load";
    // zgetfn looks a method up without sending it. A subpatcher has no such method, which differs
    // from the top-level patcher below that has one and answers 0.
    EXPECT_FALSE(zgetfn(sub, gensym("cansnapshot")));

    EXPECT_EQ(cansnapshot(patcher), 0);
    EXPECT_EQ(create(patcher).payload, nullptr);
    EXPECT_EQ(reinterpret_cast<t_symbol *>(object_method(patcher, gensym("snapshotname"))), gensym("song"));
    t_symbol *name = nullptr, *kind = nullptr;
    // The first out argument is null because its value is not wanted here; the name and the kind
    // are still written.
    object_method(patcher, gensym("getsearchdata"), nullptr, &name, &kind);
    EXPECT_EQ(name, gensym("song"));
    EXPECT_EQ(kind, gensym("patcher"));
}

TEST_F(Snapshots, WithTheHubsParametersThePayloadHoldsItsValueDictionary)
{
    editorsupport::install_recording_hub(patcher, true);
    EXPECT_EQ(cansnapshot(patcher), 1);
    Payload made = create(patcher);
    ASSERT_NE(made.payload, nullptr);
    EXPECT_EQ(made.type, gensym("patcher"));
    EXPECT_EQ(made.subtype, gensym("Undefined"));
    EXPECT_EQ(made.name, gensym("song"));
    // The hub's values are nested under "valuedictionary". The comparison covers the whole text,
    // so it also shows that a patcher without boxes adds no "childsnapshots" key.
    EXPECT_EQ(compact_json(reinterpret_cast<t_object *>(made.payload)),
              R"({"valuedictionary":{"parameter_values":{"gain":0.5}}})");
    object_free(made.payload);

    t_object *quiet = new_patcher();
    editorsupport::install_recording_hub(quiet, false);
    EXPECT_EQ(cansnapshot(quiet), 0) << "a hub without parameters";
    object_free(quiet);
}

TEST_F(Snapshots, ApplyingGivesValuesToTheHubAndChildrenToTheirBoxes)
{
    editorsupport::RecordingHub *hub = editorsupport::install_recording_hub(patcher, true);
    t_object *box = newobject_fromboxtext(patcher, "trec");
    // The box's real path is needed twice, once inside the JSON and once in the message expected
    // from the box, because paths are given out by the patcher and not chosen by the test.
    std::string path = jbox_get_boxpath(box)->s_name;
    // Of the three children, "gone" has a path that no box has, "here" has the recorder's path,
    // and "odd" is a number where a dictionary belongs. One message must therefore arrive.
    t_dictionary *payload =
        dictionary_fromjson((R"({"valuedictionary":{"parameter_values":{"gain":0.25}},"childsnapshots":{)"
                             R"("gone":{"boxpath":"obj-999","value":1},"here":{"boxpath":")" +
                             path + R"(","value":2},"odd":5}})")
                                .c_str());
    ASSERT_NE(payload, nullptr);
    apply(patcher, payload);
    object_free(payload);
    // Asserting the size first keeps front() from reading an empty vector, and also shows that the
    // values were given once.
    ASSERT_EQ(hub->values_given->size(), 1u);
    EXPECT_EQ(compact_json(hub->values_given->front()), R"({"parameter_values":{"gain":0.25}})");
    EXPECT_EQ(editorsupport::heard_by(jbox_get_object(box)), (std::vector<std::string>{"applysnapshot " + path}))
        << "the stale path and the entry that is no dictionary are skipped";
}

TEST_F(Snapshots, ANullPayloadStillEndsTheRestoreAndMarksTheSnapshotValidLater)
{
    // The order matters: the class must exist before it can be given a method, and the method must
    // be there before the box is made and the restore calls it. The unary plus turns the lambda
    // into a plain function pointer for as_method.
    watch();
    banging_class("afterbox");
    class_addmethod(class_findbyname(gensym("box"), gensym("afterbox")),
                    as_method(+[](TestBox *x) { record_bang(x, "after"); }), "aftersnapshotrestore", 0);
    make_text("@vylclass afterbox");
    // The flag is cleared first so that the 1 read at the end can come from the restore alone.
    ASSERT_EQ(object_attr_setchar(patcher, gensym("snapshotvalid"), 0), 0);
    apply(patcher, nullptr);
    EXPECT_EQ(bangs(), std::vector<std::string>{"after:afterbox@"});
    EXPECT_EQ(object_attr_getchar(patcher, gensym("snapshotvalid")), 0) << "not before the main thread's next pass";
    // Running the queue by hand stands for the main thread's next pass, and it is this call that
    // turns "snapshotvalid" from 0 to 1.
    sched_dequeue();
    EXPECT_EQ(object_attr_getchar(patcher, gensym("snapshotvalid")), 1);
}

} // namespace
