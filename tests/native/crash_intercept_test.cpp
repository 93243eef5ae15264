// What the interception reads from a thrown object, and the stack copy.
#include <gtest/gtest.h>

#include <cstring>

#include "base/Exception.h"
#include "crash/intercept/ThrownObject.h"
#include "crash/stack/StackSnapshot.h"

namespace brenvik {
namespace {

// Derived twice from the exception base, so matching a filter must walk the base chain; the
// reported class name keeps the anonymous-namespace qualifier.
class EDerivedConvert : public EConvertError {
public:
    using EConvertError::EConvertError;
};

// Has no exception base at all; its description is still Known but has no Message.
struct NotAnException {
    int Code = 7;
};

// Polymorphic and holds a field, so as the first base it sits at the start of ESecondBase and puts
// the Exception sub-object at a nonzero offset.
class Mixin {
public:
    virtual ~Mixin() = default;
    int Padding = 1;
};
// The exception base is not the first base: the object must be adjusted.
class ESecondBase : public Mixin, public Exception {
public:
    ESecondBase() : Exception("second base") {}
};

// Copies the object onto this frame and passes its address with its static type, the same pair the
// interception gets for a thrown object.
template <class T>
TRaisedObject Describe(T object) {
    return DescribeThrownObject(&object, typeid(T));
}

TEST(ThrownObject, ReadsMessageAndBaseClassesOfEveryKindOfObject) {
    const TRaisedObject derived = Describe(EDerivedConvert("'x' is not a valid integer value"));
    EXPECT_EQ(derived.ClassName, "brenvik::(anonymous namespace)::EDerivedConvert");
    EXPECT_EQ(derived.Message, "'x' is not a valid integer value");
    EXPECT_FALSE(derived.IsAbort);
    EXPECT_TRUE(ClassMatchesFilter(derived, "EConvertError"));
    EXPECT_TRUE(ClassMatchesFilter(derived, " econverterror "));
    EXPECT_TRUE(ClassMatchesFilter(derived, "brenvik::Exception"));
    EXPECT_FALSE(ClassMatchesFilter(derived, "EAbort"));
    // A filter of blanks only matches nothing, while blanks around a real name and letter case are
    // ignored.
    EXPECT_FALSE(ClassMatchesFilter(derived, "  "));

    EXPECT_TRUE(Describe(EAbort()).IsAbort);
    EXPECT_EQ(Describe(std::out_of_range("vector")).Message, "vector");
    EXPECT_EQ(Describe(ESecondBase()).Message, "second base");

    const TRaisedObject foreign = Describe(NotAnException{});
    EXPECT_TRUE(foreign.Known);
    EXPECT_FALSE(foreign.Message.has_value());
    // A thrown int has no message either.
    EXPECT_FALSE(Describe(42).Message.has_value());
}

TEST(ThrownObject, ACaughtExceptionIsTheObjectTheThrowRaised) {
    try {
        throw EConvertError("bad");
    } catch (const EConvertError& caught) {
        const std::exception_ptr error = std::current_exception();
        // The address taken from the exception_ptr is the address of the object the handler
        // received.
        EXPECT_EQ(ExceptionObjectAddress(error), &caught);
        EXPECT_EQ(DescribeException(error).Message, "bad");
    }
    // A null exception_ptr yields a description that is not Known.
    EXPECT_FALSE(DescribeException(nullptr).Known);
}

// Live memory exists only in [0x1000, 0x2000), and every read fills with 0xEE, so bytes from it
// differ from the snapshot's.
class FakeMemory : public ProcessMemory {
public:
    bool IsReadable(CrashAddress address, std::size_t size) const override {
        return address >= 0x1000 && address + size <= 0x2000;
    }
    bool Read(CrashAddress address, void* buffer, std::size_t size) const override {
        if (!IsReadable(address, size)) return false;
        std::memset(buffer, 0xEE, size);
        return true;
    }
};

TEST(StackSnapshot, ReadsInsideTheCopyComeFromItAndOthersFromLiveMemory) {
    TStackSnapshot snapshot;
    snapshot.Base = 0x5000;
    snapshot.Bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    FakeMemory live;
    SnapshotMemory memory(snapshot, live);

    std::uint8_t bytes[4] = {};
    // 0x5004 is offset 4 into the copy based at 0x5000, so the bytes 5 to 8 come back.
    ASSERT_TRUE(memory.Read(0x5004, bytes, 4));
    EXPECT_EQ(bytes[0], 5);
    EXPECT_EQ(bytes[3], 8);
    // Past the copy's end, and across it, the live memory answers (here: none).
    EXPECT_FALSE(memory.IsReadable(0x5006, 4));
    EXPECT_FALSE(memory.Read(0x5008, bytes, 1));
    ASSERT_TRUE(memory.Read(0x1800, bytes, 2));
    EXPECT_EQ(bytes[0], 0xEE);

    const TStackSnapshot empty;
    // An empty copy covers no address, and 0x5000 lies outside the fake live range.
    EXPECT_FALSE(SnapshotMemory(empty, live).IsReadable(0x5000, 1));
}

}  // namespace
}  // namespace brenvik
