// A test-only watchpoint: an object of class "twiretap" with the
// attributes a cord's watchpoint has ("id", "flags" and "lastmessage"),
// and a way to hang it on a patch cord as the cord's "wiretap" until cords
// make their own.
#ifndef VYL_TESTS_EDITOR_SUPPORT_TEST_WIRETAP_H
#define VYL_TESTS_EDITOR_SUPPORT_TEST_WIRETAP_H

#include "vyl/types.h"

namespace editorsupport {

t_object *test_wiretap_new(t_atom_long id, t_atom_long flags);
// Makes the watchpoint the line's "wiretap" (null takes it off).
void test_wiretap_attach(t_object *line, t_object *wiretap);
// Sets "lastmessage" to the atoms of a message text ("" empties it).
void test_wiretap_setlastmessage(t_object *wiretap, const char *text);

} // namespace editorsupport

#endif
