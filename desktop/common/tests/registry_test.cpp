// Registry procedures on a test key of their own (below HKCU, one per test process).
#include "common/registry_functions.h"

#include <gtest/gtest.h>

#include <string>

namespace rgw {
namespace {

// Fixture that gives its tests one key name below HKCU, made from the process id. The tests of one
// process share that name, so each relies on TearDown having removed what the test before it
// wrote. RawSet and RawType call the Windows functions directly, so stored data can be prepared
// and checked without the procedures under test.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    key_ = "Software\\RGWTest\\Registry" + std::to_string(GetCurrentProcessId());
  }
  void TearDown() override {
    // Takes the key with its sub-keys and values. The result is ignored because a test may never
    // have created the key.
    RegDeleteTreeA(HKEY_CURRENT_USER, key_.c_str());
  }
  // Stores a value with exactly the given type and byte count, creating the key first if needed.
  // Returns 0 or the first Windows error code.
  LONG RawSet(const char* name, DWORD type, const void* data, DWORD size) {
    HKEY h;
    LONG rc = RegCreateKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &h, nullptr);
    if (rc) return rc;
    rc = RegSetValueExA(h, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(h);
    return rc;
  }
  // Asks for the type alone, without a data buffer. 0xFFFFFFFF stands for a value that could not
  // be read and equals no type expected below.
  DWORD RawType(const char* name) {
    DWORD type = 0;
    return RegGetValueA(HKEY_CURRENT_USER, key_.c_str(), name, RRF_RT_ANY, &type, nullptr,
                        nullptr) == ERROR_SUCCESS ? type : 0xFFFFFFFF;
  }
  std::string key_;
};

TEST_F(Registry, WritesTextsAndNumbersAndReadsThemBack) {
  // Neither Deeper nor Path exists yet, so the write has to create the whole path.
  EXPECT_EQ(WriteRegistry(HKEY_CURRENT_USER, key_ + "\\Deeper\\Path", "Port", std::string("19540")), 0);
  EXPECT_EQ(ReadRegistry(HKEY_CURRENT_USER, key_ + "\\Deeper\\Path", "Port"),
            RegistryValue(std::string("19540")));

  // asText false asks for a number, true for a text; with nullopt the integer 7 is stored as the
  // text "7". The 16-bit -3 comes back as a 32-bit -3, so the sign must survive the widening.
  struct Case { RegistryInput value; std::optional<bool> asText; LONG rc; RegistryValue read; DWORD type; };
  const Case cases[] = {
      {std::int32_t{2}, false, 0, std::int32_t{2}, REG_DWORD},
      {std::int16_t{-3}, false, 0, std::int32_t{-3}, REG_DWORD},
      {std::int32_t{-1}, false, 0, std::int32_t{-1}, REG_DWORD},
      {std::int32_t{2}, true, 0, std::string("2"), REG_SZ},
      {std::int32_t{7}, std::nullopt, 0, std::string("7"), REG_SZ},
      {2.5, std::nullopt, 0, std::string("2.5"), REG_SZ},
      {std::string("Tarvolen\\RGW ß"), true, 0, std::string("Tarvolen\\RGW ß"), REG_SZ},
      {std::string(""), true, 0, std::string(""), REG_SZ},
  };
  int i = 0;
  for (const Case& c : cases) {
    // A name of its own for each case, v0 to v7, so that no case can pass on a value left by
    // another.
    std::string name = "v" + std::to_string(i++);
    EXPECT_EQ(WriteRegistry(HKEY_CURRENT_USER, key_, name, c.value, c.asText), c.rc) << name;
    EXPECT_EQ(ReadRegistry(HKEY_CURRENT_USER, key_, name), c.read) << name;
    EXPECT_EQ(RawType(name.c_str()), c.type) << name;
  }
}

TEST_F(Registry, NumbersOnlyForIntegers) {
  // With asText false even 2.0, a whole number, is refused with -1, and nothing may be stored
  // under the name.
  const RegistryInput refused[] = {std::string("2"), 2.0, true};
  for (const RegistryInput& v : refused) {
    EXPECT_EQ(WriteRegistry(HKEY_CURRENT_USER, key_, "n", v, false), -1);
    EXPECT_EQ(ReadRegistry(HKEY_CURRENT_USER, key_, "n"), RegistryValue());
  }
}

