// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/session.h: the session manager, which starts a program in a console of
// its own, independent of the caller.
#pragma once

#include "platform/types.h"

#define SSF_RELATED_INDEPENDENT 0
#define SSF_RELATED_CHILD 1
#define SSF_FGBG_FORE 0
#define SSF_FGBG_BACK 1
#define SSF_TRACEOPT_NONE 0
#define SSF_INHERTOPT_SHELL 0
#define SSF_INHERTOPT_PARENT 1

// A session request. Length counts the bytes of the fields given, in the classic layout:
// 30 covers the fields up to and including InheritOpt; later fields are then ignored.
struct STARTDATA {
  USHORT Length;
  USHORT Related;
  USHORT FgBg;
  USHORT TraceOpt;
  PSZ PgmTitle;
  PSZ PgmName;
  PSZ PgmInputs;
  PBYTE TermQ;
  PBYTE Environment;
  USHORT InheritOpt;
  USHORT SessionType;
  PSZ IconFile;
  ULONG PgmHandle;
  USHORT PgmControl;
  USHORT InitXPos;
  USHORT InitYPos;
  USHORT InitXSize;
  USHORT InitYSize;
};

APIRET DosStartSession(STARTDATA* psd, PULONG pidSession, PPID ppid);
