// Quit tasks: run once at quit, the last installed first.
#include <gtest/gtest.h>

#include <string>

#include "vyl/quittask.h"
#include "vyl/internal/types.h"

namespace {

std::string ran;

void *note(void *arg)
{
    ran += static_cast<const char *>(arg);
    return nullptr;
}

void *other(void *arg)
{
    ran += "o";
    return nullptr;
}

void *install_another(void *)
{
    ran += "i";
    quittask_install(as_method(note), const_cast<char *>("late"));
    return nullptr;
}

char a[] = "A", b[] = "B", c[] = "C";

} // namespace

TEST(QuitTask, RunLastInstalledFirstAndOnce)
{
    ran.clear();
    EXPECT_NE(quittask_install(as_method(note), a), nullptr);
    quittask_install(as_method(note), b);
    quittask_install(as_method(note), c);
    quittask_exec();
    EXPECT_EQ(ran, "CBA");
    quittask_exec(); // the list is empty now
    EXPECT_EQ(ran, "CBA");
}

TEST(QuitTask, RemoveTakesTheMostRecentMatch)
{
    ran.clear();
    quittask_install(as_method(note), a);
    quittask_install(as_method(other), a);
    quittask_install(as_method(note), b);
    quittask_install(as_method(note), c);
    quittask_remove2(as_method(note), a); // only the record with both
    quittask_remove(as_method(note));     // the most recent: C
    quittask_remove(as_method(install_another)); // never installed: nothing
    quittask_exec();
    EXPECT_EQ(ran, "Bo");
}

TEST(QuitTask, TaskInstalledWhileRunningRunsNext)
{
    ran.clear();
    quittask_install(as_method(note), a);
    quittask_install(as_method(install_another), nullptr);
    quittask_exec();
    EXPECT_EQ(ran, "ilateA");
}
