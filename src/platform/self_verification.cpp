#include "platform/self_verification.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/sha256.hpp"

namespace ql {
namespace {

constexpr const char* kOwnExecutable = "/proc/self/exe";

// Pieces small enough to stay in the cache: the file is hashed as it is read, never held.
constexpr std::size_t kPieceSize = 64 * 1024;

std::optional<std::uint64_t> FileSize(std::ifstream& in) {
  if (!in.seekg(0, std::ios::end))
    return std::nullopt;
  const std::streamoff size = in.tellg();
  if (size < 0 || !in.seekg(0))
    return std::nullopt;
  return static_cast<std::uint64_t>(size);
}

// The digest of the next length bytes of the file; nothing when it ends sooner.
std::optional<Sha256::Digest> DigestOfNext(std::ifstream& in, std::uint64_t length) {
  Sha256 hash;
  std::vector<std::uint8_t> piece(kPieceSize);
  while (length > 0) {
    const auto wanted = static_cast<std::streamsize>(std::min<std::uint64_t>(length, kPieceSize));
    if (!in.read(reinterpret_cast<char*>(piece.data()), wanted))
      return std::nullopt;
    hash.Update(std::span(piece).first(static_cast<std::size_t>(wanted)));
    length -= static_cast<std::uint64_t>(wanted);
  }
  return hash.Finish();
}

std::vector<std::uint8_t> TrailerFor(const Sha256::Digest& digest) {
  std::vector<std::uint8_t> trailer(kSealTrailerSize);
  const auto afterMarker = std::copy(kSealMarker.begin(), kSealMarker.end(), trailer.begin());
  std::copy(digest.begin(), digest.end(), afterMarker);
  return trailer;
}

}  // namespace

std::vector<std::uint8_t> MakeSealTrailer(std::span<const std::uint8_t> image) {
  return TrailerFor(Sha256::Of(image));
}

bool ImageIsIntact(std::span<const std::uint8_t> image) {
  if (image.size() < kSealTrailerSize)
    return false;
  const std::span<const std::uint8_t> body = image.first(image.size() - kSealTrailerSize);
  const std::span<const std::uint8_t> trailer = image.last(kSealTrailerSize);
  const std::vector<std::uint8_t> expected = MakeSealTrailer(body);
  return std::ranges::equal(trailer, expected);
}

bool FileIsIntact(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::optional<std::uint64_t> size = in ? FileSize(in) : std::nullopt;
  if (!size || *size < kSealTrailerSize)
    return false;
  const auto digest = DigestOfNext(in, *size - kSealTrailerSize);
  std::array<std::uint8_t, kSealTrailerSize> trailer{};
  if (!digest || !in.read(reinterpret_cast<char*>(trailer.data()), trailer.size()))
    return false;
  return std::ranges::equal(trailer, TrailerFor(*digest));
}

std::string OwnExecutablePath() {
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::read_symlink(kOwnExecutable, ec);
  return ec ? std::string() : path.string();
}

bool OwnExecutableIsIntact() {
  return FileIsIntact(kOwnExecutable);
}

bool SealFile(const std::string& path) {
  if (FileIsIntact(path))
    return true;
  std::ifstream in(path, std::ios::binary);
  const std::optional<std::uint64_t> size = in ? FileSize(in) : std::nullopt;
  const auto digest = size ? DigestOfNext(in, *size) : std::nullopt;
  if (!digest)
    return false;
  in.close();
  const std::vector<std::uint8_t> trailer = TrailerFor(*digest);
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(reinterpret_cast<const char*>(trailer.data()),
            static_cast<std::streamsize>(trailer.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace ql
