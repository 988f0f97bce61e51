// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/pm.h: the window system offered to programs: windows, classes, per-thread
// message queues, send and post, controls, dialogs, menus, accelerators, message boxes,
// presentation parameters, painting and the window-position store.
//
// Coordinates are in pixels with the origin at the bottom left of the parent, y upward.
#pragma once

#include "platform/types.h"

// ---------------------------------------------------------------------------------------
// Messages
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_ADJUSTWINDOWPOS 0x0008
#define WM_SETWINDOWPARAMS 0x000A
#define WM_QUERYWINDOWPARAMS 0x000B
#define WM_ACTIVATE 0x000D
#define WM_SETFOCUS 0x000F
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002A
#define WM_PRESPARAMCHANGED 0x002F
#define WM_CONTROL 0x0030
#define WM_INITDLG 0x003B
#define WM_SAVEAPPLICATION 0x003E
#define WM_MOUSEMOVE 0x0070
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
// The mouse wheel turned over a window: mp1 the point as for the buttons, SHORT1FROMMP(mp2)
// the notches (positive away from the user), SHORT2FROMMP(mp2) the KC_* shift flags. A
// window that does not use it passes it to its parent.
#define WM_MOUSEWHEEL 0x0078
#define WM_CHAR 0x007A
#define WM_USER 0x1000

// WM_SETWINDOWPARAMS / WM_QUERYWINDOWPARAMS
#define WPM_TEXT 0x0001
#define WPM_CCHTEXT 0x0008
struct WNDPARAMS {
  ULONG fsStatus;
  ULONG cchText;
  PSZ pszText;
};

// WM_COMMAND sources (low word of mp2)
#define CMDSRC_OTHER 0
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3

// WM_SYSCOMMAND commands
#define SC_CLOSE 0x8004

// ---------------------------------------------------------------------------------------
// Keyboard: WM_CHAR mp1 = flags (low word), repeat (byte 3), scan code (byte 4);
// mp2 = character (low word), virtual key (high word).
#define KC_NONE 0x0000
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
#define KC_KEYUP 0x0040
#define KC_PREVDOWN 0x0080
#define KC_LONEKEY 0x0100
#define KC_DEADKEY 0x0200
#define KC_COMPOSITE 0x0400
#define KC_INVALIDCOMP 0x0800

#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
#define VK_NEWLINE 0x08
#define VK_SHIFT 0x09
#define VK_CTRL 0x0A
#define VK_ALT 0x0B
#define VK_ALTGRAF 0x0C
#define VK_PAUSE 0x0D
#define VK_CAPSLOCK 0x0E
#define VK_ESC 0x0F
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_PRINTSCRN 0x19
#define VK_INSERT 0x1A
#define VK_DELETE 0x1B
#define VK_SCRLLOCK 0x1C
#define VK_NUMLOCK 0x1D
#define VK_ENTER 0x1E
#define VK_SYSRQ 0x1F
#define VK_F1 0x20
#define VK_F2 0x21
#define VK_F3 0x22
#define VK_F4 0x23
#define VK_F5 0x24
#define VK_F6 0x25
#define VK_F7 0x26
#define VK_F8 0x27
#define VK_F9 0x28
#define VK_F10 0x29
#define VK_F11 0x2A
#define VK_F12 0x2B

// Mouse messages: mp1 = x (low word), y (high word) in window coordinates;
// mp2 high word = KC_* flags of the shift keys.

// ---------------------------------------------------------------------------------------
// Special windows, queries and positions
#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

#define QW_NEXT 0
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5
#define QW_FRAMEOWNER 8

#define QWL_USER 0

#define FID_SYSMENU 0x8002
#define FID_TITLEBAR 0x8003
#define FID_MINMAX 0x8004
#define FID_MENU 0x8005
#define FID_CLIENT 0x8008
// Ours: the tooltip window, a child of a top-level window while it shows.
#define FID_TOOLTIP 0x8030

#define SWP_SIZE 0x0001
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOREDRAW 0x0020
#define SWP_NOADJUST 0x0040
#define SWP_ACTIVATE 0x0080
#define SWP_DEACTIVATE 0x0100
#define SWP_MINIMIZE 0x0400
#define SWP_MAXIMIZE 0x0800
#define SWP_RESTORE 0x1000

