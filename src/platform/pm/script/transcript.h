// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/script/transcript.h: the transcript that the script driver writes: what
// the user would have seen, one line at a time.
#pragma once

#include <string>
#include <string_view>

namespace pm {

// True while a script runs (KESTRAND_SCRIPT).
bool TranscriptActive();
// Writes one line (UTF-8, without its line end) and flushes it; nothing without a script.
void WriteTranscriptLine(std::string_view line);
// A code page 850 text as a quoted UTF-8 transcript text: box-drawing and arrow bytes
// as their glyphs, \\ \" \t \n escaped.
std::string QuoteForTranscript(std::string_view cp850);
// A UTF-8 text (a host name) quoted the same way; bytes that are no UTF-8 become U+FFFD.
std::string QuoteUtf8ForTranscript(std::string_view utf8);

// From now on, every dialog opened and ended and every message box shown is a line of the
// transcript.
void WriteModalWindowsToTranscript();

}  // namespace pm
