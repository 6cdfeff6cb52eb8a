/*
 * Writes a small store in the old format, imports it through the menu command, and follows the
 * result into the database and onto the screen. The first run does the import and ends with the
 * success alert. The database is then read while no copy is running, which also yields the number
 * of built-in templates that the second run needs to find the imported tile. That run opens Alpha
 * in the editor and looks for the shape's colour in a screenshot, so the fill colour has to agree
 * between the written store and the search.
 */
#include "E2eSession.h"
#include "ImportSteps.h"
#include "import/KeyedArchiveBuilder.h"
#include "import/PreviousStoreBuilder.h"
#include "model/Account.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::e2e;
using namespace tessary::import::testing;

namespace {

// The shape's fill, a colour nothing else on the screen has.
const QColor kFill(51, 153, 230);

// Two layouts: Alpha with a filled shape and a text, Beta with a text.
void writePreviousFolder(const QString& folder)
{
    KeyedArchiveBuilder colour;
    // The components become the searched colour when multiplied by 255: 0.2 gives 51, 0.6 gives
    // 153, and 0.9 gives 229.5, rounded to 230.
    const QByteArray fill =
        colour.archive(colour.instance("NSColor", {{"NSColorSpace", 1}, {"NSRGB", QByteArray("0.2 0.6 0.9")}}));
    PreviousStoreBuilder builder(folder);
    // Beta is written first although the test expects Alpha first, so an import that merely kept
    // the order of the rows would fail. The returned number links the items to their layout.
    const int64_t beta = builder.add("InvoiceLayout", {{"name", QString("Beta")},
                                                       {"tasksRectAsString", QString("{{40, 400}, {520, 300}}")}});
    builder.add("InvoiceLayoutItem", {{"layout", beta}, {"type", int64_t(5)}, {"itemRectAsString", QString("{{40, 40}, {200, 30}}")}});
    const int64_t alpha = builder.add("InvoiceLayout", {{"name", QString("Alpha")},
                                                        {"tasksRectAsString", QString("{{40, 420}, {520, 300}}")}});
    builder.add("InvoiceLayoutItem", {{"layout", alpha}, {"type", int64_t(0)}, {"itemRectAsString", QString("{{120, 140}, {160, 40}}")}});
    // Added after the text, yet expected as the first element. Its frame encloses the text's: 120
    // to 280 lies within 100 to 340 across, and 140 to 180 within 100 to 280 down.
    builder.add("InvoiceLayoutItem", {{"layout", alpha}, {"type", int64_t(8)}, {"color", fill},
                                      {"itemRectAsString", QString("{{100, 100}, {240, 180}}")}});
}

// The bounding box of the pixels of that colour, and how many there are.
std::pair<QRect, int> areaOfColour(const QImage& screen, const QRect& within, const QColor& colour)
{
    // Starts as a null rectangle, which takes the first matching pixel as its whole extent when
    // united with it. Without a match the result is this null rectangle and 0.
    QRect box;
    int count = 0;
    // The searched area may reach past the screenshot, where reading a pixel is not valid, so both
    // loops are cut to the image.
    for (int y = std::max(0, within.top()); y <= std::min(screen.height() - 1, within.bottom()); ++y)
        for (int x = std::max(0, within.left()); x <= std::min(screen.width() - 1, within.right()); ++x) {
            const QColor pixel(screen.pixel(x, y));
            // Each channel may differ by 3, so a red of 51 matches from 48 to 54. All three
            // channels must match.
            if (std::abs(pixel.red() - colour.red()) <= 3 && std::abs(pixel.green() - colour.green()) <= 3
                && std::abs(pixel.blue() - colour.blue()) <= 3) {
                box |= QRect(x, y, 1, 1);
                ++count;
            }
        }
    return {box, count};
}

TEST(EndToEnd, TheMenuCommandImportsTheOldLayoutsAsTemplatesThatTheEditorShows)
{
    E2eSession session;
    ASSERT_TRUE(session.isReady()) << qPrintable(session.error());
    // The steps below expect the folder not to be found and then choose one. A folder already in
    // this place would lead the command elsewhere.
    ASSERT_FALSE(QFileInfo::exists(QDir::homePath() + QStringLiteral("/Library/Application Support/Tessary 3")));
    const QString folder = session.dataFolder() + QStringLiteral("/../Old Layouts");
    writePreviousFolder(folder);
    // Resolves the ".." in the path. It gives an empty string for a path that does not exist, so
    // the folder has to be written first.
    const QString chosen = QFileInfo(folder).canonicalFilePath();

    QProcess& app = session.launch();
    ASSERT_TRUE(session.waitForWindow()) << qPrintable(E2eSession::describe(app));
    const QString main = session.visibleWindow();
    // Quit, Close Window, then the templates.
    for (const char* key : {"alt+f", "Up", "Up", "Up", "Return"})
        ASSERT_TRUE(session.pressKeys(main, QString::fromLatin1(key))) << key;
    // The helper returns the reason for a failure as text, and an empty string when all its steps
    // worked.
    const QString failure = chooseFolderAfterNotFound(session, main, chosen);
    ASSERT_TRUE(failure.isEmpty()) << qPrintable(failure);

    ASSERT_TRUE(session.waitForWindow(kPatience, kTemplateEditorTitle)) << "the editor does not open";
    const QString editor = session.visibleWindow(kTemplateEditorTitle);
    // The success alert comes once the progress sheet has ended: the one that stays and shows content.
    QString succeeded;
    ASSERT_TRUE(waitUntil(
        [&] {
            // Letting the screen come to rest first keeps the passing progress sheet from being
            // taken for the alert. The main window and the editor are ruled out by id.
            session.waitForStillScreen();
            for (const QString& id : visibleWindows(session, QStringLiteral("^Tessary$")))
                if (id != main && id != editor && session.windowShowsContent(id))
                    succeeded = id;
            return !succeeded.isEmpty();
        },
        kPatience))
        << "no success alert";
    keepScreenshot(session.grabScreen(), QStringLiteral("layout-import-succeeded.png"));
    ASSERT_TRUE(session.pressKeys(succeeded, QStringLiteral("Return")));
    ASSERT_TRUE(waitUntil([&] { return !visibleWindows(session).contains(succeeded); }, kPatience));
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(app));

