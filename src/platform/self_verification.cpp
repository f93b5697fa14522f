/*
 * Checks whether an ELF executable still matches the digest sealed into it, and writes that seal.
 * ReadElf collects the headers, the loaded ranges and the section table into an ElfImage, from
 * which LoadedDigest hashes what gets loaded. FileIsIntact compares the stored seal with one
 * rebuilt from that digest, and SealFile stores one, both through the same helpers so that they
 * agree on the bytes covered. A newly added seal lies past the old end of the file, and the header
 * fields it changes are hashed as zero, so adding it leaves the digest as it was.
 */
#include "platform/self_verification.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <vector>

#include "platform/sha256.hpp"

namespace ql {
namespace {

// On Linux this link opens the file the process was started from, even if that file has since been
// renamed.
constexpr const char* kOwnExecutable = "/proc/self/exe";

// Pieces small enough to stay in the cache: the file is hashed as it is read, never held.
constexpr std::size_t kPieceSize = 64 * 1024;
// Tables larger than these are no executable of ours: refused rather than read.
constexpr std::uint64_t kMaxTableBytes = 1 << 20;

constexpr std::uint32_t kLoadSegment = 1;  // PT_LOAD
constexpr std::uint32_t kProgramBits = 1;  // SHT_PROGBITS
constexpr std::uint8_t kLittleEndian = 1;  // ELFDATA2LSB
constexpr std::uint8_t kClass32 = 1, kClass64 = 2;

// Where the fields of the ELF headers lie in each file class.
struct ElfFields {
  // Apart from headerSize, addressWidth and sectionHeaderSize, the members are byte offsets within
  // their own kind of header.
  std::size_t headerSize;
  std::size_t phoff, shoff, addressWidth;  // e_phoff, e_shoff and the width of both
  std::size_t phentsize, phnum, shentsize, shnum, shstrndx;
  std::size_t phType, phOffset, phFilesz;                 // in a program header
  std::size_t shName, shType, shOffset, shSize, shAlign;  // in a section header
  std::size_t sectionHeaderSize;
};

// The values follow the member order of ElfFields, so the two must change together. For example,
// the section table's offset is 8 bytes at 0x28 here, but 4 bytes at 0x20 in the 32-bit table.
constexpr ElfFields kElf64{64, 0x20, 0x28, 8, 0x36, 0x38, 0x3A, 0x3C, 0x3E,
                           0,  8,    32,   0, 4,    24,   32,   48,   64};
constexpr ElfFields kElf32{52, 0x1C, 0x20, 4, 0x2A, 0x2C, 0x2E, 0x30, 0x32,
                           0,  4,    16,   0, 4,    16,   20,   32,   40};

// Reads a little-endian number from its highest byte down: the bytes 34 12 (hex) with width 2 give
// 0x1234. Nothing is bounds-checked, so callers make sure the span is long enough.
std::uint64_t Get(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = width; i-- > 0;)
    value = (value << 8) | bytes[at + i];
  return value;
}

// The reverse of Get: lowest byte first, and bits that do not fit into width are dropped.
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
  // Points to one of the two constant tables below the struct ElfFields, so copies of the image
  // may share it.
  const ElfFields* fields = nullptr;
  std::uint64_t fileSize = 0;
  std::vector<std::uint8_t> header;
  std::vector<std::uint8_t> programHeaders;
  std::vector<Range> loaded;
  std::vector<std::uint8_t> sectionHeaders;
  std::uint64_t sectionCount = 0;
  std::uint64_t namesIndex = 0;
  std::vector<std::uint8_t> names;  // the section-name string table
  // Empty when no section bears the seal's name; if several do, the last in the table counts.
  std::optional<Range> seal;

  // The fields of the ELF header that tell where the section headers are: stripping rewrites
  // them, so the digest reads them as zero.
  std::array<Range, 4> SectionFields() const {
    return {Range{fields->shoff, fields->addressWidth}, Range{fields->shentsize, 2},
            Range{fields->shnum, 2}, Range{fields->shstrndx, 2}};
  }
};

