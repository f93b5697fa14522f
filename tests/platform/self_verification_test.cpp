/*
 * Checks the SHA-256 code and the seal built on it, a trailer at the end of a program file that
 * holds a digest. The digest tests run once for each engine, given as the test parameter. The seal
 * tests begin with an image in memory, go on to a small file and end with the built player, its
 * debug file and an installed copy. The file tests write to a temporary directory, so the built
 * player itself is never changed.
 */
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

// Every digest is checked with both compressions: the portable code, and the processor's SHA
// instructions where this machine has them (elsewhere kBest is the portable code again).
class Sha256Engines : public ::testing::TestWithParam<Sha256::Engine> {
 protected:
  std::string HexOf(std::string_view text) const {
    // Each text gets its own hash object, so nothing of an earlier text is left in the state.
    Sha256 hash(GetParam());
    hash.Update(Bytes(text));
    return Sha256::Hex(hash.Finish());
  }
};

TEST_P(Sha256Engines, StandardTestVectors) {
  EXPECT_EQ(HexOf(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(HexOf("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // These 56 bytes leave no room in the 64-byte block for the end mark and the 8-byte length, so
  // the padding runs into a second block.
  EXPECT_EQ(HexOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(HexOf("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmno"
                  "ijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu"),
            "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1");
  // A million bytes are exactly 15625 blocks of 64, so the padding fills a block of its own.
  EXPECT_EQ(HexOf(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST_P(Sha256Engines, PiecesGiveTheSameDigestAsTheWhole) {
  std::string text;
  // i * 7 alone would repeat every 256 bytes; the i / 13 term shifts the pattern, so that blocks
  // taken in the wrong order change the digest.
  for (int i = 0; i < 1000; ++i)
    text.push_back(static_cast<char>(i * 7 + i / 13));
  const auto bytes = Bytes(text);
  // The splits lie on both sides of the places where the padding (55, 56) and the block (63, 64,
  // 65) run over. At 0 the first piece is empty; at 999 one byte is left, its half is 0, and the
  // second piece is empty.
  for (std::size_t split : {0, 1, 55, 56, 63, 64, 65, 128, 999}) {
    Sha256 hash(GetParam());
    hash.Update(std::span(bytes).first(split));
    hash.Update(std::span(bytes).subspan(split, (bytes.size() - split) / 2));
    hash.Update(std::span(bytes).subspan(split + (bytes.size() - split) / 2));
    EXPECT_EQ(hash.Finish(), Sha256::Of(bytes)) << split;
  }
}

TEST_P(Sha256Engines, UsesTheProcessorOnlyWhereItCan) {
  const Sha256 hash(GetParam());
  EXPECT_EQ(hash.UsesHardware(),
            GetParam() == Sha256::Engine::kBest && Sha256::HardwareAvailable());
}

INSTANTIATE_TEST_SUITE_P(BothCompressions, Sha256Engines,
                         ::testing::Values(Sha256::Engine::kPortable, Sha256::Engine::kBest),
                         [](const auto& info) {
                           return info.param == Sha256::Engine::kPortable ? "Portable" : "Best";
                         });

TEST(Sha256, TheCompressionsAgreeOnEveryLength) {
  // One byte is added after each comparison, so the lengths run from 0 to 299 and pass each
  // position within a 64-byte block several times.
  std::vector<std::uint8_t> bytes;
  for (int n = 0; n < 300; ++n) {
    Sha256 portable(Sha256::Engine::kPortable);
    Sha256 best(Sha256::Engine::kBest);
    portable.Update(bytes);
    best.Update(bytes);
    EXPECT_EQ(portable.Finish(), best.Finish()) << n;
    bytes.push_back(static_cast<std::uint8_t>(n * 31 + 5));
  }
}

TEST(SealTrailer, IntactOnlyWithTheRightDigest) {
  std::vector<std::uint8_t> image = Bytes("program bytes");
  EXPECT_FALSE(ImageIsIntact(image));
  const auto trailer = MakeSealTrailer(image);
  ASSERT_EQ(trailer.size(), kSealTrailerSize);
  image.insert(image.end(), trailer.begin(), trailer.end());
  EXPECT_TRUE(ImageIsIntact(image));
  // These are two bytes of the program, the last byte of the trailer, and the byte just before the
  // last 32, which is the length of a SHA-256 digest.
  for (std::size_t at : {std::size_t{0}, std::size_t{5}, image.size() - 1, image.size() - 33}) {
    auto changed = image;
    changed[at] ^= 0x01;
    EXPECT_FALSE(ImageIsIntact(changed)) << at;
  }
  // Without its last byte the image no longer ends in a whole trailer.
  EXPECT_FALSE(ImageIsIntact(std::span(image).first(image.size() - 1)));
  EXPECT_FALSE(ImageIsIntact({}));
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  // A shorter file may replace a longer one here; without truncation the old end would stay.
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
  // "an executable" is 13 bytes long, and the seal adds one trailer to it.
  EXPECT_EQ(sealed.size(), 13 + kSealTrailerSize);
  EXPECT_TRUE(FileIsIntact("prog"));
  EXPECT_TRUE(SealFile("prog"));  // a second build step changes nothing
  EXPECT_EQ(ReadFile("prog"), sealed);

  auto changed = sealed;
  changed[3] ^= 0x20;
  WriteFile("prog", changed);
  EXPECT_FALSE(FileIsIntact("prog"));
  // A missing file gives false from both functions, not an exception.
  EXPECT_FALSE(FileIsIntact("missing"));
  EXPECT_FALSE(SealFile("missing"));
}

TEST(SealFile, TheBuiltPlayerIsSealedAndACopyWithOneByteChangedIsNot) {
  const std::filesystem::path player = QL_QLPLAY_PATH;
  ASSERT_TRUE(std::filesystem::exists(player));
  EXPECT_TRUE(FileIsIntact(player.string()));
  testing::TempDirectory dir;
  const auto bytes = ReadFile(player);
  ASSERT_GT(bytes.size(), 4 * 64 * 1024u);  // read in several pieces
  // The first byte, the middle, the last byte before the seal, the marker, the digest.
  const std::size_t sealAt = bytes.size() - kSealTrailerSize;
  for (const std::size_t at :
       {std::size_t{0}, bytes.size() / 2, sealAt - 1, sealAt, sealAt + 8, bytes.size() - 1}) {
    auto changed = bytes;
    changed[at] ^= 0x01;
    WriteFile("qlplay", changed);
    EXPECT_FALSE(FileIsIntact("qlplay")) << at;
  }
  // The unchanged copy passes, so the failures above come from the changed byte and not from
  // copying.
  WriteFile("qlplay", bytes);
  EXPECT_TRUE(FileIsIntact("qlplay"));
  WriteFile("qlplay", std::vector(bytes.begin(), bytes.end() - 1));
  EXPECT_FALSE(FileIsIntact("qlplay"));
}

#ifdef QL_DEBUG_INFO_OUTSIDE
TEST(SealFile, ThePlayersDebugInformationIsBesideItNotInIt) {
  const auto bytes = ReadFile(QL_QLPLAY_PATH);
  const std::string text(bytes.begin(), bytes.end());
  // The section names of the debug information, and the link a debugger follows to them.
  EXPECT_EQ(text.find(".debug_info"), std::string::npos);
  // The names are searched for in the raw bytes of the file, where they are stored as plain text.
  EXPECT_NE(text.find("qlplay.debug"), std::string::npos);
  const auto debug = ReadFile(std::string(QL_QLPLAY_PATH) + ".debug");
  EXPECT_NE(std::string(debug.begin(), debug.end()).find(".debug_info"), std::string::npos);
}
#endif

TEST(SealFile, AStrippingInstallLeavesThePlayerSealed) {
  testing::TempDirectory dir;
  // Stripping rewrites the executable, so the installed player can pass only if its seal fits the
  // stripped bytes.
  const std::string command = std::string("\"") + QL_CMAKE_COMMAND + "\" --install \"" +
                              QL_BUILD_DIR + "\" --strip --prefix \"" + dir.path().string() +
                              "\" > install.log 2>&1";
  if (std::system(command.c_str()) != 0) {
    // The output of the install is shown only when it fails.
    const auto log = ReadFile("install.log");
    FAIL() << std::string(log.begin(), log.end());
  }
  const std::filesystem::path installed = dir.path() / "bin" / "qlplay";
  // The smaller size proves that something was stripped; a plain copy would pass the seal check as
  // well.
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
