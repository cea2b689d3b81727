// The debugging counters, which are always off, and the descriptor an
// attached debugger reads after code made at run time is reported.
#include <gtest/gtest.h>

#include <cstdint>

#include "vyl/vyl.h"

// The layout the debugger assumes, restated here so the test holds the
// library to it rather than to its own declaration.
extern "C" {
struct jit_code_entry {
    jit_code_entry *next_entry;
    jit_code_entry *prev_entry;
    const char *symfile_addr;
    uint64_t symfile_size;
};
struct jit_descriptor {
    uint32_t version;
    uint32_t action_flag;
    jit_code_entry *relevant_entry;
    jit_code_entry *first_entry;
};
extern jit_descriptor __jit_debug_descriptor;
}

TEST(DebugCounters, AreOffAndReportNothing)
{
    EXPECT_EQ(vyldebug_isenabled(), 0);
    t_atom value;
    atom_setlong(&value, 12);
    struct Case {
        const char *what;
        t_kernel_err result;
        t_kernel_err expected;
    } cases[] = {
        {"format", vyldebug_setformat(gensym("patcherview_instances"), "l", 3L), KERNEL_ERR_NONE},
        {"format, no values", vyldebug_setformat(gensym("jbox_bytecount"), ""), KERNEL_ERR_NONE},
        {"atoms", vyldebug_setatoms(gensym("jpatcher_instances"), 1, &value), KERNEL_ERR_GENERIC},
        {"no atoms", vyldebug_setatoms(gensym("jpatcher_instances"), 0, nullptr), KERNEL_ERR_GENERIC},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    vyldebug_makeinstance();
    EXPECT_EQ(vyldebug_isenabled(), 0) << "making the counters object switches nothing on";
    EXPECT_EQ(atom_getlong(&value), 12) << "the reported atoms are left as they were";
}

TEST(DebugCounters, CodeReportsFillTheDebuggersDescriptor)
{
    EXPECT_EQ(__jit_debug_descriptor.version, 1u);
    EXPECT_EQ(__jit_debug_descriptor.action_flag, 0u);
    EXPECT_EQ(__jit_debug_descriptor.first_entry, nullptr);

    jit_code_entry first{}, added{};
    first.next_entry = &added;
    added.prev_entry = &first;
    // The first six words are not read: filled with noise they change nothing.
    const intptr_t noise = static_cast<intptr_t>(0x5a5a5a5a5a5a5a5a);
    struct Step {
        uint32_t action;
        jit_code_entry *relevant;
    } steps[] = {{1, &added}, {2, &first}, {0, nullptr}};
    for (const Step &s : steps) {
        const intptr_t versionAndAction = static_cast<intptr_t>((uint64_t{s.action} << 32) | 1u);
        jitdebugcallback(noise, noise, noise, noise, noise, noise, versionAndAction,
                         reinterpret_cast<intptr_t>(s.relevant), reinterpret_cast<intptr_t>(&first));
        EXPECT_EQ(__jit_debug_descriptor.version, 1u) << s.action;
        EXPECT_EQ(__jit_debug_descriptor.action_flag, s.action);
        EXPECT_EQ(__jit_debug_descriptor.relevant_entry, s.relevant);
        EXPECT_EQ(__jit_debug_descriptor.first_entry, &first);
    }
}
