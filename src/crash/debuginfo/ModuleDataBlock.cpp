/*
 * Reads and writes the block that holds a module's options and encoded debug information. It comes
 * in two forms: the resource form, which has the magic first and a zlib-compressed payload from
 * version 450 on, and the appended form, which has its length and magic at the file's end. Readers
 * stage options in a scratch TCrashModuleOptions and copy them in with Assign only after the whole
 * read succeeds. Every failure after a matching magic goes through Corrupt. For a compressed
 * payload, only enough is inflated to read the options and the debug information's length.
 */
#include "crash/debuginfo/ModuleDataBlock.h"

#include "crash/debuginfo/ZlibCodec.h"

namespace brenvik {
namespace {

// What the options stream of a compressed block is first assumed to fit in.
constexpr std::size_t kFirstOptionsGuess = 16u << 10;

// Where the debug information lies in a payload: after the options and its
// 32-bit length.
struct DebugInfoPlace {
    std::size_t Offset = 0;
    std::uint32_t Size = 0;
};

// Reads the options into a scratch object, so a damaged stream changes
// nothing; raises ECrashStreamError when the payload ends before the length.
DebugInfoPlace ReadOptions(std::string_view payload, std::uint16_t version, TCrashModuleOptions& staged) {
    TCrashStreamReader stream(payload);
    staged.LoadFromStream(stream, version);
    // This is the debug information's 32-bit length, and the position after it is where the debug
    // information starts.
    const std::uint32_t size = stream.ReadUInt32();
    return {stream.Position(), size};
}

bool ReadPayload(std::string_view payload, std::uint16_t version, TCrashModuleOptions& options, TModuleData& data) {
    TCrashModuleOptions staged(options.ModuleName(), false);
    DebugInfoPlace place;
    try {
        place = ReadOptions(payload, version, staged);
    } catch (const ECrashStreamError&) {
        return false;
    }
    // The offset is a reader position, so it never exceeds the payload's size and the subtraction
    // cannot wrap. A length that reaches past the payload's end rejects the whole block.
    if (place.Size > payload.size() - place.Offset) return false;
    // An uncompressed payload's debug information is copied out as plain bytes.
    data.DebugInfo = TStoredDebugInfo(std::string(payload.substr(place.Offset, place.Size)));
    options.Assign(&staged);
    return true;
}

// Inflates a growing front of the stream until the options and the debug
// information's length fit in it; the debug information itself stays in the
// stream. A payload that ended within the front is read whole.
bool ReadCompressedPayload(std::string_view stream, std::uint16_t version, TCrashModuleOptions& options,
                           TModuleData& data) {
    // The fronts are 16 KiB, 32 KiB and so on up to the 64 MiB limit, so there are at most 13
    // inflations.
    for (std::size_t guess = kFirstOptionsGuess; guess <= kDataBlockPayloadLimit; guess *= 2) {
        const std::optional<std::string> front = ZlibInflatePrefix(stream, guess);
        if (!front) return false;
        if (front->size() < guess) return ReadPayload(*front, version, options, data);
        TCrashModuleOptions staged(options.ModuleName(), false);
        DebugInfoPlace place;
        try {
            place = ReadOptions(*front, version, staged);
        } catch (const ECrashStreamError&) {
            // Any stream error leads to a retry, so damaged options are given up only after the
            // largest front.
            continue;  // the options reach past this front
        }
        // The offset lies within a front no larger than the limit, so this cannot wrap; the debug
        // information must end within the limit.
        if (place.Size > kDataBlockPayloadLimit - place.Offset) return false;
        // Keeps the compressed stream together with the stretch's place in the inflated payload;
        // nothing past the front is inflated until Bytes is called.
        data.DebugInfo = TStoredDebugInfo(stream, place.Offset, place.Size);
        options.Assign(&staged);
        return true;
    }
    return false;
}

// Resets the options to defaults, empties both filter lists and clears the module data, so a
// damaged block leaves no partly read state.
TDataBlockStatus Corrupt(TCrashModuleOptions& options, TModuleData& data) {
    TCrashOptionsUpdate update(options);
    options.SetDefaults();
    options.FilterClasses().Clear();
    options.FilterMessages().Clear();
    data = TModuleData{};
    return TDataBlockStatus::Corrupt;
}

// Version and time stamp, then the payload.
TDataBlockStatus ReadVersionedBlock(std::string_view block, bool compressedFrom450, TCrashModuleOptions& options,
                                    TModuleData& data) {
    TCrashStreamReader header(block);
    // Reading into a local leaves `data` as it was until the whole block has been read.
    TModuleData read;
    try {
        read.Version = header.ReadUInt16();
        read.BuildTime = header.ReadDouble();
    } catch (const ECrashStreamError&) {
        return Corrupt(options, data);
    }
    const std::string_view rest = block.substr(header.Position());
    // Only the resource form passes true here, so an appended block is read uncompressed at any
    // version, which matches ComposeAppendedDataBlock.
    const bool compressed = compressedFrom450 && read.Version >= 450;
    if (!(compressed ? ReadCompressedPayload(rest, read.Version, options, read)
                     : ReadPayload(rest, read.Version, options, read)))
        return Corrupt(options, data);
    data = std::move(read);
    return TDataBlockStatus::Loaded;
}

std::uint32_t UInt32At(std::string_view bytes, std::size_t position) {
    return TCrashStreamReader(bytes.substr(position, 4)).ReadUInt32();
}

}  // namespace

TDataBlockStatus ReadResourceDataBlock(std::string_view resource, TCrashModuleOptions& options, TModuleData& data) {
    if (resource.size() < 4 || UInt32At(resource, 0) != kCrashDataMagic) return TDataBlockStatus::Absent;
    return ReadVersionedBlock(resource.substr(4), true, options, data);
}

std::uint64_t AppendedDataBlockExtent(std::string_view lastEightBytes) {
    if (lastEightBytes.size() != 8 || UInt32At(lastEightBytes, 4) != kCrashDataMagic) return 0;
    // The last 8 bytes are the block's length and then the magic. The length leaves out those 8
    // bytes, so a length of 1000 means 1008 bytes at the file's end.
    return std::uint64_t(UInt32At(lastEightBytes, 0)) + 8;
}

TDataBlockStatus ReadAppendedDataBlock(std::string_view file, TCrashModuleOptions& options, TModuleData& data) {
    if (file.size() < 8 || UInt32At(file, file.size() - 4) != kCrashDataMagic) return TDataBlockStatus::Absent;
    const std::uint32_t length = UInt32At(file, file.size() - 8);
    // The file size is at least 8 here, so the subtraction cannot wrap; the block lies just before
    // the 8-byte trailer.
    if (length > file.size() - 8) return Corrupt(options, data);
    return ReadVersionedBlock(file.substr(file.size() - 8 - length, length), false, options, data);
}

bool LoadPublishedOptions(std::string_view block, TCrashModuleOptions& options) {
    // An empty block or a first byte of 0 means nothing was published.
    if (block.empty() || block[0] == 0) return false;
    TCrashModuleOptions staged(options.ModuleName(), false);
    TCrashStreamReader stream(block.substr(1));
    try {
        staged.LoadFromStream(stream);
    } catch (const ECrashStreamError&) {
        return false;
    }
    options.Assign(&staged);
    return true;
}

std::string ComposeResourceDataBlock(double buildTime, std::string_view optionsStream, std::string_view debugInfo) {
    TCrashStreamWriter payload;
    payload.WriteBytes(optionsStream);
    payload.WriteUInt32(static_cast<std::uint32_t>(debugInfo.size()));
    payload.WriteBytes(debugInfo);
    TCrashStreamWriter block;
    // The magic, version and time stamp stay uncompressed, so a reader knows the version before it
    // inflates anything.
    block.WriteUInt32(kCrashDataMagic);
    block.WriteUInt16(kCrashDataVersion);
    block.WriteDouble(buildTime);
    block.WriteBytes(ZlibCompress(payload.Bytes()));
    return block.TakeBytes();
}

std::string ComposeAppendedDataBlock(std::uint16_t version, double buildTime, std::string_view optionsStream,
                                     std::string_view debugInfo) {
    TCrashStreamWriter block;
    block.WriteUInt16(version);
    block.WriteDouble(buildTime);
    block.WriteBytes(optionsStream);
    block.WriteUInt32(static_cast<std::uint32_t>(debugInfo.size()));
    block.WriteBytes(debugInfo);
    // The length counts everything before the trailer; AppendedDataBlockExtent adds the trailer's
    // 8 bytes back.
    const std::uint32_t length = static_cast<std::uint32_t>(block.Bytes().size());
    block.WriteUInt32(length);
    block.WriteUInt32(kCrashDataMagic);
    return block.TakeBytes();
}

}  // namespace brenvik
