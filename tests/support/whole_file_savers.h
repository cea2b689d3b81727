// What every saver of a whole file promises, checked the same way for
// each: a read-only file is refused (left as it was, "NAME: file is
// read-only, not saved" posted, a failure answered); a symbolic link is
// followed (the file it names replaced with its permission bits, the link
// kept); a full disk leaves the old file whole; a saver killed in the
// middle of its write leaves the old file whole, and the next save
// removes what it left behind.  A file size limit stands in for the full
// disk, and its signal kills the saver in the middle of a write.
#ifndef VYL_TESTS_WHOLE_FILE_SAVERS_H
#define VYL_TESTS_WHOLE_FILE_SAVERS_H

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "console_rows.h"
#include "temp_home.h"

struct WholeFileSaver {
    const char *name;
    // The file the saver writes; its first save makes it.
    std::function<std::string()> file;
    // Saves the document's generation n (each differs from the one
    // before); false when the saver answers that it failed.
    std::function<bool(int n)> save;
    // Whether the saver answers at all (some only post).
    bool answers = true;
    // What the save of generation n reads, written before it (and before
    // the full disk).
    std::function<void(int n)> prepare = [](int) {};
};

inline std::ostream &operator<<(std::ostream &out, const WholeFileSaver &saver)
{
    return out << saver.name;
}

namespace whole_file_savers {

namespace fs = std::filesystem;

// The temporary files of saves of the file beside it.
inline std::vector<std::string> leftovers(const std::string &file)
{
    const fs::path path(file);
    const std::string prefix = "." + path.filename().string() + ".";
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(path.parent_path(), ec))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path().filename().string());
    return found;
}

inline mode_t mode_of(const std::string &file)
{
    struct stat st {};
    return stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The saver's first save, which the checks start from: the file's path.
inline std::string first_save(const WholeFileSaver &saver)
{
    saver.prepare(1);
    EXPECT_TRUE(saver.save(1)) << "the first save";
    const std::string file = saver.file();
    EXPECT_FALSE(file_contents(file).empty()) << file;
    return file;
}

// Runs the save with writes limited to a few bytes: over the limit a write
// fails (signal ignored) or kills the process (signal left to kill).
inline bool save_on_a_full_disk(const WholeFileSaver &saver, int n, bool killed)
{
    saver.prepare(n);
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    auto handler = std::signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = saver.save(n);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, handler);
    return saved;
}

inline void check_read_only(const WholeFileSaver &saver)
{
    const std::string file = first_save(saver);
    const std::string before = file_contents(file);
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    vyl::console::clear();
    saver.prepare(2);
    const bool saved = saver.save(2);
    if (saver.answers) {
        EXPECT_FALSE(saved) << "a refusal is answered";
    }
    EXPECT_EQ(file_contents(file), before) << "the read-only file is as it was";
    EXPECT_EQ(mode_of(file), 0444u);
    EXPECT_TRUE(console_has(fs::path(file).filename().string() + ": file is read-only, not saved"))
        << console_joined();
    EXPECT_TRUE(leftovers(file).empty());
    chmod(file.c_str(), 0644);
}

inline void check_link(const WholeFileSaver &saver)
{
    const std::string file = first_save(saver);
    const fs::path real = fs::path(file).parent_path() / "real" / fs::path(file).filename();
    fs::create_directories(real.parent_path());
    fs::rename(file, real);
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    ASSERT_EQ(symlink(("real/" + real.filename().string()).c_str(), file.c_str()), 0);
    const std::string before = file_contents(real);
    saver.prepare(2);
    EXPECT_TRUE(saver.save(2));
    EXPECT_TRUE(fs::is_symlink(file)) << "the link was replaced by a plain file";
    EXPECT_NE(file_contents(real), before) << "the file the link names is replaced";
    EXPECT_EQ(mode_of(real), 0640u) << "with its permission bits";
    EXPECT_TRUE(leftovers(real).empty());
    EXPECT_TRUE(leftovers(file).empty());
}

inline void check_full_disk(const WholeFileSaver &saver)
{
    const std::string file = first_save(saver);
    const std::string before = file_contents(file);
    const bool saved = save_on_a_full_disk(saver, 2, false);
    if (saver.answers) {
        EXPECT_FALSE(saved) << "the failure is answered";
    }
    EXPECT_EQ(file_contents(file), before) << "the old file is whole";
    EXPECT_TRUE(leftovers(file).empty()) << "the temporary file is removed";
}

inline void check_killed_mid_write(const WholeFileSaver &saver)
{
    const std::string file = first_save(saver);
    const std::string before = file_contents(file);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct rlimit no_core {};
        setrlimit(RLIMIT_CORE, &no_core);
        save_on_a_full_disk(saver, 2, true);
        _exit(0); // not killed: the check below fails
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the saver was not killed while writing";
    EXPECT_EQ(file_contents(file), before) << "the old file is whole";
    EXPECT_EQ(leftovers(file).size(), 1u) << "the killed save's temporary file";
    saver.prepare(3);
    EXPECT_TRUE(saver.save(3));
    EXPECT_NE(file_contents(file), before);
    EXPECT_TRUE(leftovers(file).empty()) << "the next save removes the leftover";
}

} // namespace whole_file_savers

#endif
