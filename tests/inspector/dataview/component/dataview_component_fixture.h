// The data view tests' fixture with the real view component, off screen:
// a data view whose component is shown in a recording patcher view.
#ifndef VYL_TESTS_DATAVIEW_COMPONENT_FIXTURE_H
#define VYL_TESTS_DATAVIEW_COMPONENT_FIXTURE_H

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "data_view_component.h"
#include "dataview_fixtures.h"

namespace dataviewtest {

using vyl::inspector::DataViewComponent;

class DataViewComponentTest : public DataViewTest {
protected:
    static void SetUpTestSuite()
    {
        DataViewTest::SetUpTestSuite();
        juce::MessageManager::getInstance();
    }
    void SetUp() override
    {
        DataViewTest::SetUp();
        jdataview_setpeermaker(vyl::inspector::dataview_defaultpeermaker());
    }
    void TearDown() override
    {
        component.reset();
        DataViewTest::TearDown();
    }
    DataViewComponent *showComponent()
    {
        t_object *view = new_testview(patcher);
        views.push_back(view);
        contained() = nullptr;
        jdataview_patchervis(dv, view, nullptr);
        component.reset(static_cast<DataViewComponent *>(static_cast<juce::Component *>(contained())));
        if (component)
            component->setBounds(0, 0, 300, 200);
        return component.get();
    }
    static void pump()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }
    // The colour of a pixel of a row painted selected (or not) at width 100.
    juce::Colour rowPixel(bool selected, int y)
    {
        juce::Image image(juce::Image::ARGB, 100, 18, true);
        juce::Graphics g(image);
        component->paintSectionRowBackground(g, jdataview_getnthsection(dv, 0), 0, 100, 18, selected);
        return image.getPixelAt(50, y);
    }
    std::unique_ptr<DataViewComponent> component;
};

} // namespace dataviewtest

#endif