    int builtIns = 0;
    {
        db::OpenResult opened = session.openDatabase();
        ASSERT_TRUE(opened.database) << qPrintable(opened.error);
        const auto account = opened.database->objects<Account>().first();
        builtIns = account->defaultInvoiceTemplates().count();
        // At least two, because the next lines take the first two by index.
        ASSERT_GE(account->invoiceTemplates().count(), 2);
        const auto alpha = account->invoiceTemplates().at(0);
        const auto beta = account->invoiceTemplates().at(1);
        EXPECT_EQ(alpha->name(), "Alpha");
        EXPECT_EQ(beta->name(), "Beta");
        QStringList alphaItems;
        for (const auto& element : alpha->elements())
            alphaItems << element->typeName();
        // The shape, the text and the job items element made from the layout's tasks rectangle.
        // Beta has no shape and so ends with two.
        EXPECT_EQ(alphaItems.size(), 3);
        EXPECT_EQ(alpha->elements().at(0)->type(), InvoiceElementType::shape);
        EXPECT_EQ(alpha->jobItemsElement()->frame(), QRectF(40, 420, 520, 300));
        EXPECT_EQ(beta->jobItemsElement()->frame(), QRectF(40, 400, 520, 300));
        EXPECT_EQ(beta->elements().count(), 2);
    }

    // Opened again, Alpha's tile (the first of the user's, once drawn) opens it on the canvas,
    // with the shape's fill inside its frame.
    QProcess& again = session.launch();
    const QString reopened = session.openTemplateEditor();
    ASSERT_FALSE(reopened.isEmpty()) << qPrintable(E2eSession::describe(again));
    // The number of built-in templates is needed to work out where the user's own tiles lie.
    const TemplateStrip strip{windowArea(session, reopened), builtIns};
    ASSERT_TRUE(strip.waitForPage(session, 1, 0))
        << qPrintable(keepScreenshot(session.grabScreen(), QStringLiteral("layout-import-blank-strip.png")));
    ASSERT_TRUE(session.clickAt(strip.tileCentre(1, 0)));
    // Below the strip of thumbnails, which show the fill too.
    const QRect area = windowArea(session, reopened).adjusted(0, 130, 0, 0);
    std::pair<QRect, int> fill;
    const bool shown = waitUntil(
        [&] {
            fill = areaOfColour(session.grabScreen(), area, kFill);
            // The wait leaves its last measurement in fill for the checks below. A shape of 240 by
            // 180 covers 43200 pixels at full size, so 4000 corresponds to a scale of about 0.3.
            return fill.second > 4000;
        },
        kPatience);
    const QString shot = keepScreenshot(session.grabScreen(), QStringLiteral("layout-import-canvas.png"));
    ASSERT_TRUE(shown) << "no shape's fill on the canvas: " << qPrintable(shot);
    // The fill covers its frame (240 by 180 points) at the page's scale, not a thumbnail's.
    const double ratio = double(fill.first.width()) / fill.first.height();
    EXPECT_NEAR(ratio, 240.0 / 180.0, 0.1) << qPrintable(shot);
    // The box must be mostly filled, as stray pixels of the same colour would widen it. At full
    // size the limit is 43200 * 6 / 10 = 25920, while the text's frame can hide at most 6400.
    // Multiplying first matters, because 6 / 10 alone is 0 in integers.
    EXPECT_GT(fill.second, fill.first.width() * fill.first.height() * 6 / 10) << qPrintable(shot);
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(again));
}

} // namespace
