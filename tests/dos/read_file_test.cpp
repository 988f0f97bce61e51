// SPDX-License-Identifier: GPL-3.0-or-later
// tests/dos/read_file_test.cpp: DosReadRegularFile reads a small regular file whole and
// refuses, without waiting or reading, anything else.
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "dos/drive_fixture.h"
#include "support/case_name.h"

namespace {

// Runs DosReadRegularFile once per table row and compares its return code, byte count and bytes
// with what the row expects. A row's make is called inside the test body with the fixture's C()
// folder, so whatever file the row needs is created only when that case runs, and the name it
// returns is the one passed to the call. Rows with NO_ERROR check the text; the others check that
// no bytes are reported.
struct ReadCase {
  const char* name;
  std::function<std::string(const fs::path& c)> make;  // the name given
  ULONG cbBuf;
  APIRET rc;
  std::string text;  // what is read when rc is NO_ERROR
};

class ReadRegularFile : public DriveFixture, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadRegularFile, ReadsOnlyAWholeRegularFile) {
  const ReadCase& c = GetParam();
  const std::string name = c.make(C());
  // One byte more than the call is told about: the '#' at index cbBuf reveals a write past the
  // end. It also keeps the vector from being empty when cbBuf is 0.
  std::vector<char> buffer(c.cbBuf + 1, '#');
  // A nonzero start value, so the check for 0 after a refusal passes only if the call itself
  // stored the 0.
  ULONG actual = 12345;
  EXPECT_EQ(DosReadRegularFile(name.c_str(), buffer.data(), c.cbBuf, &actual), c.rc)
      << "reading " << name;
  if (c.rc == NO_ERROR) {
    EXPECT_EQ(std::string(buffer.data(), actual), c.text) << "reading " << name;
  } else {
    EXPECT_EQ(actual, 0u) << "a refused read still reports bytes";
  }
  EXPECT_EQ(buffer[c.cbBuf], '#') << "the read ran past the buffer";
}

std::string Written(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  return path.string();
}

INSTANTIATE_TEST_SUITE_P(
    All, ReadRegularFile,
    testing::Values(
        ReadCase{"HostPath",
                 [](const fs::path& c) { return Written(c / "k.ini", "dele: off\n"); }, 64,
                 NO_ERROR, "dele: off\n"},
        ReadCase{"ProgramNameAnyCase",
                 [](const fs::path& c) {
                   // The explicit length 3 keeps the NUL and the b; built from the literal alone,
                   // the string would end after the a.
                   Written(c / "Sub" / "k.ini", std::string("a\0b", 3));
                   return std::string("C:\\SUB\\K.INI");
                 },
                 64, NO_ERROR, std::string("a\0b", 3)},
        ReadCase{"Empty", [](const fs::path& c) { return Written(c / "e", ""); }, 0, NO_ERROR,
                 ""},
        ReadCase{"ExactlyTheBuffer", [](const fs::path& c) { return Written(c / "f", "1234"); },
                 4, NO_ERROR, "1234"},
        ReadCase{"OneByteMore", [](const fs::path& c) { return Written(c / "f", "12345"); }, 4,
                 ERROR_BUFFER_OVERFLOW, ""},
        ReadCase{"Missing", [](const fs::path& c) { return (c / "none").string(); }, 4,
                 ERROR_FILE_NOT_FOUND, ""},
        ReadCase{"MissingOnDrive", [](const fs::path&) { return std::string("C:\\NONE"); }, 4,
                 ERROR_FILE_NOT_FOUND, ""},
        ReadCase{"Directory", [](const fs::path& c) { return c.string(); }, 4,
                 ERROR_ACCESS_DENIED, ""},
        ReadCase{"Fifo",
                 [](const fs::path& c) {
                   const std::string fifo = (c / "pipe").string();
                   // Nothing opens this pipe for writing, so an ordinary blocking open for reading
                   // would hang the test here.
                   EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
                   return fifo;
                 },
                 4, ERROR_ACCESS_DENIED, ""},
        ReadCase{"DevZero", [](const fs::path&) { return std::string("/dev/zero"); }, 4,
                 ERROR_ACCESS_DENIED, ""},
        ReadCase{"DevNull", [](const fs::path&) { return std::string("/dev/null"); }, 4,
                 ERROR_ACCESS_DENIED, ""}),
    case_name::ByName());

}  // namespace
