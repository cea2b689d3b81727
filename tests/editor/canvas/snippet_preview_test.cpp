// A snippet's information made with a real view carries the picture of
// its boxes as that view draws them (a PNG in base64), not the fixed
// placeholder that stands in without a view.
#include <gtest/gtest.h>

#include <string>

#include "test_boxes.h"
#include "view_fixtures.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/snippets.h"

namespace {

using namespace viewtest;

class SnippetPreview : public ViewTest {};

std::string image_of(t_dictionary *d)
{
    const char *text = nullptr;
    dictionary_getstring(d, gensym("image"), &text);
    return text ? text : "";
}

TEST_F(SnippetPreview, AViewDrawsTheBoxesIntoThePicture)
{
    t_object *view = bare_view();
    t_object *box = editorsupport::make_test_box(patcher, "tui", 20, 20, 60, 30);
    ASSERT_NE(box, nullptr);
    t_object *unseen = new_patcher(); // a patcher no view shows
    extra.push_back(unseen);
    t_object *alone = editorsupport::make_test_box(unseen, "tui", 20, 20, 60, 30);
    ASSERT_NE(alone, nullptr);
    t_dictionary *without = dictionary_new(), *with = dictionary_new();
    jpatcher_getsnippetinfo(unseen, nullptr, without, 1, &alone);
    jpatcher_getsnippetinfo(patcher, view, with, 1, &box);
    const std::string placeholder = image_of(without), drawn = image_of(with);
    EXPECT_EQ(drawn.rfind("iVBORw0KGgo", 0), 0u) << "a PNG picture";
    EXPECT_NE(drawn, placeholder);
    object_free(without);
    object_free(with);
    object_free(view);
}

} // namespace
