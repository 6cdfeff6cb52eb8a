/*
 * Edits a template's page with the pointer and keys and checks each result twice, on the screen
 * and in the database. The shape is found in screenshots by its grey, and its known starting frame
 * gives the page's place on the screen, from which later positions are reckoned. The steps build
 * on one another: the drag, the resize and the nudge each start from the frame the step before
 * left. After a quit the stored elements are read, and a second launch shows whether the page is
 * drawn from them as it was left.
 */
#include "E2eSession.h"
#include "model/Account.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include <QColor>
#include <vector>
#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::e2e;

namespace {

const QString kTemplateName = QStringLiteral("Canvas");
// The shape's grey, 0.45 of white.
constexpr int kGrey = 115;
// Compared exactly, unlike the shape's grey, which has a tolerance.
const QColor kGuide(240, 158, 255);

// 0.45 of 255 is 114.75, which rounds to 115; with the tolerance of 3, equal channels from 112 to
// 118 pass.
bool isGrey(QRgb pixel)
{
    return qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel) && std::abs(qRed(pixel) - kGrey) <= 3;
}

// Where the shape's grey fills the area: the rows and columns holding at least 20 grey pixels,
// which no anti-aliased letter does. Empty when nowhere.
QRect greyArea(const QImage& screen, const QRect& area)
{
    // Clipping to the screenshot keeps the pixel reads inside the image and the indexes inside the
    // two count vectors.
    const QRect within = area.intersected(screen.rect());
    std::vector<int> rows(size_t(within.height()), 0);
    std::vector<int> columns(size_t(within.width()), 0);
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (isGrey(screen.pixel(x, y))) {
                ++rows[size_t(y - within.top())];
                ++columns[size_t(x - within.left())];
            }
    // Takes the first and last index with enough pixels and ignores gaps between them, so two
    // separate grey patches would come out as one wide extent. Callers therefore choose an area
    // where the shape is the one large grey thing.
    auto span = [](const std::vector<int>& counts, int& first, int& last) {
        first = -1;
        for (int i = 0; i < int(counts.size()); ++i)
            if (counts[size_t(i)] >= 20) {
                if (first < 0)
                    first = i;
                last = i;
            }
        return first >= 0;
    };
    int top = 0, bottom = 0, left = 0, right = 0;
    if (!span(rows, top, bottom) || !span(columns, left, right))
        return {};
    // Both ends are inclusive, hence the + 1: columns 300 to 419 make a width of 120.
    return QRect(within.left() + left, within.top() + top, right - left + 1, bottom - top + 1);
}

// The page's top-left corner: the first white pixel of the page left of and above the shape.
QPoint pageOrigin(const QImage& screen, const QRect& shape)
{
    // Walks left along the shape's middle row and up along its middle column until the next pixel
    // is not white or the image ends. Anything drawn on those two lines would stop the walk early,
    // so they must be bare page.
    const QRgb white = qRgb(255, 255, 255);
    int x = shape.left() - 1;
    while (x > 0 && screen.pixel(x - 1, shape.center().y()) == white)
        --x;
    int y = shape.top() - 1;
    while (y > 0 && screen.pixel(shape.center().x(), y - 1) == white)
        --y;
    return QPoint(x, y);
}

// Rows of the column from the page's top down that many points show the guide's colour.
int guideRows(const QImage& screen, int x, int top, int rows)
{
    // A point outside the screenshot counts as a miss, so a column that is partly off the screen
    // cannot reach the full number of rows.
    int count = 0;
    for (int y = top; y < top + rows; ++y)
        if (screen.rect().contains(x, y) && QColor(screen.pixel(x, y)) == kGuide)
            ++count;
    return count;
}

