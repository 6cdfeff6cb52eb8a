#include "E2eSession.h"
#include "model/Account.h"
#include "model/InvoiceLayoutItemType.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/StoredImage.h"
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::e2e;

namespace {

#define REQUIRE_SESSION(session) ASSERT_TRUE((session).isReady()) << qPrintable((session).error())

// A marker shape whose grey fill shows where the page lies: 120 by 80 points about this point.
const QColor shapeGrey(171, 171, 171);
const QPoint markerCentre(360, 60);

QString prepare(const E2eSession& session)
{
    QString templateID;
    EXPECT_TRUE(session.prepareDatabase([&](db::Database& database) {
        auto account = Account::create(database);
        auto invoiceTemplate = InvoiceTemplate::createUserTemplate(*account, 0, database);
        invoiceTemplate->addElement(InvoiceLayoutItemType::shape, markerCentre, database);
        templateID = invoiceTemplate->id();
    }));
    session.selectTemplateForLaunch(templateID);
    return templateID;
}

// The marker's top left corner: a run of its grey and grey below, unlike the thumbnails' specks.
bool isMarker(const QImage& screen, int x, int y)
{
    for (int i = 0; i < 30; ++i)
        if (x + i >= screen.width() || y + i >= screen.height() || screen.pixelColor(x + i, y).rgb() != shapeGrey.rgb()
            || screen.pixelColor(x, y + i).rgb() != shapeGrey.rgb())
            return false;
    return true;
}

// The page's top left corner: the marker's top left corner lies at (300, 20) on the page.
QPoint pageCorner(const QImage& screen, const QRect& window)
{
    for (int y = window.top(); y <= window.bottom(); ++y)
        for (int x = window.left(); x <= window.right(); ++x)
            if (isMarker(screen, x, y))
                return QPoint(x - 300, y - 20);
    return {};
}

// A tile's centre by its place in the sidebar: two columns of eight rows left of and below the
// page's top left corner, as the sidebar lays them out at the editor's first size.
QPoint tile(QPoint page, InvoiceLayoutItemType type)
{
    const int i = static_cast<int>(type);
    return page + QPoint(-214 + (i % 2) * 120, 379 + (i / 2) * 30);
}

// Runs xdotool and waits until the screen shows the step's effect and settles; what it did is
// read from the screen and the stored file.
bool act(const E2eSession& session, const QStringList& arguments)
{
    return session.input(arguments);
}

bool clickAt(const E2eSession& session, QPoint at, int count = 1)
{
    return act(session, {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                         QStringLiteral("--repeat"), QString::number(count), QStringLiteral("--delay"), QStringLiteral("80"),
                         QStringLiteral("1")});
}

bool dragTile(const E2eSession& session, QPoint from, QPoint to)
{
    return session.actAndSettle([&] { return dragPointer(session, from, to); });
}

QString writePicture(const QString& folder)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    const QString path = folder + QStringLiteral("/Stamp.png");
    image.save(path, "PNG");
    return path;
}