bool ReadAt(std::istream& in, std::uint64_t offset, std::span<std::uint8_t> out) {
  // An earlier failed read would otherwise make the seek fail too.
  in.clear();
  if (!in.seekg(static_cast<std::streamoff>(offset)))
    return false;
  return static_cast<bool>(
      in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size())));
}

std::optional<std::vector<std::uint8_t>> TableAt(std::istream& in, const ElfImage& elf,
                                                 std::uint64_t offset, std::uint64_t size) {
  // The size is compared with what remains after offset, because offset + size could wrap around.
  // In a file of 1000 bytes, a table of 200 at 900 is refused since only 100 remain. The limit is
  // tested before anything is allocated.
  if (size > kMaxTableBytes || offset > elf.fileSize || size > elf.fileSize - offset)
    return std::nullopt;
  std::vector<std::uint8_t> table(size);
  if (!ReadAt(in, offset, table))
    return std::nullopt;
  return table;
}

// Gives nullopt for whatever it cannot parse or finds out of bounds. A file without section
// headers is still a valid image, only one without a seal.
std::optional<ElfImage> ReadElf(std::istream& in) {
  ElfImage elf;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0)
    return std::nullopt;
  elf.fileSize = static_cast<std::uint64_t>(size);

  // These first 16 bytes are laid out alike in both classes, so they can be read before the class
  // is known.
  std::array<std::uint8_t, 16> ident{};
  if (!ReadAt(in, 0, ident) || ident[0] != 0x7F || ident[1] != 'E' || ident[2] != 'L' ||
      ident[3] != 'F' || ident[5] != kLittleEndian)
    return std::nullopt;
  if (ident[4] == kClass64)
    elf.fields = &kElf64;
  else if (ident[4] == kClass32)
    elf.fields = &kElf32;
  else
    return std::nullopt;
  const ElfFields& f = *elf.fields;
  auto header = TableAt(in, elf, 0, f.headerSize);
  if (!header)
    return std::nullopt;
  elf.header = std::move(*header);

  const std::uint64_t phentsize = Get(elf.header, f.phentsize, 2);
  const std::uint64_t phnum = Get(elf.header, f.phnum, 2);
  // Entries may be longer than needed, but must reach past the last field read below: 32 + 8 = 40
  // bytes in the 64-bit class. This keeps the Get calls inside each entry.
  if (phentsize < f.phFilesz + f.addressWidth)
    return std::nullopt;
  // Both factors are 16-bit values, so their product cannot overflow.
  auto programs = TableAt(in, elf, Get(elf.header, f.phoff, f.addressWidth), phentsize * phnum);
  if (!programs)
    return std::nullopt;
  elf.programHeaders = std::move(*programs);
  for (std::uint64_t i = 0; i < phnum; ++i) {
    const std::span<const std::uint8_t> ph =
        std::span(elf.programHeaders).subspan(i * phentsize, phentsize);
    if (Get(ph, f.phType, 4) != kLoadSegment)
      continue;
    const Range range{Get(ph, f.phOffset, f.addressWidth), Get(ph, f.phFilesz, f.addressWidth)};
    // LoadedDigest relies on this check: the ranges it walks lie within the file as measured here.
    if (range.offset > elf.fileSize || range.size > elf.fileSize - range.offset)
      return std::nullopt;
    elf.loaded.push_back(range);
  }
  // With no loadable segment the digest would cover nothing but headers.
  if (elf.loaded.empty())
    return std::nullopt;

  const std::uint64_t shentsize = Get(elf.header, f.shentsize, 2);
  elf.sectionCount = Get(elf.header, f.shnum, 2);
  elf.namesIndex = Get(elf.header, f.shstrndx, 2);
  if (elf.sectionCount == 0)
    return elf;  // no section headers: nothing can hold a seal
  // The entry size must match exactly, because AppendSealSection steps through the table by
  // sectionHeaderSize and adds an entry of that size. The index is checked before section() uses
  // it.
  if (shentsize != f.sectionHeaderSize || elf.namesIndex >= elf.sectionCount)
    return std::nullopt;
  auto sections =
      TableAt(in, elf, Get(elf.header, f.shoff, f.addressWidth), shentsize * elf.sectionCount);
  if (!sections)
    return std::nullopt;
  elf.sectionHeaders = std::move(*sections);
  const auto section = [&](std::uint64_t i) {
    return std::span<const std::uint8_t>(elf.sectionHeaders).subspan(i * shentsize, shentsize);
  };
  const auto namesHeader = section(elf.namesIndex);
  auto names = TableAt(in, elf, Get(namesHeader, f.shOffset, f.addressWidth),
                       Get(namesHeader, f.shSize, f.addressWidth));
  if (!names)
    return std::nullopt;
  elf.names = std::move(*names);
  for (std::uint64_t i = 0; i < elf.sectionCount; ++i) {
    const auto sh = section(i);
    const std::uint64_t name = Get(sh, f.shName, 4);
    // A name offset outside the table is skipped, which also keeps start dereferenceable.
    if (name >= elf.names.size())
      continue;
    const auto start = elf.names.begin() + static_cast<std::ptrdiff_t>(name);
    // A name without a terminating zero ends where the table does.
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
  // Both offsets count from the start of the file, so a field is masked wherever a piece overlaps
  // it, even one split between two pieces. This matters when a loaded segment begins at offset 0
  // and so contains the ELF header again.
  for (const Range& field : elf.SectionFields()) {
    for (std::uint64_t at = field.offset; at < field.offset + field.size; ++at) {
      if (at >= offset && at < offset + piece.size())
        piece[at - offset] = 0;
    }
  }
}

