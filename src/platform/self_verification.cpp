#include "platform/self_verification.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/sha256.hpp"

namespace ql {
namespace {

constexpr const char* kOwnExecutable = "/proc/self/exe";

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path) {
  // One sized read: the player reads its whole executable at every start.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in)
    return std::nullopt;
  const std::streamoff size = in.tellg();
  if (size < 0 || !in.seekg(0))
    return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
    return std::nullopt;
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> MakeSealTrailer(std::span<const std::uint8_t> image) {
  std::vector<std::uint8_t> trailer(kSealMarker.begin(), kSealMarker.end());
  const Sha256::Digest digest = Sha256::Of(image);
  trailer.insert(trailer.end(), digest.begin(), digest.end());
  return trailer;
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
  const auto bytes = ReadWholeFile(path);
  return bytes && ImageIsIntact(*bytes);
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
  const auto bytes = ReadWholeFile(path);
  if (!bytes)
    return false;
  if (ImageIsIntact(*bytes))
    return true;
  const std::vector<std::uint8_t> trailer = MakeSealTrailer(*bytes);
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(reinterpret_cast<const char*>(trailer.data()),
            static_cast<std::streamsize>(trailer.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace ql
