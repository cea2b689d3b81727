// The test build's additions for the lists' scenarios (test_app_lists.cpp).
#ifndef VYL_TESTS_E2E_GUI_TEST_APP_LISTS_H
#define VYL_TESTS_E2E_GUI_TEST_APP_LISTS_H

void test_app_lists_init();

#endif
