/*
 * The first-run copy of the older version's packages: when the full
 * edition makes its product folder in Documents and "Vyl 7" there holds
 * packages, a thread of its own copies them (and the older package list
 * file) while the package start-up waits, then tells the file database
 * that it may read the folder and hands the start-up back to the main
 * thread.  One copy per run.
 */
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "path_internal.h"
#include "vyl/defer.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/post.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/vyldb.h"

namespace {

constexpr const char *kOlderFolder = "Vyl 7";
constexpr const char *kPackages = "Packages";
constexpr const char *kPackageList = "vylpackages.json";

std::atomic<bool> s_copy_started{false};

bool holds_a_folder(const std::string &posix)
{
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(posix, ec))
        if (entry.is_directory(ec))
            return true;
    return false;
}

void resume_package_startup(void *, t_symbol *, short, t_atom *)
{
    if (g_files_hooks.packages_resume_startup)
        g_files_hooks.packages_resume_startup();
}

void copy_packages(std::string product_name)
{
    const std::string older = vyl::files::documents_folder() + "/" + kOlderFolder;
    const t_pathid packages = vyl::files::folder_id(older + "/" + kPackages);
    const t_pathid product = path_uservylfolder();
    if (packages && product) {
        cocoa_utils_path_copyfolder(packages, product, kPackages, nullptr, nullptr);
        short prefs = 0;
        const std::string list =
            vyl::files::appsupport_folder() + "/" VYL_MAKER_FOLDER "/" + kOlderFolder + "/" + kPackageList;
        std::error_code ec;
        if (preferences_path("", 0, &prefs) == 0 && std::filesystem::is_regular_file(list, ec))
            std::filesystem::copy_file(list, vyl::files::preferences_folder() + "/" + kPackageList,
                                       std::filesystem::copy_options::overwrite_existing, ec);
        object_warn(nullptr, "Vyl copied your Vyl 7 Packages to '~/Documents/%s/Packages'.", product_name.c_str());
        object_warn(nullptr, "Restart Vyl to complete the transition process.");
    }
    vyldb_update_setready(1);
    t_object *application = gensym("vyl")->s_thing;
    defer_low(application, as_method(resume_package_startup), nullptr, 0, nullptr);
}

} // namespace

namespace vyl::files {

bool packages_copy_started()
{
    return s_copy_started;
}

void product_folder_made(const std::string &product_name)
{
    const std::string older_packages = documents_folder() + "/" + kOlderFolder + "/" + kPackages;
    if (!(g_vyl_target_flags & VYL_EDITION_FULL) || s_copy_started || !holds_a_folder(older_packages))
        return;
    if (g_files_hooks.packages_suspend_startup && g_files_hooks.packages_suspend_startup() != 0)
        return;
    if (s_copy_started.exchange(true))
        return;
    std::thread(copy_packages, product_name).detach();
}

} // namespace vyl::files
