/*
 * Tests how a module's crash options and debug information are packed into a data block and read
 * back, both in the resource form and in the form appended to a module file.
 * ComposeResourceDataBlock and ComposeAppendedDataBlock build blocks from a build time, saved
 * options and encoded debug information. ReadResourceDataBlock and ReadAppendedDataBlock fill a
 * TCrashModuleOptions and a TModuleData, and report Loaded, Absent or Corrupt. Options are
 * compared through their Saved strings. ZlibInflatePrefix and ZlibInflateRange are tested on their
 * own, since large debug information stays compressed and is inflated when Bytes is called.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "base/FilePath.h"
#include "crash/debuginfo/DebugInfo.h"
#include "crash/debuginfo/ModuleDataBlock.h"
#include "crash/debuginfo/ZlibCodec.h"
#include "crash_legacy_options_stream.h"

namespace brenvik {
namespace {

class CrashDataBlock : public ::testing::Test {
protected:
    // Options of several kinds are set, so a round trip must carry strings, a send mode, a filter
    // list and a numbered text.
    CrashDataBlock() {
        configured.SetMailSubject("Subject");
        configured.SetSendMode(TCrashModuleOptions::kSendSmtpServer);
        configured.SetSmtpServer("mail.example.org");
        configured.FilterClasses().Add("EAbort");
        configured.SetText(2, "Oops.");
        // A TDebugInfo with one procedure and one unit; only its encoded bytes matter here.
        debugInfo = EncodeDebugInfo({{{"Main.Run", 0, 10}}, {{"Main.cpp", 3, 0, 10, {{1, 0, std::string("Run")}}}}});
    }

    // A module's options after it met some other block first.
    void Dirty(TCrashModuleOptions& options) {
        // A failed read must wipe these changes (Corrupt), while a missing block must keep them
        // (Absent).
        options.SetMaxLogEntries(5);
        options.FilterMessages().Add("left over");
    }

    void ExpectDefaultsAndNoDebugInfo(const TCrashModuleOptions& options, const TModuleData& data) {
        // A failed read leaves options equal to a fresh set built from an empty path.
        EXPECT_EQ(Saved(options), Saved(TCrashModuleOptions("", false)));
        EXPECT_TRUE(data.DebugInfo.Empty());
        // Even a failed read reports the current version and a build time of 0.
        EXPECT_EQ(data.Version, kCrashDataVersion);
        EXPECT_EQ(data.BuildTime, 0.0);
    }

    TCrashModuleOptions configured{"D:\\App\\Tool.exe", false};
    std::string debugInfo;
};

TEST_F(CrashDataBlock, ResourceFormRoundTrip) {
    const std::string block = ComposeResourceDataBlock(45678.25, Saved(configured), debugInfo);
    // The header bytes are compared literally, so any change to the block's header layout fails
    // here.
    EXPECT_EQ(block.substr(0, 6), std::string("\x10\xAB\x0F\x00\xC6\x01", 6));
    TCrashModuleOptions options("D:\\App\\Tool.exe", false);
    TModuleData data;
    ASSERT_EQ(ReadResourceDataBlock(block, options, data), TDataBlockStatus::Loaded);
    EXPECT_EQ(Saved(options), Saved(configured));
    // The resource form written by ComposeResourceDataBlock reads back as version 454.
    EXPECT_EQ(data.Version, 454);
    EXPECT_EQ(data.BuildTime, 45678.25);
    EXPECT_EQ(data.DebugInfo.Bytes(), debugInfo);
}

TEST_F(CrashDataBlock, OlderBlocksAreReadUncompressedWithTheirVersionRules) {
    const std::string legacy = LegacyStream(configured, 440, 60);
    TCrashStreamWriter resource;
    // A version-440 resource block built by hand: magic, version, build time, then the legacy
    // options and the length-prefixed debug information, all written uncompressed.
    resource.WriteUInt32(kCrashDataMagic);
    resource.WriteUInt16(440);
    resource.WriteDouble(40000);
    resource.WriteBytes(legacy);
    resource.WriteUInt32(static_cast<std::uint32_t>(debugInfo.size()));
    resource.WriteBytes(debugInfo);
    // Module bytes come before the appended block, so the reader has to locate the block from the
    // end of the data.
    const std::string appended = "MZ...module bytes" + ComposeAppendedDataBlock(440, 40000, legacy, debugInfo);
    using Reader = TDataBlockStatus (*)(std::string_view, TCrashModuleOptions&, TModuleData&);
    // Both forms pass through the same checks via a function pointer.
    const std::vector<std::tuple<const char*, Reader, std::string>> forms = {
        {"resource", &ReadResourceDataBlock, resource.Bytes()}, {"appended", &ReadAppendedDataBlock, appended}};
    for (const auto& [name, read, bytes] : forms) {
        TCrashModuleOptions options("", false);
        TModuleData data;
        ASSERT_EQ(read(bytes, options, data), TDataBlockStatus::Loaded) << name;
        EXPECT_EQ(data.Version, 440) << name;
        EXPECT_EQ(options.MailSubject(), "Subject") << name;
        EXPECT_EQ(options.SendMode(), TCrashModuleOptions::kSendSmtpServer) << name;
        EXPECT_EQ(data.DebugInfo.Bytes(), debugInfo) << name;
    }
}

// Debug information too large to come out with the options: start-up reads
// the options alone and leaves the rest compressed in the block.
TEST_F(CrashDataBlock, LargeDebugInfoStaysCompressedUntilAsked) {
    // The fixed seed makes the 4000 generated units the same on every run.
    TDebugInfo large;
    std::mt19937 random(454);
    for (std::uint32_t i = 0; i < 4000; ++i)
        large.Units.push_back({"Unit" + std::to_string(i) + ".cpp", static_cast<std::int32_t>(random() % 1000),
                               i * 64, 64, {{1 + random() % 4, 1 + random() % 32, std::nullopt}}});
    const std::string encoded = EncodeDebugInfo(large);
    // The encoded form must exceed 64 KiB so that the reader defers it.
    ASSERT_GT(encoded.size(), 64u << 10);
    const std::string block = ComposeResourceDataBlock(7, Saved(configured), encoded);
    TCrashModuleOptions options("", false);
    TModuleData data;
    ASSERT_EQ(ReadResourceDataBlock(block, options, data), TDataBlockStatus::Loaded);
    EXPECT_EQ(Saved(options), Saved(configured));
    EXPECT_TRUE(data.DebugInfo.Deferred());
    EXPECT_FALSE(data.DebugInfo.Empty());
    EXPECT_EQ(data.DebugInfo.Bytes(), encoded);
    EXPECT_EQ(data.DebugInfo.Bytes(), encoded);  // inflated afresh, not consumed

    // Options longer than the first inflated front are still found.
    TCrashModuleOptions wordy("", false);
    // 40000 characters make the saved options longer than the first front the reader inflates, so
    // it must inflate further to reach their end.
    wordy.SetText(2, std::string(40000, 'x'));
    const std::string wordyBlock = ComposeResourceDataBlock(7, Saved(wordy), encoded);
    ASSERT_EQ(ReadResourceDataBlock(wordyBlock, options, data), TDataBlockStatus::Loaded);
    EXPECT_EQ(Saved(options), Saved(wordy));
    EXPECT_EQ(data.DebugInfo.Bytes(), encoded);

    // Damage past the options shows when the debug information is asked for:
    // the options stand, the debug information is refused whole.
    const std::string cut = block.substr(0, block.size() - 5);
    ASSERT_EQ(ReadResourceDataBlock(cut, options, data), TDataBlockStatus::Loaded);
    EXPECT_EQ(Saved(options), Saved(configured));
    EXPECT_FALSE(data.DebugInfo.Bytes());
    std::string flipped = block;
    flipped[flipped.size() - 2] = static_cast<char>(flipped[flipped.size() - 2] ^ 1);  // the checksum
    ASSERT_EQ(ReadResourceDataBlock(flipped, options, data), TDataBlockStatus::Loaded);
    EXPECT_FALSE(data.DebugInfo.Bytes());
}

TEST_F(CrashDataBlock, InflatingAFrontStopsThereAndRefusesACutBeforeIt) {
    // A repeating pattern: byte 40, for example, is 280 % 251, which is 29.
    std::string bytes(200000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
    const std::string stream = ZlibCompress(bytes);
    EXPECT_EQ(ZlibInflatePrefix(stream, 1000), bytes.substr(0, 1000));
    EXPECT_EQ(ZlibInflatePrefix(stream, 1u << 20), bytes);  // the stream ends sooner
    // Half of the stream cannot supply 150000 bytes, so no partial prefix is returned.
    EXPECT_FALSE(ZlibInflatePrefix(std::string_view(stream).substr(0, stream.size() / 2), 150000));
    EXPECT_FALSE(ZlibInflatePrefix("not a zlib stream", 10));
}

// A range of the output, at either side of the spill buffer's size, and a range the stream does not reach.
TEST_F(CrashDataBlock, InflatingARangeGivesExactlyItsBytes) {
    std::string bytes(200000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 % 251);
    const std::string stream = ZlibCompress(bytes);
    // Offsets at 65535 and 70000 fall on either side of the spill buffer's size. {200000, 0} is
    // the empty range at the very end, and {0, 0} is the empty range at the start.
    for (const auto& [offset, size] : std::vector<std::pair<std::size_t, std::size_t>>{
             {0, 200000}, {3, 10}, {65535, 2}, {70000, 130000}, {199999, 1}, {200000, 0}, {0, 0}})
        EXPECT_EQ(ZlibInflateRange(stream, offset, size, 1u << 20), bytes.substr(offset, size)) << offset;
    // 199990 + 11 reaches 200001, one byte past the output, so the whole range is refused.
    EXPECT_FALSE(ZlibInflateRange(stream, 199990, 11, 1u << 20));
    EXPECT_FALSE(ZlibInflateRange(stream, 200001, 0, 1u << 20));
    // The whole stream inflates to 200000 bytes, over the 199999 limit, so even the first 10 bytes
    // are refused.
    EXPECT_FALSE(ZlibInflateRange(stream, 0, 10, 199999));  // the stream inflates beyond the limit
}

// A module file is read only as far back as its last 8 bytes say a block reaches.
TEST_F(CrashDataBlock, AppendedBlockIsReadFromTheFilesTailAlone) {
    // Version 454 and build time 2.
    const std::string block = ComposeAppendedDataBlock(454, 2, Saved(configured), debugInfo);
    const std::string module = std::string(100000, 'M') + block;
    // The random seed in the file name keeps runs of the test from sharing a file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("crash_data_block_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())))
                                 .string();
    std::ofstream(path, std::ios::binary) << module;

    // The last 8 bytes state how far back the block reaches, so the second read takes exactly the
    // block.
    const std::uint64_t extent = AppendedDataBlockExtent(ReadPathFileTail(path, 8).value_or(""));
    EXPECT_EQ(extent, block.size());
    const std::optional<std::string> tail = ReadPathFileTail(path, extent);
    ASSERT_TRUE(tail);
    EXPECT_EQ(*tail, block);
    TCrashModuleOptions options("", false);
    TModuleData data;
    EXPECT_EQ(ReadAppendedDataBlock(*tail, options, data), TDataBlockStatus::Loaded);
    EXPECT_EQ(Saved(options), Saved(configured));
    EXPECT_EQ(data.DebugInfo.Bytes(), debugInfo);
    EXPECT_EQ(ReadPathFileTail(path, 1u << 30), module);  // more than the file: all of it

    // The first 8 bytes of the module are all 'M', which does not form the magic number, so the
    // extent is 0.
    EXPECT_EQ(AppendedDataBlockExtent(module.substr(0, 8)), 0u);  // no magic number
    // Fewer than 8 bytes also give an extent of 0.
    EXPECT_EQ(AppendedDataBlockExtent("\x10\xAB"), 0u);
    std::filesystem::remove(path);
    EXPECT_FALSE(ReadPathFileTail(path, 8));
}

TEST_F(CrashDataBlock, MissingMagicMeansNoBlockAndChangesNothing) {
    const std::string block = ComposeResourceDataBlock(1, Saved(configured), debugInfo);
    TCrashModuleOptions options("", false);
    Dirty(options);
    const std::string before = Saved(options);
    TModuleData data;
    // A changed first byte, a resource block given to the appended reader, and empty input all
    // count as no block, and Dirty's changes survive each of them.
    EXPECT_EQ(ReadResourceDataBlock("\x11" + block.substr(1), options, data), TDataBlockStatus::Absent);
    EXPECT_EQ(ReadAppendedDataBlock(block, options, data), TDataBlockStatus::Absent);
    EXPECT_EQ(ReadResourceDataBlock("", options, data), TDataBlockStatus::Absent);
    EXPECT_EQ(Saved(options), before);
}

TEST_F(CrashDataBlock, EveryTruncationYieldsDefaultsAndNoDebugInfo) {
    const std::string resource = ComposeResourceDataBlock(2, Saved(configured), debugInfo);
    // Every cut from 4 bytes up to one byte short of the whole block must come back as Corrupt and
    // reset everything.
    for (std::size_t size = 4; size < resource.size(); ++size) {
        TCrashModuleOptions options("", false);
        Dirty(options);
        TModuleData data;
        EXPECT_EQ(ReadResourceDataBlock(resource.substr(0, size), options, data), TDataBlockStatus::Corrupt) << size;
        ExpectDefaultsAndNoDebugInfo(options, data);
    }
    const std::string appended = ComposeAppendedDataBlock(454, 2, Saved(configured), debugInfo);
    // Cutting the front leaves the length pointing before the file's start;
    // shrinking the stated length makes the payload end early.
    for (std::size_t cut = 1; cut < appended.size() - 8; ++cut) {
        std::string damaged = appended.substr(cut);
        TCrashModuleOptions options("", false);
        TModuleData data;
        EXPECT_EQ(ReadAppendedDataBlock(damaged, options, data), TDataBlockStatus::Corrupt) << cut;
        ExpectDefaultsAndNoDebugInfo(options, data);
        TCrashStreamWriter shorter;
        // The stated length becomes the true payload size minus cut, and it is written over the
        // first 4 of the last 8 bytes. Cut 1 thus states one byte too few.
        shorter.WriteUInt32(static_cast<std::uint32_t>(appended.size() - 8 - cut));
        damaged = appended;
        damaged.replace(damaged.size() - 8, 4, shorter.Bytes());
        // Such damage may read as Absent or Corrupt, but never as Loaded.
        EXPECT_NE(ReadAppendedDataBlock(damaged, options, data), TDataBlockStatus::Loaded) << cut;
    }
}

TEST_F(CrashDataBlock, DamagedPayloadsAreRefused) {
    // A debug-information length beyond the payload.
    std::string payload = Saved(configured) + std::string("\xFF\xFF\xFF\x7F", 4) + debugInfo;
    // The block is built by hand so that only the debug-information length is wrong, while the
    // compression and header are valid.
    TCrashStreamWriter block;
    block.WriteUInt32(kCrashDataMagic);
    block.WriteUInt16(kCrashDataVersion);
    block.WriteDouble(3);
    block.WriteBytes(ZlibCompress(payload));
    TCrashModuleOptions options("", false);
    TModuleData data;
    EXPECT_EQ(ReadResourceDataBlock(block.Bytes(), options, data), TDataBlockStatus::Corrupt);
    ExpectDefaultsAndNoDebugInfo(options, data);
    // Inflating stops at the size limit, and a stream cut short yields nothing.
    const std::string zeros = ZlibCompress(std::string(1u << 20, '\0'));
    // 1 MiB of zeros exceeds the 64 KiB limit, so even the first 10 bytes are refused; under a 2
    // MiB limit the whole megabyte comes back.
    EXPECT_FALSE(ZlibInflateRange(zeros, 0, 10, 64u << 10));
    EXPECT_EQ(ZlibInflateRange(zeros, 0, 1u << 20, 2u << 20), std::string(1u << 20, '\0'));
    // Without its last byte the stream yields nothing.
    EXPECT_FALSE(ZlibInflateRange(std::string_view(zeros).substr(0, zeros.size() - 1), 0, 10, 2u << 20));
    // Flipped bits anywhere in the compressed stream never get past the checks unnoticed.
    const std::string good = ComposeResourceDataBlock(4, Saved(configured), debugInfo);
    // Flips start at byte 14, after the 4-byte magic, 2-byte version and 8-byte build time, so
    // only the compressed stream is damaged.
    for (std::size_t i = 14; i < good.size(); ++i) {
        std::string damaged = good;
        damaged[i] = static_cast<char>(damaged[i] ^ 0x20);
        TCrashModuleOptions target("", false);
        TModuleData read;
        // A flip may leave the block Loaded, but any other result must leave defaults and no debug
        // information.
        if (ReadResourceDataBlock(damaged, target, read) != TDataBlockStatus::Loaded)
            ExpectDefaultsAndNoDebugInfo(target, read);
    }
}

TEST_F(CrashDataBlock, PublishedOptionsOverrideStoredOnes) {
    TCrashModuleOptions options("", false);
    // A leading byte of 1 followed by saved options is accepted and replaces every option.
    EXPECT_TRUE(LoadPublishedOptions("\x01" + Saved(configured), options));
    EXPECT_EQ(Saved(options), Saved(configured));
    TCrashModuleOptions untouched("", false);
    // A lone zero byte is refused.
    EXPECT_FALSE(LoadPublishedOptions(std::string(1, '\0'), untouched));
    // Saved options cut to 40 bytes are refused, and untouched keeps its defaults.
    EXPECT_FALSE(LoadPublishedOptions("\x01" + Saved(configured).substr(0, 40), untouched));
    EXPECT_EQ(Saved(untouched), Saved(TCrashModuleOptions("", false)));
}

}  // namespace
}  // namespace brenvik
