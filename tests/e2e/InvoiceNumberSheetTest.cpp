/*
 * Edits a client's invoice number format in its sheet with real pointer and key input, and checks
 * what is kept. The small helpers build xdotool arguments for session.input, and places are
 * computed from the window's or the sheet's measured corner. The first opening adds text, drags in
 * the year, sets both counters and closes with Done; the second types a letter and leaves with
 * Escape. A relaunch then shows the preview, and after the last quit the client is read from the
 * database and the global counter from the defaults.
 */
#include "E2eSession.h"
#include "model/Account.h"
#include "model/Client.h"
#include "model/InvoiceNumberFormatter.h"
#include "model/Profile.h"
#include "platform/UserDefaults.h"
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace tessary;
using namespace tessary::e2e;

namespace {

const QString sheetTitle = QStringLiteral("Invoice Number Format");

// An account with one profile and one client holding the default format.
void writeAccount(db::Database& database)
{
    auto account = std::make_shared<Account>();
    database.add(account);
    auto profile = std::make_shared<Profile>();
    database.add(profile);
    profile->setName(QStringLiteral("Owner"));
    // Both ends of each relation are set, the client's profile and the profile's list, as for the
    // account above. The default format comes last, when the client is complete.
    profile->setAccount(account);
    account->profiles().append(profile);
    auto client = std::make_shared<Client>();
    database.add(client);
    client->setName(QStringLiteral("Harbour Works"));
    client->setFormatRegionIdentifier(QStringLiteral("en_US"));
    client->setProfile(profile);
    profile->clients().append(client);
    InvoiceNumberFormatter::makeDefault(client, database);
}

QStringList clickAt(QPoint at)
{
    // Move and click go into one xdotool command, so nothing comes between them and the click
    // lands on the point just reached.
    return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
            QStringLiteral("1")};
}

QStringList keys(const QString& names) { return {QStringLiteral("key"), names}; }

QStringList typed(const QString& text)
{
    // The delay is in milliseconds between keystrokes.
    return {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text};
}

// "Customize…" at the trailing end of the invoice-number row, the pane's second last.
QPoint customizeButton(const QRect& window) { return {window.right() - 62, window.top() + 615}; }

// Places in the sheet, from its top-left corner, as its fixed layout puts them.
QPoint inSheet(const QRect& sheet, int x, int y) { return sheet.topLeft() + QPoint(x, y); }
// Serves both as the click that puts the cursor in the row and as the place where the dragged year
// is dropped.
QPoint rowEnd(const QRect& sheet) { return inSheet(sheet, 420, 58); }
constexpr int paletteLeft = 20;
constexpr int paletteTop = 106;

// The middle of the palette's second capsule, the year: the capsules are runs of their light
// blue along the palette's middle line, whose widths follow today's month name.
QPoint yearToken(const QImage& screen, const QRect& sheet)
{
    const int y = sheet.top() + paletteTop + 14;
    // First and last x of each capsule, from left to right. With blue seen at 40 to 60 and, after
    // a letter, at 64 to 90, the gap of 4 keeps one run, 40 to 90; blue at 102 is 12 further and
    // starts the next.
    std::vector<std::pair<int, int>> runs;
    for (int x = sheet.left() + paletteLeft; x < sheet.right() - paletteLeft; ++x) {
        const QColor colour = screen.pixelColor(x, y);
        // Passes over what is not light blue. White fails because its blue does not exceed its red
        // by 20, and dark text fails on lightness; a pixel of red 200, green 215 and blue 245
        // counts.
        if (colour.blue() < colour.red() + 20 || colour.lightness() < 170)
            continue;
        // The text inside a capsule breaks its colour for a few pixels only.
        if (!runs.empty() && x - runs.back().second <= 10)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    // A null point tells the caller that no second capsule was found; it must be checked before
    // dragging.
    if (runs.size() < 2)
        return {};
    return {(runs[1].first + runs[1].second) / 2, y};
}

// How many pixels of the area are dark enough to be text.
int darkPixels(const QImage& screen, const QRect& area)
{
    // QRect's right and bottom are the last pixels inside, hence the inclusive loops: a 400 by 28
    // area is exactly 11200 pixels.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += screen.pixelColor(x, y).lightness() < 100;
    return count;
}

QString openSheet(E2eSession& session, const QRect& window)
{
    // Uses EXPECT because ASSERT cannot return from a function with a result. A sheet that never
    // shows therefore gives an empty id, which the caller has to check before using it.
    QString sheet;
    EXPECT_TRUE(session.input(clickAt(customizeButton(window))));
    EXPECT_TRUE(waitUntil([&] { return !(sheet = session.visibleWindow(sheetTitle)).isEmpty(); }, kPatience))
        << "no sheet";
    // Callers measure the sheet and read its pixels next, so it has to have stopped moving and
    // painting.
    EXPECT_TRUE(session.waitForStillScreen());
    return sheet;
}

} // namespace

