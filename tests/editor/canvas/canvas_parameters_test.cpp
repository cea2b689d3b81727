// The canvas's parameter questions answered by the parameters themselves,
// as the application wires them: in mapping mode only boxes whose object
// has a usable parameter become the learn target, and a box counts as
// mapped only when its parameter has a long name the mappings know.
// Synthetic key presses, no display.
#include <gtest/gtest.h>

#include <vector>

#include "mouse_fixtures.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/parameter.h"
#include "vyl/jbox.h"

namespace {

using namespace canvastest;
using juce::KeyPress;

std::vector<t_object *> asked_mapped;
bool mappings_map_it = true;

long record_is_mapped(t_object *, t_object *object, t_symbol *)
{
    asked_mapped.push_back(object);
    return mappings_map_it;
}

class CanvasParametersTest : public MouseTest {
protected:
    static void SetUpTestSuite()
    {
        MouseTest::SetUpTestSuite();
        parameter_init();
    }
    void SetUp() override
    {
        MouseTest::SetUp();
        asked_mapped.clear();
        mappings_map_it = true;
        editor_set_parameter_calls(parameter_api_objectisparameter, parameter_api_getparamname);
        PatcherComponent::s_outsideCalls.isMapped = record_is_mapped;
    }
    void TearDown() override
    {
        PatcherComponent::s_outsideCalls = {};
        for (auto it = records.rbegin(); it != records.rend(); ++it)
            object_free(*it);
        records.clear();
        MouseTest::TearDown();
    }
    // A test box whose object carries a parameter of the long name and type
    // (0 a number, 3 a blob, which is no usable parameter).
    t_object *parameter_box(double x, double y, const char *longname, long type = 0)
    {
        t_object *b = box("tui", x, y);
        t_object *object = jbox_get_object(b);
        auto *record = static_cast<t_object *>(object_new(gensym("nobox"), gensym("param_object"), object));
        EXPECT_NE(record, nullptr);
        object_attach_byptr_register(record, object, gensym("box"));
        object_obex_storeflags(object, gensym("_parameter"), record, OBJ_FLAG_REF);
        object_attr_setsym(record, gensym("parameter_longname"), gensym(longname));
        object_attr_setlong(record, gensym("parameter_type"), type);
        records.push_back(record);
        return b;
    }
    t_object *learning() const
    {
        return canvas->learningFocusBox.getComponent() ? canvas->learningFocusBox->box : nullptr;
    }
    std::vector<t_object *> records;
};

TEST_F(CanvasParametersTest, OnlyBoxesWithAUsableParameterBecomeTheLearnTarget)
{
    t_object *plain = box("tui", 40, 40), *lower = parameter_box(40, 200, "lower"),
             *upper = parameter_box(150, 40, "upper");
    parameter_box(300, 40, "blob", 3);

    // Turned on with a plain and a parameter box selected: the parameter box.
    canvas->getSelectedBoxSet().addToSelection(component(plain));
    canvas->getSelectedBoxSet().addToSelection(component(lower));
    const double rgb[3] = {1, 0, 0};
    canvas->patcherviewnotify_mappingenabled(true, gensym("midi"), rgb);
    EXPECT_EQ(learning(), lower);

    // Tab walks the parameter boxes top to bottom, left to right, and wraps.
    view->ismappingenabled = 1;
    for (t_object *expected : {upper, lower, upper}) {
        canvas->keyPressedFromContentComponent(KeyPress(KeyPress::tabKey));
        EXPECT_EQ(learning(), expected);
    }
}

TEST_F(CanvasParametersTest, ABoxIsMappedOnlyThroughItsParametersLongName)
{
    t_object *gain = parameter_box(40, 40, "gain"), *blob = parameter_box(150, 40, "blob", 3),
             *plain = box("tui", 300, 40);
    const struct {
        t_object *box;
        bool mapped, asked;
    } cases[] = {{gain, true, true}, {blob, false, false}, {plain, false, false}};
    for (const auto &c : cases) {
        asked_mapped.clear();
        const int at = int(&c - cases);
        EXPECT_EQ(canvas->isBoxMapped(c.box, gensym("midi")), c.mapped) << "case " << at;
        EXPECT_EQ(asked_mapped, c.asked ? std::vector<t_object *>{jbox_get_object(c.box)} : std::vector<t_object *>{})
            << "case " << at;
    }
    mappings_map_it = false;
    EXPECT_FALSE(canvas->isBoxMapped(gain, gensym("midi"))) << "named, but not among the mappings";
}

} // namespace
