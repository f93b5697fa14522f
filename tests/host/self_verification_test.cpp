/*
 * Checks the SHA-256 code and the seal built on it, which lets an executable tell whether its
 * loaded bytes have changed. The digests are compared with known values and between the two
 * compressions. SealFile is then run on copies of this unsealed test program, and the sealed
 * player is copied, stripped, altered byte by byte and installed, with FileIsIntact asked after
 * each step. TreeDigest works out the seal's digest a second time from the ELF layout. The tests
 * on copies use bare file names and make a TempDirectory first.
 */
#include "host/self_verification.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/sha256.hpp"
#include "platform/file_system.hpp"
#include "support/elf_ranges.hpp"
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
  // Makes a new hash object for each text, with the engine under test, and gives the digest as
  // lower-case hex to compare with the vectors.
  std::string HexOf(std::string_view text) const {
    Sha256 hash(GetParam());
    hash.Update(Bytes(text));
    return Sha256::Hex(hash.Finish());
  }
};

TEST_P(Sha256Engines, StandardTestVectors) {
  EXPECT_EQ(HexOf(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(HexOf("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // 56 bytes are one too many for a single block: the padding byte and the 8-byte length fit
  // behind at most 55 (55 + 1 + 8 = 64), so a second block is needed.
  EXPECT_EQ(HexOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(HexOf("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmno"
                  "ijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu"),
            "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1");
  EXPECT_EQ(HexOf(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST_P(Sha256Engines, PiecesGiveTheSameDigestAsTheWhole) {
  std::string text;
  for (int i = 0; i < 1000; ++i)
    text.push_back(static_cast<char>(i * 7 + i / 13));
  const auto bytes = Bytes(text);
  // The splits lie around the padding limit (55, 56) and the block borders (64, 128). The
  // remainder is halved: 55 gives pieces of 55, 472 and 473 bytes. Split 0 makes the first piece
  // empty, and 999 the middle one.
  for (std::size_t split : {0, 1, 55, 56, 63, 64, 65, 128, 999}) {
    Sha256 hash(GetParam());
    hash.Update(std::span(bytes).first(split));
    hash.Update(std::span(bytes).subspan(split, (bytes.size() - split) / 2));
    hash.Update(std::span(bytes).subspan(split + (bytes.size() - split) / 2));
    EXPECT_EQ(hash.Finish(), Sha256::Of(bytes)) << split;
  }
}

TEST_P(Sha256Engines, APairHasTheDigestsOfEachAlone) {
  // The length is the sum of the longest pair below, 131072 + 65613 = 196685, so the two spans,
  // taken from opposite ends, never overlap.
  std::vector<std::uint8_t> bytes(3 * 64 * 1024 + 77);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(i * 131 + i / 251);
  const std::span<const std::uint8_t> all(bytes);
  // Unequal lengths matter most: one lane runs out of blocks while the other goes on, as with 5
  // and 65536, and the finished one must keep its digest.
  const std::pair<std::size_t, std::size_t> lengths[] = {
      {0, 0},    {0, 64},    {1, 1},         {55, 56},      {63, 64},   {64, 64},
      {65, 200}, {640, 128}, {65536, 65536}, {65536, 1000}, {5, 65536}, {131072, 65536 + 77}};
  for (const auto& [first, second] : lengths) {
    // Different bytes in each lane, so that a mixed-up lane shows.
    const auto a = all.subspan(0, first);
    const auto b = all.subspan(bytes.size() - second);
    const auto pair = Sha256::OfPair(a, b, GetParam());
    EXPECT_EQ(pair[0], Sha256::Of(a)) << first << " " << second;
    EXPECT_EQ(pair[1], Sha256::Of(b)) << first << " " << second;
  }
}

TEST_P(Sha256Engines, UsesTheProcessorOnlyWhereItCan) {
  const Sha256 hash(GetParam());
  // The portable engine must never report hardware, even on a processor that has the instructions.
  EXPECT_EQ(hash.UsesHardware(),
            GetParam() == Sha256::Engine::kBest && Sha256::HardwareAvailable());
}

INSTANTIATE_TEST_SUITE_P(BothCompressions, Sha256Engines,
                         ::testing::Values(Sha256::Engine::kPortable, Sha256::Engine::kBest),
                         [](const auto& info) {
                           return info.param == Sha256::Engine::kPortable ? "Portable" : "Best";
                         });

// The byte is appended after the comparison, so n is also the length hashed: from 0 to 299, which
// passes each position within a block several times.
TEST(Sha256, TheCompressionsAgreeOnEveryLength) {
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

// Truncates first, so that shorter contents leave no tail of an earlier file.
void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The stream-buffer iterators take each byte as it is, with no whitespace skipped. A file that
// cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a host tool on a file, as packaging does after install.
void RunTool(const std::string& command, const std::filesystem::path& file) {
  // Only the file name is quoted; the command stays bare because it may carry options of its own.
  const std::string line = command + " \"" + file.string() + "\"";
  ASSERT_EQ(std::system(line.c_str()), 0) << line;
}

// Any ELF executable that has no seal: this test program.
void CopyUnsealedExecutable(const std::filesystem::path& to) {
  // Overwriting is needed because the stripping test makes "prog" anew in every round.
  std::filesystem::copy_file(OwnExecutablePath(), to,
                             std::filesystem::copy_options::overwrite_existing);
}

TEST(SealFile, SealsOnceAndASecondSealChangesNothing) {
  testing::TempDirectory dir;
  CopyUnsealedExecutable("prog");
  EXPECT_FALSE(FileIsIntact("prog"));
  // Read before sealing, since SealFile changes the file in place.
  const auto unsealed = ReadFile("prog");
  EXPECT_TRUE(SealFile("prog"));
  EXPECT_TRUE(FileIsIntact("prog"));
  const auto sealed = ReadFile("prog");
  // Only the seal's section was added: what the program loads is where it was, and of the
  // ELF header only the place and count of the section headers changed.
  constexpr std::size_t kElfHeader = 64;
  // Marks the header bytes that sealing may change: 0x28 to 0x2F hold the offset of the section
  // header table, and 0x3C and 0x3D the number of its entries.
  std::vector<bool> sectionField(kElfHeader, false);
  for (std::size_t at : {0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F, 0x3C, 0x3D})
    sectionField[at] = true;
  for (const auto& [offset, size] : testing::LoadedRanges(unsealed)) {
    for (std::size_t at = offset; at < offset + size; ++at) {
      // The position is compared with the header size first, which keeps the index into the 64
      // flags in range.
      if (at >= kElfHeader || !sectionField[at]) {
        ASSERT_EQ(sealed[at], unsealed[at]) << at;
      }
    }
  }
  EXPECT_TRUE(SealFile("prog"));  // a second build step changes nothing
  EXPECT_EQ(ReadFile("prog"), sealed);
}

TEST(SealFile, ASealSurvivesEveryWayPackagingStrips) {
  testing::TempDirectory dir;
  const char* const strippers[] = {
      QL_STRIP_COMMAND,
      QL_STRIP_COMMAND " --strip-debug",
      // What Debian's dh_strip runs on an executable.
      QL_STRIP_COMMAND " --remove-section=.comment --remove-section=.note --strip-unneeded",
      QL_OBJCOPY_COMMAND " --strip-debug",
      QL_OBJCOPY_COMMAND " --strip-all",
  };
  for (const char* stripper : strippers) {
    // Each tool rewrites the file in place, so every round starts from a new copy with a new seal.
    CopyUnsealedExecutable("prog");
    ASSERT_TRUE(SealFile("prog"));
    const auto before = std::filesystem::file_size("prog");
    RunTool(stripper, "prog");
    // A tool that removed nothing would leave the seal intact without proving anything, so the
    // file has to shrink.
    EXPECT_LT(std::filesystem::file_size("prog"), before) << stripper << " stripped nothing";
    EXPECT_TRUE(FileIsIntact("prog")) << stripper;
  }
}

TEST(SealFile, WhatIsNotASealedExecutableIsNotIntact) {
  testing::TempDirectory dir;
  WriteFile("text", Bytes("an executable? no"));
  EXPECT_FALSE(FileIsIntact("text"));
  EXPECT_FALSE(SealFile("text"));
  // A refused file must be left exactly as it was.
  EXPECT_EQ(ReadFile("text"), Bytes("an executable? no"));
  WriteFile("empty", {});
  EXPECT_FALSE(FileIsIntact("empty"));
  EXPECT_FALSE(FileIsIntact("missing"));
  EXPECT_FALSE(SealFile("missing"));
}

TEST(SealFile, TheBuiltPlayerIsSealedAndAChangeToWhatItLoadsIsCaught) {
  const std::filesystem::path player = QL_QLPLAY_PATH;
  ASSERT_TRUE(std::filesystem::exists(player));
  EXPECT_TRUE(FileIsIntact(player.string()));
  testing::TempDirectory dir;
  const auto bytes = ReadFile(player);
  const auto ranges = testing::LoadedRanges(bytes);
  ASSERT_FALSE(ranges.empty());
  // The first byte, a byte in the middle of each loadable segment and its last byte.
  std::vector<std::size_t> changes = {0};
  // The middle and the last byte of a range show that it is covered to its very end, not just at
  // its start.
  for (const auto& [offset, size] : ranges) {
    changes.push_back(offset + size / 2);
    changes.push_back(offset + size - 1);
  }
  // The seal's marker and its digest, wherever the section lies.
  const std::string text(bytes.begin(), bytes.end());
  // The search runs from the end, so an earlier occurrence of the same bytes in the program is not
  // taken for the seal.
  const std::size_t seal = text.rfind(kSealMarker);
  ASSERT_NE(seal, std::string::npos);
  changes.push_back(seal);
  changes.push_back(seal + kSealSize - 1);
  for (const std::size_t at : changes) {
    // Starts from the unchanged bytes each time, so exactly one bit differs from the sealed
    // player.
    auto changed = bytes;
    changed[at] ^= 0x01;
    WriteFile("qlplay", changed);
    EXPECT_FALSE(FileIsIntact("qlplay")) << at;
  }
  // The counter-check: the same bytes written the same way pass, so the failures above come from
  // the flipped bit and not from the copying.
  WriteFile("qlplay", bytes);
  EXPECT_TRUE(FileIsIntact("qlplay"));
  // Cutting the file off where the marker begins removes the seal and all that follows it, and a
  // file without a seal is not intact.
  WriteFile("qlplay",
            std::vector(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(seal)));
  EXPECT_FALSE(FileIsIntact("qlplay"));
}

// The seal's digest worked out here from the file's bytes: the headers (with the ELF header's
// section fields zeroed) as one leaf, each loadable segment in pieces of kSealPieceSize, and
// the root over the leaves' digests.
Sha256::Digest TreeDigest(std::vector<std::uint8_t> bytes) {
  // The vector is a copy, so the zeroing does not reach the caller. It has to come before any
  // hashing, because a loadable segment that starts at offset 0 contains these header fields too,
  // and both sealing and stripping change them.
  for (std::size_t at :
       {0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F})
    bytes[at] = 0;
  // The ELF header keeps the offset of the program headers at 0x20, the size of one at 0x36 and
  // their count at 0x38. 13 headers of 56 bytes, for instance, make 728 bytes.
  const std::size_t headers = testing::Little(bytes, 0x20, 8);
  const std::size_t headersSize = testing::Little(bytes, 0x36, 2) * testing::Little(bytes, 0x38, 2);
  // The first leaf is the 64-byte ELF header followed directly by the program headers, wherever
  // these lie in the file.
  std::vector<std::uint8_t> leaves(bytes.begin(), bytes.begin() + 64);
  leaves.insert(leaves.end(), bytes.begin() + static_cast<std::ptrdiff_t>(headers),
                bytes.begin() + static_cast<std::ptrdiff_t>(headers + headersSize));
  std::vector<std::uint8_t> root;
  // Appends the leaf's digest to `root`, so the order of the calls is part of the result: headers
  // first, then the segments in the order of their ranges.
  const auto addLeaf = [&root](std::span<const std::uint8_t> leaf) {
    const Sha256::Digest digest = Sha256::Of(leaf);
    root.insert(root.end(), digest.begin(), digest.end());
  };
  addLeaf(leaves);
  for (const auto& [offset, size] : testing::LoadedRanges(bytes)) {
    // The last piece of a segment may be shorter: a segment one byte longer than kSealPieceSize
    // gives two leaves, the second of a single byte. Pieces never run across two segments.
    for (std::size_t done = 0; done < size; done += kSealPieceSize)
      addLeaf(std::span(bytes).subspan(offset + done, std::min(kSealPieceSize, size - done)));
  }
  return Sha256::Of(root);
}

TEST(SealFile, TheSealIsTheDigestTreeOfWhatIsLoaded) {
  const auto bytes = ReadFile(QL_QLPLAY_PATH);
  const std::string text(bytes.begin(), bytes.end());
  const std::size_t seal = text.rfind(kSealMarker);
  ASSERT_NE(seal, std::string::npos);
  const Sha256::Digest digest = TreeDigest(bytes);
  // The digest begins 8 bytes after the start of the marker.
  EXPECT_TRUE(std::equal(digest.begin(), digest.end(),
                         bytes.begin() + static_cast<std::ptrdiff_t>(seal + 8)));
}

TEST(SealFile, AStrippedPlayerIsIntactAndOneWithAChangedByteOfCodeIsNot) {
  testing::TempDirectory dir;
  std::filesystem::copy_file(QL_QLPLAY_PATH, "qlplay");
  // The player was sealed before this, so the seal has to come through the strip tool; it is not
  // renewed here.
  RunTool(QL_STRIP_COMMAND, "qlplay");
  EXPECT_TRUE(FileIsIntact("qlplay"));
  auto bytes = ReadFile("qlplay");
  const auto ranges = testing::LoadedRanges(bytes);
  // The change below goes into the second range, so there must be one.
  ASSERT_GE(ranges.size(), 2u);
  bytes[ranges[1].first + ranges[1].second / 3] ^= 0x80;  // inside the code
  WriteFile("qlplay", bytes);
  EXPECT_FALSE(FileIsIntact("qlplay"));
}

#ifdef QL_DEBUG_INFO_OUTSIDE
TEST(SealFile, ThePlayersDebugInformationIsBesideItNotInIt) {
  const auto bytes = ReadFile(QL_QLPLAY_PATH);
  const std::string text(bytes.begin(), bytes.end());
  // The section names of the debug information, and the link a debugger follows to them.
  EXPECT_EQ(text.find(".debug_info"), std::string::npos);
  // The player still carries the file name of its debug information, although the sections
  // themselves are gone.
  EXPECT_NE(text.find("qlplay.debug"), std::string::npos);
  const auto debug = ReadFile(std::string(QL_QLPLAY_PATH) + ".debug");
  EXPECT_NE(std::string(debug.begin(), debug.end()).find(".debug_info"), std::string::npos);
}
#endif

TEST(SealFile, AStrippingInstallLeavesThePlayerSealed) {
  testing::TempDirectory dir;
  // The paths are quoted for the shell, and both output streams go to a log, which becomes the
  // failure message if the install does not succeed.
  const std::string command = std::string("\"") + QL_CMAKE_COMMAND + "\" --install \"" +
                              QL_BUILD_DIR + "\" --strip --prefix \"" + dir.path().string() +
                              "\" > install.log 2>&1";
  if (std::system(command.c_str()) != 0) {
    const auto log = ReadFile("install.log");
    FAIL() << std::string(log.begin(), log.end());
  }
  const std::filesystem::path installed = dir.path() / "bin" / "qlplay";
  // The smaller size proves that the install really stripped the player; without that, an intact
  // seal would say nothing about stripping.
  EXPECT_LT(std::filesystem::file_size(installed), std::filesystem::file_size(QL_QLPLAY_PATH));
  EXPECT_TRUE(FileIsIntact(installed.string()));
}

TEST(OwnExecutable, PathIsThisTestProgram) {
  const std::string path = OwnExecutablePath();
  // The name is that of the test binary as built, so renaming the target means changing it here.
  EXPECT_EQ(std::filesystem::path(path).filename(), "self_verification_tests");
  // Test programs are not sealed.
  EXPECT_FALSE(OwnExecutableIsIntact());
}

}  // namespace
}  // namespace ql
