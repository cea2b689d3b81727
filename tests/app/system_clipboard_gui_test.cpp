// The toolkit's clipboard under a display (Xvfb), seen by another program
// (xclip): boxes the clipboard class puts there as JSON read back as that
// text, and text another program copies is seen as a patcher at once and
// read back as the patcher dictionary; boxes copied in one patcher are
// pasted into another through it; a PNG another program copies is read as
// an image, and each copy counts one change, time none.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

#include "system_clipboard.h"
#include "vyl/dictobj.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/systemclip.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/types.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_image.h"

namespace {

// The toolkit treats the process as the application it is, as the
// application's entry does.
juce::JUCEApplicationBase *never_made()
{
    return nullptr;
}
const bool g_standalone = (juce::JUCEApplicationBase::createInstance = &never_made, true);

// Runs the program while the message loop serves the clipboard to it; its
// output, or "(failed)".
std::string run_serving(const juce::StringArray &command, const std::string &input = {})
{
    juce::ChildProcess child;
    juce::StringArray line = command;
    if (!input.empty()) {
        // xclip reads its input from a file it is given.
        juce::File file = juce::File::createTempFile("clip");
        file.replaceWithText(input);
        line.add(file.getFullPathName());
    }
    // A copying xclip goes on serving from the background: it gets no pipe
    // that would keep its output open.
    if (!child.start(line, input.empty() ? juce::ChildProcess::wantStdOut : 0))
        return "(failed)";
    for (int k = 0; k < 200 && child.isRunning(); ++k)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    return input.empty() ? child.readAllProcessOutput().toStdString() : std::string();
}

class SystemClipboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        juce::MessageManager::getInstance();
        clipboard_initclass();
        vyl::app::install_system_clipboard();
        clip = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("clipboard"), 0, nullptr));
        ASSERT_NE(clip, nullptr);
    }
    void TearDown() override
    {
        object_free(clip);
        systemclip_sethooks(nullptr);
    }
    long types() const
    {
        return static_cast<long>(reinterpret_cast<t_ptr_int>(object_method(clip, gensym("datatypes"))));
    }

    t_object *clip = nullptr;
};

TEST_F(SystemClipboard, BoxesCopiedAsJsonReachAnotherProgramAndComeBack)
{
    t_dictionary *d = nullptr;
    ASSERT_EQ(dictobj_dictionaryfromstring(&d,
                                           R"({ "boxes" : [ { "box" : { "id" : "obj-1", "maxclass" : "tui" } },)"
                                           R"( { "box" : { "id" : "obj-2", "maxclass" : "tui" } } ] })",
                                           1, nullptr),
              KERNEL_ERR_NONE);
    object_method(clip, gensym("fromdictionary"), d);
    object_free(d);
    // Reading it back asks the server who owns the clipboard, which also
    // sends it the claim the copy queued.
    EXPECT_EQ(types(), 5);
    const std::string seen = run_serving({"xclip", "-o", "-selection", "clipboard"});
    EXPECT_NE(seen.find("\"obj-1\""), std::string::npos) << seen;
    EXPECT_NE(seen.find("\"obj-2\""), std::string::npos) << seen;

    // Another program copies (xclip serves it from the background): within
    // a second the kinds are read again.
    run_serving({"xclip", "-i", "-selection", "clipboard"}, "hello");
    juce::Thread::sleep(1100);
    EXPECT_EQ(types(), 1) << "plain text from the other program";
    // Taking the clipboard back ends the background xclip; a read sends the
    // claim.
    juce::SystemClipboard::copyTextToClipboard("");
    juce::SystemClipboard::getTextFromClipboard();
}

TEST_F(SystemClipboard, BoxesCopiedInOnePatcherArePastedIntoAnother)
{
    startup_application(); // the patcher and box classes, in memory only
    vyl::app::install_system_clipboard();
    auto *from = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    auto *into = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    ASSERT_TRUE(from && into);
    t_atom boxes[2];
    atom_setobj(boxes, newobject_sprintf(from, "@vylclass comment @id obj-first @patching_rect 10 10 80 20"));
    atom_setobj(boxes + 1, newobject_sprintf(from, "@vylclass comment @id obj-second @patching_rect 10 60 80 20"));
    ASSERT_TRUE(atom_getobj(boxes) && atom_getobj(boxes + 1));
    jpatchercontroller_copyboxes(jpatcher_get_controller(from), 2, boxes, 0);
    EXPECT_EQ(types(), 5);
    const std::string seen = run_serving({"xclip", "-o", "-selection", "clipboard"});
    EXPECT_NE(seen.find("\"boxes\""), std::string::npos) << seen;
    EXPECT_NE(seen.find("\"obj-second\""), std::string::npos) << seen;

    jpatchercontroller_paste(jpatcher_get_controller(into));
    EXPECT_EQ(jpatcher_get_count(into), 2);
    object_free(into);
    object_free(from);
    juce::SystemClipboard::copyTextToClipboard("");
    juce::SystemClipboard::getTextFromClipboard();
}

// A copying xclip serves the file from the background until another copy
// takes the clipboard.
void copy_file_with_xclip(const std::string &type, const juce::File &file)
{
    juce::ChildProcess child;
    ASSERT_TRUE(child.start(juce::StringArray{"xclip", "-selection", "clipboard", "-t", type.c_str(), "-i",
                                              file.getFullPathName()},
                            0));
    for (int k = 0; k < 100 && child.isRunning(); ++k)
        juce::Thread::sleep(20);
}

TEST_F(SystemClipboard, AnImageAnotherProgramCopiesIsReadAndEachCopyCountsOnce)
{
    juce::Image red(juce::Image::ARGB, 4, 4, true);
    red.clear(red.getBounds(), juce::Colours::red);
    juce::File png = juce::File::createTempFile(".png");
    {
        juce::FileOutputStream out(png);
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(red, out));
    }
    const long before = systemclip_changenumber();
    juce::Thread::sleep(1100);
    EXPECT_EQ(systemclip_changenumber(), before) << "time alone changes nothing";

    copy_file_with_xclip("image/png", png);
    long after = before;
    for (int k = 0; k < 100 && after == before; ++k) {
        juce::Thread::sleep(20);
        after = systemclip_changenumber();
    }
    EXPECT_EQ(after, before + 1);
    ASSERT_EQ(systemclip_getimage(nullptr), 0);
    void *surface = nullptr;
    ASSERT_EQ(systemclip_getimage(&surface), 0);
    ASSERT_NE(surface, nullptr);
    auto *image = static_cast<t_jsurface *>(surface);
    EXPECT_EQ(jgraphics_image_surface_get_width(image), 4);
    EXPECT_EQ(jgraphics_image_surface_get_height(image), 4);
    t_jrgba pixel{};
    jgraphics_image_surface_get_pixel(image, 2, 2, &pixel);
    EXPECT_NEAR(pixel.red, 1.0, 0.01);
    EXPECT_NEAR(pixel.green, 0.0, 0.01);
    jgraphics_surface_destroy(image);

    // Text on the clipboard is no image.
    run_serving({"xclip", "-i", "-selection", "clipboard"}, "hello");
    for (int k = 0; k < 100 && systemclip_changenumber() == after; ++k)
        juce::Thread::sleep(20);
    EXPECT_EQ(systemclip_changenumber(), after + 1);
    EXPECT_EQ(systemclip_getimage(nullptr), -1);
    png.deleteFile();
    juce::SystemClipboard::copyTextToClipboard("");
    juce::SystemClipboard::getTextFromClipboard();
}

} // namespace
