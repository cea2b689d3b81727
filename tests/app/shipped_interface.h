// The shipped interface definition file, read into the menu model once
// per test program.
#ifndef VYL_TESTS_APP_SHIPPED_INTERFACE_H
#define VYL_TESTS_APP_SHIPPED_INTERFACE_H

#include <gtest/gtest.h>

#include "vyl/internal/jcommand.h"
#include "vyl/internal/jmenu.h"
#include "vyl/pathobject.h"

inline void read_shipped_interface_once()
{
    static bool read = false;
    if (read) // the bar's menus join it once
        return;
    read = true;
    jmenu_init();
    t_pathid path = 0;
    char rest[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname(VYL_SOURCE_DIR "/interfaces", &path, rest), 0);
    ASSERT_EQ(jmenu_interface_fromfile("vylinterface.json", path), 0);
}

#endif
