#include "E2eSession.h"
#include "model/Account.h"
#include "model/InvoiceLayoutItemType.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include <QImage>
#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::e2e;

namespace {

#define REQUIRE_SESSION(session) ASSERT_TRUE((session).isReady()) << qPrintable((session).error())

// A new shape's fill, white 0.67.
const QColor shapeGrey(171, 171, 171);
// The inspector's fixed width, and where its controls sit from its top left corner.
constexpr int inspectorWidth = 300;
const QPoint widthField(97, 75);
const QPoint firstPaneRow(200, 161);
// The shape is made 120 by 80 points about this point of the page.
const QPoint shapeCentre(300, 150);

struct Prepared {
    QString shapeID;
    QString itemsID;
};

Prepared prepare(const E2eSession& session)
{
    Prepared ids;
    QString templateID;
    EXPECT_TRUE(session.prepareDatabase([&](db::Database& database) {
        auto account = Account::create(database);
        auto invoiceTemplate = InvoiceTemplate::createUserTemplate(*account, 0, database);
        auto shape = invoiceTemplate->addElement(InvoiceLayoutItemType::shape, shapeCentre, database);
        ids = {shape->id(), invoiceTemplate->jobItemsElement()->id()};
        templateID = invoiceTemplate->id();
    }));
    session.selectTemplateForLaunch(templateID);
    return ids;
}

// The centre of the screen's area filled with that colour: only pixels with the same colour a few
// pixels away on all four sides count, so the light look's grey field borders and the strip's
// small thumbnail of the shape do not pull it off the shape. A null point when none shows.
QPoint centreOf(const QImage& screen, const QColor& colour, const QRect& area)
{
    constexpr int reach = 6;
    const QRgb wanted = colour.rgb();
    const QRect inner = area.intersected(screen.rect()).adjusted(reach, reach, -reach, -reach);
    long sumX = 0, sumY = 0, count = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            if (screen.pixel(x, y) == wanted && screen.pixel(x - reach, y) == wanted && screen.pixel(x + reach, y) == wanted
                && screen.pixel(x, y - reach) == wanted && screen.pixel(x, y + reach) == wanted) {
                sumX += x;
                sumY += y;
                ++count;
            }
    return count ? QPoint(int(sumX / count), int(sumY / count)) : QPoint();
}

// The page's top left corner on the screen: white from above the shape up and to the left.
QPoint pageCorner(const QImage& screen, QPoint shape)
{
    const QRgb white = QColor(Qt::white).rgb();
    int top = shape.y() - 45;
    while (top > 0 && screen.pixel(shape.x(), top - 1) == white)
        --top;
    int left = shape.x();
    while (left > 0 && screen.pixel(left - 1, top + 2) == white)
        --left;
    return {left, top};
}

// The inspector fills the window's right edge from the top of the page's scroll area, which
// shows the page a margin below its top.
constexpr int pageMargin = 24;
QPoint inspectorCorner(const QRect& window, QPoint page) { return {window.right() + 1 - inspectorWidth, page.y() - pageMargin}; }

TEST(EndToEnd, TheInspectorWritesAShapesWidthAndStyleAndTheLineItemsHeaderSpace)
{
    E2eSession session;
    REQUIRE_SESSION(session);
    const Prepared ids = prepare(session);
    session.launch();
    QString editor = session.openTemplateEditor(E2eSession::Settling::untilStill);
    ASSERT_FALSE(editor.isEmpty()) << qPrintable(E2eSession::describe(session.current()));
    const QRect window = windowArea(session, editor);
    QImage screen = session.grabScreen();
    const QPoint shape = centreOf(screen, shapeGrey, window);
    ASSERT_FALSE(shape.isNull()) << qPrintable(keepScreenshot(screen, QStringLiteral("inspector-no-shape.png")));
    const QPoint page = pageCorner(screen, shape);
    const QPoint inspector = inspectorCorner(window, page);

    ASSERT_TRUE(session.clickAt(shape)) << "the shape is selected";
    ASSERT_TRUE(session.clickAt(inspector + widthField));
    ASSERT_TRUE(session.typeKeys({QStringLiteral("ctrl+a"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("0"),
                               QStringLiteral("Return")}));
    // The style pop-up opens on Rectangle; the oval is three items further.
    ASSERT_TRUE(session.clickAt(inspector + firstPaneRow));
    ASSERT_TRUE(session.typeKeys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}));
    keepScreenshot(session.grabScreen(), QStringLiteral("inspector-shape-set.png"));

    ASSERT_TRUE(session.clickAt(page + QPoint(364, 600))) << "the line-items item is selected";
    ASSERT_TRUE(session.clickAt(inspector + firstPaneRow));
    ASSERT_TRUE(session.typeKeys({QStringLiteral("ctrl+a"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("Return")}));
    keepScreenshot(session.grabScreen(), QStringLiteral("inspector-items-set.png"));
    ASSERT_TRUE(session.quitWithKey());

    {
        db::OpenResult opened = session.openDatabase();
        ASSERT_TRUE(opened.database) << qPrintable(opened.error);
        auto storedShape = opened.database->object<InvoiceTemplateElement>(ids.shapeID);
        auto items = opened.database->object<InvoiceTemplateElement>(ids.itemsID);
        ASSERT_TRUE(storedShape && items);
        EXPECT_EQ(storedShape->w(), 200);
        EXPECT_EQ(storedShape->h(), 80);
        EXPECT_EQ(storedShape->subType(), InvoiceTemplateElement::ovalSubType);
        EXPECT_EQ(items->headerHeight(), 30);
    }

    session.launch();
    editor = session.openTemplateEditor(E2eSession::Settling::untilStill);
    ASSERT_FALSE(editor.isEmpty()) << qPrintable(E2eSession::describe(session.current()));
    screen = session.grabScreen();
    const QString shot = keepScreenshot(screen, QStringLiteral("inspector-relaunched.png"));
    // The oval fills the middle of its frame, 200 by 80 from (240, 110), and leaves its corner white.
    EXPECT_EQ(screen.pixelColor(page + QPoint(340, 150)).rgb(), shapeGrey.rgb()) << qPrintable(shot);
    EXPECT_EQ(screen.pixelColor(page + QPoint(248, 118)).rgb(), QColor(Qt::white).rgb()) << qPrintable(shot);
    EXPECT_LT(screen.pixelColor(inspector + QPoint(inspectorWidth / 2, 300)).lightness(), 80) << qPrintable(shot);
    EXPECT_TRUE(session.quitWithKey());
}

} // namespace