struct POINTL {
  LONG x;
  LONG y;
};
struct RECTL {
  LONG xLeft;
  LONG yBottom;
  LONG xRight;
  LONG yTop;
};
typedef RECTL* PRECTL;
struct SWP {
  ULONG fl;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  HWND hwndInsertBehind;
  HWND hwnd;
};
typedef SWP* PSWP;

struct QMSG {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG time;
  POINTL ptl;
};
typedef QMSG* PQMSG;

// WM_CREATE: mp1 = the control data, mp2 = the creation values.
struct CREATESTRUCT {
  PVOID pPresParams;
  PVOID pCtlData;
  ULONG id;
  HWND hwndInsertBehind;
  HWND hwndOwner;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  ULONG flStyle;
  PCSZ pszText;
  PCSZ pszClass;
  HWND hwndParent;
};
typedef CREATESTRUCT* PCREATESTRUCT;

// Presentation parameters given to WinCreateWindow: cb bytes of PARAM records, each
// id, cb and cb bytes of value.
struct PARAM {
  ULONG id;
  ULONG cb;
  BYTE ab[1];
};
struct PRESPARAMS {
  ULONG cb;
  PARAM aparam[1];
};

#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_DBLCLKTIME 1  // milliseconds between the two clicks of a double click

// ---------------------------------------------------------------------------------------
// Window styles
#define WS_VISIBLE 0x80000000u
#define WS_DISABLED 0x40000000u
#define WS_CLIPCHILDREN 0x20000000u
#define WS_CLIPSIBLINGS 0x10000000u
#define WS_PARENTCLIP 0x08000000u
#define WS_SAVEBITS 0x04000000u
#define WS_SYNCPAINT 0x02000000u
#define WS_MINIMIZED 0x01000000u
#define WS_MAXIMIZED 0x00800000u
#define WS_GROUP 0x00010000u
#define WS_TABSTOP 0x00020000u

// Class styles
#define CS_MOVENOTIFY 0x00000001u
#define CS_SIZEREDRAW 0x00000004u
#define CS_HITTEST 0x00000008u
#define CS_PUBLIC 0x00000010u
#define CS_FRAME 0x00000020u

// Frame creation flags and frame styles
#define FCF_TITLEBAR 0x00000001u
#define FCF_SYSMENU 0x00000002u
#define FCF_MENU 0x00000004u
#define FCF_SIZEBORDER 0x00000008u
#define FCF_MINBUTTON 0x00000010u
#define FCF_MAXBUTTON 0x00000020u
#define FCF_MINMAX 0x00000030u
#define FCF_DLGBORDER 0x00000100u
#define FCF_BORDER 0x00000200u
#define FCF_SHELLPOSITION 0x00000400u
#define FCF_TASKLIST 0x00000800u
#define FCF_NOBYTEALIGN 0x00001000u
#define FCF_ICON 0x00004000u
#define FCF_ACCELTABLE 0x00008000u

#define FS_DLGBORDER 0x00000080u
#define FS_BORDER 0x00000100u
#define FS_SIZEBORDER 0x00000800u

// Window classes of the window system
#define WC_FRAME ((PCSZ) "WC_FRAME")
#define WC_STATIC ((PCSZ) "WC_STATIC")
#define WC_BUTTON ((PCSZ) "WC_BUTTON")
#define WC_ENTRYFIELD ((PCSZ) "WC_ENTRYFIELD")
#define WC_LISTBOX ((PCSZ) "WC_LISTBOX")
#define WC_COMBOBOX ((PCSZ) "WC_COMBOBOX")
#define WC_SPINBUTTON ((PCSZ) "WC_SPINBUTTON")
#define WC_MENU ((PCSZ) "WC_MENU")
#define WC_TITLEBAR ((PCSZ) "WC_TITLEBAR")

// ---------------------------------------------------------------------------------------
// Static text
#define SS_TEXT 0x0001
#define SS_GROUPBOX 0x0002
#define SS_ICON 0x0003
#define DT_LEFT 0x0000
#define DT_CENTER 0x0100
#define DT_RIGHT 0x0200
#define DT_TOP 0x0000
#define DT_VCENTER 0x0400
#define DT_BOTTOM 0x0800
#define DT_MNEMONIC 0x2000
#define DT_WORDBREAK 0x4000
// Ours: a static text too wide for its box loses the middle to "...", as a path does.
#define DT_PATHELLIPSIS 0x8000

