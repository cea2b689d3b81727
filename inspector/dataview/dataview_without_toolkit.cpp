/*
 * A program without windows shows its data views nowhere: it makes no
 * views for them, and takes the toolkit's usual double-click interval.
 */
#include "vyl/internal/jdataview.h"

vyl::inspector::DataViewPeerMaker vyl::inspector::dataview_defaultpeermaker()
{
    return nullptr;
}

long vyl::inspector::dataview_doubleclick_interval()
{
    return 400;
}
