#include "E2eSession.h"
#include "model/Account.h"
#include "model/InvoiceLayoutItemType.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "platform/UserDefaults.h"
#include <QImage>
#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::e2e;

namespace {

#define REQUIRE_SESSION(session) ASSERT_TRUE((session).isReady()) << qPrintable((session).error())

// A text item drawn in pure red, so the screen shows where it is.
const QColor textRed(255, 0, 0);

struct Prepared {
    QString templateID;
    QString textID;
};

Prepared prepareMine(const E2eSession& session)
{
    QString templateID;
    QString textID;
    EXPECT_TRUE(session.prepareDatabase([&](db::Database& database) {
        auto account = Account::create(database);
        auto mine = InvoiceTemplate::createUserTemplate(*account, 0, database);
        mine->setName(QStringLiteral("Mine"));
        mine->setPaperSizeWidth(8.5f);
        mine->setPaperSizeHeight(11.0f);
        mine->setPaperSizeUnitCode(0);
        mine->setShowHoursColumn(false);
        auto text = mine->addElement(InvoiceLayoutItemType::customText, QPointF(200, 150), database);
        text->setColor(textRed);
        templateID = mine->id();
        textID = text->id();
    }));
    session.selectTemplateForLaunch(templateID);
    return {templateID, textID};
}

// The centre of the strongly red pixels inside the area (the glyphs' edges are blended), or a null point.
QPoint centreOfRed(const QImage& screen, const QRect& area)
{
    long sumX = 0, sumY = 0, count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = screen.pixelColor(x, y);
            if (pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60) {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    return count ? QPoint(int(sumX / count), int(sumY / count)) : QPoint();
}

// Where the sidebar's controls sit from the editor window's top left corner.
const QPoint backgroundDisclosure(15, 280);
const QPoint nameField(150, 163);
const QPoint hoursColumnBox(91, 720);
// Where the wheel scrolls the sidebar; scrolled to its end, the total's caption is its last row,
// this far from the window's bottom left corner.
const QPoint sidebarWheel(200, 450);
const QPoint totalCaptionField(200, -19);
// The inspector's fixed width along the window's right edge, and its text pane's right alignment
// segment from the window's top right corner.
constexpr int inspectorWidth = 300;
const QPoint rightAlignmentSegment(-42, 369);

TEST(EndToEnd, TheSidebarRenamesAndConvertsATemplateAndKeepsACollapsedSectionAcrossLaunches)
{
    E2eSession session;
    REQUIRE_SESSION(session);
    const Prepared prepared = prepareMine(session);
    const QString& templateID = prepared.templateID;
    session.launch();
    QString editor = session.openTemplateEditor(E2eSession::Settling::untilStill);
    ASSERT_FALSE(editor.isEmpty()) << qPrintable(E2eSession::describe(session.current()));
    QPoint corner = windowArea(session, editor).topLeft();

    ASSERT_TRUE(session.actAndSettle([&] { return session.clickAt(corner + backgroundDisclosure); }));
    ASSERT_TRUE(session.clickAt(corner + nameField));
    ASSERT_TRUE(session.typeKeys({QStringLiteral("ctrl+a")}));
    ASSERT_TRUE(session.input({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("Studio Invoice")}));
    // Tab writes the name; two more reach the unit pop-up, where Down chooses centimetres.
    ASSERT_TRUE(session.typeKeys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Down")}));
    session.waitForStillScreen();
    const QImage collapsed = session.grabScreen();
    keepScreenshot(collapsed, QStringLiteral("sidebar-collapsed.png"));
    ASSERT_TRUE(session.quitWithKey());

    {
        db::OpenResult opened = session.openDatabase();
        ASSERT_TRUE(opened.database) << qPrintable(opened.error);
        auto mine = opened.database->object<InvoiceTemplate>(templateID);
        ASSERT_TRUE(mine);
        EXPECT_EQ(mine->name(), QStringLiteral("Studio Invoice"));
        EXPECT_EQ(mine->lowercaseName(), QStringLiteral("studio invoice"));
        EXPECT_EQ(mine->paperSizeUnitCode(), 1);
        EXPECT_EQ(mine->paperSizeWidth(), 8.5f * 2.54f);
        EXPECT_EQ(mine->paperSizeHeight(), 11.0f * 2.54f);
    }
    {
        UserDefaults defaults(session.dataFolder(), QString());
        EXPECT_EQ(defaults.stringArrayForKey(QStringLiteral("collapsedTemplateEditorSections")), QStringList{QStringLiteral("Background")});
    }

    session.launch();
    editor = session.openTemplateEditor(E2eSession::Settling::untilStill);
    ASSERT_FALSE(editor.isEmpty()) << qPrintable(E2eSession::describe(session.current()));
    corner = windowArea(session, editor).topLeft();
    const QImage again = session.grabScreen();
    keepScreenshot(again, QStringLiteral("sidebar-relaunched.png"));
    // The collapsed section's header sits right above the next one: the tiles' title row takes
    // the place where the background colour was.
    const QRgb atColourWell = again.pixel(corner + QPoint(150, 309));
    EXPECT_NE(atColourWell, QColor(Qt::white).rgb()) << qPrintable(keepScreenshot(again, QStringLiteral("sidebar-not-collapsed.png")));
    // With the background collapsed the hours column's box is in view.
    ASSERT_TRUE(session.actAndSettle([&] { return session.clickAt(corner + hoursColumnBox); }));
    // Scrolled to its end, the sidebar shows the total's caption as its last row; Tab writes it.
    ASSERT_TRUE(session.actAndSettle([&] {
        return session.input({QStringLiteral("mousemove"), QString::number(corner.x() + sidebarWheel.x()),
                              QString::number(corner.y() + sidebarWheel.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                              QStringLiteral("40"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("5")});
    }));
    const QRect window = windowArea(session, editor);
    ASSERT_TRUE(session.clickAt(window.bottomLeft() + totalCaptionField))
        << qPrintable(keepScreenshot(session.grabScreen(), QStringLiteral("sidebar-no-caption.png")));
    ASSERT_TRUE(session.typeKeys({QStringLiteral("ctrl+a")}));
    ASSERT_TRUE(session.input({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("Amount Due")}));
    session.waitForStillScreen();
    keepScreenshot(session.grabScreen(), QStringLiteral("sidebar-caption.png"));
    ASSERT_TRUE(session.actAndSettle([&] { return session.typeKeys({QStringLiteral("Tab")}); }));

    const QImage screen = session.grabScreen();
    const QPoint text = centreOfRed(screen, window.adjusted(0, 0, -inspectorWidth, 0));
    ASSERT_FALSE(text.isNull()) << qPrintable(keepScreenshot(screen, QStringLiteral("sidebar-no-text-item.png")));
    ASSERT_TRUE(session.actAndSettle([&] { return session.clickAt(text); })) << "the text item is selected";
    keepScreenshot(session.grabScreen(), QStringLiteral("sidebar-text-selected.png"));
    ASSERT_TRUE(session.actAndSettle([&] { return session.clickAt(window.topRight() + rightAlignmentSegment); }));
    keepScreenshot(session.grabScreen(), QStringLiteral("sidebar-text-right.png"));
    ASSERT_TRUE(session.quitWithKey());
    db::OpenResult opened = session.openDatabase();
    ASSERT_TRUE(opened.database) << qPrintable(opened.error);
    auto mine = opened.database->object<InvoiceTemplate>(templateID);
    ASSERT_TRUE(mine);
    EXPECT_TRUE(mine->showHoursColumn());
    EXPECT_EQ(mine->translationTotal(), QStringLiteral("Amount Due"));
    auto storedText = opened.database->object<InvoiceTemplateElement>(prepared.textID);
    ASSERT_TRUE(storedText);
    EXPECT_EQ(storedText->textAlignmentCode(), 1);
}

} // namespace
