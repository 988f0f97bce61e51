// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/dos.h: the base services offered to programs: drives and current
// directories, directory search, copy, move, delete, directories, path and volume
// information, date and time, wildcard editing, threads and return codes.
//
// Names are DOS-style (drive letter, colon, backslashes, 8.3 components) in code page 850;
// the services map them onto host paths case-insensitively (see README: "Names").
#pragma once

#include <cstdio>

#include "platform/types.h"

// Return codes.
#define NO_ERROR 0
#define ERROR_INVALID_FUNCTION 1
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_TOO_MANY_OPEN_FILES 4
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_BAD_FORMAT 11
#define ERROR_INVALID_DATA 13
#define ERROR_INVALID_DRIVE 15
#define ERROR_CURRENT_DIRECTORY 16
#define ERROR_NOT_SAME_DEVICE 17
#define ERROR_NO_MORE_FILES 18
#define ERROR_WRITE_PROTECT 19
#define ERROR_NOT_READY 21
#define ERROR_WRITE_FAULT 29
#define ERROR_READ_FAULT 30
#define ERROR_SHARING_VIOLATION 32
#define ERROR_HANDLE_DISK_FULL 39
#define ERROR_NOT_SUPPORTED 50
#define ERROR_FILE_EXISTS 80
#define ERROR_CANNOT_MAKE 82
#define ERROR_INVALID_PARAMETER 87
#define ERROR_BROKEN_PIPE 109
#define ERROR_BUFFER_OVERFLOW 111
#define ERROR_DISK_FULL 112
#define ERROR_NO_MORE_SEARCH_HANDLES 113
#define ERROR_INVALID_NAME 123
#define ERROR_INVALID_LEVEL 124
#define ERROR_DIR_NOT_EMPTY 145
#define ERROR_BAD_EXE_FORMAT 193
#define ERROR_BAD_PATHNAME 161
#define ERROR_FILENAME_EXCED_RANGE 206
#define ERROR_META_EXPANSION_TOO_LONG 208
#define ERROR_EAS_NOT_SUPPORTED 282
#define ERROR_INVALID_PDELTA 304
#define ERROR_INVALID_PCLASS 307
#define ERROR_INVALID_SCOPE 308
#define ERROR_INVALID_THREADID 309
#define ERROR_SMG_START_IN_BACKGROUND 457

// File attributes. FILE_LINK and FILE_MOUNT are this platform's own marks: a symbolic
// link (to a file or a directory), and a directory that is the root of another file
// system than its parent's. Walks treat a link as a file and do not enter a mount.
#define FILE_NORMAL 0x0000
#define FILE_READONLY 0x0001
#define FILE_HIDDEN 0x0002
#define FILE_SYSTEM 0x0004
#define FILE_DIRECTORY 0x0010
#define FILE_ARCHIVED 0x0020
#define FILE_LINK 0x1000
#define FILE_MOUNT 0x2000

#define FIL_STANDARD 1
#define HDIR_CREATE ((HDIR)0xFFFFFFFFu)
#define DCPY_EXISTING 0x0001
#define FSIL_ALLOC 1
#define FSIL_VOLSER 2
#define FERR_DISABLEHARDERR 0x0000
#define FERR_ENABLEHARDERR 0x0001
#define PRTYS_PROCESS 0
#define PRTYS_PROCESSTREE 1
#define PRTYS_THREAD 2
#define PRTYC_NOCHANGE 0
#define PRTYC_IDLETIME 1
#define PRTYC_REGULAR 2
#define PRTYC_TIMECRITICAL 3
#define PRTYC_FOREGROUNDSERVER 4
#define EXIT_THREAD 0
#define EXIT_PROCESS 1
#define CREATE_READY 0

typedef ULONG HDIR;
typedef HDIR* PHDIR;
typedef uint64_t ULONGLONG;

// Dates and times in the packed form of directory entries (local time, two-second
// resolution; the year counts from 1980).
struct FDATE {
  USHORT day : 5;
  USHORT month : 4;
  USHORT year : 7;
};
struct FTIME {
  USHORT twosecs : 5;
  USHORT minutes : 6;
  USHORT hours : 5;
};

// One directory entry at FIL_STANDARD. Sizes are 64-bit so that large files and totals
// are never wrapped.
struct FILEFINDBUF3 {
  ULONG oNextEntryOffset;
  FDATE fdateCreation;
  FTIME ftimeCreation;
  FDATE fdateLastAccess;
  FTIME ftimeLastAccess;
  FDATE fdateLastWrite;
  FTIME ftimeLastWrite;
  ULONGLONG cbFile;
  ULONGLONG cbFileAlloc;
  ULONG attrFile;
  UCHAR cchName;
  CHAR achName[CCHMAXPATHCOMP];
};

struct FILESTATUS3 {
  FDATE fdateCreation;
  FTIME ftimeCreation;
  FDATE fdateLastAccess;
  FTIME ftimeLastAccess;
  FDATE fdateLastWrite;
  FTIME ftimeLastWrite;
  ULONGLONG cbFile;
  ULONGLONG cbFileAlloc;
  ULONG attrFile;
};

struct FSALLOCATE {
  ULONG idFileSystem;
  ULONG cSectorUnit;
  ULONG cUnit;
  ULONG cUnitAvail;
  USHORT cbSector;
};

