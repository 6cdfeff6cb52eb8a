#include "import/FormatTokenConversion.h"
#include "import/PreviousFont.h"
#include "import/StreamArchive.h"
#include "import/StreamArchiveWriter.h"
#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::import;
using namespace tessary::import::testing;

namespace {

// Assembled by hand after the published layout: an NSMutableArray of the text "INV-" and a token
// of type 3, option 0. Objects and classes share one numbering (0x92 is the first), so 0x95
// names NSObject, the fourth entry, and 0x96 the fifth shared string, "i".
const QByteArray handArchive = QByteArray::fromHex(
    "040b73747265616d747970656481e803"       // version 4, "streamtyped", system 1000
    "840140"                                   // type "@"
    "84"                                       // new object 0, of
    "84840e4e534d757461626c65417272617900"    //   new class 1 NSMutableArray, version 0
    "8484074e534172726179" "00"               //   superclass 2 NSArray
    "8484084e534f626a656374" "00"             //   superclass 3 NSObject
    "85"                                       //   end of the chain
    "84016902"                                 // type "i", count 2
    "92" "84" "8484084e53537472696e67" "01" "95" // "@", new object 4 of new class 5 NSString
    "84012b" "04" "494e562d" "86"             //   type "+", 4 bytes "INV-", end
    "92" "84" "84841b4356496e766f6963654e756d626572466f726d61744f626a656374" "00" "95"
    "96" "03" "96" "00" "86"                  //   "i" 3, "i" 0, end
    "86");                                     // end of the array

TEST(StreamArchive, HandAssembledArchiveDecodes)
{
    const ArchivedValue root = StreamArchive::decodeRoot(handArchive);
    const ArchivedArray* items = root.array();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ(*(*items)[0].get<QString>(), "INV-");
    EXPECT_EQ(*(*items)[1].get<PreviousNumberToken>(), (PreviousNumberToken{3, 0}));
}

TEST(StreamArchive, WrittenArchivesRoundTripAndRefer)
{
    StreamArchiveWriter writer;
    writer.element().beginArray(5);
    writer.element().string("A-");
    writer.element().token(1, 3);
    writer.element().number(300);
    writer.element().reference(4); // the object "A-" again: objects and classes count alike
    writer.element().token(-70000, 2);
    writer.end();
    const ArchivedValue root = StreamArchive::decodeRoot(writer.bytes());
    const ArchivedArray* items = root.array();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 5u);
    EXPECT_EQ(*(*items)[0].get<QString>(), "A-");
    EXPECT_EQ(*(*items)[1].get<PreviousNumberToken>(), (PreviousNumberToken{1, 3}));
    EXPECT_EQ(*(*items)[2].get<int64_t>(), 300);
    EXPECT_EQ(*(*items)[3].get<QString>(), "A-");
    EXPECT_EQ(*(*items)[4].get<PreviousNumberToken>(), (PreviousNumberToken{-70000, 2}));
}

