// Byte streams: the format versions a stream accepts and a stream over
// memory of no bytes.
#include <gtest/gtest.h>

#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/toolfile.h"

namespace {

TEST(ToolFile, AcceptsFormatVersionsTwoAndThreeOnly)
{
    t_handle data = sysmem_newhandle(0);
    t_toolfile *tf = toolfile_fromhandle(data, 0);
    ASSERT_NE(tf, nullptr);
    struct {
        long version;
        long answer;
    } cases[] = {{2, 0}, {3, 0}, {4, 1}, {1, 1}, {0, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(toolfile_check(tf, c.version), c.answer) << c.version;
    EXPECT_EQ(toolfile_getc(tf), -1) << "memory of no bytes is at its end at once";
    freeobject(tf);
    sysmem_freehandle(data);
}

} // namespace
