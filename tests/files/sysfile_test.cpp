// File handles: text files with their line endings and encodings, windows
// of files and memory handles, and whole files replaced through a
// temporary file so that a failed write keeps the old contents.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <fstream>
#include <sstream>
#include <string>

#include "temp_home.h"
#include "vyl/internal/console.h"
#include "vyl/sysfile.h"
#include "vyl/vyl.h"
#include "vyl/internal/path.h"

namespace {

// Drives the file calls on real files and memory blocks and compares results with exact bytes. The
// tests run on a fixture that owns a temporary home folder and empties the console first, so
// messages left by one test can't be counted in another. Text travels through memory handles,
// which become strings by their size and not up to a terminator, so zero bytes count in each
// comparison. Saves go create, write, close; the path holds the new contents only after the close,
// and the tests look at it on both sides of that step.
std::string handle_text(t_handle h)
{
    return std::string(*h, static_cast<size_t>(sysmem_handlesize(h)));
}

class Sysfile : public ::testing::Test {
protected:
    // CopyingAndReadingWholeFiles expects exactly one console row, so rows from earlier tests have
    // to go.
    void SetUp() override { vyl::console::clear(); }

    /* The text of a file read with the flags, or "(refused)". */
    std::string read_text(const std::string &bytes, long flags)
    {
        const std::string path = home.file("text", bytes);
        t_filehandle f = nullptr;
        // EXPECT and not ASSERT, because ASSERT returns without a value and so compiles only in
        // functions returning void.
        EXPECT_EQ(path_opensysfile(path.c_str(), 0, &f, PATH_READ_PERM), 0);
        t_handle h = sysmem_newhandle(0);
        t_kernel_err err = sysfile_readtextfile(f, h, 0, flags);
        sysfile_close(f);
        // A refusal becomes a text so that it fits the same column of the case table as a normal
        // result.
        std::string text = err ? "(refused)" : handle_text(h);
        sysmem_freehandle(h);
        return text;
    }

    // Gives back the bytes on disk after saving the text. The contents are read after the close,
    // since a created file takes over its path only then.
    std::string write_text(const std::string &text, long flags)
    {
        const std::string path = home.path() + "/written";
        t_filehandle f = nullptr;
        EXPECT_EQ(path_createsysfile(path.c_str(), 0, 0, &f), 0);
        t_handle h = sysmem_newhandle(static_cast<t_ptr_int>(text.size()));
        // std::string::copy adds no terminator. The handle is exactly as long as the text, and
        // that size is the length to write.
        text.copy(*h, text.size());
        EXPECT_EQ(sysfile_writetextfile(f, h, flags), 0);
        sysmem_freehandle(h);
        EXPECT_EQ(sysfile_close(f), 0);
        return file_contents(path);
    }

