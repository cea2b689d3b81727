// The plug-in interface binding: the table's groups, and a recording
// binding library told the version first and then, for each setter it
// has, the kernel function of that name, exported or not.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <vector>

#include "binding_names.h"
#include "machoglue.h"
#include "vyl/internal/legacy_entries.h"

namespace {

TEST(Binding, TheTableHoldsItsGroupsInOrder)
{
    // One count per group, matched by index. A function added to a group changes its entry and the
    // total below, and a new group needs an entry of its own because the loop indexes this array
    // up to kGroupCount.
    const size_t counts[] = {74, 57, 57, 50, 28, 6,  61, 33,  46,  49,  32, 81, 85, 42, 10, 2,
                             24, 18, 101, 91, 188, 146, 61, 171, 130, 104, 63, 74, 3, 2, 33, 4};
    size_t total = 0;
    for (size_t k = 0; k < vyl::binding::kGroupCount; ++k) {
        EXPECT_EQ(vyl::binding::kGroups[k].count, counts[k]) << vyl::binding::kGroups[k].name;
        total += vyl::binding::kGroups[k].count;
    }
    EXPECT_EQ(total, 1926u);
    EXPECT_STREQ(vyl::binding::kGroups[0].name, "basic");
    EXPECT_STREQ(vyl::binding::kGroups[31].name, "eventcontext");
}

TEST(Binding, ALibraryIsToldTheVersionThenEachFunctionItHasASetterFor)
{
    machoglue_init_from({"/nonexistent-folder"});
    machoglue_close(); // no library: nothing to close, nothing said
    const std::string folder = std::filesystem::path(VYL_TEST_BINDING_LIBRARY).parent_path();
    // The missing folder comes first, so the search has to pass over it to reach the library.
    machoglue_init_from({"/nonexistent-folder", folder});
    // RTLD_NOLOAD gives a handle only if the library is already loaded, so this call cannot load
    // it itself and hide a failed start-up. The handle counts as a further reference, which the
    // dlclose below gives back.
    void *library = dlopen(VYL_TEST_BINDING_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << "the start-up opened the library";
    auto abi = reinterpret_cast<int (*)()>(dlsym(library, "recording_abi"));
    auto count = reinterpret_cast<int (*)()>(dlsym(library, "recording_count"));
    auto name = reinterpret_cast<const char *(*)(int)>(dlsym(library, "recording_name"));
    auto function = reinterpret_cast<void *(*)(int)>(dlsym(library, "recording_function"));
    // The lookups are checked before any of the pointers is called.
    ASSERT_TRUE(abi && count && name && function);
    EXPECT_EQ(abi(), 1) << "abi_set(1) before any setter";
    ASSERT_EQ(count(), 4);
    std::vector<std::string> heard;
    for (int k = 0; k < 4; ++k) {
        heard.emplace_back(name(k));
        EXPECT_NE(function(k), nullptr) << name(k);
        // dlsym cannot find a function that is not exported, so collective_load is left out here
        // and compared with its linked address further down.
        if (heard.back() != "collective_load") {
            EXPECT_EQ(function(k), dlsym(RTLD_DEFAULT, name(k))) << name(k);
        }
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"outlet_int", "gensym", "collective_load", "linklist_new"}))
        << "in the table's order: basic, loading, linklist";
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "collective_load"), nullptr) << "not exported";
    EXPECT_EQ(function(2), reinterpret_cast<void *>(collective_load)) << "handed over all the same";
    dlclose(library);
    machoglue_close();
}

} // namespace
