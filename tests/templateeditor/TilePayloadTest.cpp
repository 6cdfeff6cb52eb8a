/*
 * Checks the draggable tiles of the template editor from two sides: the bytes they carry and the
 * way they draw and start a drag. The payload tests write a type code through InvoiceItemMimeData
 * and get it back through InvoiceItemDragPayload::read, or hand read property lists made on the
 * spot. Python's plistlib serves as a second reader, so a mistake shared by writer and reader
 * would still show. For the view tests, RecordingTile replaces the step that runs the drag, and a
 * RecordingDevice keeps the paths and texts that painting produces.
 */
#include "platform/PropertyList.h"
#include "support/RecordingDevice.h"
#include "templateeditor/InvoiceItemDragPayload.h"
#include "templateeditor/InvoiceItemDragView.h"
#include "templateeditor/InvoiceItemMimeData.h"
#include "support/TestEnvironment.h"
#include <QDrag>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace tessary::test {
namespace {

InvoiceLayoutItemType typeOf(int code)
{
    return static_cast<InvoiceLayoutItemType>(code);
}

TEST(TilePayload, EachTileCarriesItsTypeAndDefaultText)
{
    // The loop stops at 15, although read also accepts 16, as the table further down shows.
    for (int code = 0; code < 16; ++code) {
        InvoiceItemMimeData mime(typeOf(code));
        // QStringList compares in order, so the private type has to come before the plain text.
        EXPECT_EQ(mime.formats(), (QStringList{"com.corvane.invoiceItemDragType", "text/plain"}));
        EXPECT_EQ(mime.text(), defaultText(typeOf(code))) << code;
        EXPECT_EQ(InvoiceItemDragPayload::read(mime, true), typeOf(code));
        // Our type from another program's drag names no tile.
        EXPECT_EQ(InvoiceItemDragPayload::read(mime, false), std::nullopt);
    }
    EXPECT_EQ(InvoiceItemMimeData(InvoiceLayoutItemType::customText).text(), QStringLiteral("Double click to edit"));
    // An empty string and a null one compare equal in Qt, so either passes here.
    EXPECT_EQ(InvoiceItemMimeData(InvoiceLayoutItemType::shape).text(), QString());
    EXPECT_EQ(InvoiceItemMimeData(InvoiceLayoutItemType::customImage).text(), QString());
}

TEST(TilePayload, AnIndependentReaderDecodesEachPayloadAsAnArrayOfItsType)
{
    const QString folder = freshFolder();
    for (int code = 0; code < 16; ++code) {
        // The file closes at the end of each round, which flushes its bytes before Python opens
        // it.
        QFile file(folder + QStringLiteral("/%1.plist").arg(code));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(InvoiceItemMimeData(typeOf(code)).data(QStringLiteral("com.corvane.invoiceItemDragType")));
    }
    QProcess python;
    // With -c the folder arrives as sys.argv[1]. Code 3 must print as [3]; stored as a real number
    // it would print as [3.0] and fail the comparison.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import plistlib, sys\n"
                                 "for i in range(16):\n"
                                 "    data = open(sys.argv[1] + '/%d.plist' % i, 'rb').read()\n"
                                 "    assert data.startswith(b'bplist00')\n"
                                 "    print(plistlib.loads(data))\n"),
                  folder});
    // This is false after 60 seconds or if python3 did not start, and then there is no exit code
    // worth reading.
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QStringList expected;
    for (int code = 0; code < 16; ++code)
        expected << QStringLiteral("[%1]").arg(code);
    // Without trimming, the last newline would add an empty seventeenth entry.
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(u'\n'), expected);
}

TEST(TilePayload, OnlyAnArrayStartingWithATypeCodeNamesATile)
{
    using Array = PropertyList::Array;
    // Codes 0 to 16 are accepted, in binary or XML form, and what follows the first element is
    // ignored: {5, 9} gives 5. A string or a real number is not converted to a code.
    const std::pair<QByteArray, std::optional<int>> cases[] = {
        {PropertyList(Array{0}).toBinary(), 0},
        {PropertyList(Array{16}).toBinary(), 16},
        {PropertyList(Array{5, 9}).toBinary(), 5},
        {PropertyList(Array{3}).toXml(), 3},
        {PropertyList(Array{17}).toBinary(), std::nullopt},
        {PropertyList(Array{-1}).toBinary(), std::nullopt},
        {PropertyList(Array{}).toBinary(), std::nullopt},
        {PropertyList(Array{"3"}).toBinary(), std::nullopt},
        {PropertyList(Array{3.0}).toBinary(), std::nullopt},
        {PropertyList(Array{Array{3}}).toBinary(), std::nullopt},
        {PropertyList(PropertyList::Dictionary{{"type", 3}}).toBinary(), std::nullopt},
        {PropertyList(3).toBinary(), std::nullopt},
        {QByteArray("bplist00garbage"), std::nullopt},
        {QByteArray(), std::nullopt},
        {PropertyList(Array(200, PropertyList(1))).toBinary(), std::nullopt}, // past the limits
    };
    for (const auto& [bytes, code] : cases) {
        const auto type = InvoiceItemDragPayload::read(bytes);
        EXPECT_EQ(type.has_value(), code.has_value()) << bytes.toHex().toStdString();
        // Both sides must hold a value before they are dereferenced; a mismatch in presence has
        // already been reported with the bytes.
        if (type && code) {
            EXPECT_EQ(static_cast<int>(*type), *code);
        }
    }
}