TEST(EndToEndInvoiceNumberSheet, EditsInTheSheetAreStoredAndEscapeRestoresTheRowOfItsOpening)
{
    E2eSession session;
    ASSERT_TRUE(session.isReady()) << qPrintable(session.error());
    QString error;
    ASSERT_TRUE(session.prepareDatabase(writeAccount, E2eSession::buildNumber(), &error)) << qPrintable(error);

    QProcess& app = session.launch();
    ASSERT_TRUE(session.waitForWindow()) << qPrintable(E2eSession::describe(app));
    const QString window = session.visibleWindow();
    const QRect area = windowArea(session, window);
    int top = -1;
    // The selected row's top stays negative until the list is drawn; the click below needs it to
    // hit the row.
    ASSERT_TRUE(waitUntil([&] { return (top = selectionTop(session, window, area)) >= 0; }, kPatience));
    ASSERT_TRUE(session.input(clickAt({area.left() + 120, top + 20}), false));
    ASSERT_TRUE(session.waitForStillScreen());
    keepScreenshot(session.grabScreen(), QStringLiteral("number-sheet-pane.png"));

    QString sheet = openSheet(session, area);
    ASSERT_FALSE(sheet.isEmpty());
    QRect sheetArea = windowArea(session, sheet);
    // Kept for the whole first opening: the blank checks read it, and so does the search for the
    // year capsule later.
    const QImage open = session.grabScreen();
    keepScreenshot(open, QStringLiteral("number-sheet-open.png"));
    // Its own window, beside the main one, with a palette and an example.
    EXPECT_NE(sheet, window);
    EXPECT_TRUE(session.windowShowsContent(sheet));
    EXPECT_GT(darkPixels(open, QRect(inSheet(sheetArea, paletteLeft, paletteTop), QSize(400, 28))), 40)
        << "a blank palette";
    EXPECT_GT(darkPixels(open, QRect(inSheet(sheetArea, 20, 264), QSize(140, 18))), 10) << "a blank example";

    // "TS-" before the counter, then the year from the palette to the row's end.
    ASSERT_TRUE(session.input(clickAt(rowEnd(sheetArea)), false));
    // Home moves the cursor in front of the counter already in the row, so the typed text becomes
    // the first token.
    ASSERT_TRUE(session.input(keys(QStringLiteral("Home")), false));
    ASSERT_TRUE(session.input(typed(QStringLiteral("TS-"))));
    // Looked up in the picture from the opening, which holds as long as the sheet and its palette
    // have stayed in place since.
    const QPoint year = yearToken(open, sheetArea);
    ASSERT_FALSE(year.isNull()) << "no year capsule in the palette";
    ASSERT_TRUE(session.actAndSettle([&] {
        return dragPointer(session, year, rowEnd(sheetArea));
    })) << "the drop did not show";
    // The counters, each typed over.
    for (const auto& [y, digits] : {std::pair{155, QStringLiteral("0317")}, std::pair{219, QStringLiteral("0250")}}) {
        ASSERT_TRUE(session.input(clickAt(inSheet(sheetArea, 210, y))));
        // Selects the old digits so that typing replaces them. The field at 155 ends up as the
        // client's next number, 0317, and the one at 219 as the global one, 0250.
        ASSERT_TRUE(session.input(keys(QStringLiteral("ctrl+a")), false));
        ASSERT_TRUE(session.input(typed(digits)));
    }
    keepScreenshot(session.grabScreen(), QStringLiteral("number-sheet-edited.png"));
    ASSERT_TRUE(session.input(clickAt(inSheet(sheetArea, 400, 303)), false));
    ASSERT_TRUE(waitUntil([&] { return session.visibleWindow(sheetTitle).isEmpty(); }, kPatience)) << "Done left it open";
    ASSERT_TRUE(session.waitForStillScreen());

    // Reopened: a typed letter, then Escape puts the row back as it opened.
    sheet = openSheet(session, area);
    ASSERT_FALSE(sheet.isEmpty());
    // This is a new window, so its place is measured again instead of reusing the first sheet's.
    sheetArea = windowArea(session, sheet);
    ASSERT_TRUE(session.input(clickAt(rowEnd(sheetArea)), false));
    ASSERT_TRUE(session.input(typed(QStringLiteral("X"))));
    ASSERT_TRUE(session.input(keys(QStringLiteral("Escape")), false));
    ASSERT_TRUE(waitUntil([&] { return session.visibleWindow(sheetTitle).isEmpty(); }, kPatience))
        << "Escape left it open";
    ASSERT_TRUE(session.waitForStillScreen());
    // Quitting ends the first run, so the preview below comes from stored data and not from what
    // the window still held.
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(app));

    // After a relaunch the client's preview shows a number.
    QProcess& again = session.launch();
    ASSERT_TRUE(session.waitForWindow()) << qPrintable(E2eSession::describe(again));
    const QString relaunched = session.visibleWindow();
    // The new process has a new window, so both its area and the selected row are found afresh.
    const QRect shown = windowArea(session, relaunched);
    ASSERT_TRUE(waitUntil([&] { return (top = selectionTop(session, relaunched, shown)) >= 0; }, kPatience));
    ASSERT_TRUE(session.input(clickAt({shown.left() + 120, top + 20}), false));
    ASSERT_TRUE(session.waitForStillScreen());
    const QImage screen = session.grabScreen();
    keepScreenshot(screen, QStringLiteral("number-sheet-preview.png"));
    // Shows only that something is drawn in the preview; the number itself is checked in the
    // database below.
    EXPECT_GT(darkPixels(screen, QRect(shown.left() + 400, shown.top() + 605, 400, 20)), 20) << "an empty preview";
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(again));

    db::OpenResult opened = session.openDatabase();
    ASSERT_TRUE(opened.database) << qPrintable(opened.error);
    auto clients = opened.database->allObjects(Client::schema());
    ASSERT_EQ(clients.size(), 1u);
    auto client = std::static_pointer_cast<Client>(clients.front());
    const auto format = client->invoiceNumberFormat();
    ASSERT_TRUE(format);
    // The typed "TS-", the default format's counter and the dropped year, in row order. An "X"
    // left over from the second opening would add to the tokens and fail the comparison.
    const std::vector<InvoiceNumberToken> expected{
        QStringLiteral("TS-"), InvoiceNumberFormatObject(DateFormatObjectType::clientNumber, DateFormatOptionType::short_, true),
        InvoiceNumberFormatObject(DateFormatObjectType::year, DateFormatOptionType::medium, false)};
    EXPECT_EQ(format->formatTokens(), expected);
    // Compared as text, so the leading zero has to survive: 317 would fail.
    EXPECT_EQ(client->nextInvoiceNumber(), QStringLiteral("0317"));
    const UserDefaults stored(session.dataFolder(), QString());
    // The global counter is kept in the defaults of the data folder, not with the client.
    EXPECT_EQ(stored.stringForKey(QString::fromLatin1(InvoiceNumberFormatter::nextGlobalInvoiceNumberKey)),
              QStringLiteral("0250"));
}