    TempHome home;
};

TEST_F(Sysfile, LineEndingsAndEncodingsOfTextFiles)
{
    // A little-endian byte order mark and five 16-bit units: h, é, CR, LF, i. The length 12 is
    // given because a plain literal would end at the first zero byte, after three bytes.
    const std::string utf16(std::string("\xFF\xFE" "h\0" "\xE9\0" "\r\0" "\n\0" "i\0", 12));
    // The 4095 x's put the CR at offset 4095 and the LF at 4096, so the pair lies across a
    // 4096-byte boundary; it must still count as one line end. With no flags line ends stay, but a
    // byte order mark is dropped and 8E becomes the UTF-8 pair C3 A9. An empty file with
    // TEXT_NULL_TERMINATE gives one zero byte.
    struct Case {
        std::string bytes;
        long flags;
        std::string text;
    } cases[] = {
        {"a\r\nb\rc\nd", TEXT_LB_NATIVE, "a\nb\nc\nd"},
        {"a\r\nb\rc\nd", TEXT_LB_MAC, "a\rb\rc\rd"},
        {"a\r\nb\rc\nd", 0, "a\r\nb\rc\nd"},
        {std::string(4095, 'x') + "\r\ny", TEXT_LB_PC, std::string(4095, 'x') + "\r\ny"},
        {std::string(4095, 'x') + "\r\ny", TEXT_LB_NATIVE, std::string(4095, 'x') + "\ny"},
        {"\xEF\xBB\xBFhi", 0, "hi"},
        {utf16, TEXT_LB_NATIVE, "h\xC3\xA9\ni"},
        {"caf\x8E", 0, "caf\xC3\xA9"}, /* Mac Roman */
        {"caf\x8E", TEXT_ENCODING_USE_FILE, "caf\x8E"},
        {std::string("ab\0\0cdefgh", 10), 0, "(refused)"},
        {"", TEXT_NULL_TERMINATE, std::string(1, '\0')},
        {"ab", TEXT_NULL_TERMINATE | TEXT_LB_NATIVE, std::string("ab\0", 3)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(read_text(c.bytes, c.flags), c.text) << c.bytes << " flags " << c.flags;

    // LF, CRLF and CR each become one CRLF. The pair already there must not turn into two line
    // ends.
    EXPECT_EQ(write_text("a\nb\r\nc\rd", TEXT_LB_PC), "a\r\nb\r\nc\r\nd");
    EXPECT_EQ(write_text("a\r\nb", 0), "a\r\nb");
    // The input is 9096 bytes and the output 9097: the LF is byte 4096 of the text, so the
    // conversion grows the text just at a boundary.
    EXPECT_EQ(write_text(std::string(4095, 'x') + "\n" + std::string(5000, 'y'), TEXT_LB_PC),
              std::string(4095, 'x') + "\r\n" + std::string(5000, 'y'));
    EXPECT_EQ(write_text(std::string(4096, 'x') + "\r\nz\r", TEXT_LB_UNIX), std::string(4096, 'x') + "\nz\n")
        << "a pair of line end chars just past a chunk, and one at the end";
}

TEST_F(Sysfile, ShorterTextOverALongerFileInPlace)
{
    const std::string path = home.file("long", std::string(100, 'L'));
    t_filehandle f = nullptr;
    ASSERT_EQ(path_opensysfile(path.c_str(), 0, &f, 3), 0);
    t_handle h = sysmem_newhandle(5);
    std::memcpy(*h, "short", 5);
    // Five bytes go over a hundred, and the file must be cut to the new length. Without the cut 95
    // L's would follow "short".
    EXPECT_EQ(sysfile_writetextfile(f, h, 0), 0);
    sysmem_freehandle(h);
    EXPECT_EQ(sysfile_close(f), 0);
    EXPECT_EQ(file_contents(path), "short");
}

TEST_F(Sysfile, WindowOfAFile)
{
    std::string bytes(2000, '.');
    bytes[1000] = 'W';
    const std::string path = home.file("big", bytes);
    t_filehandle f = nullptr;
    ASSERT_EQ(path_opensysfile(path.c_str(), 0, &f, PATH_READ_PERM), 0);
    // From here positions and lengths count from the window's start: position 0 is offset 1000 of
    // the file, where the W is, and the end is at 100.
    ASSERT_EQ(sysfile_subfile_64(f, 1000, 100), 0);
    // The 99 makes sure that the 0 checked below was stored by the call.
    t_ptr_size pos = 99, length = 0;
    EXPECT_EQ(sysfile_getpos(f, &pos), 0);
    EXPECT_EQ(pos, 0u);
    EXPECT_EQ(sysfile_geteof(f, &length), 0);
    EXPECT_EQ(length, 100u);
    char buffer[150];
    // The count goes in as the wish and comes back as what was read. Asking for 150 of 100 bytes
    // is no error; only the next read, which finds nothing left, gives SYSFILE_ERR_EOF.
    t_ptr_size count = 150;
    EXPECT_EQ(sysfile_read(f, &count, buffer), 0);
    EXPECT_EQ(count, 100u);
    EXPECT_EQ(buffer[0], 'W');
    count = 10;
    EXPECT_EQ(sysfile_read(f, &count, buffer), SYSFILE_ERR_EOF);
    EXPECT_EQ(count, 0u);
    // Ten before the end of 100 is 90. The next move would lead to -910 and stops at 0, also
    // without an error.
    EXPECT_EQ(sysfile_setpos(f, SYSFILE_FROMLEOF, -10), 0);
    EXPECT_EQ(sysfile_getpos(f, &pos), 0);
    EXPECT_EQ(pos, 90u);
    EXPECT_EQ(sysfile_setpos(f, SYSFILE_FROMMARK, -1000), 0);
    EXPECT_EQ(sysfile_getpos(f, &pos), 0);
    EXPECT_EQ(pos, 0u);
    count = 1;
    EXPECT_EQ(sysfile_write(f, &count, "x"), -1); /* windows are read only */
    // The sum wraps around to 4, which would pass a plain comparison with the file's length.
    EXPECT_NE(sysfile_subfile_64(f, ~0ull - 5, 10), 0); /* offset plus length overflows */
    sysfile_close(f);
}

TEST_F(Sysfile, MemoryHandles)
{
    // Starts as a non-null value so that the check below proves a failed open clears it.
    t_filehandle f = reinterpret_cast<t_filehandle>(1);
    char block[8] = "abcdefg";
    EXPECT_EQ(sysfile_openptrsize(block, 8, SYSFILE_GROWABLE, &f), -1);
    EXPECT_EQ(f, nullptr);

    // Only four of the eight bytes are lent. The letters "efg" behind them show whether a write
    // runs over the end.
    ASSERT_EQ(sysfile_openptrsize(block, 4, SYSFILE_WRITEABLE, &f), 0);
    t_ptr_size count = 6;
    EXPECT_EQ(sysfile_setpos(f, SYSFILE_FROMSTART, 2), 0);
    EXPECT_EQ(sysfile_write(f, &count, "XYZXYZ"), 0);
    EXPECT_EQ(count, 2u); /* cut to the room left */
    EXPECT_STREQ(block, "abXYefg");
    char buffer[8];
    // Unlike the file window above, a memory handle at its end answers 0 and not SYSFILE_ERR_EOF,
    // so a reader has to look at the count.
    count = 8;
    EXPECT_EQ(sysfile_read(f, &count, buffer), 0); /* at the end: nothing, and no error */
    EXPECT_EQ(count, 0u);
    // The smallest signed value has no positive counterpart, so code that negated the offset would
    // overflow. The move is accepted like other moves before the start.
    EXPECT_EQ(sysfile_setpos(f, SYSFILE_FROMMARK, std::numeric_limits<t_ptr_int>::min()), 0);
    sysfile_close(f);

    // Two bytes can't hold "hello", so the write has to enlarge the handle. The end of file is
    // then 5, the bytes written, whatever room the block has.
    t_handle h = sysmem_newhandle(2);
    ASSERT_EQ(sysfile_openhandle(h, SYSFILE_WRITEABLE | SYSFILE_GROWABLE, &f), 0);
    count = 5;
    EXPECT_EQ(sysfile_write(f, &count, "hello"), 0);
    EXPECT_EQ(count, 5u);
    t_ptr_size length = 0;
    EXPECT_EQ(sysfile_geteof(f, &length), 0);
    EXPECT_EQ(length, 5u);
    // From position 5 the sum would wrap to 4 and seem to fit in the block.
    count = std::numeric_limits<t_ptr_size>::max(); /* position plus count overflows */
    EXPECT_EQ(sysfile_write(f, &count, "x"), -1);
    count = t_ptr_size(1) << 62; /* twice the length would overflow the block size */
    EXPECT_EQ(sysfile_write(f, &count, "x"), -1);
    EXPECT_EQ(sysfile_seteof(f, 3), 0);
    EXPECT_EQ(sysfile_seteof(f, 1000000), -1); /* beyond the block */
    sysfile_close(f); /* trimmed to its length; the handle stays the caller's */
    EXPECT_EQ(handle_text(h), "hel");
    sysmem_freehandle(h);
}

TEST_F(Sysfile, CreatingReplacesTheWholeFileOnClose)
{
    const std::string path = home.file("doc.txt", "old contents");
    // The replacement is a new file, so this mode survives only if it is carried over from the old
    // one.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    t_filehandle f = nullptr;
    ASSERT_EQ(path_createsysfile(path.c_str(), 0, 0, &f), 0);
    t_ptr_size count = 3;
    EXPECT_EQ(sysfile_write(f, &count, "new"), 0);
    EXPECT_EQ(file_contents(path), "old contents"); /* untouched until the handle closes */
    EXPECT_EQ(sysfile_close(f), 0);
    EXPECT_EQ(file_contents(path), "new");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // The two entries are doc.txt and the settings folder .config; a leftover temporary file would
    // make three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path()), {}), 2) << "no temporary file is left";

    const std::string source = home.file("source", "copied");
    // Splits the full path into a folder id and a name, the form in which path_overwritefile takes
    // its files.
    t_pathid folder = 0;
    char name[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname(path.c_str(), &folder, name), 0);
    // Copying over a file keeps the mode of the target, 0640, and leaves the source in place.
    EXPECT_EQ(path_overwritefile("source", folder, "doc.txt", 0), 0);
    EXPECT_EQ(file_contents(path), "copied");
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(file_contents(source), "copied");
}

/* A write that fails (here: beyond the file-size limit) is reported, and
   the file being replaced keeps its old contents. */
TEST_F(Sysfile, AFailedWriteKeepsTheOldFile)
{
    const std::string path = home.file("keep.txt", "precious");
    t_filehandle f = nullptr;
    ASSERT_EQ(path_createsysfile(path.c_str(), 0, 0, &f), 0);
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process. Ignored, it lets the write past the limit fail with
    // an error instead.
    auto previous = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, so the process may raise it again afterwards without
    // privileges.
    small.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string text(100, 'x');
    t_ptr_size count = text.size();
    t_kernel_err err = sysfile_write(f, &count, text.data());
    // Limit and handler go back before the checks, so that no later write of the test program
    // meets the four-byte limit.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);
    EXPECT_NE(err, 0);
    // The close reports the earlier failure as well, so a caller that looks only at the close
    // still learns that nothing was saved.
    EXPECT_NE(sysfile_close(f), 0);
    EXPECT_EQ(file_contents(path), "precious");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path()), {}), 2) << "no temporary file is left";
}