// Buttons and check boxes
#define BS_PUSHBUTTON 0
#define BS_CHECKBOX 1
#define BS_AUTOCHECKBOX 2
#define BS_RADIOBUTTON 3
#define BS_AUTORADIOBUTTON 4
#define BS_3STATE 5
#define BS_AUTO3STATE 6
#define BS_PRIMARYSTYLES 0x000F
#define BS_DEFAULT 0x0400
#define BS_NOPOINTERFOCUS 0x0800
#define BM_CLICK 0x0120
#define BM_QUERYCHECK 0x0124
#define BM_SETCHECK 0x0125
#define BM_SETDEFAULT 0x0126
#define BN_CLICKED 1
#define BN_DBLCLICKED 2

// Entry field (default text limit 32 characters)
#define ES_LEFT 0x0000
#define ES_CENTER 0x0001
#define ES_RIGHT 0x0002
#define ES_AUTOSCROLL 0x0004
#define ES_MARGIN 0x0008
#define ES_READONLY 0x0020
#define EM_QUERYCHANGED 0x0140
#define EM_QUERYSEL 0x0141
#define EM_SETSEL 0x0142
#define EM_SETTEXTLIMIT 0x0143
#define EN_SETFOCUS 0x0001
#define EN_KILLFOCUS 0x0002
#define EN_CHANGE 0x0004

// List box
#define LS_MULTIPLESEL 0x00000001u
#define LS_OWNERDRAW 0x00000002u
#define LS_NOADJUSTPOS 0x00000004u
#define LS_HORZSCROLL 0x00000008u
#define LS_EXTENDEDSEL 0x00000010u
// Ours: each item's handle, where not null, points to a zero-terminated UTF-8 name, which
// the list box copies when the handle is set and shows in a column to the right of the
// item texts (cut with an ellipsis where it does not fit, whole in a tooltip).
#define LS_ITEMNAMES 0x00000100u
#define LM_QUERYITEMCOUNT 0x0160
#define LM_INSERTITEM 0x0161
#define LM_SETTOPINDEX 0x0162
#define LM_DELETEITEM 0x0163
#define LM_SELECTITEM 0x0164
#define LM_QUERYSELECTION 0x0165
#define LM_SETITEMTEXT 0x0166
#define LM_QUERYITEMTEXTLENGTH 0x0167
#define LM_QUERYITEMTEXT 0x0168
#define LM_SETITEMHANDLE 0x0169
#define LM_QUERYITEMHANDLE 0x016A
#define LM_SEARCHSTRING 0x016B
#define LM_QUERYITEMHEIGHT 0x016C
#define LM_QUERYTOPINDEX 0x016D
#define LM_DELETEALL 0x016E
// Ours: mp1 an item index, mp2 a PRECTL that receives the item's row in the list box's
// window coordinates; TRUE when the whole row is in view.
#define LM_QUERYITEMRECT 0x016F
// Ours: inserts many items in one message. mp1 a PLBOXINFO (where, as LM_INSERTITEM's
// index, and how many), mp2 an array of that many LBOXITEMs, each an item's text with its
// handle, so that the two travel together. Returns the number inserted (fewer when the
// list reaches its limit).
#define LM_INSERTITEMS 0x0182
// Ours: an item's name of LS_ITEMNAMES, as LM_QUERYITEMTEXT gives its text (mp1 =
// MPFROM2SHORT(index, cchMax), mp2 a buffer); returns the length copied, 0 for none.
#define LM_QUERYITEMNAME 0x0183
// Ours: the indices of every selected item in one message. mp1 a PSHORT array, mp2 its
// length; returns how many items are selected (the array holds the first of them).
#define LM_QUERYSELECTIONS 0x0184
typedef struct _LBOXINFO {
  LONG lItemIndex;  // where the first goes: an index or LIT_END
  ULONG ulItemCount;
  ULONG reserved;
  ULONG reserved2;
} LBOXINFO;
typedef LBOXINFO* PLBOXINFO;
typedef struct _LBOXITEM {
  PCSZ pszText;
  MPARAM hItem;  // the item's handle
} LBOXITEM;
typedef LBOXITEM* PLBOXITEM;
#define LIT_CURSOR (-4)
#define LIT_ERROR (-3)
#define LIT_MEMERROR (-2)
#define LIT_NONE (-1)
#define LIT_FIRST (-1)
#define LIT_END (-1)
#define LIT_SORTASCENDING (-2)
#define LIT_SORTDESCENDING (-3)
#define LSS_SUBSTRING 0x0001
#define LSS_PREFIX 0x0002
#define LSS_CASESENSITIVE 0x0004
#define LN_SELECT 1
#define LN_SETFOCUS 2
#define LN_KILLFOCUS 3
#define LN_SCROLL 4
#define LN_ENTER 5

