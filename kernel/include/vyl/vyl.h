/*
 * The one header a plug-in includes: every exported family of the kernel
 * and of the subsystems it rests on.
 */
#ifndef VYL_VYL_H
#define VYL_VYL_H

#include "vyl/types.h"
#include "vyl/memory.h"
#include "vyl/symbol.h"
#include "vyl/common_symbols.h"
#include "vyl/atom.h"
#include "vyl/strings.h"
#include "vyl/post.h"
#include "vyl/object.h"
#include "vyl/systhread.h"
#include "vyl/syslog.h"
#include "vyl/charset.h"
#include "vyl/translation.h"
#include "vyl/semver.h"
#include "vyl/console.h"

#endif
