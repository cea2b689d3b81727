// The test build's addition for the web view scenario (test_app_views.cpp).
#ifndef VYL_TESTS_E2E_TEST_APP_VIEWS_H
#define VYL_TESTS_E2E_TEST_APP_VIEWS_H

void test_app_views_init();

#endif
