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
#include "vyl/class.h"
#include "vyl/linklist.h"
#include "vyl/hashtab.h"
#include "vyl/mess.h"
#include "vyl/obex.h"
#include "vyl/registration.h"
#include "vyl/legacy.h"
#include "vyl/proxy.h"
#include "vyl/messstack.h"
#include "vyl/systhread.h"
#include "vyl/critical.h"
#include "vyl/systimer.h"
#include "vyl/clock.h"
#include "vyl/scheduler.h"
#include "vyl/sched.h"
#include "vyl/qelem.h"
#include "vyl/defer.h"
#include "vyl/sysqelem.h"
#include "vyl/syslog.h"
#include "vyl/charset.h"
#include "vyl/translation.h"
#include "vyl/semver.h"
#include "vyl/console.h"
#include "vyl/readatom.h"
#include "vyl/binbuf.h"
#include "vyl/atombuf.h"
#include "vyl/binfile.h"
#include "vyl/charset_macroman.h"
#include "vyl/path.h"
#include "vyl/sysfile.h"
#include "vyl/toolfile.h"
#include "vyl/table.h"

#endif