TEST(EndToEnd, TheCanvasMovesSnapsResizesNudgesAndDeletesLayoutItems)
{
    // Room for the strip, the sidebar, the whole page's width and the inspector.
    E2eSession session(QSize(1600, 1000));
    ASSERT_TRUE(session.isReady()) << qPrintable(session.error());
    int builtIns = 0;
    ASSERT_TRUE(session.prepareDatabase([&](db::Database& database) {
        auto account = Account::create(database);
        // Counted before the user's template is added; the strip helper needs the number to find
        // the first user tile.
        builtIns = account->defaultInvoiceTemplates().count();
        auto canvas = InvoiceTemplate::createUserTemplate(*account, 0, database);
        canvas->setName(kTemplateName);
        // Starting at 620, the job items lie below the shape and the text, and outside the 600
        // rows searched for the shape later.
        canvas->jobItemsElement()->setFrame(QRect(60, 620, 490, 120));
        auto text = InvoiceTemplateElement::create(*canvas, database);
        text->setFrame(QRect(100, 100, 200, 40));
        text->setText(QStringLiteral("Hello"));
        text->setName(QStringLiteral("Greeting"));
        auto shape = InvoiceTemplateElement::create(*canvas, database);
        shape->setType(InvoiceElementType::shape);
        shape->setFrame(QRect(300, 300, 120, 80));
        shape->setColor(QColor::fromRgbF(0.45f, 0.45f, 0.45f));
        shape->setName(QStringLiteral("Box"));
    }));

    QProcess& app = session.launch();
    const QString editor = session.openTemplateEditor();
    ASSERT_FALSE(editor.isEmpty()) << qPrintable(E2eSession::describe(app));
    session.xdotool({QStringLiteral("windowmove"), editor, QStringLiteral("0"), QStringLiteral("0")});
    session.xdotool({QStringLiteral("windowsize"), editor, QStringLiteral("1560"), QStringLiteral("980")});
    // The window tools return before the new size is sure to have taken effect, so the size is
    // waited for before positions are derived from it.
    ASSERT_TRUE(waitUntil([&] { return windowArea(session, editor).size() == QSize(1560, 980); }, kPatience));
    const QRect window = windowArea(session, editor);
    // The strip's first user tile, once it shows its page.
    const TemplateStrip strip{window, builtIns};
    ASSERT_TRUE(strip.waitForPage(session, 1, 0))
        << qPrintable(keepScreenshot(session.grabScreen(), QStringLiteral("canvas-blank-strip.png")));
    ASSERT_TRUE(session.clickAt(strip.tileCentre(1, 0)));
    // Leaves out the window's top 130 rows, where grey would stretch the measured extent.
    const QRect below(window.left(), window.top() + 130, window.width(), window.height() - 130);
    QRect shape;
    ASSERT_TRUE(waitUntil([&] { return (shape = greyArea(session.grabScreen(), below)).size() == QSize(120, 80); }, kPatience))
        << qPrintable(keepScreenshot(session.grabScreen(), QStringLiteral("canvas-opened.png")));
    // Where the page has come to rest.
    ASSERT_TRUE(session.waitForStillScreen());
    shape = greyArea(session.grabScreen(), below);
    ASSERT_EQ(shape.size(), QSize(120, 80));
    // The shape's frame starts at (300, 300) and shows at one pixel to the point, so a shape found
    // at (700, 450), for instance, puts the page's corner at (400, 150).
    const QPoint page = shape.topLeft() - QPoint(300, 300);
    auto at = [&](int x, int y) { return page + QPoint(x, y); };
    // Waits until the shape shows with that frame on the page; only the page is searched, as the
    // inspector shows a selected shape's grey too.
    const QRect pageArea(page, QSize(560, 600));
    // Each try stores what it found in shape, so after a timeout failureShot can report the last
    // frame seen.
    auto shapeShows = [&](const QRect& frame) {
        return waitUntil([&] { return (shape = greyArea(session.grabScreen(), pageArea)) == frame.translated(page); }, kPatience);
    };
    auto failureShot = [&](const char* name) {
        const QRect onPage = shape.translated(-page);
        return QStringLiteral("the shape at %1,%2 %3x%4, see ").arg(onPage.x()).arg(onPage.y()).arg(onPage.width()).arg(onPage.height())
               + keepScreenshot(session.grabScreen(), QString::fromLatin1(name));
    };

    // Dragged left until its left edge is 1 point from the text's, held: the guide spans the page.
    ASSERT_TRUE(dragPointer(session, at(360, 340), at(161, 340), false));
    // At most 792 rows, fewer if the window ends sooner: with the window's top at 0 its bottom is
    // 979, so a page at 150 gets 792 rows and one at 200 gets 769.
    const int rows = std::min(window.bottom() - 10 - page.y(), 792);
    QImage held;
    auto guideSpansThePage = [&] {
        held = session.grabScreen();
        // The text's left edge is at 100, and the guide may be painted on either side of it. One
        // of the two columns must have the colour in every row.
        return std::max(guideRows(held, page.x() + 99, page.y(), rows), guideRows(held, page.x() + 100, page.y(), rows))
               == rows;
    };
    // An expectation rather than an assertion, so that a missing guide does not end the test with
    // the pointer button still held.
    EXPECT_TRUE(waitUntil(guideSpansThePage, kPatience)) << "a 1-point column of the guide's colour from the page's top";
    keepScreenshot(held, QStringLiteral("canvas-guide.png"));
    ASSERT_TRUE(releasePointer(session));
    // The pointer moved 199 to the left, which alone would leave the edge at 101; 100 shows the
    // snap.
    ASSERT_TRUE(shapeShows(QRect(100, 300, 120, 80))) << "not snapped: " << qPrintable(failureShot("canvas-moved.png"));
    // Its bottom-right handle by (40, 20), then Shift+Right.
    ASSERT_TRUE(dragPointer(session, at(220, 380), at(260, 400)));
    ASSERT_TRUE(shapeShows(QRect(100, 300, 160, 100))) << "not resized: " << qPrintable(failureShot("canvas-resized.png"));
    ASSERT_TRUE(session.pressKeys(editor, QStringLiteral("shift+Right")));
    ASSERT_TRUE(shapeShows(QRect(110, 300, 160, 100))) << "not nudged: " << qPrintable(failureShot("canvas-nudged.png"));
    // The text, Backspace, and Delete in the alert.
    const QStringList known = visibleWindows(session, QStringLiteral(".*"));
    // The point lies inside the text's frame, which runs from (100, 100) and is 200 by 40.
    ASSERT_TRUE(session.clickAt(at(150, 120))) << "the text is not selected";
    ASSERT_TRUE(session.pressKeys(editor, QStringLiteral("BackSpace")));
    const QString alert = newWindow(session, known, QStringLiteral(".*"));
    ASSERT_FALSE(alert.isEmpty()) << qPrintable(failureShot("canvas-no-alert.png"));
    ASSERT_TRUE(session.waitForStillScreen());
    keepScreenshot(session.grabScreen(), QStringLiteral("canvas-alert.png"));
    ASSERT_TRUE(session.pressKeys(alert, QStringLiteral("Return")));
    ASSERT_TRUE(waitUntil([&] { return !visibleWindows(session, QStringLiteral(".*")).contains(alert); }, kPatience))
        << qPrintable(failureShot("canvas-alert-stays.png"));
    // The text leaves the page.
    ASSERT_TRUE(waitUntil([&] { return session.grabScreen().pixel(at(150, 120)) == qRgb(255, 255, 255); }, kPatience))
        << qPrintable(failureShot("canvas-text-stays.png"));
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(app));

    {
        // The enclosing block lets go of the database before the application is launched on it
        // again.
        auto opened = session.openDatabase();
        ASSERT_TRUE(opened.database) << qPrintable(opened.error);
        auto account = opened.database->objects<Account>().first();
        auto canvas = account->invoiceTemplates().at(0);
        ASSERT_EQ(canvas->name(), kTemplateName);
        QStringList names;
        QRectF boxFrame;
        for (const auto& element : canvas->elements()) {
            names << element->name();
            // If no element is named Box, boxFrame stays empty and the comparison below fails.
            if (element->name() == QStringLiteral("Box"))
                boxFrame = element->frame();
        }
        EXPECT_FALSE(names.contains(QStringLiteral("Greeting")));
        EXPECT_EQ(boxFrame, QRectF(110, 300, 160, 100)) << "snapped to 100, grown by (40, 20), nudged by 10";
    }

    QProcess& again = session.launch();
    const QString reopened = session.openTemplateEditor();
    ASSERT_FALSE(reopened.isEmpty()) << qPrintable(E2eSession::describe(again));
    QRect area = windowArea(session, reopened);
    // Reads area by reference, so it follows the new value assigned once the window is at rest.
    auto lower = [&] { return QRect(area.left(), area.top() + 130, area.width(), area.height() - 130); };
    ASSERT_TRUE(waitUntil([&] { return (shape = greyArea(session.grabScreen(), lower())).size() == QSize(160, 100); }, kPatience))
        << qPrintable(keepScreenshot(session.grabScreen(), QStringLiteral("canvas-relaunched.png")));
    // The shape and the page found in one picture, once the window has come to rest at its frame.
    ASSERT_TRUE(session.waitForStillScreen());
    area = windowArea(session, reopened);
    const QImage shown = session.grabScreen();
    shape = greyArea(shown, lower());
    keepScreenshot(shown, QStringLiteral("canvas-relaunched.png"));
    ASSERT_EQ(shape.size(), QSize(160, 100));
    // Found from the white around the shape, not from the shape's expected place; otherwise the
    // next check would only confirm its own assumption.
    const QPoint origin = pageOrigin(shown, shape);
    EXPECT_EQ(shape.topLeft() - origin, QPoint(110, 300));
    // The shape now ends at column 269, so this point of its first frame, 300 to 419, must be
    // bare.
    EXPECT_EQ(QColor(shown.pixel(origin + QPoint(360, 340))), QColor(Qt::white)) << "where the shape was";
    EXPECT_EQ(QColor(shown.pixel(origin + QPoint(150, 120))), QColor(Qt::white)) << "where the text was";
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(again));
}

} // namespace