TEST_F(Sysfile, CopyingAndReadingWholeFiles)
{
    const std::string path = home.file("lines.txt", "one\r\ntwo");
    t_pathid folder = 0;
    char name[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname(path.c_str(), &folder, name), 0);
    char **text = nullptr;
    long size = 0;
    // Reading to a handle turns CRLF into LF, so the eight bytes arrive as seven. The spool copy
    // below changes nothing and delivers all eight.
    ASSERT_EQ(readtohandle("lines.txt", folder, &text, &size), 0);
    EXPECT_EQ(std::string(*text, static_cast<size_t>(size)), "one\ntwo");
    sysmem_freehandle(text);
    // The variable still holds the freed handle here, so the null check shows that a failed read
    // clears it.
    EXPECT_EQ(readtohandle("missing.txt", folder, &text, &size), 1);
    EXPECT_EQ(text, nullptr);
    auto rows = vyl::console::rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, "missing.txt: can't open");

    t_filehandle from = nullptr, to = nullptr;
    ASSERT_EQ(path_opensysfile("lines.txt", folder, &from, PATH_READ_PERM), 0);
    t_handle h = sysmem_newhandle(0);
    ASSERT_EQ(sysfile_openhandle(h, SYSFILE_WRITEABLE | SYSFILE_GROWABLE, &to), 0);
    EXPECT_EQ(sysfile_spoolcopy(from, to, 0), 0);
    // Both are closed before the text is compared, because closing trims the growable handle to
    // its length and handle_text goes by the handle's size.
    sysfile_close(from);
    sysfile_close(to);
    EXPECT_EQ(handle_text(h), "one\r\ntwo");
    sysmem_freehandle(h);
}

