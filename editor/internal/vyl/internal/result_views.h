/*
 * The browser's result views, for the start-up's class slots: the result
 * list box "results" and the thumbnail grid box "photogrid".
 */
#ifndef VYL_INTERNAL_RESULT_VIEWS_H
#define VYL_INTERNAL_RESULT_VIEWS_H

void results_initclass(void);
void photogrid2_initclass(void);

#endif
