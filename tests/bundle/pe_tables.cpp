/*
 * Parses the headers, import table and export table of a PE file from a copy of its bytes in
 * memory. ReadPeTables loads the file into an Image and hands it to a PeReader, which reads the
 * headers first, because they fill the directories and sections that the later steps need to turn
 * image addresses into file offsets. Reads go through Image, which refuses to pass the end of the
 * bytes, so a truncated table ends in false with a reason in *error. An absent import or export
 * table is no error and leaves its part empty.
 */
#include "tests/bundle/pe_tables.h"

#include <windows.h>

#include <cstring>
#include <optional>
#include <utility>

#include "tests/support/text_files.h"

namespace {

constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;

// A file image with reads that fail rather than leave it.
class Image {
 public:
  explicit Image(std::vector<uint8_t> bytes) : bytes(std::move(bytes)) {}

  bool Read(size_t offset, void* out, size_t size) const {
    // The offset is checked first so that the subtraction cannot wrap, and no sum of offset and
    // size is formed that could overflow. With 100 bytes, a read of 8 at offset 96 fails, since 8
    // > 4.
    if (offset > bytes.size() || size > bytes.size() - offset) return false;
    std::memcpy(out, bytes.data() + offset, size);
    return true;
  }

  template <typename T>
  bool Read(size_t offset, T* out) const {
    return Read(offset, out, sizeof(T));
  }

  // The NUL-terminated string at |offset|.
  bool ReadString(size_t offset, std::string* out) const {
    if (offset >= bytes.size()) return false;
    // The search stops at the end of the file, so a string whose terminator was cut off is refused
    // rather than read past the buffer.
    const void* end = std::memchr(bytes.data() + offset, 0, bytes.size() - offset);
    if (end == nullptr) return false;
    out->assign(reinterpret_cast<const char*>(bytes.data() + offset), static_cast<const char*>(end));
    return true;
  }

 private:
  std::vector<uint8_t> bytes;
};

struct Section {
  uint32_t virtual_address;
  uint32_t virtual_size;
  uint32_t raw_size;
  uint32_t raw_offset;
};

class PeReader {
 public:
  PeReader(const Image& image, std::string* error) : image(image), error(error) {}

  bool Read(PeTables* tables) {
    return ReadHeaders() && ReadImports(&tables->imports) &&
           ReadExports(&tables->exported_names, &tables->exported_ordinals);
  }

 private:
  // Returns false so that a caller can record the reason and give up in one return statement.
  bool Fail(const std::string& why) {
    *error = why;
    return false;
  }

  bool ReadHeaders() {
    IMAGE_DOS_HEADER dos{};
    if (!image.Read(0, &dos) || dos.e_magic != IMAGE_DOS_SIGNATURE) return Fail("no MZ header");
    // e_lfanew is signed; a negative value turns into a huge offset, which the signature read
    // below refuses.
    size_t nt = static_cast<size_t>(dos.e_lfanew);
    uint32_t signature = 0;
    IMAGE_FILE_HEADER file{};
    if (!image.Read(nt, &signature) || signature != IMAGE_NT_SIGNATURE || !image.Read(nt + 4, &file)) {
      return Fail("no PE header");
    }
    size_t optional = nt + 4 + sizeof(IMAGE_FILE_HEADER);
    uint16_t magic = 0;
    if (!image.Read(optional, &magic)) return Fail("no optional header");
    pe32_plus = magic == kPe32PlusMagic;
    if (!pe32_plus && magic != kPe32Magic) return Fail("unknown optional header");
    // The directory count sits 16 bytes later in PE32+: four stack and heap sizes grow from 4 to 8
    // bytes, while the wider image base takes the place of a field that only PE32 has.
    size_t directory_count_offset = optional + (pe32_plus ? 108 : 92);
    uint32_t directory_count = 0;
    if (!image.Read(directory_count_offset, &directory_count)) return Fail("no data directories");
    // The count comes from the file, so it is also capped by the array's length. Directories
    // beyond the count stay zero, which the table readers take as absent.
    for (uint32_t i = 0; i < directory_count && i < IMAGE_NUMBEROF_DIRECTORY_ENTRIES; ++i) {
      if (!image.Read(directory_count_offset + 4 + i * sizeof(IMAGE_DATA_DIRECTORY), &directories[i])) {
        return Fail("data directories cut short");
      }
    }
    // The optional header's size varies with its directories, so the section table is found
    // through the size that the file header states.
    size_t section_table = optional + file.SizeOfOptionalHeader;
    for (uint16_t i = 0; i < file.NumberOfSections; ++i) {
      IMAGE_SECTION_HEADER header{};
      if (!image.Read(section_table + i * sizeof(IMAGE_SECTION_HEADER), &header)) return Fail("sections cut short");
      sections.push_back(
          {header.VirtualAddress, header.Misc.VirtualSize, header.SizeOfRawData, header.PointerToRawData});
    }
    return true;
  }

  // The file offset of an address of the loaded image; false when no section holds it.
  bool OffsetOf(uint32_t rva, size_t* offset) const {
    for (const Section& section : sections) {
      // A section can be larger in memory than in the file, and the excess has no bytes to read.
      // With virtual_address 0x1000, virtual_size 0x300, raw_size 0x200 and raw_offset 0x400,
      // address 0x1010 gives offset 0x410, but 0x1250 lies 0x250 into the section and fails.
      uint32_t size = section.virtual_size > section.raw_size ? section.virtual_size : section.raw_size;
      if (rva >= section.virtual_address && rva - section.virtual_address < size) {
        uint32_t within = rva - section.virtual_address;
        if (within >= section.raw_size) return false;
        *offset = static_cast<size_t>(section.raw_offset) + within;
        return true;
      }
    }
    return false;
  }

