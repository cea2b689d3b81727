/*
 * Comparison of version texts for the kernel's callers (package versions,
 * documentation pages): semantic versions, with the rule that pre-releases
 * of differently named lines do not compare as older or newer.
 */
#include "vyl/strings.h"

#include <string.h>

#include "vyl/semver.h"

namespace {

// The name of a pre-release is its text up to the last '.': "beta" for
// "beta.2", all of "rc" for "rc".
size_t prerelease_name_length(const char *prerelease)
{
    const char *last_point = strrchr(prerelease, '.');
    return last_point ? static_cast<size_t>(last_point - prerelease) : strlen(prerelease);
}

bool prerelease_names_differ(const t_semver &a, const t_semver &b)
{
    if (!a.prerelease || !b.prerelease)
        return false;
    return strncmp(a.prerelease, b.prerelease, prerelease_name_length(a.prerelease)) != 0;
}

} // namespace

long versioncmp(const char *a, const char *b)
{
    t_semver first {};
    t_semver second {};
    long result = 0;
    if (semver_parse(a, &first) == 0 && semver_parse(b, &second) == 0)
        result = prerelease_names_differ(first, second) ? -1 : -semver_compare(first, second);
    semver_free(&first);
    semver_free(&second);
    return result;
}

long versioncanparse(const char *text)
{
    t_semver version {};
    long parses = semver_parse(text, &version) == 0;
    semver_free(&version);
    return parses;
}
