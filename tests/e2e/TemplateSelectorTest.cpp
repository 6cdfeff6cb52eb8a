#include "E2eSession.h"
#include "model/Account.h"
#include "model/InvoiceTemplate.h"
#include "model/StoredImage.h"
#include "model/TemplateFile.h"
#include <QFileInfo>
#include <QImageReader>
#include <QThread>
#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::e2e;

namespace {

// The delete alert has no title of its own.
const QString kAnyTitle = QStringLiteral(".*");

// The strip's layout: tiles 96 wide with 10 between them from x = 10, 4 below the window's top,
// and a divider 20 wide before the user's templates.
constexpr int kStripTop = 4;
constexpr int kTileWidth = 96;
constexpr int kTileStep = 106;
constexpr int kTileHeight = 100;

struct Strip {
    QRect window;
    int builtIns = 0;
    QPoint tileCentre(int section, int item) const
    {
        const int x = 10 + (section == 0 ? 0 : builtIns * kTileStep + 20) + item * kTileStep;
        return window.topLeft() + QPoint(x + kTileWidth / 2, kStripTop + kTileHeight / 2 - 10);
    }
    QRect tileArea(int section, int item) const
    {
        const QPoint centre = tileCentre(section, item);
        return QRect(centre.x() - kTileWidth / 2, window.top() + kStripTop, kTileWidth, kTileHeight);
    }
};

void pause(int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); }

// Chooses the item of the tile's context menu that many steps down.
bool chooseFromMenu(const E2eSession& session, QPoint tile, int steps)
{
    if (!session.clickAt(tile, 3))
        return false;
    pause(300);
    for (int i = 0; i < steps; ++i)
        session.xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    return session.input({QStringLiteral("key"), QStringLiteral("Return")});
}

// More than a handful of colours in the area: a drawn page, not a blank tile.
int colourCount(const QImage& screen, const QRect& area)
{
    QSet<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (screen.rect().contains(x, y))
                colours.insert(screen.pixel(x, y));
    return int(colours.size());
}

