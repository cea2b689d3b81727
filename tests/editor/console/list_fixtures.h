// What the irregular list box tests share: a model of rows given as line
// counts that records what the list tells it, a list of 200 by 100 pixels
// shown off screen, and the plain walk over the rows that every position
// the list answers must equal.
#ifndef VYL_TESTS_CONSOLE_VIEW_LIST_FIXTURES_H
#define VYL_TESTS_CONSOLE_VIEW_LIST_FIXTURES_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "irregular_list_box.h"

namespace listtest {

class LinesModel : public juce::IrregularListBoxModel {
public:
    std::vector<int> lines;
    std::vector<std::string> heard;

    int getNumRows() override
    {
        return int(lines.size());
    }
    int getLinesForRow(int row) override
    {
        return row >= 0 && size_t(row) < lines.size() ? lines[size_t(row)] : 0;
    }
    void paintListBoxItem(int, juce::Graphics &, int, int, bool) override {}
    void selectedRowsChanged(int last) override
    {
        heard.push_back("selected " + std::to_string(last));
    }
    void returnKeyPressed(int last) override
    {
        heard.push_back("return " + std::to_string(last));
    }
    void deleteKeyPressed(int last) override
    {
        heard.push_back("delete " + std::to_string(last));
    }
    void listBoxItemClicked(int row, const juce::MouseEvent &) override
    {
        heard.push_back("clicked " + std::to_string(row));
    }
};

class ListTest : public ::testing::Test {
protected:
    void make(std::vector<int> lines, int lineHeight, int width = 200, int height = 100)
    {
        model.lines = std::move(lines);
        list = std::make_unique<juce::IrregularListBox>("list", &model);
        list->setMultipleSelectionEnabled(true);
        list->setVisible(true);
        list->setSize(width, height);
        list->setLineHeight(lineHeight);
        model.heard.clear();
    }

    // The start of each row and the row at each y, walked from row 0, and
    // the content's height once the list was updated.
    void expectGeometryOfAPlainWalk(bool updated = true)
    {
        int h = list->getLineHeight(), y = 0;
        for (size_t r = 0; r < model.lines.size(); r++) {
            EXPECT_EQ(list->getRowPosition(int(r), false).getY(), y) << "row " << r;
            for (int inside = y; inside < y + model.lines[r] * h; inside++)
                ASSERT_EQ(viewRow(inside), int(r)) << "y " << inside;
            y += model.lines[r] * h;
        }
        if (updated) {
            EXPECT_EQ(list->getViewport()->getViewedComponent()->getHeight(), y);
        }
        EXPECT_EQ(viewRow(y), -1);
    }

    // The row at a y of the content, whatever the scroll position.
    int viewRow(int y)
    {
        return list->getRowContainingPosition(0, y - list->getViewport()->getViewPositionY());
    }

    int viewY()
    {
        return list->getViewport()->getViewPositionY();
    }

    // The row components' bounds, top to bottom.
    std::vector<juce::Rectangle<int>> rowBounds()
    {
        std::vector<juce::Rectangle<int>> out;
        juce::Component *content = list->getViewport()->getViewedComponent();
        for (juce::Component *child : content->getChildren())
            out.push_back(child->getBounds());
        std::sort(out.begin(), out.end(), [](auto a, auto b) { return a.getY() < b.getY(); });
        return out;
    }

    // The row component at a point of the content.
    juce::Component *rowComponentAt(int y)
    {
        juce::Component *content = list->getViewport()->getViewedComponent();
        for (juce::Component *child : content->getChildren())
            if (child->getBounds().contains(1, y))
                return child;
        return nullptr;
    }

    bool press(int key, int modifiers = 0)
    {
        return list->keyPressed(juce::KeyPress(key, modifiers, 0));
    }

    LinesModel model;
    std::unique_ptr<juce::IrregularListBox> list;
};

} // namespace listtest

#endif
