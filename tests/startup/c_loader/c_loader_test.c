/*
 * A patcher file read through the loader, from C, by a program that links
 * the start-up and the libraries beneath it but not the toolkit: the file
 * given as the argument ("loadbang" into "print") is read and built, its
 * load bang fires and the print box posts.  It exits non-zero on the
 * first promise broken.
 */
#include <stdio.h>
#include <string.h>

#include "c_checks.h"
#include "vyl/internal/post.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/syslog.h"
#include "vyl/jpatcher.h"
#include "vyl/loader.h"
#include "vyl/object.h"
#include "vyl/pathobject.h"
#include "vyl/qelem.h"

static char s_logged[4096];

/* The system log, where the console copies each row. */
static void log_sink(const char *text)
{
    size_t used = strlen(s_logged);
    snprintf(s_logged + used, sizeof s_logged - used, "%s", text);
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s PATCHER-FILE\n", argv[0]);
        return 2;
    }
    startup_kernel();
    startup_application();
    g_vyl_mirrortoconsole = 1;
    syslog_setsink(log_sink);

    char name[MAX_PATH_CHARS] = "";
    t_pathid path = 0;
    CHECK(path_frompathname(argv[1], &path, name) == 0);
    t_object *patcher = fileload(name, path);
    CHECK(patcher != NULL);
    /* The load bang waits in the main-thread queue, as after any load. */
    for (int pass = 0; pass < 10; pass++)
        sched_dequeue();
    CHECK(strstr(s_logged, "bang\n") != NULL);
    if (patcher) {
        CHECK(jpatcher_get_count(patcher) == 2);
        object_free(patcher);
    }
    syslog_setsink(NULL);
    if (c_check_failures == 0)
        printf("a patcher file loads without the toolkit\n");
    return c_check_failures ? 1 : 0;
}
