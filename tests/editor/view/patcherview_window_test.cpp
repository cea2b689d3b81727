// The patcher view's window life: activation moving the window's command
// target, refreshing a tab's commands beside an open sidebar and searching
// again beside a shown find bar, "window
// exec" skipping the next activation pass, hiding the only
// window view storing the patcher's rectangle, closing freeing the view or
// the patcher (also when a view that only follows it goes as it hides),
// "okclose"; the file questions a save dialog asks, and
// "saveto" writing a file that reads back.
#include <gtest/gtest.h>

#include <string>

#include "temp_home.h"
#include "view_fixtures.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/path.h"

namespace {

using namespace viewtest;

class PatcherviewWindow : public ViewTest {};

/* Shows a patcher in a window-less view of its own only while another view
   of it shows, as the magnifier's lens does, and hears its patcher go. */
struct FollowingView {
    t_object ob;
    t_object *followed;
    t_object *own;
    bool patcherfreed;
};

t_atom_long followingview_notify(FollowingView *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    if (msg == gensym("free")) {
        if (sender != x->followed)
            x->patcherfreed = true;
        return 0;
    }
    if (sender != x->followed || msg != gensym("attr_modified") || !data || !x->own)
        return 0;
    if (object_method(data, gensym("getname")) == gensym("visible") && !patcherview_get_visible(x->followed)) {
        object_free(x->own);
        x->own = nullptr;
    }
    return 0;
}

FollowingView *follow_view(t_object *followed, t_object *own)
{
    static t_class *c = [] {
        t_class *made = class_new("followingview", nullptr, nullptr, sizeof(FollowingView), nullptr, 0);
        class_addmethod(made, as_method(followingview_notify), "notify", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *x = static_cast<FollowingView *>(object_alloc(c));
    x->followed = followed;
    x->own = own;
    x->patcherfreed = false;
    object_attach_byptr_register(x, followed, gensym("nobox"));
    object_attach_byptr_register(x, patcherview_get_patcher(followed), gensym("nobox"));
    return x;
}

TEST_F(PatcherviewWindow, ActivatingAViewDeactivatesTheWindowsCommandTarget)
{
    t_object *a = recorded_view();
    t_object *b = view_of(patcher, {sym_atom("jwind"), obj_atom(rec(a)->wind)});
    ASSERT_NE(nullptr, b);
    object_method(a, gensym("activate"), reinterpret_cast<void *>(1));
    EXPECT_EQ(1, rec(a)->active);
    EXPECT_EQ(a, window_of(a)->commandtarget);
    object_method(b, gensym("activate"), reinterpret_cast<void *>(1));
    EXPECT_EQ(0, rec(a)->active);
    EXPECT_EQ(1, rec(b)->active);
    EXPECT_EQ(b, window_of(a)->commandtarget);
    // Asking again for the state it has changes nothing.
    object_method(b, gensym("activate"), reinterpret_cast<void *>(1));
    EXPECT_EQ(b, window_of(a)->commandtarget);
    object_free(b);
    object_free(a);
}

TEST_F(PatcherviewWindow, ATabActivatedBesideAnOpenSidebarRefreshesItsCommands)
{
    t_object *root = view_of(patcher);
    ASSERT_NE(nullptr, rec(root)->patcherframe);
    t_object *tab = view_of(patcher, {sym_atom("jwind"), obj_atom(rec(root)->wind)});
    ASSERT_NE(nullptr, tab);
    const long before = command_updates(root);
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "sidebar open" : "sidebar closed");
        if (open)
            rec(root)->patcherframe->openDrawer(nullptr);
        object_method(tab, gensym("activate"), reinterpret_cast<void *>(1));
        object_method(tab, gensym("activate"), nullptr);
        // The frame's toolbar is redrawn once per queued refresh.
        EXPECT_EQ(open ? before + 1 : before, command_updates(root));
    }
    object_free(tab);
    object_free(root);
}

// The view searches again when it comes forward with its window's find
// bar showing, once however often it was asked, and only while editing.
TEST_F(PatcherviewWindow, ActivatingWithTheFindBarShownSearchesAgain)
{
    box("tui", 10, 10);
    box("tin", 60, 10);
    t_object *view = view_of(patcher);
    ASSERT_NE(nullptr, rec(view)->patcherframe);
    object_attr_setlong(patcher, gensym("locked"), 0); // only an editing view searches
    ASSERT_EQ(0, rec(view)->locked);
    vyl::editor::PatcherFrameComponent &frame = *rec(view)->patcherframe;
    vyl::editor::FindComponent &bar = frame.getFindBar();
    bar.setFindText("t");
    const auto reactivate = [&] {
        object_method(view, gensym("activate"), nullptr);
        object_method(view, gensym("activate"), reinterpret_cast<void *>(1));
        sched_dequeue();
    };
    reactivate();
    EXPECT_EQ(0, rec(view)->findresultcount) << "no search while the bar is hidden";
    EXPECT_EQ(-1, rec(view)->findcurrent);

    frame.setFindVisible(true, false);
    juce::Desktop::getInstance().getAnimator().cancelAnimation(&frame.getFindContainer(), true);
    ASSERT_TRUE(frame.isFindVisible());
    reactivate();
    EXPECT_EQ(2, rec(view)->findresultcount);
    EXPECT_EQ("2 matches", bar.getFindResultText(1).toStdString());
    EXPECT_EQ("", bar.getFindResultText(2).toStdString());
    EXPECT_TRUE(bar.getFindEnablement());

    // A burst of edits asks for one search, which sees the last text.
    bar.setFindText("tu");
    object_method(view, gensym("findtextchanged"));
    object_method(view, gensym("updatefind"));
    EXPECT_EQ(2, rec(view)->findresultcount) << "the search waits for the queue";
    sched_dequeue();
    EXPECT_EQ(1, rec(view)->findresultcount);
    EXPECT_EQ("1 match", bar.getFindResultText(1).toStdString());

    bar.setFindText("nothing like it");
    object_attr_setlong(patcher, gensym("locked"), 1);
    reactivate();
    EXPECT_EQ(1, rec(view)->findresultcount) << "a locked view does not search";
    object_attr_setlong(patcher, gensym("locked"), 0);
    reactivate();
    EXPECT_EQ(0, rec(view)->findresultcount);
    EXPECT_EQ("0 matches", bar.getFindResultText(1).toStdString());
    EXPECT_FALSE(bar.getFindEnablement());
    object_free(view);
}

TEST_F(PatcherviewWindow, WindowExecSkipsTheNextActivationPass)
{
    t_object *view = recorded_view();
    patcherview_dovisible(view, 0);
    t_atom exec = sym_atom("exec");
    object_method(view, gensym("window"), gensym("window"), reinterpret_cast<void *>(1), &exec);
    EXPECT_EQ("window exec", window_of(view)->heard->back());
    EXPECT_EQ(1, rec(view)->skipactivatepass);
    EXPECT_EQ(0, rec(view)->inwindowexec);
    object_method(view, gensym("activate"), reinterpret_cast<void *>(1));
    EXPECT_EQ(0, rec(view)->skipactivatepass);
    object_free(view);
}

TEST_F(PatcherviewWindow, HidingTheOnlyWindowViewStoresTheRectangle)
{
    t_object *view = view_of(patcher);
    patcherview_dovisible(view, 0);
    t_rect shown = {0, 0, 0, 0};
    object_method(view, gensym("getsaverect"), &shown);
    t_rect other = {1, 2, 3, 4};
    jpatcher_set_defrect(patcher, &other);
    patcherview_invis(view);
    t_rect stored = {0, 0, 0, 0};
    jpatcher_get_defrect(patcher, &stored);
    EXPECT_EQ(shown.width, stored.width);
    EXPECT_EQ(shown.height, stored.height);
    EXPECT_EQ(0, rec(view)->visible);
    object_free(view);
}

TEST_F(PatcherviewWindow, OkcloseAnswersThreeOnlyWithAnotherWindowView)
{
    // Window views are views in windows of their own ("jwind").
    t_object *first = view_of(patcher);
    short code = -1;
    EXPECT_EQ(0, reinterpret_cast<t_ptr_int>(object_method(first, gensym("okclose"), nullptr, &code)));
    EXPECT_EQ(0, code);
    t_object *second = view_of(patcher);
    EXPECT_EQ(3, reinterpret_cast<t_ptr_int>(object_method(first, gensym("okclose"), nullptr, &code)));
    EXPECT_EQ(3, code);
    // Closing one of two frees only that view.
    object_method(second, gensym("close"));
    EXPECT_EQ(first, jpatcher_get_firstview(patcher));
    EXPECT_EQ(1, object_attr_getlong(patcher, gensym("numviews")));
    object_free(first);
}

TEST_F(PatcherviewWindow, ClosingTheOnlyViewOfATopLevelPatcherFreesThePatcher)
{
    t_object *own = new_patcher();
    t_object *view = view_of(own);
    ASSERT_NE(nullptr, view);
    const long before = vyl::editor::view::instances();
    // The view goes with its patcher (the sanitizer builds see the patcher
    // freed: nothing else frees it).
    object_method(view, gensym("close"));
    EXPECT_EQ(before - 1, vyl::editor::view::instances());
}

TEST_F(PatcherviewWindow, ClosingTheOnlyWindowViewFreesThePatcherWhenTheViewFollowingItGoesAsItHides)
{
    t_object *own = new_patcher();
    t_object *view = view_of(own);
    ASSERT_NE(nullptr, view);
    patcherview_dovisible(view, 0);
    FollowingView *follower = follow_view(view, bare_view(own));
    ASSERT_NE(nullptr, follower->own);
    ASSERT_EQ(2, object_attr_getlong(own, gensym("numviews")));
    object_method(view, gensym("close"));
    EXPECT_EQ(nullptr, follower->own);
    EXPECT_TRUE(follower->patcherfreed) << "the patcher outlived its last window";
    if (!follower->patcherfreed)
        object_free(own);
    object_free(follower);
}

TEST_F(PatcherviewWindow, FileQuestionsOfASaveDialog)
{
    t_object *view = bare_view();
    long count = 0;
    t_fourcc *types = nullptr;
    EXPECT_EQ(0, reinterpret_cast<t_ptr_int>(object_method(view, gensym("gettypelist"), &count, &types)));
    ASSERT_EQ(1, count);
    ASSERT_NE(nullptr, types);
    EXPECT_EQ(jpatcher_filetype(patcher), types[0]);
    sysmem_freeptr(types);
    EXPECT_EQ(-1, reinterpret_cast<t_ptr_int>(object_method(view, gensym("gettypelist"), nullptr, &types)));

    char ext[64] = "";
    object_method(view, gensym("getdefext"), ext);
    EXPECT_EQ('.', ext[0]);
    long out = 0;
    EXPECT_EQ(-1, reinterpret_cast<t_ptr_int>(object_method(view, gensym("rawsave"), &out)));
    double scale = 0;
    object_method(view, gensym("getdevicescalefactor"), &scale);
    EXPECT_DOUBLE_EQ(1.0, scale);
    EXPECT_EQ(view, object_method(view, gensym("getassoc")));
    EXPECT_EQ(patcher, object_method(view, gensym("subpatcher"), reinterpret_cast<void *>(0), nullptr));
    EXPECT_EQ(nullptr, object_method(view, gensym("subpatcher"), reinterpret_cast<void *>(1), nullptr));
    object_free(view);
}

TEST_F(PatcherviewWindow, SavetoWritesAFileThatReadsBackEqual)
{
    box("tui", 20, 30);
    box("tin", 90, 30);
    t_object *view = bare_view();
    TempHome home;
    const std::string folder = home.folder("saved");
    t_pathid path = 0;
    char name[MAX_PATH_CHARS] = "";
    const std::string full = folder + "/saveto_view.vylpat";
    ASSERT_EQ(0, path_frompathname(folder.c_str(), &path, name));
    std::string file = "saveto_view.vylpat";
    EXPECT_EQ(
        0, reinterpret_cast<t_ptr_int>(object_method(view, gensym("saveto"), const_cast<char *>(file.c_str()),
                                                     reinterpret_cast<void *>(static_cast<t_ptr_int>(path)), nullptr)));
    t_object *back = read_patcher_file(full);
    ASSERT_NE(nullptr, back);
    long n = 0;
    for (t_object *o = jpatcher_get_firstobject(back); o; o = jbox_get_nextobject(o))
        ++n;
    EXPECT_EQ(2, n);
    object_free(back);
    object_free(view);
}

} // namespace
