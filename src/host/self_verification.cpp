#include "host/self_verification.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <numeric>
#include <optional>
#include <span>
#include <vector>

#include "host/sha256.hpp"
#include "platform/descriptor.hpp"

namespace ql {
namespace {

constexpr const char* kOwnExecutable = "/proc/self/exe";

// Tables larger than these are no executable of ours: refused rather than read.
constexpr std::uint64_t kMaxTableBytes = 1 << 20;

constexpr std::uint32_t kLoadSegment = 1;  // PT_LOAD
constexpr std::uint32_t kProgramBits = 1;  // SHT_PROGBITS
constexpr std::uint8_t kLittleEndian = 1;  // ELFDATA2LSB
constexpr std::uint8_t kClass32 = 1, kClass64 = 2;

// Where the fields of the ELF headers lie in each file class.
struct ElfFields {
  std::size_t headerSize;
  std::size_t phoff, shoff, addressWidth;  // e_phoff, e_shoff and the width of both
  std::size_t phentsize, phnum, shentsize, shnum, shstrndx;
  std::size_t phType, phOffset, phFilesz;                 // in a program header
  std::size_t shName, shType, shOffset, shSize, shAlign;  // in a section header
  std::size_t sectionHeaderSize;
};

constexpr ElfFields kElf64{64, 0x20, 0x28, 8, 0x36, 0x38, 0x3A, 0x3C, 0x3E,
                           0,  8,    32,   0, 4,    24,   32,   48,   64};
constexpr ElfFields kElf32{52, 0x1C, 0x20, 4, 0x2A, 0x2C, 0x2E, 0x30, 0x32,
                           0,  4,    16,   0, 4,    16,   20,   32,   40};

std::uint64_t Get(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = width; i-- > 0;)
    value = (value << 8) | bytes[at + i];
  return value;
}

void Put(std::span<std::uint8_t> bytes, std::size_t at, std::size_t width, std::uint64_t value) {
  for (std::size_t i = 0; i < width; ++i, value >>= 8)
    bytes[at + i] = static_cast<std::uint8_t>(value);
}

struct Range {
  std::uint64_t offset;
  std::uint64_t size;
};

// What the seal needs of an ELF file: its headers, where its loaded bytes lie, and its section
// header table with the section names.
struct ElfImage {
  const ElfFields* fields = nullptr;
  std::uint64_t fileSize = 0;
  std::vector<std::uint8_t> header;
  std::vector<std::uint8_t> programHeaders;
  std::vector<Range> loaded;
  std::vector<std::uint8_t> sectionHeaders;
  std::uint64_t sectionCount = 0;
  std::uint64_t namesIndex = 0;
  std::vector<std::uint8_t> names;  // the section-name string table
  std::optional<Range> seal;

  // The fields of the ELF header that tell where the section headers are: stripping rewrites
  // them, so the digest reads them as zero.
  std::array<Range, 4> SectionFields() const {
    return {Range{fields->shoff, fields->addressWidth}, Range{fields->shentsize, 2},
            Range{fields->shnum, 2}, Range{fields->shstrndx, 2}};
  }
};

// Calls transfer (a pread or pwrite of what is left after done bytes) until size bytes have
// moved, going on after interruptions and short transfers; false when the file ends or fails.
template <typename Transfer>
bool TransferWhole(std::size_t size, Transfer transfer) {
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = transfer(done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A file read and written at offsets.
class File {
 public:
  File(const std::string& path, bool writable)
      : fd_(::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC)) {
    struct stat status {};
    if (fd_.get() >= 0 && ::fstat(fd_.get(), &status) == 0 && S_ISREG(status.st_mode))
      size_ = static_cast<std::uint64_t>(status.st_size);
  }
  bool IsOpen() const { return fd_.get() >= 0; }
  int Descriptor() const { return fd_.get(); }
  std::uint64_t Size() const { return size_; }

  // The whole span from offset, or false.
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    if (offset > size_ || out.size() > size_ - offset)
      return false;
    return TransferWhole(out.size(), [&](std::size_t done) {
      return ::pread(fd_.get(), out.data() + done, out.size() - done,
                     static_cast<off_t>(offset + done));
    });
  }

  bool WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) const {
    return TransferWhole(bytes.size(), [&](std::size_t done) {
      return ::pwrite(fd_.get(), bytes.data() + done, bytes.size() - done,
                      static_cast<off_t>(offset + done));
    });
  }

