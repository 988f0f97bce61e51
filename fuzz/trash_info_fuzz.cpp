// fuzz/trash_info_fuzz.cpp: the trash's text forms on any input. Any path is written so
// that other tools read back the very same bytes, and any info file another tool left in
// the trash reads as a non-empty path or as none.
#include <ctime>
#include <string>

#include "fuzz_check.h"
#include "platform/dos/core/trash_info.h"

namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(fuzz::Text(data, size));

  // The input as a path: encoded with only safe characters and whole escapes, read back.
  const std::string encoded = dos::PercentEncoded(text);
  for (size_t i = 0; i < encoded.size(); ++i) {
    const char c = encoded[i];
    if (c == '%') {
      FUZZ_CHECK(i + 2 < encoded.size() && IsHex(encoded[i + 1]) && IsHex(encoded[i + 2]),
                 "a cut escape at %zu in %s", i, encoded.c_str());
      i += 2;
    } else {
      FUZZ_CHECK(c > ' ' && c < 0x7F && c != '\n' && c != '=' && c != '[',
                 "the byte %d is written as it is", c);
    }
  }
  const auto decoded = dos::PercentDecoded(encoded);
  FUZZ_CHECK(decoded && *decoded == text, "the encoded path %s reads back otherwise",
             encoded.c_str());
  if (!text.empty()) {
    const auto info = dos::ParseTrashInfo(dos::TrashInfoText(text, std::time_t{0}));
    FUZZ_CHECK(info && info->path == text, "an info file does not give back its path %s",
               encoded.c_str());
  }

  // The input as an info file another tool wrote.
  if (const auto info = dos::ParseTrashInfo(text)) {
    FUZZ_CHECK(!info->path.empty(), "an info file gave an empty path");
  }
  return 0;
}
