/*
 * The data tree's demonstration box "jdatatreetest" (jdatatreetest.cpp),
 * registered with the tree's own classes.
 */
#ifndef VYL_INSPECTOR_TREE_JDATATREETEST_H
#define VYL_INSPECTOR_TREE_JDATATREETEST_H

void jdatatreetest_initclass();

#endif