// Combination box: an entry field (CBID_EDIT) over a list box (CBID_LIST); the list-box
// messages sent to the combination box act on its list.
#define CBS_SIMPLE 0x0001
#define CBS_DROPDOWN 0x0002
#define CBS_DROPDOWNLIST 0x0004
#define CBM_SHOWLIST 0x0170
#define CBM_ISLISTSHOWING 0x0172
#define CBID_LIST 0x029A
#define CBID_EDIT 0x029B
#define CBN_EFCHANGE 1
#define CBN_LBSELECT 4
#define CBN_SHOWLIST 6
#define CBN_ENTER 7

// Spin button
#define SPBS_ALLCHARACTERS 0x0000
#define SPBS_NUMERICONLY 0x0001
#define SPBS_READONLY 0x0002
#define SPBS_JUSTRIGHT 0x0004
#define SPBS_JUSTLEFT 0x0008
#define SPBS_MASTER 0x0010
#define SPBS_SERVANT 0x0000
#define SPBS_PADWITHZEROS 0x0080
#define SPBM_SPINUP 0x0203
#define SPBM_SPINDOWN 0x0204
#define SPBM_QUERYVALUE 0x0205
#define SPBM_SETLIMITS 0x0207
#define SPBM_SETCURRENTVALUE 0x0208
#define SPBQ_UPDATEIFVALID 0
#define SPBQ_ALWAYSUPDATE 1
#define SPBQ_DONOTUPDATE 3
#define SPBN_UPARROW 0x020A
#define SPBN_DOWNARROW 0x020B
#define SPBN_SETFOCUS 0x020C
#define SPBN_KILLFOCUS 0x020D
#define SPBN_CHANGE 0x020F

// Menus
#define MIT_END (-1)
#define MIS_TEXT 0x0001
#define MIS_SEPARATOR 0x0004
#define MIS_SUBMENU 0x0010
#define MIA_CHECKED 0x2000
#define MIA_DISABLED 0x4000
#define MIA_HILITED 0x8000
#define MM_QUERYITEMCOUNT 0x0184
#define MM_SELECTITEM 0x0189
#define MM_QUERYITEMTEXT 0x018B
#define MM_SETITEMTEXT 0x018E
#define MM_QUERYITEMATTR 0x0191
#define MM_SETITEMATTR 0x0192

// Accelerators
#define AF_CHAR 0x0001
#define AF_VIRTUALKEY 0x0002
#define AF_SCANCODE 0x0004
#define AF_SHIFT 0x0008
#define AF_CONTROL 0x0010
#define AF_ALT 0x0020

// ---------------------------------------------------------------------------------------
// Presentation parameters and colours. Colours are RGB values 0xRRGGBB or negative
// system colour indexes.
#define PP_FOREGROUNDCOLOR 1
#define PP_BACKGROUNDCOLOR 3
#define PP_HILITEFOREGROUNDCOLOR 5
#define PP_HILITEBACKGROUNDCOLOR 7
#define PP_FONTNAMESIZE 15
#define QPF_NOINHERIT 0x0001

#define SYSCLR_WINDOW (-20)
#define SYSCLR_WINDOWTEXT (-22)
#define SYSCLR_DIALOGBACKGROUND (-34)
#define CLR_BLACK (-1)
#define CLR_WHITE (-2)

#define LCOL_RESET 0x0001
#define LCOLF_RGB 2

// ---------------------------------------------------------------------------------------
// Message boxes and dialogs
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_RETRYCANCEL 0x0002
#define MB_ABORTRETRYIGNORE 0x0003
#define MB_YESNO 0x0004
#define MB_YESNOCANCEL 0x0005
#define MB_CANCEL 0x0006
#define MB_ENTER 0x0007
#define MB_ENTERCANCEL 0x0008
#define MB_NOICON 0x0000
#define MB_ICONQUESTION 0x0010
#define MB_ICONEXCLAMATION 0x0020
#define MB_WARNING 0x0020
#define MB_INFORMATION 0x0030
#define MB_ICONASTERISK 0x0030
#define MB_ERROR 0x0040
#define MB_ICONHAND 0x0040
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_MOVEABLE 0x4000
#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ABORT 3
#define MBID_RETRY 4
#define MBID_IGNORE 5
#define MBID_YES 6
#define MBID_NO 7
#define MBID_ENTER 9
#define MBID_ERROR 0xFFFF

