// The system clipboard: the null clipboard of headless code answers as an
// empty one, and a clipboard handed in by the application is read through.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "vyl/internal/memory.h"
#include "vyl/internal/systemclip.h"

namespace {

// Stands in for the system's clipboard with hooks that work on these variables, so no desktop is
// needed. The hooks in force are shared by the whole program: one test selects the null clipboard,
// and the other installs its own and takes them out again at the end.
std::string s_text;
bool s_image = false;
int s_surface = 0;

t_systemclip_hooks test_clipboard()
{
    t_systemclip_hooks hooks{};
    // The lambdas capture nothing and so can serve as plain function pointers; their state has to
    // live outside them.
    hooks.put_text = [](const char *text, long length) { s_text.assign(text, static_cast<size_t>(length)); };
    hooks.get_text = [](long *length) {
        *length = static_cast<long>(s_text.size());
        // One byte more than the text, for the terminator that memcpy brings along.
        char *copy = sysmem_newptr(static_cast<t_ptr_int>(s_text.size() + 1));
        std::memcpy(copy, s_text.c_str(), s_text.size() + 1);
        return copy;
    };
    hooks.has_image = [] { return s_image ? 1L : 0L; };
    hooks.get_image = []() -> void * { return &s_surface; };
    hooks.change_number = [] { return 7L; };
    return hooks;
}

TEST(SystemClip, TheNullClipboardIsEmpty)
{
    systemclip_sethooks(nullptr);
    EXPECT_EQ(systemclip_puttext("lost", 4), 0);
    long length = 99;
    EXPECT_EQ(systemclip_gettext(&length, nullptr), -1);
    EXPECT_EQ(length, 0);
    t_handle h = sysmem_newhandle(0);
    // With a handle even an empty clipboard succeeds and leaves a terminated empty string.
    EXPECT_EQ(systemclip_gettext(&length, h), 0);
    EXPECT_STREQ(*h, "");
    sysmem_freehandle(h);
    EXPECT_EQ(systemclip_getimage(nullptr), -1);
    EXPECT_EQ(systemclip_changenumber(), 0);
    EXPECT_EQ(systemclip_clear(), -1);
}

TEST(SystemClip, TheApplicationsClipboardIsReadThrough)
{
    const t_systemclip_hooks hooks = test_clipboard();
    systemclip_sethooks(&hooks);
    EXPECT_EQ(systemclip_puttext("hello there", 5), 0);
    long length = 0;
    EXPECT_EQ(systemclip_gettext(&length, nullptr), -1) << "the length alone";
    EXPECT_EQ(length, 5);
    t_handle h = sysmem_newhandle(0);
    EXPECT_EQ(systemclip_gettext(nullptr, h), 0);
    // Five characters of the eleven were put, and the terminator makes six.
    EXPECT_EQ(sysmem_handlesize(h), 6);
    EXPECT_STREQ(*h, "hello");
    sysmem_freehandle(h);
    // A null text counts as empty whatever its length says, and it replaces the "hello" from
    // before.
    systemclip_puttext_open(nullptr, 3);
    EXPECT_EQ(s_text, "");

    EXPECT_EQ(systemclip_getimage(nullptr), -1);
    s_image = true;
    EXPECT_EQ(systemclip_getimage(nullptr), 0) << "only a test";
    void *surface = nullptr;
    EXPECT_EQ(systemclip_getimage(&surface), 0);
    EXPECT_EQ(surface, &s_surface);
    EXPECT_EQ(systemclip_changenumber(), 7);
    systemclip_sethooks(nullptr);
}

} // namespace
