/*
 * The drawing test box "jgraphics_tester", registered in the namespace
 * "box" when the patcher layer registers its interface classes.
 */
#ifndef VYL_JGRAPHICS_TESTER_H
#define VYL_JGRAPHICS_TESTER_H

#ifdef __cplusplus
extern "C" {
#endif

void jgraphics_tester_initclass(void);

#ifdef __cplusplus
}
#endif

#endif
