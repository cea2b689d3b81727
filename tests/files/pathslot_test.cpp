// Search-path slots as the File Preferences window edits them: the
// system's table, whose edits move folders in and out of the search path,
// a client object answering the slot messages, and what bad slots and
// clients without the messages answer.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "path_internal.h"
#include "temp_home.h"
#include "vyl/internal/class.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/pathslot.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

// A client with three slots of its own, in a map.
struct SlotClient {
    t_object ob;
    std::map<long, std::string> *names;
};

t_class *client_class()
{
    static t_class *c = [] {
        t_class *k = class_new("pathslot_client", as_method(+[]() -> void * { return nullptr; }), nullptr,
                               sizeof(SlotClient), nullptr, 0);
        class_addmethod(k, as_method(+[](SlotClient *x, long slot, t_symbol **out) {
                            auto found = x->names->find(slot);
                            *out = gensym(found == x->names->end() ? "<none>" : found->second.c_str());
                        }),
                        "pathslot_getname", ATOMTYPE_CANT, 0);
        class_addmethod(k, as_method(+[](SlotClient *x, long slot, t_symbol *label) {
                            (*x->names)[slot] = label->s_name;
                        }),
                        "pathslot_setname", ATOMTYPE_CANT, 0);
        class_addmethod(k, as_method(+[](SlotClient *x) -> void * {
                            return reinterpret_cast<void *>(static_cast<t_ptr_int>(x->names->size()));
                        }),
                        "pathslot_getprefsize", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

class PathSlots : public ::testing::Test {
protected:
    void SetUp() override
    {
        vyl::files::slots_clear();
        folder = home.folder("lib");
        home.folder("lib/sub");
        for (long slot = 5; slot <= 7; ++slot)
            pathslot_addslot(nullptr, slot, nullptr, PATHSLOT_RECURSIVE, gensym(("mine" + std::to_string(slot)).c_str()), 0);
    }
    void TearDown() override
    {
        while (t_pathlink *first = *path_listhead(PATHLIST_SEARCH))
            path_remove(path_listhead(PATHLIST_SEARCH), first->path, 0);
        path_freeunlinked();
        vyl::files::slots_clear();
    }
    static long searched() { return path_listcount(path_listhead(PATHLIST_SEARCH)); }

    TempHome home;
    std::string folder;
};

TEST_F(PathSlots, AddingAfterTheLastSlotNamesItByItsNumber)
{
    ASSERT_EQ(7, pathslot_getprefsize(nullptr));
    pathslot_addslot(nullptr, pathslot_getprefsize(nullptr) + 1, nullptr, PATHSLOT_RECURSIVE, nullptr, 0);
    EXPECT_EQ(8, pathslot_getprefsize(nullptr));
    EXPECT_STREQ("userpath_8", pathslot_getname(nullptr, 8)->s_name);
    EXPECT_STREQ("<none>", pathslot_getpath(nullptr, 8)->s_name);
    EXPECT_EQ(PATHSLOT_RECURSIVE, pathslot_getflags(nullptr, 8));
}

// A path set in a slot joins the search path (with its subfolders); a new
// path replaces it there; flags rebuild it; "<none>" takes it out.
TEST_F(PathSlots, SettingAPathMovesTheFolderInAndOutOfTheSearchPath)
{
    pathslot_setpath(nullptr, 5, gensym(folder.c_str()));
    EXPECT_EQ(2, searched()) << "the folder and its subfolder";
    EXPECT_NE(std::string::npos, std::string(pathslot_getpath(nullptr, 5)->s_name).find(folder));
    pathslot_setflags(nullptr, 5, 0);
    EXPECT_EQ(1, searched()) << "built again without subfolders";
    pathslot_setpath(nullptr, 5, gensym((folder + "/sub").c_str()));
    EXPECT_EQ(1, searched());
    pathslot_setpath(nullptr, 5, gensym("<none>"));
    EXPECT_EQ(0, searched());
    EXPECT_STREQ("mine5", pathslot_getname(nullptr, 5)->s_name) << "the label stays";
}

// Removing a slot before the last keeps its label and flags; removing the
// last empties it, so the row count drops.
TEST_F(PathSlots, RemovingKeepsTheLabelOfAnInnerSlotAndEmptiesTheLast)
{
    pathslot_setpath(nullptr, 5, gensym(folder.c_str()));
    pathslot_removeslot(nullptr, 5);
    EXPECT_EQ(0, searched());
    EXPECT_STREQ("mine5", pathslot_getname(nullptr, 5)->s_name);
    EXPECT_STREQ("<none>", pathslot_getpath(nullptr, 5)->s_name);
    EXPECT_EQ(PATHSLOT_RECURSIVE, pathslot_getflags(nullptr, 5));
    EXPECT_EQ(7, pathslot_getprefsize(nullptr));
    pathslot_removeslot(nullptr, 7);
    EXPECT_EQ(6, pathslot_getprefsize(nullptr));
    EXPECT_STREQ("<none>", pathslot_getname(nullptr, 7)->s_name);
}

// Slots 1 to 4 and slots outside the table refuse every edit.
TEST_F(PathSlots, ReadOnlyAndMissingSlotsChangeNothing)
{
    pathslot_setpath(nullptr, 1, gensym(folder.c_str()));
    for (long slot : {0L, 1L, 4L, 8L, -3L}) {
        EXPECT_EQ(1, pathslot_isreadonly(nullptr, slot)) << slot;
        pathslot_setname(nullptr, slot, gensym("changed"));
        pathslot_setflags(nullptr, slot, 0);
        pathslot_removeslot(nullptr, slot);
        EXPECT_STREQ("<none>", pathslot_getname(nullptr, slot)->s_name) << slot;
        EXPECT_EQ(slot >= 1 && slot < 5 ? 0 : -1, pathslot_getflags(nullptr, slot)) << slot;
    }
    EXPECT_EQ(0, pathslot_isreadonly(nullptr, 5));
    EXPECT_EQ(0, searched());
    EXPECT_EQ(7, pathslot_getprefsize(nullptr));
}

// A client serves the slots itself; a message it lacks changes nothing and
// answers what a missing slot does.
TEST_F(PathSlots, AClientAnswersForItsSlots)
{
    std::map<long, std::string> names = {{1, "one"}, {2, "two"}};
    auto *client = static_cast<SlotClient *>(object_alloc(client_class()));
    client->names = &names;
    t_object *c = &client->ob;
    EXPECT_EQ(2, pathslot_getprefsize(c));
    EXPECT_STREQ("two", pathslot_getname(c, 2)->s_name);
    pathslot_setname(c, 2, gensym("deux"));
    EXPECT_EQ("deux", names[2]);
    EXPECT_STREQ("<none>", pathslot_getpath(c, 1)->s_name);
    EXPECT_EQ(-1, pathslot_getflags(c, 1));
    EXPECT_EQ(1, pathslot_isreadonly(c, 1));
    EXPECT_EQ(nullptr, pathslot_listpaths(c));
    pathslot_setpath(c, 1, gensym(folder.c_str()));
    EXPECT_EQ(0, searched()) << "the system's search path is not the client's";
    object_free(c);
}

TEST_F(PathSlots, TheSystemsListingIsTheSearchPath)
{
    pathslot_setpath(nullptr, 6, gensym(folder.c_str()));
    t_handle listing = pathslot_listpaths(nullptr);
    ASSERT_NE(nullptr, listing);
    const std::string text = *listing;
    EXPECT_NE(std::string::npos, text.find(folder + "\n"));
    EXPECT_NE(std::string::npos, text.find(folder + "/sub\n"));
    sysmem_freehandle(listing);
}

} // namespace
