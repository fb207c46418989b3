// Compound file container (version 3): header, the stream's sectors, one directory sector,
// then the allocation table. No mini stream: small streams are padded to the cutoff.
#include <cstring>

#include "platform/sheet/file_format.h"
#include "platform/sheet/workbook.h"

namespace sheet {

namespace {

constexpr std::uint32_t kSector = 512;
constexpr std::uint32_t kMiniCutoff = 4096;
constexpr std::uint32_t kFreeSect = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFatSect = 0xFFFFFFFD;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
constexpr std::uint32_t kHeaderFatSlots = 109;

void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void directoryEntry(std::uint8_t* e, std::u16string_view name, std::uint8_t type, std::uint32_t child,
                    std::uint32_t start, std::uint32_t size) {
    std::memset(e, 0, 128);
    for (std::size_t i = 0; i < name.size() && i < 31; ++i) put16(e + 2 * i, name[i]);
    if (!name.empty()) put16(e + 64, static_cast<std::uint16_t>((std::min<std::size_t>(name.size(), 31) + 1) * 2));
    e[66] = type;
    e[67] = 1;  // black
    put32(e + 68, kNoStream);
    put32(e + 72, kNoStream);
    put32(e + 76, child);
    put32(e + 116, start);
    put32(e + 120, size);
}

}  // namespace

std::vector<std::uint8_t> compoundFile(std::u16string_view streamName, std::vector<std::uint8_t> stream) {
    if (stream.size() < kMiniCutoff) stream.resize(kMiniCutoff, 0);
    const std::uint64_t streamSectors = (stream.size() + kSector - 1) / kSector;
    std::uint64_t fatSectors = 1;
    while (fatSectors * (kSector / 4) < streamSectors + 1 + fatSectors) ++fatSectors;
    if (fatSectors > kHeaderFatSlots) throw SheetError("Planilha grande demais para o formato do arquivo");
    const auto n = static_cast<std::uint32_t>(streamSectors);
    const auto f = static_cast<std::uint32_t>(fatSectors);
    const std::uint32_t dirSector = n;
    const std::uint32_t firstFat = n + 1;

    std::vector<std::uint8_t> out(kSector * (1 + static_cast<std::size_t>(n) + 1 + f), 0);
    std::uint8_t* h = out.data();
    static const std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(h, kSignature, 8);
    put16(h + 24, 0x003E);  // minor version
    put16(h + 26, 0x0003);  // major version
    put16(h + 28, 0xFFFE);  // little-endian
    put16(h + 30, 9);       // 512-byte sectors
    put16(h + 32, 6);       // 64-byte mini sectors
    put32(h + 44, f);
    put32(h + 48, dirSector);
    put32(h + 56, kMiniCutoff);
    put32(h + 60, kEndOfChain);  // no mini allocation table
    put32(h + 64, 0);
    put32(h + 68, kEndOfChain);  // no extra allocation-table index sectors
    put32(h + 72, 0);
    for (std::uint32_t i = 0; i < kHeaderFatSlots; ++i) put32(h + 76 + 4 * i, i < f ? firstFat + i : kFreeSect);

    auto sector = [&](std::uint32_t s) { return out.data() + kSector * (1 + static_cast<std::size_t>(s)); };
    std::memcpy(sector(0), stream.data(), stream.size());

    std::uint8_t* dir = sector(dirSector);
    directoryEntry(dir, u"Root Entry", 5, 1, kEndOfChain, 0);
    directoryEntry(dir + 128, streamName, 2, kNoStream, 0, static_cast<std::uint32_t>(stream.size()));
    for (int i = 2; i < 4; ++i) directoryEntry(dir + 128 * i, u"", 0, kNoStream, 0, 0);

    std::vector<std::uint32_t> fat(static_cast<std::size_t>(f) * (kSector / 4), kFreeSect);
    for (std::uint32_t i = 0; i < n; ++i) fat[i] = i + 1 < n ? i + 1 : kEndOfChain;
    fat[dirSector] = kEndOfChain;
    for (std::uint32_t i = 0; i < f; ++i) fat[firstFat + i] = kFatSect;
    for (std::size_t i = 0; i < fat.size(); ++i) put32(sector(firstFat) + 4 * i, fat[i]);
    return out;
}

}  // namespace sheet
