/*
 * A program without windows shows its data views nowhere: it makes no
 * views for them.
 */
#include "vyl/internal/jdataview.h"

vyl::inspector::DataViewPeerMaker vyl::inspector::dataview_defaultpeermaker()
{
    return nullptr;
}