/* Saving over what a user set up: a file made read-only stays as it is,
   a symbolic link stays a link and its target is replaced, and the
   temporary file a killed save left behind goes with the next save. */
class SavingOver : public Sysfile {
protected:
    /* Saves the text over path the way every document save does. */
    short save(const std::string &path, const std::string &text)
    {
        t_filehandle f = nullptr;
        if (short err = path_createsysfile(path.c_str(), 0, 0, &f))
            return err;
        t_ptr_size count = text.size();
        // The result isn't looked at here, since a failed write also makes the close fail.
        sysfile_write(f, &count, text.data());
        return static_cast<short>(sysfile_close(f));
    }

    /* The files of the home folder beside its settings folder. */
    long entries() const
    {
        long n = 0;
        for (const auto &entry : std::filesystem::directory_iterator(home.path()))
            n += entry.path().filename() != ".config";
        return n;
    }
};

TEST_F(SavingOver, AReadOnlyFileIsRefused)
{
    const std::string path = home.file("kept.vylpat", "the user's");
    // Renaming over a file needs write permission for its folder only, so this mode wouldn't by
    // itself stop a replacement through a temporary file.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_NE(save(path, "overwritten"), 0);
    EXPECT_EQ(file_contents(path), "the user's");
    EXPECT_EQ(entries(), 1) << "no temporary file is left";
    t_pathid folder = 0;
    char name[MAX_PATH_CHARS];
    home.file("source", "copied");
    ASSERT_EQ(path_frompathname(path.c_str(), &folder, name), 0);
    EXPECT_NE(path_overwritefile("source", folder, "kept.vylpat", 0), 0);
    EXPECT_EQ(file_contents(path), "the user's");
}