TEST(EndToEnd, TilesDroppedOnThePageMakeItemsAndTokensGoIntoText)
{
    E2eSession session;
    REQUIRE_SESSION(session);
    const QString templateID = prepare(session);
    const QString picture = writePicture(session.dataFolder());
    session.launch();
    QString editor = session.openTemplateEditor(E2eSession::Settling::untilStill);
    ASSERT_FALSE(editor.isEmpty()) << qPrintable(E2eSession::describe(session.current()));
    QImage screen = session.grabScreen();
    QString shot = keepScreenshot(screen, QStringLiteral("drops-opened.png"));
    const QPoint page = pageCorner(screen, windowArea(session, editor));
    ASSERT_FALSE(page.isNull()) << qPrintable(shot);

    ASSERT_TRUE(dragTile(session, tile(page, InvoiceLayoutItemType::invoiceNumber), page + QPoint(100, 120)));
    ASSERT_TRUE(dragTile(session, tile(page, InvoiceLayoutItemType::customText), page + QPoint(200, 300)));
    // The new text item is selected: a double click edits it in place, all of its text selected.
    ASSERT_TRUE(clickAt(session, page + QPoint(200, 300), 2));
    ASSERT_TRUE(act(session, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("Ref ")}));
    keepScreenshot(session.grabScreen(), QStringLiteral("drops-editing.png"));
    // Done lies 6 points below the item's bottom, its right edge 7 points right of the item's.
    ASSERT_TRUE(clickAt(session, page + QPoint(140 + 120 - 63 + 35, 260 + 80 + 6 + 13)));
    ASSERT_TRUE(dragTile(session, tile(page, InvoiceLayoutItemType::clientName), page + QPoint(230, 320)));
    keepScreenshot(session.grabScreen(), QStringLiteral("drops-token.png"));

    const QStringList before = visibleWindows(session, QStringLiteral(".*"));
    ASSERT_TRUE(dragTile(session, tile(page, InvoiceLayoutItemType::customImage), page + QPoint(150, 480)));
    const QString dialog = newWindow(session, before, QStringLiteral(".*"));
    ASSERT_FALSE(dialog.isEmpty()) << qPrintable(keepScreenshot(session.grabScreen(), QStringLiteral("drops-no-dialog.png")));
    session.waitForStillScreen();
    ASSERT_TRUE(act(session, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), picture}));
    ASSERT_TRUE(act(session, {QStringLiteral("key"), QStringLiteral("Return")}));
    keepScreenshot(session.grabScreen(), QStringLiteral("drops-done.png"));
    ASSERT_TRUE(session.quitWithKey());

    QRect pictureFrame;
    {
        db::OpenResult opened = session.openDatabase();
        ASSERT_TRUE(opened.database) << qPrintable(opened.error);
        auto stored = opened.database->object<InvoiceTemplate>(templateID);
        ASSERT_TRUE(stored);
        auto elements = stored->elements();
        ASSERT_EQ(elements.count(), 5); // line items, marker, number, text, picture
        EXPECT_EQ(elements.at(2)->text(), QStringLiteral("<#Invoice Number#>"));
        EXPECT_EQ(elements.at(2)->frame(), QRectF(40, 80, 120, 80));
        const QString text = elements.at(3)->text();
        EXPECT_TRUE(text.contains(QStringLiteral("Ref ")) && text.contains(QStringLiteral("<#Client Name#>"))) << qPrintable(text);
        auto image = elements.at(4);
        EXPECT_EQ(image->name(), QStringLiteral("Stamp"));
        EXPECT_EQ(image->frame(), QRectF(118, 456, 64, 48));
        ASSERT_TRUE(image->image());
        EXPECT_TRUE(QFileInfo(session.dataFolder() + QStringLiteral("/images/") + image->image()->imageUUID()
                              + QStringLiteral(".png"))
                        .isFile());
        pictureFrame = image->frame().toRect();
    }

    session.launch();
    editor = session.openTemplateEditor(E2eSession::Settling::untilStill);
    ASSERT_FALSE(editor.isEmpty());
    screen = session.grabScreen();
    shot = keepScreenshot(screen, QStringLiteral("drops-relaunched.png"));
    const auto hasInk = [&](const QRect& frame) {
        for (int y = frame.top(); y <= frame.bottom(); ++y)
            for (int x = frame.left(); x <= frame.right(); ++x)
                if (screen.pixelColor(page + QPoint(x, y)).lightness() < 200)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasInk(QRect(40, 80, 120, 80))) << qPrintable(shot);
    EXPECT_TRUE(hasInk(QRect(140, 260, 120, 80))) << qPrintable(shot);
    EXPECT_TRUE(hasInk(pictureFrame)) << qPrintable(shot);
    EXPECT_TRUE(session.quitWithKey());
}

} // namespace