// The digest of what the program loads: its headers, then each loadable segment's bytes in
// the order of the program headers.
std::optional<Sha256::Digest> LoadedDigest(std::istream& in, const ElfImage& elf) {
  Sha256 hash;
  // Masked in a copy: AppendSealSection still needs the real field values.
  std::vector<std::uint8_t> header = elf.header;
  MaskSectionFields(elf, 0, header);
  hash.Update(header);
  hash.Update(elf.programHeaders);
  std::vector<std::uint8_t> piece(kPieceSize);
  for (const Range& range : elf.loaded) {
    for (std::uint64_t done = 0; done < range.size;) {
      // A range of 150000 bytes is hashed as 65536, 65536 and 18928; an empty range adds nothing.
      const std::size_t wanted =
          static_cast<std::size_t>(std::min<std::uint64_t>(range.size - done, kPieceSize));
      const std::span<std::uint8_t> part = std::span(piece).first(wanted);
      if (!ReadAt(in, range.offset + done, part))
        return std::nullopt;
      MaskSectionFields(elf, range.offset + done, part);
      hash.Update(part);
      done += wanted;
    }
  }
  return hash.Finish();
}

std::array<std::uint8_t, kSealSize> SealFor(const Sha256::Digest& digest) {
  std::array<std::uint8_t, kSealSize> seal{};
  // The marker comes first and the digest directly after it; kSealSize must have room for both.
  const auto afterMarker = std::copy(kSealMarker.begin(), kSealMarker.end(), seal.begin());
  std::copy(digest.begin(), digest.end(), afterMarker);
  return seal;
}

