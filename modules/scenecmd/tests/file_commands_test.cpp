// File read and write commands on real files in a temporary folder.
#include "file_commands.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "fake_sim.h"

namespace chor {
namespace {

using test::Bytes;
using test::Fixture;

// Runs the read and write commands against real files and checks the returned status, the status
// word in the record, the variable and the file content. Each test gets a folder made in SetUp and
// emptied in TearDown. Record() builds the command's bytes, with the key of a block variable
// behind the file name, and Block() finds the bytes that this key stands for. A test that needs
// known content in the variable creates the block from the record's key before it runs the
// command.
class FileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id keeps test processes that run at the same time out of each other's folder.
    folder_ = std::string(temp) + "chor_files_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder_.c_str(), nullptr);
    // Lets a record name the folder through a variable, so the commands' path expansion is covered
    // too.
    SetEnvironmentVariableA("CHOR_TEST_DIR", folder_.c_str());
  }
  void TearDown() override {
    // A folder can be removed only when empty, so a test that uses another file name must add it
    // here.
    for (const char* name : {"data.txt", "out.bin"}) DeleteFileA(Path(name).c_str());
    RemoveDirectoryA(folder_.c_str());
  }
  std::string Path(const char* name) const { return folder_ + "\\" + name; }
  void Write(const char* name, const std::string& content) {
    // The temporary stream closes at the end of the statement, so the content is on disk before a
    // command opens the file. Binary mode keeps line ends unchanged.
    std::ofstream(Path(name), std::ios::binary) << content;
  }
  std::string Read(const char* name) {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A file record for a block variable (key after the name) or another space.
  static Bytes Record(int32_t position, int32_t count, uint16_t space, int16_t offset,
                      const std::string& name, uint16_t blockSize = 8) {
    Bytes r;
    // The fixed part is 16 bytes (2 + 4 + 4 + 2 + 2 + 2), then come the name and its zero. For
    // "a.txt" the key starts at 22.
    const int16_t keyAt = int16_t(16 + name.size() + 1);
    // The status word starts as 99, which no case expects, so a 0 afterwards proves that the
    // command wrote it.
    r.i16(99).i32(position).i32(count).u16(space).i16(offset).i16(keyAt).text(name.c_str());
    r.i32(0x777).i32(1).u16(blockSize).u16(0).i16(0);
    return r;
  }
  // Dereferences the result of Find, so the block must already exist, made by a command or by the
  // test.
  uint8_t* Block(Fixture& f) { return f.state.blocks.Find(0x777, 1)->data(); }

  std::string folder_;
};

TEST_F(FileCommands, ReadsTheCountFromThePositionIntoAVariable) {
  Write("data.txt", "ABCDEFGH");
  Fixture f;
  // Skips AB, takes CDE and stores it from byte 1 of the variable; the bytes around it stay zero.
  Bytes r = Record(2, 3, 1, 1, "%CHOR_TEST_DIR%\\data.txt");
  EXPECT_EQ(ReadFileCommand(f.state, r.data(), OwnBase), 0);
  EXPECT_EQ(Load<int16_t>(r.data()), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(Block(f)), 5), std::string("\0CDE\0", 5));
}

TEST_F(FileCommands, ReadWithoutCountIsBoundedByTheVariable) {
  Write("data.txt", "ABCDEFGH");
  Fixture f;
  // Count 0 asks for as much as fits: offset 4 in a 6-byte block leaves room for two bytes, AB.
  Bytes r = Record(0, 0, 1, 4, Path("data.txt"), 6);
  EXPECT_EQ(ReadFileCommand(f.state, r.data(), OwnBase), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(Block(f)), 6), std::string("\0\0\0\0AB", 6));
  EXPECT_EQ(f.allocator.CorruptedNow(), 0);

  // Into SystemVars the read is allowed and bounded by its 82 bytes.
  Bytes vars = Record(6, 0, 0, 80, Path("data.txt"));
  // Offset 80 leaves two of the 82 bytes, and position 6 leaves GH in the file, so G becomes the
  // low byte of the flag.
  EXPECT_EQ(ReadFileCommand(f.state, vars.data(), OwnBase), 0);
  EXPECT_EQ(f.state.vars.refreshFlag, int16_t('G' | ('H' << 8)));

  // Into a space without a size, a read of the whole file is refused.
  Bytes unbounded = Record(0, 0, 5, 40, Path("data.txt"));
  const std::vector<uint8_t> before = unbounded.b;
  EXPECT_EQ(ReadFileCommand(f.state, unbounded.data(), OwnBase), -1);
  // The comparison starts at byte 2 because the first two hold the status, which the command may
  // change.
  EXPECT_TRUE(std::equal(before.begin() + 2, before.end(), unbounded.b.begin() + 2));
}