  bool Close() { return fd_.Close(); }

 private:
  ql::Descriptor fd_;
  std::uint64_t size_ = 0;
};

// The whole file in memory, for hashing: mapped where the file system allows it (the bytes
// come straight from the page cache, with no copy), else read.
class FileBytes {
 public:
  explicit FileBytes(const File& file) {
    if (file.Size() == 0 || file.Size() > std::numeric_limits<std::size_t>::max())
      return;
    const auto size = static_cast<std::size_t>(file.Size());
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.Descriptor(), 0);
    if (map != MAP_FAILED) {
      map_ = map;
      bytes_ = {static_cast<const std::uint8_t*>(map), size};
    } else {
      copy_.resize(size);
      if (file.ReadAt(0, copy_))
        bytes_ = copy_;
    }
  }
  ~FileBytes() {
    if (map_ != nullptr)
      ::munmap(map_, bytes_.size());
  }
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  // Empty when the file could be neither mapped nor read.
  std::span<const std::uint8_t> Bytes() const { return bytes_; }

 private:
  void* map_ = nullptr;
  std::vector<std::uint8_t> copy_;
  std::span<const std::uint8_t> bytes_;
};

std::optional<std::vector<std::uint8_t>> TableAt(std::span<const std::uint8_t> bytes,
                                                 std::uint64_t offset, std::uint64_t size) {
  if (size > kMaxTableBytes || offset > bytes.size() || size > bytes.size() - offset)
    return std::nullopt;
  const auto table = bytes.subspan(offset, size);
  return std::vector<std::uint8_t>(table.begin(), table.end());
}

std::optional<ElfImage> ReadElf(std::span<const std::uint8_t> bytes) {
  ElfImage elf;
  elf.fileSize = bytes.size();
  if (bytes.size() < 16)
    return std::nullopt;
  const std::span<const std::uint8_t> ident = bytes.first(16);
  if (ident[0] != 0x7F || ident[1] != 'E' || ident[2] != 'L' || ident[3] != 'F' ||
      ident[5] != kLittleEndian)
    return std::nullopt;
  if (ident[4] == kClass64)
    elf.fields = &kElf64;
  else if (ident[4] == kClass32)
    elf.fields = &kElf32;
  else
    return std::nullopt;
  const ElfFields& f = *elf.fields;
  auto header = TableAt(bytes, 0, f.headerSize);
  if (!header)
    return std::nullopt;
  elf.header = std::move(*header);

  const std::uint64_t phentsize = Get(elf.header, f.phentsize, 2);
  const std::uint64_t phnum = Get(elf.header, f.phnum, 2);
  if (phentsize < f.phFilesz + f.addressWidth)
    return std::nullopt;
  auto programs = TableAt(bytes, Get(elf.header, f.phoff, f.addressWidth), phentsize * phnum);
  if (!programs)
    return std::nullopt;
  elf.programHeaders = std::move(*programs);
  for (std::uint64_t i = 0; i < phnum; ++i) {
    const std::span<const std::uint8_t> ph =
        std::span(elf.programHeaders).subspan(i * phentsize, phentsize);
    if (Get(ph, f.phType, 4) != kLoadSegment)
      continue;
    const Range range{Get(ph, f.phOffset, f.addressWidth), Get(ph, f.phFilesz, f.addressWidth)};
    if (range.offset > elf.fileSize || range.size > elf.fileSize - range.offset)
      return std::nullopt;
    elf.loaded.push_back(range);
  }
  if (elf.loaded.empty())
    return std::nullopt;

  const std::uint64_t shentsize = Get(elf.header, f.shentsize, 2);
  elf.sectionCount = Get(elf.header, f.shnum, 2);
  elf.namesIndex = Get(elf.header, f.shstrndx, 2);
  if (elf.sectionCount == 0)
    return elf;  // no section headers: nothing can hold a seal
  if (shentsize != f.sectionHeaderSize || elf.namesIndex >= elf.sectionCount)
    return std::nullopt;
  auto sections =
      TableAt(bytes, Get(elf.header, f.shoff, f.addressWidth), shentsize * elf.sectionCount);
  if (!sections)
    return std::nullopt;
  elf.sectionHeaders = std::move(*sections);
  const auto section = [&](std::uint64_t i) {
    return std::span<const std::uint8_t>(elf.sectionHeaders).subspan(i * shentsize, shentsize);
  };
  const auto namesHeader = section(elf.namesIndex);
  auto names = TableAt(bytes, Get(namesHeader, f.shOffset, f.addressWidth),
                       Get(namesHeader, f.shSize, f.addressWidth));
  if (!names)
    return std::nullopt;
  elf.names = std::move(*names);
  for (std::uint64_t i = 0; i < elf.sectionCount; ++i) {
    const auto sh = section(i);
    const std::uint64_t name = Get(sh, f.shName, 4);
    if (name >= elf.names.size())
      continue;
    const auto start = elf.names.begin() + static_cast<std::ptrdiff_t>(name);
    const auto end = std::find(start, elf.names.end(), std::uint8_t{0});
    if (std::string_view(reinterpret_cast<const char*>(&*start),
                         static_cast<std::size_t>(end - start)) == kSealSectionName)
      elf.seal = Range{Get(sh, f.shOffset, f.addressWidth), Get(sh, f.shSize, f.addressWidth)};
  }
  return elf;
}