TEST_F(Registry, ReadsOtherTypesAndMissingValuesAsEmpty) {
  const BYTE raw[] = {1, 2, 3, 4};
  ASSERT_EQ(RawSet("binary", REG_BINARY, raw, sizeof raw), 0);
  // The sizes count the closing NUL: 6 characters and 1 for "%TEMP%". The list below has 5 bytes,
  // because the literal's own NUL ends it after the one behind b.
  ASSERT_EQ(RawSet("expand", REG_EXPAND_SZ, "%TEMP%", 7), 0);
  ASSERT_EQ(RawSet("multi", REG_MULTI_SZ, "a\0b\0", 5), 0);
  ASSERT_EQ(RawSet("nul", REG_SZ, "", 1), 0);
  // Size 3 leaves out the closing NUL; the text must still read back as "abc".
  ASSERT_EQ(RawSet("unterminated", REG_SZ, "abc", 3), 0);
  EXPECT_EQ(ReadRegistry(HKEY_CURRENT_USER, key_, "binary"), RegistryValue());
  EXPECT_EQ(ReadRegistry(HKEY_CURRENT_USER, key_, "expand"), RegistryValue());
  EXPECT_EQ(ReadRegistry(HKEY_CURRENT_USER, key_, "multi"), RegistryValue());
  // A stored empty text is not the same as a missing value, which reads as an empty RegistryValue.
  EXPECT_EQ(ReadRegistry(HKEY_CURRENT_USER, key_, "nul"), RegistryValue(std::string()));
  EXPECT_EQ(ReadRegistry(HKEY_CURRENT_USER, key_, "unterminated"), RegistryValue(std::string("abc")));
  EXPECT_EQ(ReadRegistry(HKEY_CURRENT_USER, key_, "missing"), RegistryValue());
  EXPECT_EQ(ReadRegistry(HKEY_CURRENT_USER, key_ + "\\NoSuchKey", "x"), RegistryValue());
}

TEST_F(Registry, CreatesAndDeletesKeysAndValues) {
  EXPECT_EQ(CreateRegKey(HKEY_CURRENT_USER, key_ + "\\Made"), 0);
  ASSERT_EQ(WriteRegistry(HKEY_CURRENT_USER, key_ + "\\Made\\Child", "x", std::string("1")), 0);
  EXPECT_NE(DeleteRegKey(HKEY_CURRENT_USER, key_ + "\\Made"), 0);  // it has a sub-key
  EXPECT_EQ(DeleteRegValue(HKEY_CURRENT_USER, key_ + "\\Made\\Child", "x"), 0);
  EXPECT_EQ(ReadRegistry(HKEY_CURRENT_USER, key_ + "\\Made\\Child", "x"), RegistryValue());
  EXPECT_EQ(DeleteRegValue(HKEY_CURRENT_USER, key_ + "\\Made\\Child", "x"), ERROR_FILE_NOT_FOUND);
  // A missing key gives the same code as a missing value in an existing key.
  EXPECT_EQ(DeleteRegValue(HKEY_CURRENT_USER, key_ + "\\Nowhere", "x"), ERROR_FILE_NOT_FOUND);
  // The child has to go first, since a key with a sub-key is refused above.
  EXPECT_EQ(DeleteRegKey(HKEY_CURRENT_USER, key_ + "\\Made\\Child"), 0);
  EXPECT_EQ(DeleteRegKey(HKEY_CURRENT_USER, key_ + "\\Made"), 0);
  EXPECT_EQ(DeleteRegKey(HKEY_CURRENT_USER, key_ + "\\Made"), ERROR_FILE_NOT_FOUND);
}

TEST(StripLastChar, DropsOneCharacter) {
  // Whatever character is last goes, not just a backslash, and an empty text stays empty.
  EXPECT_EQ(StripLastChar("abc\\"), "abc");
  EXPECT_EQ(StripLastChar("a"), "");
  EXPECT_EQ(StripLastChar(""), "");
}

}  // namespace
}  // namespace rgw