TEST_F(FileCommands, FailuresWriteTheirStatusAndLeaveTheVariable) {
  Write("data.txt", "ABCDEFGH");
  Fixture f;
  struct Case { std::string name; int32_t position; uint16_t space; int16_t want; };
  const Case cases[] = {
      {Path("missing.txt"), 0, 1, -3},
      {"%CHOR_TEST_DIR%\\" + std::string(600, 'x'), 0, 1, -3},   // longer than the path buffer
      {std::string(530, 'y'), 0, 1, -3},
      {Path("data.txt"), 0, 9, -1},                               // no such space
      {Path("data.txt"), -4, 1, -5},                              // seek before the start
  };
  for (const Case& c : cases) {
    Bytes r = Record(c.position, 3, c.space, 0, c.name);
    // The block is created in the first pass and found again later, as the key is the same in each
    // record. The fill value makes a write by a failed command visible.
    std::memset(f.state.blocks.FindOrCreateBlock(
                    reinterpret_cast<const BlockKey*>(r.data() + 16 + c.name.size() + 1), false,
                    nullptr, nullptr),
                0x5A, 8);
    // The name is cut to 40 characters in the message because two of the cases are over 500 long.
    EXPECT_EQ(ReadFileCommand(f.state, r.data(), OwnBase), c.want) << c.name.substr(0, 40);
    EXPECT_EQ(Load<int16_t>(r.data()), c.want);
    EXPECT_EQ(Block(f)[0], 0x5A);
  }
}

TEST_F(FileCommands, WriteIntoTheMiddleKeepsTheRestOfTheFile) {
  Write("out.bin", "ABCDEFGH");
  Fixture f;
  // Position 3 and count 2 replace D and E. The z that follows in the variable must not reach the
  // file.
  Bytes r = Record(3, 2, 1, 0, Path("out.bin"));
  uint8_t* block = f.state.blocks.FindOrCreateBlock(
      reinterpret_cast<const BlockKey*>(r.data() + 16 + Path("out.bin").size() + 1), false,
      nullptr, nullptr);
  std::memcpy(block, "xyz", 3);
  EXPECT_EQ(WriteFileCommand(f.state, r.data(), OwnBase), 0);
  EXPECT_EQ(Read("out.bin"), "ABCxyFGH");

  // The count sits at byte 6, behind the 2-byte status and the 4-byte position.
  Store<int32_t>(r.data() + 6, 0);   // count 0 writes nothing, still done
  EXPECT_EQ(WriteFileCommand(f.state, r.data(), OwnBase), 0);
  EXPECT_EQ(Read("out.bin"), "ABCxyFGH");

  // SystemVars cannot be written out.
  Bytes vars = Record(0, 4, 0, 0, Path("out.bin"));
  EXPECT_EQ(WriteFileCommand(f.state, vars.data(), OwnBase), -1);
  EXPECT_EQ(Read("out.bin"), "ABCxyFGH");
}

TEST_F(FileCommands, WriteCreatesAMissingFile) {
  Fixture f;
  // Offset 6 in the 8-byte block leaves two bytes, fewer than the count of 20, so two are written.
  Bytes r = Record(0, 20, 1, 6, Path("out.bin"));
  uint8_t* block = f.state.blocks.FindOrCreateBlock(
      reinterpret_cast<const BlockKey*>(r.data() + 16 + Path("out.bin").size() + 1), false,
      nullptr, nullptr);
  std::memcpy(block + 6, "QR", 2);
  EXPECT_EQ(WriteFileCommand(f.state, r.data(), OwnBase), 0);
  EXPECT_EQ(Read("out.bin"), "QR");   // min(remaining, count)
}

TEST(ExpandPath, ExpandsOrCopiesAndRefusesWhatDoesNotFit) {
  SetEnvironmentVariableA("CHOR_X", "C:\\Sim");
  // Room for 15 characters and the closing zero.
  char out[16];
  EXPECT_TRUE(ExpandPath("%CHOR_X%\\a.txt", out, sizeof out));
  EXPECT_STREQ(out, "C:\\Sim\\a.txt");
  EXPECT_TRUE(ExpandPath("plain.txt", out, sizeof out));
  EXPECT_STREQ(out, "plain.txt");
  EXPECT_TRUE(ExpandPath("123456789012345", out, sizeof out));
  // One character more than the line above, which leaves no room for the zero.
  EXPECT_FALSE(ExpandPath("1234567890123456", out, sizeof out));
  EXPECT_TRUE(ExpandPath("%CHOR_X%\\abcdefgh", out, sizeof out));   // 15 characters fit
  // The limit applies to the expanded text: 6 characters from the variable, the backslash and 9
  // letters make 16.
  EXPECT_FALSE(ExpandPath("%CHOR_X%\\abcdefghi", out, sizeof out));
}

}  // namespace
}  // namespace chor
