#include "platform/self_verification.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/sha256.hpp"
#include "support/headless_rig.hpp"

namespace ql {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

std::string HexOf(std::string_view text) {
  return Sha256::Hex(Sha256::Of(Bytes(text)));
}

TEST(Sha256, StandardTestVectors) {
  EXPECT_EQ(HexOf(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(HexOf("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(HexOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(HexOf("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmno"
                  "ijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu"),
            "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1");
  EXPECT_EQ(HexOf(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, PiecesGiveTheSameDigestAsTheWhole) {
  const std::string text(1000, 'q');
  for (std::size_t split : {0, 1, 55, 56, 63, 64, 65, 999}) {
    Sha256 hash;
    const auto bytes = Bytes(text);
    hash.Update(std::span(bytes).first(split));
    hash.Update(std::span(bytes).subspan(split));
    EXPECT_EQ(hash.Finish(), Sha256::Of(bytes)) << split;
  }
}

TEST(SealTrailer, IntactOnlyWithTheRightDigest) {
  std::vector<std::uint8_t> image = Bytes("program bytes");
  EXPECT_FALSE(ImageIsIntact(image));
  const auto trailer = MakeSealTrailer(image);
  ASSERT_EQ(trailer.size(), kSealTrailerSize);
  image.insert(image.end(), trailer.begin(), trailer.end());
  EXPECT_TRUE(ImageIsIntact(image));
  for (std::size_t at : {std::size_t{0}, std::size_t{5}, image.size() - 1, image.size() - 33}) {
    auto changed = image;
    changed[at] ^= 0x01;
    EXPECT_FALSE(ImageIsIntact(changed)) << at;
  }
  EXPECT_FALSE(ImageIsIntact(std::span(image).first(image.size() - 1)));
  EXPECT_FALSE(ImageIsIntact({}));
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SealFile, AppendsOnceAndDetectsAChangedByte) {
  testing::TempDirectory dir;
  WriteFile("prog", Bytes("an executable"));
  EXPECT_FALSE(FileIsIntact("prog"));
  EXPECT_TRUE(SealFile("prog"));
  const auto sealed = ReadFile("prog");
  EXPECT_EQ(sealed.size(), 13 + kSealTrailerSize);
  EXPECT_TRUE(FileIsIntact("prog"));
  EXPECT_TRUE(SealFile("prog"));  // a second build step changes nothing
  EXPECT_EQ(ReadFile("prog"), sealed);

  auto changed = sealed;
  changed[3] ^= 0x20;
  WriteFile("prog", changed);
  EXPECT_FALSE(FileIsIntact("prog"));
  EXPECT_FALSE(FileIsIntact("missing"));
  EXPECT_FALSE(SealFile("missing"));
}

TEST(SealFile, TheBuiltPlayerIsSealedAndACopyWithOneByteChangedIsNot) {
  const std::filesystem::path player = QL_QLPLAY_PATH;
  ASSERT_TRUE(std::filesystem::exists(player));
  EXPECT_TRUE(FileIsIntact(player.string()));
  testing::TempDirectory dir;
  auto bytes = ReadFile(player);
  bytes[bytes.size() / 2] ^= 0xFF;
  WriteFile("qlplay", bytes);
  EXPECT_FALSE(FileIsIntact("qlplay"));
}

TEST(SealFile, AStrippingInstallLeavesThePlayerSealed) {
  testing::TempDirectory dir;
  const std::string command = std::string("\"") + QL_CMAKE_COMMAND + "\" --install \"" +
                              QL_BUILD_DIR + "\" --strip --prefix \"" + dir.path().string() +
                              "\" > install.log 2>&1";
  if (std::system(command.c_str()) != 0) {
    const auto log = ReadFile("install.log");
    FAIL() << std::string(log.begin(), log.end());
  }
  const std::filesystem::path installed = dir.path() / "bin" / "qlplay";
  EXPECT_LT(std::filesystem::file_size(installed), std::filesystem::file_size(QL_QLPLAY_PATH));
  EXPECT_TRUE(FileIsIntact(installed.string()));
}

TEST(OwnExecutable, PathIsThisTestProgram) {
  const std::string path = OwnExecutablePath();
  EXPECT_EQ(std::filesystem::path(path).filename(), "self_verification_tests");
  // Test programs are not sealed.
  EXPECT_FALSE(OwnExecutableIsIntact());
}

}  // namespace
}  // namespace ql
