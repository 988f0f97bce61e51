// SPDX-License-Identifier: GPL-3.0-or-later
// res/kestrand.h: the resource and command IDs that the resources share with the code.
#pragma once

#include "platform/pm/pm.h"

// Resources
#define ID_RESOURCES 100  // menu, accelerator table and icon of the main window

// Submenus
#define IDM_FILES 202
#define IDM_WINDOW 208
#define IDM_MISC 211
#define IDM_PROGRAMS 216
#define IDM_SORTBY 232
#define IDM_OPTIONS 240
#define IDM_SESSIONS 253

// Commands (menu item IDs)
#define IDM_COPY 203
#define IDM_MOVE 204
#define IDM_ERASE 205
#define IDM_ATTRIBUTES 206
#define IDM_SIZE 207
#define IDM_UPDATE 209
#define IDM_COMPARE 210
#define IDM_FIND 212
#define IDM_MKDIR 213
#define IDM_TYPENAME 214
#define IDM_TYPEPATH 215
#define IDM_PROGRAM1 217
#define IDM_PROGRAM12 228
#define IDM_EXIT 230
#define IDM_DRIVE 231
#define IDM_UNSORTED 234
#define IDM_SORTNAME 235
#define IDM_SORTEXT 236
#define IDM_SORTSIZE 237
#define IDM_SORTDATE 238
#define IDM_TIMESTAMPS 239
#define IDM_CHECKERASE 241
#define IDM_UPDATECOMPARE 242
#define IDM_SELECTSUBDIRS 243
#define IDM_FULLDRIVEINFO 246
#define IDM_SELECTALL 247
#define IDM_UNSELECTALL 248
#define IDM_REREAD 249
#define IDM_OS2WINDOW 250
#define IDM_DOSSESSION 251
#define IDM_WINOS2 252
#define IDM_NEWFILE 254
#define IDM_DISPLAYNAMES 255
#define IDM_PAUSEPROGRAMS 256
#define IDM_PAUSECOMMANDS 257

// Controls of the client window
#define ID_LEFTLIST 101
#define ID_RIGHTLIST 102
#define ID_CURDIR 103
#define ID_RIGHTPATH 106
#define ID_LEFTPATH 107
#define ID_ASSOCLIST 108
#define ID_LEFTSUM 109
#define ID_RIGHTSUM 110
#define ID_CMDLINE 111

// Worker object window
#define ID_WORKER 800

// Drive dialog
#define IDD_DRIVE 300
#define IDC_DRIVELIST 301
#define IDC_DRIVELABEL 302

// Prompt dialog
#define IDD_PROMPT 400
#define IDC_PROMPTTEXT 401
#define IDC_PROMPTENTRY 402
#define IDC_PROMPTOK 403
#define IDC_PROMPTCANCEL 404

// Progress dialog
#define IDD_PROGRESS 500
#define IDC_PROGLINE1 501
#define IDC_PROGLINE2 502
#define IDC_PROGLINE3 503
#define IDC_PROGLINE4 504
#define IDC_ABORT 505

// Attributes dialog
#define IDD_ATTRIBUTES 600
#define IDC_ARCHIVE 601
#define IDC_SYSTEM 602
#define IDC_HIDDEN 603
#define IDC_READONLY 604
#define IDC_ATTROK 605
#define IDC_ATTRCANCEL 606
#define IDC_ATTRTITLE 607
#define IDC_LEGENDOPEN 608
#define IDC_LEGENDON 609
#define IDC_LEGENDOFF 610
#define IDC_LEGENDLEAVE 611
#define IDC_LEGENDCLOSE 612

// Date and time dialog
#define IDD_TIMESTAMPS 700
#define IDC_DAY 701
#define IDC_MONTH 702
#define IDC_YEAR 703
#define IDC_HOUR 704
#define IDC_MINUTE 705
#define IDC_TIMEOK 706
#define IDC_TIMECANCEL 707
#define IDC_TIMETITLE 708
#define IDC_DAYLABEL 709
#define IDC_MONTHLABEL 710
#define IDC_YEARLABEL 711
#define IDC_HOURLABEL 712
#define IDC_MINUTELABEL 713
#define IDC_SECLABEL 714
#define IDC_SECOND 715
#define IDC_TIMEHINT 716

// Messages between the worker and the main window
#define UM_PROGRESS (WM_USER + 1)
#define PRG_OPEN 1000
#define PRG_CLOSE 1001
#define PRG_SETTEXT 1002
#define PRG_LINE1 1003
#define PRG_LINE2 1004
#define PRG_LINE3 1005
#define PRG_LINE4 1006
#define PRG_ABORT_ON 1007
#define PRG_ABORT_OFF 1008