TEST(EndToEnd, TheTemplateStripMakesDuplicatesDeletesReordersAndExportsAndKeepsItsFrame)
{
    E2eSession session;
    ASSERT_TRUE(session.isReady()) << qPrintable(session.error());
    int builtIns = 0;
    ASSERT_TRUE(session.prepareDatabase([&](db::Database& database) {
        auto account = Account::create(database);
        auto mine = InvoiceTemplate::createUserTemplate(*account, 0, database);
        if (auto classic = TemplateFile::readBuiltIn(QStringLiteral("Classic")))
            mine->applyTemplateDictionary(*classic, database);
        mine->setName(QStringLiteral("Mine"));
        mine->setTranslationTotal(QStringLiteral("Summe"));
        builtIns = account->defaultInvoiceTemplates().count();
    }));
    ASSERT_GT(builtIns, 0);

    QProcess& app = session.launch();
    QString editor = session.openTemplateEditor();
    ASSERT_FALSE(editor.isEmpty()) << qPrintable(E2eSession::describe(app));
    Strip strip{windowArea(session, editor), builtIns};
    // The dark strip, and Mine's page drawn into its tile once the tiles have rendered.
    ASSERT_TRUE(waitUntil([&] { return colourCount(session.grabScreen(), strip.tileArea(1, 0)) > 8; }, kPatience))
        << qPrintable(keepScreenshot(session.grabScreen(), QStringLiteral("template-strip-blank.png")));
    const QImage first = session.grabScreen();
    keepScreenshot(first, QStringLiteral("template-strip.png"));
    EXPECT_LT(QColor(first.pixel(strip.window.right() - 4, strip.window.top() + 8)).lightness(), 90) << "a dark strip";

    // The plus: the capsule's left button, 12 from the strip's right and bottom edges.
    const int stripHeight = 124;
    ASSERT_TRUE(session.clickAt(strip.window.topLeft() + QPoint(strip.window.width() - 55, stripHeight - 26)));
    pause(500);
    // New Template, Mine: Mine ▸ Duplicate.
    ASSERT_TRUE(chooseFromMenu(session, strip.tileCentre(1, 1), 2));
    pause(500);
    // New Template, Mine, Mine Copy: New Template ▸ Delete, and Return in the alert.
    const QStringList known = visibleWindows(session, kAnyTitle);
    ASSERT_TRUE(chooseFromMenu(session, strip.tileCentre(1, 0), 3));
    const QString alert = newWindow(session, known, kAnyTitle);
    ASSERT_FALSE(alert.isEmpty()) << "no delete alert";
    ASSERT_TRUE(session.pressKeys(alert, QStringLiteral("Return")));
    pause(500);
    // Mine, Mine Copy: Mine Copy dragged before Mine.
    ASSERT_TRUE(dragPointer(session, strip.tileCentre(1, 1), strip.tileCentre(1, 0) - QPoint(30, 0)));
    pause(500);
    // Mine Copy, Mine: Mine ▸ Export… to a typed path.
    const QString exported = session.dataFolder() + QStringLiteral("/../Mine exported.tsyTemplate");
    const QStringList beforeExport = visibleWindows(session, kAnyTitle);
    ASSERT_TRUE(chooseFromMenu(session, strip.tileCentre(1, 1), 4));
    const QString dialog = newWindow(session, beforeExport, kAnyTitle);
    ASSERT_FALSE(dialog.isEmpty()) << "no save dialog";
    ASSERT_TRUE(session.pressKeys(dialog, QStringLiteral("ctrl+a")));
    session.xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QFileInfo(exported).absoluteFilePath()});
    ASSERT_TRUE(session.pressKeys(dialog, QStringLiteral("Return")));
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(exported); }, kPatience)) << "nothing exported";

    // A new frame, kept over a relaunch.
    session.xdotool({QStringLiteral("windowmove"), editor, QStringLiteral("60"), QStringLiteral("50")});
    session.xdotool({QStringLiteral("windowsize"), editor, QStringLiteral("900"), QStringLiteral("640")});
    pause(1200);
    const QRect moved = windowArea(session, editor);
    EXPECT_EQ(moved.size(), QSize(900, 640));
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(app));

    QProcess& again = session.launch();
    editor = session.openTemplateEditor();
    ASSERT_FALSE(editor.isEmpty()) << qPrintable(E2eSession::describe(again));
    EXPECT_EQ(windowArea(session, editor), moved);
    strip = Strip{windowArea(session, editor), builtIns};
    pause(800);
    const QImage reopened = session.grabScreen();
    keepScreenshot(reopened, QStringLiteral("template-strip-reopened.png"));
    // Mine Copy, first of the user's templates, is selected: its tile is filled with the accent.
    const QRect copyTile = strip.tileArea(1, 0);
    const QColor selected(reopened.pixel(copyTile.left() + 3, copyTile.top() + 6));
    const QColor other(reopened.pixel(strip.tileArea(1, 1).left() + 3, copyTile.top() + 6));
    EXPECT_GT(selected.saturation(), 100) << "Mine Copy is not selected";
    EXPECT_LT(other.saturation(), 60);
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(again));

    db::OpenResult opened = session.openDatabase();
    ASSERT_TRUE(opened.database) << qPrintable(opened.error);
    auto account = opened.database->objects<Account>().first();
    QStringList names;
    for (const auto& own : account->invoiceTemplates()) {
        names << own->name();
        // The application's images folder, not this test's.
        const QString file = session.dataFolder() + QStringLiteral("/images/") + own->previewImage()->imageUUID() + QStringLiteral(".png");
        const QSize picture = QImageReader(file).size();
        EXPECT_TRUE(picture.isValid()) << qPrintable(own->name());
        EXPECT_LE(std::max(picture.width(), picture.height()), 130) << qPrintable(own->name());
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Mine Copy"), QStringLiteral("Mine")}));
    const auto file = TemplateFile::read(exported, TemplateFile::Origin::outside);
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->count(QStringLiteral("name")));
    EXPECT_EQ(*file, account->invoiceTemplates().at(1)->templateDictionary());
    const auto total = file->find(QStringLiteral("translationTotal"));
    ASSERT_NE(total, file->end());
    ASSERT_TRUE(total->second.string());
    EXPECT_EQ(*total->second.string(), QStringLiteral("Summe"));
}

} // namespace