  bool ReadImports(std::vector<PeImport>* imports) {
    const IMAGE_DATA_DIRECTORY& directory = directories[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) return true;
    size_t descriptors = 0;
    if (!OffsetOf(directory.VirtualAddress, &descriptors)) return Fail("import table outside the sections");
    for (size_t i = 0;; ++i) {
      IMAGE_IMPORT_DESCRIPTOR descriptor{};
      if (!image.Read(descriptors + i * sizeof(descriptor), &descriptor)) return Fail("import table cut short");
      // The table carries no count; an empty descriptor ends it.
      if (descriptor.Name == 0 && descriptor.FirstThunk == 0) return true;
      size_t name_offset = 0;
      std::string library;
      if (!OffsetOf(descriptor.Name, &name_offset) || !image.ReadString(name_offset, &library)) {
        return Fail("unreadable imported library name");
      }
      // Some linkers leave OriginalFirstThunk zero; the list at FirstThunk then serves as the
      // source of the names.
      uint32_t thunks_rva = descriptor.OriginalFirstThunk != 0 ? descriptor.OriginalFirstThunk : descriptor.FirstThunk;
      if (!ReadThunks(library, thunks_rva, imports)) return false;
    }
  }

  bool ReadThunks(const std::string& library, uint32_t thunks_rva, std::vector<PeImport>* imports) {
    size_t thunks = 0;
    if (!OffsetOf(thunks_rva, &thunks)) return Fail("import names of " + library + " outside the sections");
    size_t thunk_size = pe32_plus ? 8 : 4;
    uint64_t ordinal_flag = pe32_plus ? IMAGE_ORDINAL_FLAG64 : IMAGE_ORDINAL_FLAG32;
    for (size_t i = 0;; ++i) {
      uint64_t thunk = 0;
      // A PE32 entry fills only the low four bytes of the zeroed 64-bit value, which works because
      // Windows targets are little-endian.
      if (!image.Read(thunks + i * thunk_size, &thunk, thunk_size)) return Fail("import names of " + library + " cut short");
      if (thunk == 0) return true;
      PeImport import;
      import.library = library;
      // The top bit marks an import by ordinal: in PE32, 0x80000007 is ordinal 7 and leaves
      // function empty, which is how users of PeImport tell the two kinds apart.
      if (thunk & ordinal_flag) {
        import.ordinal = static_cast<uint16_t>(thunk & 0xFFFF);
      } else {
        size_t hint_and_name = 0;
        // Two bytes of hint, then the name.
        if (!OffsetOf(static_cast<uint32_t>(thunk), &hint_and_name) ||
            !image.ReadString(hint_and_name + 2, &import.function)) {
          return Fail("unreadable import name from " + library);
        }
      }
      imports->push_back(import);
    }
  }

  bool ReadExports(std::set<std::string>* names, std::set<uint16_t>* ordinals) {
    const IMAGE_DATA_DIRECTORY& directory = directories[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (directory.VirtualAddress == 0) return true;
    size_t table = 0;
    IMAGE_EXPORT_DIRECTORY exports{};
    if (!OffsetOf(directory.VirtualAddress, &table) || !image.Read(table, &exports)) {
      return Fail("unreadable export table");
    }
    size_t functions = 0;
    // With a count of zero the address may be zero too, so it is looked up only when there are
    // entries to read.
    if (exports.NumberOfFunctions > 0 && !OffsetOf(exports.AddressOfFunctions, &functions)) {
      return Fail("export addresses outside the sections");
    }
    for (uint32_t i = 0; i < exports.NumberOfFunctions; ++i) {
      uint32_t address = 0;
      if (!image.Read(functions + i * 4, &address)) return Fail("export addresses cut short");
      // A zero address is a gap in the table, not an export. Ordinals start at Base: with Base 5,
      // the entry at index 2 has ordinal 7.
      if (address != 0) ordinals->insert(static_cast<uint16_t>(exports.Base + i));
    }
    size_t name_pointers = 0;
    if (exports.NumberOfNames > 0 && !OffsetOf(exports.AddressOfNames, &name_pointers)) {
      return Fail("export names outside the sections");
    }
    // Functions exported by ordinal alone have no entry here, so there can be fewer names than
    // ordinals.
    for (uint32_t i = 0; i < exports.NumberOfNames; ++i) {
      uint32_t name_rva = 0;
      size_t name_offset = 0;
      std::string name;
      if (!image.Read(name_pointers + i * 4, &name_rva) || !OffsetOf(name_rva, &name_offset) ||
          !image.ReadString(name_offset, &name)) {
        return Fail("unreadable export name");
      }
      names->insert(name);
    }
    return true;
  }

  // Both the image and the error string are borrowed and must outlive the reader.
  const Image& image;
  std::string* error;
  bool pe32_plus = false;
  IMAGE_DATA_DIRECTORY directories[IMAGE_NUMBEROF_DIRECTORY_ENTRIES] = {};
  std::vector<Section> sections;
};

}  // namespace

bool ReadPeTables(const std::wstring& path, PeTables* tables, std::string* error) {
  std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) {
    *error = "cannot be read";
    return false;
  }
  Image image(std::vector<uint8_t>(bytes->begin(), bytes->end()));
  *tables = PeTables();
  // *tables was cleared just before, but a failure midway leaves in it what was read up to then;
  // callers must go by the result.
  return PeReader(image, error).Read(tables);
}
