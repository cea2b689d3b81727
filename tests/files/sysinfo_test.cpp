// System information: the application name, the system version and the
// process facts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/utsname.h>
#include <unistd.h>

#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/object.h"
#include "vyl/sysinfo.h"

namespace {

// Compares the answers with the same facts asked of the system directly, so the expected values
// follow the machine. The exception is the program's name, written out as vyl_files_tests:
// renaming the executable breaks the tests that compare it.
TEST(SystemInformation, ApplicationNameIsTheExecutablesName)
{
    sysinfo_acquire();
    t_symbol *s = sysinfo_getappname();
    EXPECT_STREQ(s->s_name, "__#appname#__");
    ASSERT_NE(s->s_thing, nullptr);
    // The symbol's s_thing points to plain characters here and not to an object, hence the cast.
    EXPECT_STREQ(reinterpret_cast<const char *>(s->s_thing), "vyl_files_tests");
}

TEST(SystemInformation, VersionFromTheKernel)
{
    struct utsname u {};
    ASSERT_EQ(uname(&u), 0);
    EXPECT_EQ(std::string(sysinfo_getosversionstring()), std::string("Linux ") + u.release + " " + u.machine);
    long major = -1, minor = -1, patch = -1;
    sysinfo_getosversion(&major, &minor, &patch);
    std::string leading = std::to_string(major) + "." + std::to_string(minor) + ".";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // release 6.8.0 must begin with "6.8.".
    EXPECT_EQ(std::string(u.release).rfind(leading, 0), 0u) << u.release;
    long bcd = sysinfo_gestalt_get_sysv();
    // Four bits hold one decimal digit, so a major version of 12 would show as 2.
    EXPECT_EQ((bcd >> 16) & 0xF, major % 10);
    EXPECT_STREQ(sysinfo_gestalt_get_systemversion()->s_name, u.release);
}

TEST(SystemInformation, ProcessFacts)
{
    EXPECT_EQ(sysinfo_gestalt_get_pid(), static_cast<long>(getpid()));
    // Linux keeps 15 characters of a process name; this one has exactly 15.
    EXPECT_STREQ(sysinfo_gestalt_get_processname()->s_name, std::string("vyl_files_tests").substr(0, 15).c_str());
    EXPECT_GE(sysinfo_gestalt_get_processorcount(), 1);
    EXPECT_GT(sysinfo_gestalt_get_physicalmemory(), 0);
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    EXPECT_STREQ(sysinfo_gestalt_get_hostname()->s_name, host);

    t_atomarray *args = sysinfo_gestalt_get_arguments();
    ASSERT_NE(args, nullptr);
    EXPECT_GE(atomarray_getsize(args), 1);
    object_free(args);

    t_dictionary *env = sysinfo_gestalt_get_environment();
    ASSERT_NE(env, nullptr);
    t_symbol *home = nullptr;
    EXPECT_EQ(dictionary_getsym(env, gensym("HOME"), &home), KERNEL_ERR_NONE);
    ASSERT_NE(home, nullptr);
    EXPECT_STREQ(home->s_name, std::getenv("HOME"));
    object_free(env);
}

} // namespace