// Zeroes the bytes of a piece read from the file at offset that belong to the ELF header's
// section fields.
void MaskSectionFields(const ElfImage& elf, std::uint64_t offset, std::span<std::uint8_t> piece) {
  for (const Range& field : elf.SectionFields()) {
    for (std::uint64_t at = field.offset; at < field.offset + field.size; ++at) {
      if (at >= offset && at < offset + piece.size())
        piece[at - offset] = 0;
    }
  }
}

// The root of the digest tree of the loaded bytes of the file's contents.
Sha256::Digest LoadedDigest(std::span<const std::uint8_t> bytes, const ElfImage& elf) {
  std::vector<Range> pieces;
  for (const Range& range : elf.loaded) {
    for (std::uint64_t done = 0; done < range.size; done += kSealPieceSize)
      pieces.push_back(
          {range.offset + done, std::min<std::uint64_t>(range.size - done, kSealPieceSize)});
  }
  // A piece that holds the ELF header's section fields is hashed from a masked copy, one for
  // each of the two pieces hashed together. ReadElf has kept every loaded range inside the file.
  std::vector<std::uint8_t> masked[2];
  const auto bytesOf = [&](const Range& piece, std::vector<std::uint8_t>& copy) {
    const std::span<const std::uint8_t> part = bytes.subspan(piece.offset, piece.size);
    if (piece.offset >= elf.header.size())
      return part;
    copy.assign(part.begin(), part.end());
    MaskSectionFields(elf, piece.offset, copy);
    return std::span<const std::uint8_t>(copy);
  };

  // Pieces of a size are hashed two by two, so that the interleaved rounds cover nearly all
  // bytes; the digests keep the pieces' order.
  std::vector<std::size_t> order(pieces.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return pieces[a].size > pieces[b].size; });
  std::vector<Sha256::Digest> digests(pieces.size());
  for (std::size_t i = 0; i + 1 < order.size(); i += 2) {
    const auto both = Sha256::OfPair(bytesOf(pieces[order[i]], masked[0]),
                                     bytesOf(pieces[order[i + 1]], masked[1]));
    digests[order[i]] = both[0];
    digests[order[i + 1]] = both[1];
  }
  if (order.size() % 2 == 1)
    digests[order.back()] = Sha256::Of(bytesOf(pieces[order.back()], masked[0]));

  Sha256 root;
  std::vector<std::uint8_t> header = elf.header;
  MaskSectionFields(elf, 0, header);
  Sha256 headers;
  headers.Update(header);
  headers.Update(elf.programHeaders);
  root.Update(headers.Finish());
  for (const Sha256::Digest& digest : digests)
    root.Update(digest);
  return root.Finish();
}

std::array<std::uint8_t, kSealSize> SealFor(const Sha256::Digest& digest) {
  std::array<std::uint8_t, kSealSize> seal{};
  const auto afterMarker = std::copy(kSealMarker.begin(), kSealMarker.end(), seal.begin());
  std::copy(digest.begin(), digest.end(), afterMarker);
  return seal;
}

