// SPDX-License-Identifier: GPL-3.0-or-later
// launch/launch.cpp: the session starter. Every program the user runs is started here,
// through the one session request filled at start-up.
#include <cstring>

#include "common/main_window.h"
#include "launch/launch.h"
#include "platform/dos/dos.h"

STARTDATA g_startData;

namespace {
const char PAUSE_SUFFIX[] = " & pause";

BOOL LeavesQuoteOpen(PCSZ command) {
  BOOL open = FALSE;
  for (PCSZ p = command; *p != '\0'; ++p) {
    if (*p == '"') open = !open;
  }
  return open;
}

}  // namespace

size_t PauseLength(PCSZ command) {
  return (LeavesQuoteOpen(command) ? 1 : 0) + sizeof PAUSE_SUFFIX - 1;
}

void AppendPause(char* command) {
  if (LeavesQuoteOpen(command)) strcat(command, "\"");
  strcat(command, PAUSE_SUFFIX);
}

void InitSessionRequest() {
  memset(&g_startData, 0, sizeof g_startData);
  g_startData.Length = 30;
  g_startData.Related = SSF_RELATED_INDEPENDENT;
  g_startData.FgBg = SSF_FGBG_FORE;
  g_startData.TraceOpt = SSF_TRACEOPT_NONE;
  g_startData.PgmTitle = nullptr;
  g_startData.PgmName = nullptr;
  g_startData.PgmInputs = nullptr;
  g_startData.TermQ = nullptr;
  g_startData.Environment = nullptr;
  g_startData.InheritOpt = SSF_INHERTOPT_PARENT;
}

APIRET LaunchProgram(PCSZ program, PCSZ parameters) {
  g_startData.PgmName = const_cast<PSZ>(program);
  g_startData.PgmInputs = const_cast<PSZ>(parameters);
  // The session's id and process id are of no use: sessions are never waited for.
  const APIRET rc = DosStartSession(&g_startData, nullptr, nullptr);
  // The session manager has copied what it needs; the caller's strings may go.
  g_startData.PgmName = nullptr;
  g_startData.PgmInputs = nullptr;
  if (rc == 0) return 0;
  ShowError("error starting session = SYS%.4lu", static_cast<unsigned long>(rc));
  return rc;
}

APIRET LaunchProgramLine(PCSZ line, PCSZ file) {
  while (*line == ' ') ++line;
  PCSZ end;
  PCSZ rest;
  if (*line == '"') {
    ++line;
    end = strchr(line, '"');
    if (end == nullptr) end = line + strlen(line);
    rest = *end == '"' ? end + 1 : end;
  } else {
    end = strchr(line, ' ');
    if (end == nullptr) end = line + strlen(line);
    rest = end;
  }
  while (*rest == ' ') ++rest;
  const size_t nameLength = static_cast<size_t>(end - line);
  const size_t restLength = strlen(rest);
  // Blanks at the end of the line are no argument.
  size_t argumentsLength = restLength;
  while (argumentsLength > 0 && rest[argumentsLength - 1] == ' ') --argumentsLength;
  const size_t inputsLength = argumentsLength + (argumentsLength > 0 ? 1 : 0) + strlen(file);
  if (nameLength == 0) return ERROR_FILE_NOT_FOUND;
  char programName[LAUNCH_COMMAND_SIZE];    // the line's program
  char programInputs[LAUNCH_COMMAND_SIZE];  // its arguments and the file
  if (nameLength >= sizeof programName || inputsLength >= sizeof programInputs) {
    ShowCommandTooLong(nameLength + 1 + inputsLength);
    return ERROR_BUFFER_OVERFLOW;
  }
  memcpy(programName, line, nameLength);
  programName[nameLength] = '\0';
  memcpy(programInputs, rest, argumentsLength);
  programInputs[argumentsLength] = '\0';
  // The session manager passes each word as an argument of its own, never through a
  // shell, so the file stays one argument whatever the line says.
  if (argumentsLength > 0) strcat(programInputs, " ");
  strcat(programInputs, file);
  return LaunchProgram(programName, programInputs);
}

void ShowCommandTooLong(size_t length) {
  ShowError("command too long: %lu characters, at most %u", static_cast<unsigned long>(length),
            static_cast<unsigned>(LAUNCH_COMMAND_MAX));
}

APIRET LaunchCommand(PCSZ interpreter, PCSZ command) {
  // A line made longer by typed names must not overflow the buffer: it is refused whole.
  const size_t length = strlen(command);
  if (length > LAUNCH_COMMAND_MAX) {
    ShowCommandTooLong(length);
    return ERROR_BUFFER_OVERFLOW;
  }
  char parameters[LAUNCH_COMMAND_SIZE];  // "/C " and the command
  strcpy(parameters, "/C ");
  strcat(parameters, command);
  return LaunchProgram(interpreter, parameters);
}
