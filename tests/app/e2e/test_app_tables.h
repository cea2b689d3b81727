// The test build's addition for the table windows' scenario (test_app_tables.cpp).
#ifndef VYL_TESTS_E2E_TEST_APP_TABLES_H
#define VYL_TESTS_E2E_TEST_APP_TABLES_H

void test_app_tables_init();

#endif