// A tile that records the drag it would run instead of running it.
class RecordingTile : public InvoiceItemDragView {
public:
    QStringList formats;
    std::optional<InvoiceLayoutItemType> carried;
    int drags = 0;

protected:
    // The formats and the type are copied out here because the mime data belongs to the drag and
    // goes away with it.
    void execDrag(QDrag& drag) override
    {
        ++drags;
        formats = drag.mimeData()->formats();
        carried = InvoiceItemDragPayload::read(*drag.mimeData(), true);
        EXPECT_FALSE(drag.pixmap().isNull());
    }
};

TEST(TileView, APressStartsADragOfItsTypeAndARightPressDoesNot)
{
    RecordingTile tile;
    EXPECT_EQ(tile.type(), InvoiceLayoutItemType::shape);
    tile.setType(InvoiceLayoutItemType::invoiceNumber);
    tile.resize(tile.sizeHint());
    tile.show();
    // QTest presses the middle of the widget when no position is given.
    QTest::mousePress(&tile, Qt::RightButton);
    EXPECT_EQ(tile.drags, 0);
    QTest::mousePress(&tile, Qt::LeftButton);
    EXPECT_EQ(tile.drags, 1);
    EXPECT_EQ(tile.carried, InvoiceLayoutItemType::invoiceNumber);
    EXPECT_EQ(tile.formats.size(), 2);
}

TEST(TileView, TilesAreCapsulesOfTheirShorterSideWithACentredShadowedLabel)
{
    struct Case {
        QSize size;
        InvoiceLayoutItemType type;
    };
    const Case cases[] = {
        {{110, 22}, InvoiceLayoutItemType::totalCost},
        {{30, 30}, InvoiceLayoutItemType::shape},            // a square tile is a circle
        {{40, 20}, InvoiceLayoutItemType::profileAddress},   // a label wider than its tile
    };
    for (const Case& c : cases) {
        InvoiceItemDragView tile;
        tile.setType(c.type);
        tile.resize(c.size);
        RecordingDevice device(c.size);
        {
            // The painter ends with this scope, before the recorded calls are read.
            QPainter painter(&device);
            tile.render(&painter);
        }
        const RecordingEngine& engine = device.engine();
        ASSERT_GE(engine.paths.size(), 2u);
        EXPECT_EQ(engine.paths[0], QRectF(QPointF(0, 0), QSizeF(c.size)));
        // The second shape is inset by one on each side: a 110 by 22 tile gives 108 by 20 at (1,
        // 1).
        EXPECT_EQ(engine.paths[1], QRectF(1, 1, c.size.width() - 2, c.size.height() - 2));
        ASSERT_EQ(engine.texts.size(), 2u);
        const RecordingEngine::Text& shadow = engine.texts[0];
        const RecordingEngine::Text& label = engine.texts[1];
        EXPECT_EQ(label.text, displayName(c.type));
        EXPECT_EQ(shadow.text, label.text);
        EXPECT_EQ(shadow.color, QColor(Qt::white));
        EXPECT_EQ(label.color, QColor(Qt::black));
        // The white copy is drawn first and one unit lower, so the black label lies over it.
        EXPECT_DOUBLE_EQ(shadow.origin.y(), label.origin.y() + 1);
        EXPECT_DOUBLE_EQ(shadow.origin.x(), label.origin.x());
        EXPECT_NEAR(label.font.pointSizeF(), 11.4, 0.01);
        const double width = QFontMetricsF(label.font).horizontalAdvance(label.text);
        // The label stays centred even when it overflows: on the 40 wide tile its middle is at 20,
        // so a text 60 wide would start at -10.
        EXPECT_NEAR(label.origin.x() + width / 2, c.size.width() / 2.0, 1.0) << label.text.toStdString();
    }
}

} // namespace
} // namespace tessary::test
