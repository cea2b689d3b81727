// A temporary home folder for one test: HOME and the XDG base folders point
// into a fresh folder, which is removed again, and the old values restored,
// when the test ends.
#ifndef VYL_TESTS_TEMP_HOME_H
#define VYL_TESTS_TEMP_HOME_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/* The whole contents of a file ("" when it cannot be read). */
inline std::string file_contents(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TempHome {
public:
    TempHome()
    {
        char pattern[] = "/tmp/vyl-home-XXXXXX";
        root_ = mkdtemp(pattern);
        set("HOME", root_);
        set("XDG_CONFIG_HOME", root_ + "/.config");
        set("XDG_DATA_HOME", root_ + "/.local/share");
        set("XDG_CACHE_HOME", root_ + "/.cache");
        set("XDG_STATE_HOME", root_ + "/.local/state");
        std::filesystem::create_directories(root_ + "/.config");
    }
    ~TempHome()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    const std::string &path() const { return root_; }

    /* Makes a folder (and its parents) under the home; answers its path. */
    std::string folder(const std::string &relative) const
    {
        std::string p = root_ + "/" + relative;
        std::filesystem::create_directories(p);
        return p;
    }
    std::string file(const std::string &relative, const std::string &contents = "") const
    {
        std::string p = root_ + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(p).parent_path());
        std::ofstream(p, std::ios::binary) << contents;
        return p;
    }

private:
    void set(const char *name, const std::string &value)
    {
        const char *old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, value.c_str(), 1);
    }

    std::string root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

/* One home for the rest of the test program, removed at exit: for what the
   program makes once and keeps (the application's temporary folder and
   the collectives folder in it), which must outlive every test suite. */
inline const TempHome &program_temp_home()
{
    static const TempHome home;
    return home;
}

#endif
