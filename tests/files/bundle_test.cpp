// Bundles: the application's own holds the running code; a loaded image
// inside a folder's "Contents" belongs to that bundle, named by its
// information file, unless an enclosing bundle is the application.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "temp_home.h"
#include "vyl/bundle.h"
#include "vyl/internal/special_folders.h"

namespace fs = std::filesystem;

namespace {

// The tests load copies of this library, since the bundle that code belongs to follows from where
// its file lies. On a system without it the test that loads code is skipped.
constexpr const char *kLibrary = "/lib/x86_64-linux-gnu/libz.so.1";

void write_info(const std::string &bundle, const std::string &identifier)
{
    fs::create_directories(bundle + "/Contents");
    std::ofstream(bundle + "/Contents/Info.plist")
        << "<plist><dict>\n<key>CFBundleIdentifier</key>\n  <string>" << identifier << "</string>\n</dict></plist>\n";
}

/* An address inside a copy of a small library placed at the given path. */
const void *code_at(const std::string &library, void **handle)
{
    // copy_file fails when the target exists, so each call needs a path of its own.
    fs::create_directories(fs::path(library).parent_path());
    fs::copy_file(kLibrary, library);
    *handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    // The address only marks a place inside the loaded image and is not called. The caller keeps
    // the handle and closes it.
    return *handle ? dlsym(*handle, "zlibVersion") : nullptr;
}

TEST(Bundle, TheApplicationsBundleHoldsTheRunningCode)
{
    // 7 is a value the call must overwrite, so the 0 below proves that it set the flag.
    long flag = 7;
    t_vylbundle *application = cocoa_utils_get_vyl_bundle(&flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(BundleIsVyl(application), 1);
    EXPECT_STREQ(vylbundle_identifier(application), VYL_BUNDLE_IDENTIFIER);
    EXPECT_EQ(GetCurrentlyExecutingBundle(), application);
    EXPECT_EQ(GetCurrentlyExecutingBundleOfFunction(nullptr), nullptr);
    EXPECT_EQ(vyl_debug_is_debugger_attached(), 0);
}

TEST(Bundle, LoadedCodeBelongsToItsInnermostBundleOrTheApplication)
{
    if (!fs::exists(kLibrary))
        GTEST_SKIP() << "no library to load";
    TempHome home;
    const std::string plain = home.path() + "/Plain.bundle";
    write_info(plain, "org.example.plain");
    void *plain_handle = nullptr;
    // The library lies in "Contents/Linux", so the search has to climb from there to
    // "Plain.bundle".
    const void *plain_code = code_at(plain + "/Contents/Linux/libz.so.1", &plain_handle);
    ASSERT_NE(plain_code, nullptr);
    t_vylbundle *bundle = GetCurrentlyExecutingBundleOfFunction(plain_code);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(std::string(vylbundle_path(bundle)), plain);
    EXPECT_STREQ(vylbundle_identifier(bundle), "org.example.plain");
    EXPECT_EQ(BundleIsVyl(bundle), 0);
    // The bundle found for loaded code is released here, while the application's own is left alone
    // by these tests.
    vylbundle_free(bundle);

    const std::string outer = home.path() + "/Outer.app";
    write_info(outer, "COM.TOLVARNIX.VYL");
    // The inner bundle has its own identifier and would be the answer by itself, as "Plain.bundle"
    // was; the application's identifier on the outer one overrides it.
    write_info(outer + "/Contents/PlugIns/In.bundle", "org.example.inner");
    void *inner_handle = nullptr;
    const void *inner_code = code_at(outer + "/Contents/PlugIns/In.bundle/Contents/Linux/libz.so.1", &inner_handle);
    ASSERT_NE(inner_code, nullptr);
    EXPECT_EQ(GetCurrentlyExecutingBundleOfFunction(inner_code), cocoa_utils_get_vyl_bundle(nullptr))
        << "an enclosing bundle is the application";
    // The libraries stay loaded until the lookups are done, because an address in an unloaded
    // image belongs to nothing.
    dlclose(plain_handle);
    dlclose(inner_handle);
}

} // namespace