bool Write(std::ostream& out, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  // The seek also serves as the step a file stream requires between reading and writing. A stream
  // that has already failed writes nothing, and the result below reports it.
  out.seekp(static_cast<std::streamoff>(offset));
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Adds the seal section at the end of the file: its contents, a copy of the section-name table
// with its name added, and the section headers with the new one, which the ELF header then
// points to. Nothing that is loaded moves.
bool AppendSealSection(std::fstream& file, const ElfImage& elf,
                       std::span<const std::uint8_t> seal) {
  const ElfFields& f = *elf.fields;
  // The new parts follow the old end in this order: seal, names, padding, section headers. The old
  // name table and section headers stay behind in the file, no longer referred to.
  const std::uint64_t sealAt = elf.fileSize;
  std::vector<std::uint8_t> names = elf.names;
  // Adding the name at the end leaves the offsets of the existing names valid; in a table of 300
  // bytes the new name gets offset 300.
  const std::uint64_t nameAt = names.size();
  names.insert(names.end(), kSealSectionName.begin(), kSealSectionName.end());
  names.push_back(0);
  const std::uint64_t namesAt = sealAt + seal.size();
  // Rounds up to a multiple of 8 for the header table: 1001 becomes 1008, and 1008 stays.
  const std::uint64_t headersAt = (namesAt + names.size() + 7) / 8 * 8;

  std::vector<std::uint8_t> headers = elf.sectionHeaders;
  // This span points into headers, so it must be used up before the insert below, which may move
  // the vector's storage.
  const std::span<std::uint8_t> namesHeader =
      std::span(headers).subspan(elf.namesIndex * f.sectionHeaderSize, f.sectionHeaderSize);
  Put(namesHeader, f.shOffset, f.addressWidth, namesAt);
  Put(namesHeader, f.shSize, f.addressWidth, names.size());
  // Starts zeroed, so the fields not set here, flags and address among them, stay 0 and the
  // section is not marked as loaded.
  std::vector<std::uint8_t> added(f.sectionHeaderSize);
  Put(added, f.shName, 4, nameAt);
  Put(added, f.shType, 4, kProgramBits);
  Put(added, f.shOffset, f.addressWidth, sealAt);
  Put(added, f.shSize, f.addressWidth, seal.size());
  Put(added, f.shAlign, f.addressWidth, 1);
  headers.insert(headers.end(), added.begin(), added.end());

  std::vector<std::uint8_t> header = elf.header;
  Put(header, f.shoff, f.addressWidth, headersAt);
  // The new entry stands last, so the index of the name table in the header remains correct.
  Put(header, f.shnum, 2, elf.sectionCount + 1);
  const std::vector<std::uint8_t> padding(headersAt - namesAt - names.size());
  // The ELF header goes last: until it is written, the file still refers to its old tables, and a
  // failure in an earlier write leaves those in force.
  return Write(file, sealAt, seal) && Write(file, namesAt, names) &&
         Write(file, namesAt + names.size(), padding) && Write(file, headersAt, headers) &&
         Write(file, 0, header);
}

}  // namespace

bool FileIsIntact(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::optional<ElfImage> elf = in ? ReadElf(in) : std::nullopt;
  if (!elf || !elf->seal || elf->seal->size != kSealSize)
    return false;
  std::array<std::uint8_t, kSealSize> seal{};
  const std::optional<Sha256::Digest> digest = LoadedDigest(in, *elf);
  if (!digest || elf->seal->offset > elf->fileSize - kSealSize ||
      !ReadAt(in, elf->seal->offset, seal))
    return false;
  // Comparing whole seals checks the marker along with the digest.
  return seal == SealFor(*digest);
}

std::string OwnExecutablePath() {
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::read_symlink(kOwnExecutable, ec);
  // The error-code overload does not throw; a link that cannot be read gives the empty string.
  return ec ? std::string() : path.string();
}

bool OwnExecutableIsIntact() {
  // Opens the link itself and not the path from OwnExecutablePath, so a different file now at that
  // path is not checked by mistake.
  return FileIsIntact(kOwnExecutable);
}

bool SealFile(const std::string& path) {
  // An intact file is left untouched, so sealing twice adds nothing and needs no write access the
  // second time.
  if (FileIsIntact(path))
    return true;
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  const std::optional<ElfImage> elf = file ? ReadElf(file) : std::nullopt;
  // Without a section table there is nothing the new entry could be added to.
  if (!elf || elf->sectionCount == 0)
    return false;
  const std::optional<Sha256::Digest> digest = LoadedDigest(file, *elf);
  if (!digest)
    return false;
  const std::array<std::uint8_t, kSealSize> seal = SealFor(*digest);
  file.clear();
  // A seal section of the right size is overwritten in place, so resealing a changed file does not
  // make it grow. Otherwise a section is appended, and being last it is the one ReadElf picks.
  const bool written = elf->seal && elf->seal->size == kSealSize
                           ? Write(file, elf->seal->offset, seal)
                           : AppendSealSection(file, *elf, seal);
  // Flushing brings out errors in still buffered writes before success is reported.
  return written && static_cast<bool>(file.flush());
}

}  // namespace ql