#define DID_OK 1
#define DID_CANCEL 2
#define DID_ERROR 0xFFFF

typedef MRESULT(EXPENTRY* PFNWP)(HWND, ULONG, MPARAM, MPARAM);

// ---------------------------------------------------------------------------------------
// Anchor blocks and queues
HAB WinInitialize(ULONG flOptions);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL WinDestroyMsgQueue(HMQ hmq);
BOOL WinCancelShutdown(HMQ hmq, BOOL fCancelAlways);

// Classes and windows
BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                      ULONG cbWindowData);
HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags,
                        PCSZ pszClientClass, PCSZ pszTitle, ULONG flClientStyle, HMODULE hmod,
                        ULONG idResources, PHWND phwndClient);
HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x,
                     LONG y, LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id,
                     PVOID pCtlData, PVOID pPresParams);
BOOL WinDestroyWindow(HWND hwnd);
PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp);
MRESULT EXPENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinIsWindow(HAB hab, HWND hwnd);
LONG WinQueryClassName(HWND hwnd, LONG cchMax, PCHAR pch);
BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
PVOID WinQueryWindowPtr(HWND hwnd, LONG index);

// Messages
BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast);
MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg);
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);

// Relations, text, state
HWND WinWindowFromID(HWND hwndParent, ULONG id);
HWND WinQueryWindow(HWND hwnd, LONG cmd);
ULONG WinQueryWindowUShortId(HWND hwnd);  // the window's id
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCHAR pchBuffer);
LONG WinQueryWindowTextLength(HWND hwnd);
BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer);
BOOL WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL WinIsWindowEnabled(HWND hwnd);
BOOL WinEnableWindowUpdate(HWND hwnd, BOOL fEnable);
BOOL WinShowWindow(HWND hwnd, BOOL fShow);
BOOL WinIsWindowVisible(HWND hwnd);
BOOL WinSetFocus(HWND hwndDesktop, HWND hwndNewFocus);
HWND WinQueryFocus(HWND hwndDesktop);
HWND WinQueryActiveWindow(HWND hwndDesktop);
BOOL WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy,
                     ULONG fl);
BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp);
BOOL WinQueryWindowRect(HWND hwnd, PRECTL prcl);
BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, POINTL* prgptl, LONG cwpt);
// Ours: tooltips. WinSetToolTip gives a window a text (UTF-8; nullptr or "" for none) that
// a tooltip shows while the pointer is over the window. WinShowToolTip shows a text for a
// part of a window now, near the point (x, y) in its coordinates where the pointer is,
// until the pointer leaves the window; a null or empty text takes the window's tooltip
// away. Both return FALSE for a window that is no child of a top-level window.
BOOL WinSetToolTip(HWND hwnd, PCSZ utf8);
BOOL WinShowToolTip(HWND hwnd, PCSZ utf8, LONG x, LONG y);
LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);
BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd);
// WinAlarm types
#define WA_WARNING 0
#define WA_NOTE 1
#define WA_ERROR 2
BOOL WinAlarm(HWND hwndDesktop, ULONG rgfType);
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);

// Presentation parameters
BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam);
ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf,
                        ULONG fs);
BOOL WinRemovePresParam(HWND hwnd, ULONG id);

// Painting
BOOL WinInvalidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren);
HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
BOOL WinEndPaint(HPS hps);
BOOL WinFillRect(HPS hps, PRECTL prcl, LONG lColor);
BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount,
                            PLONG alTable);

// Dialogs and message boxes. hmod NULLHANDLE is the program's own resources.
ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams);
HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams);
ULONG WinProcessDlg(HWND hwndDlg);
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult);
ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption,
                    ULONG idWindow, ULONG flStyle);

// The window-position store (size, position and presentation parameters of a frame and
// its children).
BOOL WinStoreWindowPos(PCSZ pszAppName, PCSZ pszKeyName, HWND hwnd);
BOOL WinRestoreWindowPos(PCSZ pszAppName, PCSZ pszKeyName, HWND hwnd);
