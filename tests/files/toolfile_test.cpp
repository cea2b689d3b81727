// Byte streams: the format versions a stream accepts, streams over memory
// (none left at once for no bytes, the handle's lock state given back),
// and a file written through the buffer, read back, sought and burped.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "temp_home.h"
#include "vyl/internal/pathobject.h"

#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/toolfile.h"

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

namespace {

class ToolFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[MAX_PATH_CHARS];
        ASSERT_EQ(path_frompathname(home.path().c_str(), &folder, name), 0);
    }
    TempHome home;
    t_pathid folder = 0;
};

TEST_F(ToolFileOnDisk, WritesThroughTheBufferAndReadsBack)
{
    t_toolfile *out = toolfile_new("stream.bin", folder, 0x54455854);
    ASSERT_NE(out, nullptr);
    std::string bytes;
    for (int i = 0; i < 1300; ++i)
        bytes.push_back(static_cast<char>(i * 7));
    EXPECT_EQ(toolfile_fwrite(out, bytes.data(), static_cast<long>(bytes.size())), 1300);
    EXPECT_EQ(toolfile_length(out), 1300) << "pending bytes count once written out";
    EXPECT_EQ(toolfile_error(out), 0);
    freeobject(out);

    t_toolfile *in = toolfile_new("stream.bin", folder, 0);
    ASSERT_NE(in, nullptr);
    std::string got(1300, '\0');
    EXPECT_EQ(toolfile_fread(in, got.data(), 1300), 1300);
    EXPECT_EQ(got, bytes);
    EXPECT_EQ(toolfile_getc(in), -1);
    toolfile_seek(in, 1000);
    EXPECT_EQ(toolfile_getc(in), static_cast<unsigned char>(bytes[1000])) << "a seek clears the end";
    toolfile_burp(in);
    EXPECT_EQ(toolfile_length(in), 299) << "the rest after the byte read";
    EXPECT_EQ(toolfile_getc(in), static_cast<unsigned char>(bytes[1001]));
    toolfile_seek(in, 0);
    EXPECT_EQ(toolfile_getc(in), static_cast<unsigned char>(bytes[1001]));
    freeobject(in);
    EXPECT_EQ(toolfile_new("absent.bin", folder, 0), nullptr);
}

// An empty file read into memory whole: a handle of no bytes, and the end
// at once (the sanitizer build checks that no byte is copied).
TEST_F(ToolFileOnDisk, AnEmptyFileIsReadIntoMemoryAsNothing)
{
    t_toolfile *out = toolfile_new("empty.bin", folder, 0x54455854);
    ASSERT_NE(out, nullptr);
    freeobject(out);
    t_toolfile *in = toolfile_new("empty.bin", folder, 0);
    ASSERT_NE(in, nullptr);
    toolfile_burp(in);
    EXPECT_EQ(toolfile_length(in), 0);
    EXPECT_EQ(toolfile_getc(in), -1);
    EXPECT_EQ(toolfile_error(in), 0);
    freeobject(in);
}

TEST(ToolFileMemory, GivesTheHandleItsLockStateBack)
{
    t_handle data = sysmem_newhandle(3);
    std::memcpy(*data, "abc", 3);
    t_toolfile *tf = toolfile_fromhandle(data, 2);
    EXPECT_EQ(toolfile_length(tf), 2);
    EXPECT_EQ(toolfile_getc(tf), 'a');
    EXPECT_EQ(toolfile_getc(tf), 'b');
    EXPECT_EQ(toolfile_getc(tf), -1);
    freeobject(tf);
    EXPECT_EQ(sysmem_lockhandle(data, 0), 0) << "unlocked again, as before";
    sysmem_freehandle(data);
}

} // namespace
