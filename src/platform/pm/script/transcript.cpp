// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/script/transcript.cpp: the transcript file (standard output unless
// KESTRAND_TRANSCRIPT names a file), written a whole line at a time and flushed at once so
// that nothing is lost when the process ends.
#include "platform/pm/script/transcript.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/charset/utf8.h"
#include "platform/pm/paint/cp850.h"

namespace pm {

namespace {

// Turns window-system text into quoted UTF-8 and writes finished lines to one output stream that
// the whole process shares. The first call that needs the shared state reads the environment and
// fixes the destination for good; from then on the mutex keeps lines of different threads from
// mixing. The quoting functions use none of that state, so a caller can build its text first and
// pass the whole line to the writer.
struct TranscriptFile {
  std::mutex mutex;
  FILE* out = nullptr;
  bool active = false;
};

// The object is never deleted, so code that still writes while the process shuts down finds a live
// mutex and stream.
TranscriptFile& Transcript() {
  static TranscriptFile* file = [] {
    auto* f = new TranscriptFile;
    const char* script = std::getenv("KESTRAND_SCRIPT");
    f->active = script && *script;
    if (!f->active) return f;
    const char* path = std::getenv("KESTRAND_TRANSCRIPT");
    if (path && *path) {
      f->out = std::fopen(path, "w");
      if (!f->out) std::fprintf(stderr, "kestrand: cannot write the transcript %s\n", path);
    }
    // A transcript path that cannot be opened ends here too, so the script still gets its output.
    if (!f->out) f->out = stdout;
    return f;
  }();
  return *file;
}

}  // namespace

bool TranscriptActive() { return Transcript().active; }

void WriteTranscriptLine(std::string_view line) {
  TranscriptFile& t = Transcript();
  // This test must come first: without a script `out` stays null.
  if (!t.active) return;
  std::lock_guard lock(t.mutex);
  std::fwrite(line.data(), 1, line.size(), t.out);
  std::fputc('\n', t.out);
  std::fflush(t.out);
}

namespace {

// The escape of a character that transcript texts escape, or nullptr.
const char* EscapeOf(unsigned char byte) {
  switch (byte) {
    case '\\':
      return "\\\\";
    case '"':
      return "\\\"";
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    default:
      return nullptr;
  }
}

}  // namespace

std::string QuoteUtf8ForTranscript(std::string_view utf8) {
  std::string out = "\"";
  for (size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (const char* escape = EscapeOf(byte)) {
      out += escape;
      ++i;
      continue;
    }
    if (byte == 0) {
      ++i;
      continue;
    }
    // No ++i here: the loop relies on DecodeUtf8 to move `i` past what it read.
    charset::AppendUtf8(out, charset::DecodeUtf8(utf8, i).value_or(U'\uFFFD'));
  }
  return out + "\"";
}

std::string QuoteForTranscript(std::string_view cp850) {
  std::string out = "\"";
  for (char ch : cp850) {
    auto byte = static_cast<unsigned char>(ch);
    // Each `continue` belongs to the for loop, so an escaped byte skips the glyph conversion
    // below.
    switch (byte) {
      case '\\':
        out += "\\\\";
        continue;
      case '"':
        out += "\\\"";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case 0:
        continue;
    }
    charset::AppendUtf8(out, Cp850ToUnicode(byte));
  }
  return out + "\"";
}

}  // namespace pm