TEST_F(SavingOver, ALinkIsFollowedAndStays)
{
    const std::string target = home.file("real/doc.vylpat", "old");
    const std::string link = home.path() + "/link.vylpat";
    // The link's target is relative and is resolved from the folder of the link, not from the
    // current one.
    ASSERT_EQ(symlink("real/doc.vylpat", link.c_str()), 0);
    EXPECT_EQ(save(link, "new"), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link was replaced by a plain file";
    EXPECT_EQ(file_contents(target), "new");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path() + "/real"), {}), 1)
        << "the temporary file was made beside the target and is gone";
}

TEST_F(SavingOver, AKilledSaveLeavesNothingAfterTheNextSave)
{
    const std::string path = home.file("big.vylpat", "old");
    // The child dies with a save half done while the parent lives on to check what is left on
    // disk.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        t_filehandle f = nullptr;
        if (path_createsysfile(path.c_str(), 0, 0, &f) == 0) {
            std::string chunk(1 << 20, 'x');
            t_ptr_size count = chunk.size();
            sysfile_write(f, &count, chunk.data());
        }
        // SIGKILL runs no destructors or exit handlers, so neither the close nor any cleanup of
        // the child's copy of the fixture takes place.
        raise(SIGKILL); // killed in the middle of the save
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The old file and one leftover. The next save to the same path brings this down to one.
    EXPECT_EQ(entries(), 2) << "the killed save's temporary file";
    EXPECT_EQ(file_contents(path), "old");
    EXPECT_EQ(save(path, "new"), 0);
    EXPECT_EQ(file_contents(path), "new");
    EXPECT_EQ(entries(), 1) << "the stale temporary file is removed";
}

/* A pipe would make a reader wait for a writer forever: only plain files
   open. */
TEST_F(Sysfile, OnlyPlainFilesOpen)
{
    const std::string pipe = home.path() + "/pipe.json";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    t_filehandle f = nullptr;
    EXPECT_NE(path_opensysfile(pipe.c_str(), 0, &f, PATH_READ_PERM), 0);
    EXPECT_EQ(f, nullptr);
    // A device would not block like the pipe, yet it is refused too, as it is no plain file.
    EXPECT_NE(path_opensysfile("/dev/null", 0, &f, PATH_READ_PERM), 0);
    const std::string plain = home.file("plain.json", "{}");
    ASSERT_EQ(path_opensysfile(plain.c_str(), 0, &f, PATH_READ_PERM), 0);
    // Two bytes are read into four zeroed ones, so the text is terminated for the comparison.
    char buffer[4] = {};
    t_ptr_size count = 2;
    EXPECT_EQ(sysfile_read(f, &count, buffer), 0);
    EXPECT_STREQ(buffer, "{}");
    sysfile_close(f);
}

TEST_F(Sysfile, AFileWithADecomposedNameOpensUnderItsFullPath)
{
    // "e" and a combining acute accent (form D) in both the folder and the
    // file name; path names themselves are kept composed.
    const std::string file = home.file("re\xCC\x81sume\xCC\x81/cafe\xCC\x81.json", "{}");
    t_pathid path = 0;
    char name[MAX_PATH_CHARS] = {};
    ASSERT_EQ(path_frompathname(file.c_str(), &path, name), 0) << "the folder is found";
    EXPECT_STREQ(name, "caf\xC3\xA9.json") << "the name given back is composed";
    t_filehandle f = nullptr;
    // The name is now composed (C3 A9) while the name on disk is e and CC 81. The bytes differ, so
    // the open has to match the two forms.
    ASSERT_EQ(path_opensysfile(name, path, &f, PATH_READ_PERM), 0);
    char buffer[4] = {};
    t_ptr_size count = 2;
    EXPECT_EQ(sysfile_read(f, &count, buffer), 0);
    EXPECT_STREQ(buffer, "{}");
    sysfile_close(f);
    ASSERT_EQ(path_opensysfile(file.c_str(), 0, &f, PATH_READ_PERM), 0) << "and by its full path alone";
    sysfile_close(f);
    // Shares only its beginning with the existing file, and must not be taken for it.
    EXPECT_NE(path_opensysfile("caf\xC3\xA9-other.json", path, &f, PATH_READ_PERM), 0);
}

} // namespace