struct VOLUMELABEL {
  BYTE cch;
  CHAR szVolLabel[12];
};
struct FSINFO {
  ULONG ulVSN;
  VOLUMELABEL vol;
};

struct DATETIME {
  UCHAR hours;
  UCHAR minutes;
  UCHAR seconds;
  UCHAR hundredths;
  UCHAR day;
  UCHAR month;
  USHORT year;
  SHORT timezone;
  UCHAR weekday;
};

// The identity of a file or directory on the host: equal for two names of one object.
struct FILEID {
  ULONGLONG device;
  ULONGLONG inode;
};

typedef void (*PFNTHREAD)(ULONG);

// Drives and the current directory. Drive 1 is A:.
APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical);
APIRET DosSetDefaultDisk(ULONG disknum);
APIRET DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf);
APIRET DosSetCurrentDir(PCSZ pszDir);

// Directory search.
APIRET DosFindFirst(PCSZ pszFileSpec, PHDIR phdir, ULONG flAttribute, PVOID pfindbuf,
                    ULONG cbBuf, PULONG pcFileNames, ULONG ulInfoLevel);
APIRET DosFindNext(HDIR hDir, PVOID pfindbuf, ULONG cbfindbuf, PULONG pcFilenames);
APIRET DosFindClose(HDIR hDir);

// Files and directories. Record sizes are those of this header's structures: a buffer
// smaller than sizeof(FILESTATUS3), sizeof(FSINFO) or sizeof(FSALLOCATE) fails with
// ERROR_BUFFER_OVERFLOW; a FILEFINDBUF3 buffer must hold the entry's name.
APIRET DosCopy(PCSZ pszOld, PCSZ pszNew, ULONG option);
// With verification on, every copy is read back and compared with its source before it
// takes its place; a copy that differs fails with ERROR_READ_FAULT.
APIRET DosSetVerify(BOOL fVerify);
APIRET DosQueryVerify(BOOL* pfVerify);
APIRET DosMove(PCSZ pszOld, PCSZ pszNew);
APIRET DosDelete(PCSZ pszFile);
APIRET DosCreateDir(PCSZ pszDirName, PVOID peaop2);
APIRET DosDeleteDir(PCSZ pszDir);
APIRET DosQueryPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf);
APIRET DosSetPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf,
                      ULONG flOptions);
APIRET DosQueryFileId(PCSZ pszPathName, FILEID* pId);
APIRET DosQueryFSInfo(ULONG disknum, ULONG infolevel, PVOID pBuf, ULONG cbBuf);
APIRET DosError(ULONG error);

// A stream on a file named as above; mode as for fopen. A name that begins with "/" is
// taken as a host path (for files outside every drive, such as a configuration file
// given on the command line). Returns nullptr on failure.
FILE* DosFopen(PCSZ pszName, PCSZ pszMode);

// The whole of a regular file, named as for DosFopen, read into pBuf; *pcbActual is the
// number of bytes read. The file is opened without waiting and looked at before anything
// is read: a FIFO, socket, device or directory fails with ERROR_ACCESS_DENIED, a file of
// more than cbBuf bytes with ERROR_BUFFER_OVERFLOW.
APIRET DosReadRegularFile(PCSZ pszName, PVOID pBuf, ULONG cbBuf, PULONG pcbActual);

// The kind of program a file is. FAPPTYP_EXECUTABLE: a host program, a regular file the
// user may execute that begins as an ELF executable or a "#!" script does; a file that is
// no program fails with ERROR_BAD_EXE_FORMAT. Names as for DosReadRegularFile.
#define FAPPTYP_NOTSPEC 0x0000
#define FAPPTYP_EXECUTABLE 0x0001
APIRET DosQueryAppType(PCSZ pszName, PULONG pFlags);

// The full name of the running executable: its drive-letter form when it lies on a drive,
// else its host path.
APIRET DosQueryModuleName(HMODULE hmod, ULONG cbName, PCHAR pch);

// Date, time and wildcard editing.
APIRET DosGetDateTime(DATETIME* pdt);
APIRET DosEditName(ULONG metalevel, PCSZ pszSource, PCSZ pszEdit, PBYTE pszTarget,
                   ULONG cbTarget);

// Threads.
APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, ULONG param, ULONG flag, ULONG cbStack);
APIRET DosSetPriority(ULONG scope, ULONG ulClass, LONG delta, ULONG PorTid);
// Marks the thread dead: a thread cannot be stopped from outside at once. From then on
// every platform call the thread makes unwinds it at once, with an exception that the
// thread's start routine catches: the frames below it do not return, its windows go, what
// it posts is dropped, and a copy it is in stops within a block and leaves no temporary
// file. A thread that may be killed therefore holds every resource in an RAII holder,
// never catches (...) around platform calls, and makes a platform call inside every long
// loop of its own: C library calls (fread on a DosFopen file) do not check.
APIRET DosKillThread(TID tid);
APIRET DosSleep(ULONG msec);
namespace dos {
// The calling thread's id as DosCreateThread numbers threads; the main thread is 1.
TID CurrentThreadId();
}  // namespace dos
[[noreturn]] void DosExit(ULONG action, ULONG result);