// Adds the seal section at the end of the file: its contents, a copy of the section-name table
// with its name added, and the section headers with the new one, which the ELF header then
// points to. Nothing that is loaded moves.
bool AppendSealSection(const File& file, const ElfImage& elf, std::span<const std::uint8_t> seal) {
  const ElfFields& f = *elf.fields;
  const std::uint64_t sealAt = elf.fileSize;
  std::vector<std::uint8_t> names = elf.names;
  const std::uint64_t nameAt = names.size();
  names.insert(names.end(), kSealSectionName.begin(), kSealSectionName.end());
  names.push_back(0);
  const std::uint64_t namesAt = sealAt + seal.size();
  const std::uint64_t headersAt = (namesAt + names.size() + 7) / 8 * 8;

  std::vector<std::uint8_t> headers = elf.sectionHeaders;
  const std::span<std::uint8_t> namesHeader =
      std::span(headers).subspan(elf.namesIndex * f.sectionHeaderSize, f.sectionHeaderSize);
  Put(namesHeader, f.shOffset, f.addressWidth, namesAt);
  Put(namesHeader, f.shSize, f.addressWidth, names.size());
  std::vector<std::uint8_t> added(f.sectionHeaderSize);
  Put(added, f.shName, 4, nameAt);
  Put(added, f.shType, 4, kProgramBits);
  Put(added, f.shOffset, f.addressWidth, sealAt);
  Put(added, f.shSize, f.addressWidth, seal.size());
  Put(added, f.shAlign, f.addressWidth, 1);
  headers.insert(headers.end(), added.begin(), added.end());

  std::vector<std::uint8_t> header = elf.header;
  Put(header, f.shoff, f.addressWidth, headersAt);
  Put(header, f.shnum, 2, elf.sectionCount + 1);
  const std::vector<std::uint8_t> padding(headersAt - namesAt - names.size());
  return file.WriteAt(sealAt, seal) && file.WriteAt(namesAt, names) &&
         file.WriteAt(namesAt + names.size(), padding) && file.WriteAt(headersAt, headers) &&
         file.WriteAt(0, header);
}

// The seal the file carries; none without a seal section of the seal's size.
std::optional<std::array<std::uint8_t, kSealSize>> StoredSeal(std::span<const std::uint8_t> bytes,
                                                              const ElfImage& elf) {
  if (!elf.seal || elf.seal->size != kSealSize || elf.seal->offset > bytes.size() ||
      kSealSize > bytes.size() - elf.seal->offset)
    return std::nullopt;
  std::array<std::uint8_t, kSealSize> seal{};
  const auto stored = bytes.subspan(elf.seal->offset, kSealSize);
  std::copy(stored.begin(), stored.end(), seal.begin());
  return seal;
}

}  // namespace

bool FileIsIntact(const std::string& path) {
  const File file(path, false);
  if (!file.IsOpen())
    return false;
  const FileBytes bytes(file);
  const std::optional<ElfImage> elf = ReadElf(bytes.Bytes());
  const auto stored = elf ? StoredSeal(bytes.Bytes(), *elf) : std::nullopt;
  return stored && *stored == SealFor(LoadedDigest(bytes.Bytes(), *elf));
}

bool OwnExecutableIsIntact() {
  return FileIsIntact(kOwnExecutable);
}

bool SealFile(const std::string& path) {
  // Read first, and written only when the seal is missing or wrong: a sealed file that cannot
  // be written is sealed all the same.
  std::optional<ElfImage> elf;
  std::array<std::uint8_t, kSealSize> seal{};
  {
    const File file(path, false);
    if (!file.IsOpen())
      return false;
    const FileBytes bytes(file);
    elf = ReadElf(bytes.Bytes());
    if (!elf)
      return false;
    seal = SealFor(LoadedDigest(bytes.Bytes(), *elf));
    if (StoredSeal(bytes.Bytes(), *elf) == seal)
      return true;
  }
  File file(path, true);
  if (elf->sectionCount == 0 || !file.IsOpen())
    return false;
  const bool written = elf->seal && elf->seal->size == kSealSize
                           ? file.WriteAt(elf->seal->offset, seal)
                           : AppendSealSection(file, *elf, seal);
  return file.Close() && written;
}

}  // namespace ql
