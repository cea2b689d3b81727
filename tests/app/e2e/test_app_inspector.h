// The test build's addition for the inspector's scenario (test_app_inspector.cpp).
#ifndef VYL_TESTS_E2E_TEST_APP_INSPECTOR_H
#define VYL_TESTS_E2E_TEST_APP_INSPECTOR_H

void test_app_inspector_init();

#endif
