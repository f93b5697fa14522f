#include "gradebook/results_files.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "platform/cp437.hpp"
#include "platform/strings.hpp"

namespace ql {

namespace {

bool IsResultsFileName(const std::filesystem::path& name) {
  return UpperCase(name.extension().string()) == ".QLD";
}

// The .QLD files of a directory in name order, the entries that are directories left out.
// What is no regular file (a FIFO, which could keep the reading waiting for ever, a device, a
// socket) goes to refused: the player writes only files.
std::optional<std::vector<std::filesystem::path>> ResultsFilesIn(
    const std::filesystem::path& dir, std::vector<std::filesystem::path>& refused) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!IsResultsFileName(it->path().filename()) || it->is_directory(typeError))
      continue;
    // A link is taken for what it names; a dangling one is read, and reported, as missing.
    const bool regular = it->is_regular_file(typeError) || !it->exists(typeError);
    (regular ? files : refused).push_back(it->path());
  }
  if (ec)
    return std::nullopt;
  std::sort(files.begin(), files.end());
  std::sort(refused.begin(), refused.end());
  return files;
}

// A file read a block at a time, to tell copies apart without holding either.
class BlockReader {
 public:
  explicit BlockReader(const std::filesystem::path& path) : in_(path, std::ios::binary) {}
  // The next block; empty at the end or after a failure (which then counts as a difference).
  std::string_view Next() {
    in_.read(block_.data(), static_cast<std::streamsize>(block_.size()));
    return {block_.data(), static_cast<std::size_t>(in_.gcount())};
  }
  bool Good() const { return !in_.bad(); }

 private:
  std::ifstream in_;
  std::array<char, 64 * 1024> block_{};
};

// A fingerprint of the bytes (FNV-1a), so that files of one size are compared byte by byte
// only when they are likely the same.
std::optional<std::uint64_t> Fingerprint(const std::filesystem::path& path) {
  BlockReader reader(path);
  std::uint64_t hash = 14695981039346656037ull;
  for (std::string_view block = reader.Next(); !block.empty(); block = reader.Next())
    for (const char c : block)
      hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return reader.Good() ? std::optional(hash) : std::nullopt;
}

bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
  BlockReader left(a), right(b);
  for (;;) {
    const std::string_view x = left.Next();
    const std::string_view y = right.Next();
    if (x != y || !left.Good() || !right.Good())
      return false;
    if (x.empty())
      return true;
  }
}

// A file listed so far, with what tells a copy of it.
struct Listed {
  std::filesystem::path path;
  std::optional<std::uint64_t> fingerprint;  // worked out once another file has its size
};

}  // namespace

ResultsFileList ListResultsFiles(const std::vector<std::filesystem::path>& given,
                                 std::ostream& err) {
  ResultsFileList list;
  std::vector<std::filesystem::path> candidates;
  for (const std::filesystem::path& path : given) {
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) {
      candidates.push_back(path);
      continue;
    }
    std::vector<std::filesystem::path> refused;
    const auto files = ResultsFilesIn(path, refused);
    for (const std::filesystem::path& file : refused)
      err << PrintableText(file.string())
          << ": error: not a regular file (a pipe or a device); not read\n";
    list.failed = list.failed || !refused.empty();
    if (files && files->empty() && !refused.empty())
      continue;
    if (!files || files->empty()) {
      err << PrintableText(path.string()) << ": error: "
          << (files ? "the directory holds no results file (.QLD)" : "cannot read the directory")
          << "\n";
      list.failed = true;
      continue;
    }
    candidates.insert(candidates.end(), files->begin(), files->end());
  }

  // Regular files by size: only a file of a size seen before can be a copy.
  std::map<std::uintmax_t, std::vector<Listed>> bySize;
  for (const std::filesystem::path& path : candidates) {
    std::error_code ec;
    const std::uintmax_t size =
        std::filesystem::is_regular_file(path, ec) ? std::filesystem::file_size(path, ec) : 0;
    // What cannot be looked at (missing, a pipe) is read as it is; the reader reports it.
    if (ec || !std::filesystem::is_regular_file(path, ec)) {
      list.files.push_back(path);
      continue;
    }
    std::vector<Listed>& sameSize = bySize[size];
    std::optional<std::uint64_t> fingerprint;
    const Listed* original = nullptr;  // the file this one is, or a copy of
    const Listed* twin = nullptr;      // a file of the same bytes under another name
    const char* why = "";
    for (Listed& earlier : sameSize) {
      if (std::filesystem::equivalent(earlier.path, path, ec)) {
        original = &earlier;
        why = earlier.path.lexically_normal() == path.lexically_normal() ? "given twice, as"
                                                                         : "the same file as";
        break;
      }
      if (!earlier.fingerprint)
        earlier.fingerprint = Fingerprint(earlier.path);
      if (!fingerprint)
        fingerprint = Fingerprint(path);
      if (!earlier.fingerprint || earlier.fingerprint != fingerprint ||
          !SameBytes(earlier.path, path))
        continue;
      // A copy keeps its name. Two files the player named apart (WILLIA00.QLD, WILLIA01.QLD)
      // that hold the same bytes are two runs with the same answers.
      if (earlier.path.filename() == path.filename()) {
        original = &earlier;
        why = "the same bytes as";
        break;
      }
      twin = twin != nullptr ? twin : &earlier;
    }
    if (original != nullptr) {
      err << PrintableText(path.string()) << ": note: " << why << " "
          << PrintableText(original->path.string()) << "; read once\n";
      continue;
    }
    if (twin != nullptr)
      err << PrintableText(path.string()) << ": note: the same bytes as "
          << PrintableText(twin->path.string()) << " under another name; read as runs of its own\n";
    sameSize.push_back({path, fingerprint});
    list.files.push_back(path);
  }
  return list;
}

}  // namespace ql
