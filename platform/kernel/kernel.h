// The kernel area of the Windows stand-in: one include for all of it.
#pragma once

#include "kernel/windef.h"
#include "kernel/errors.h"
#include "kernel/fault.h"
#include "kernel/memory.h"
#include "kernel/codepage.h"
#include "kernel/sync.h"
#include "kernel/version.h"
#include "kernel/strings.h"
#include "kernel/paths.h"
#include "kernel/environment.h"
#include "kernel/locale.h"
#include "kernel/handles.h"
#include "kernel/files.h"
#include "kernel/mapping.h"
#include "kernel/modules.h"
#include "kernel/resources.h"