TEST(StreamArchive, ForeignClassesCyclesAndDamageMakeTheWholeAbsent)
{
    StreamArchiveWriter foreign;
    foreign.element().beginArray(2).element().string("x").element().foreign("NSAttributedString").end();
    EXPECT_TRUE(StreamArchive::decodeRoot(foreign.bytes()).isAbsent());

    StreamArchiveWriter cyclic;
    cyclic.element().beginArray(1).element().reference(0).end();
    EXPECT_TRUE(StreamArchive::decodeRoot(cyclic.bytes()).isAbsent());

    StreamArchiveWriter deep;
    deep.element();
    for (int level = 0; level <= ArchiveLimits::maxDepth; ++level)
        deep.beginArray(1).element();
    deep.string("leaf");
    for (int level = 0; level <= ArchiveLimits::maxDepth; ++level)
        deep.end();
    EXPECT_TRUE(StreamArchive::decodeRoot(deep.bytes()).isAbsent());

    StreamArchiveWriter huge;
    huge.element().beginArray(2'000'000'000);
    EXPECT_TRUE(StreamArchive::decodeRoot(huge.bytes()).isAbsent());

    QByteArray bigEndian = handArchive;
    bigEndian.replace(2, 11, "typedstream");
    EXPECT_TRUE(StreamArchive::decodeRoot(bigEndian).isAbsent());
    for (qsizetype length = 0; length < handArchive.size(); ++length)
        EXPECT_TRUE(StreamArchive::decodeRoot(handArchive.left(length)).isAbsent()) << length;
}

// A font assembled by hand: its name as a shared string ("%"), its size as a float, a flag.
const QByteArray handFont = QByteArray::fromHex(
    "040b73747265616d747970656481e803" "840140" "84"
    "8484064e53466f6e7400" "8484084e534f626a65637400" "85"  // NSFont, NSObject
    "840125" "840e48656c7665746963612d426f6c64"              // "%" "Helvetica-Bold"
    "840166" "8300002041"                                    // "f" 10.0
    "840163" "00" "86");                                     // "c" 0, end

TEST(StreamArchive, FontsGiveTheirFirstStringAndRealNumber)
{
    EXPECT_EQ(PreviousFont::decode(handFont), (PreviousFont{"Helvetica-Bold", 10.0}));
    StreamArchiveWriter written;
    written.element().font("Optima-Italic", 12.5f);
    EXPECT_EQ(PreviousFont::decode(written.bytes()), (PreviousFont{"Optima-Italic", 12.5}));
    for (qsizetype length = 0; length < handFont.size(); ++length)
        EXPECT_FALSE(PreviousFont::decode(handFont.left(length))) << length;
    StreamArchiveWriter notAFont;
    notAFont.element().string("Helvetica");
    EXPECT_FALSE(PreviousFont::decode(notAFont.bytes()));
    // A font holding an object of a class no reader allows cannot be read past it.
    StreamArchiveWriter foreignInside;
    foreignInside.element().raw(QByteArray::fromHex("84" "8484064e53466f6e7400" "8484084e534f626a65637400" "85"));
    foreignInside.element().foreign("NSFontDescriptor");
    foreignInside.end();
    EXPECT_FALSE(PreviousFont::decode(foreignInside.bytes()));
}

TEST(FormatTokenConversion, TokensBecomeTheCurrentKindsAndWidths)
{
    struct Case {
        int32_t type;
        int32_t option;
        DateFormatObjectType expectedType;
        DateFormatOptionType expectedOption;
        bool hideMenu;
    };
    const std::vector<Case> cases = {
        {3, 0, DateFormatObjectType::clientNumber, DateFormatOptionType::short_, true},
        {4, 1, DateFormatObjectType::globalNumber, DateFormatOptionType::medium, true},
        {0, 9, DateFormatObjectType::month, DateFormatOptionType::long_, false},
        {2, -1, DateFormatObjectType::day, DateFormatOptionType::medium, false},
        {1, 3, DateFormatObjectType::year, DateFormatOptionType::veryshort, false},
        {7, 2, DateFormatObjectType::clientNumber, DateFormatOptionType::long_, true},
        {-2, 5, DateFormatObjectType::clientNumber, DateFormatOptionType::short_, true},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.type * 100 + testCase.option);
        StreamArchiveWriter writer;
        writer.element().beginArray(2).element().string("No. ").element().token(testCase.type, testCase.option).end();
        const auto tokens = convertFormatTokens(writer.bytes());
        ASSERT_TRUE(tokens);
        ASSERT_EQ(tokens->size(), 2u);
        EXPECT_EQ(std::get<QString>((*tokens)[0]), "No. ");
        EXPECT_EQ(std::get<InvoiceNumberFormatObject>((*tokens)[1]),
                  InvoiceNumberFormatObject(testCase.expectedType, testCase.expectedOption, testCase.hideMenu));
    }
}

TEST(FormatTokenConversion, OtherElementsDropAndOtherRootsGiveNothing)
{
    StreamArchiveWriter mixed;
    mixed.element().beginArray(3).element().number(5).element().string("-").element().token(2, 0).end();
    const auto tokens = convertFormatTokens(mixed.bytes());
    ASSERT_TRUE(tokens);
    ASSERT_EQ(tokens->size(), 2u);
    EXPECT_EQ(std::get<QString>((*tokens)[0]), "-");

    StreamArchiveWriter onlyNumbers;
    onlyNumbers.element().beginArray(1).element().number(5).end();
    ASSERT_TRUE(convertFormatTokens(onlyNumbers.bytes()));
    EXPECT_TRUE(convertFormatTokens(onlyNumbers.bytes())->empty());

    StreamArchiveWriter text;
    text.element().string("single");
    EXPECT_FALSE(convertFormatTokens(text.bytes()));
    EXPECT_FALSE(convertFormatTokens(QByteArray("garbage")));
}

} // namespace
