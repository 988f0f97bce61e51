// tests/support/window_ids.h: the program's windows by name, for the checks and the script
// lines of the end-to-end tests (the script driver takes window ids as numbers only):
// DumpsOf(transcript, W_LEFT_LIST), or "dump " ID(W_LEFT_LIST) "\n" in a script.
#pragma once

// The client window and its controls.
#define W_CLIENT 32776  // the frame's client, FID_CLIENT
#define W_LEFT_LIST 101
#define W_RIGHT_LIST 102
#define W_CUR_DIR 103
#define W_RIGHT_PATH 106
#define W_LEFT_PATH 107
#define W_ASSOC_LIST 108
#define W_LEFT_SUM 109
#define W_RIGHT_SUM 110
#define W_CMD_LINE 111

// The dialogs and the controls the tests press or read.
#define W_DRIVE_DIALOG 300
#define W_DRIVE_LIST 301
#define W_PROMPT 400
#define W_PROMPT_TEXT 401
#define W_PROMPT_ENTRY 402
#define W_PROMPT_OK 403
#define W_PROMPT_CANCEL 404
#define W_PROGRESS 500
#define W_ABORT 505
#define W_ATTRIBUTES 600
#define W_READ_ONLY 604
#define W_ATTRIBUTES_OK 605
#define W_TIMESTAMPS 700
#define W_TIMESTAMPS_OK 706

// A window's id as the text of a script line.
#define ID(window) ID_TEXT(window)
#define ID_TEXT(number) #number
