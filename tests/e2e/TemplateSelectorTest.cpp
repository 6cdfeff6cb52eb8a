#include "E2eSession.h"
#include "model/Account.h"
#include "model/InvoiceTemplate.h"
#include "model/StoredImage.h"
#include "model/TemplateFile.h"
#include <QFileInfo>
#include <QImageReader>
#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::e2e;

namespace {

// The delete alert has no title of its own.
const QString kAnyTitle = QStringLiteral(".*");

// Chooses the item of the tile's context menu that many steps down, once the menu shows.
bool chooseFromMenu(const E2eSession& session, QPoint tile, int steps)
{
    if (!session.clickAt(tile, 3))
        return false;
    for (int i = 0; i < steps; ++i)
        if (!session.input({QStringLiteral("key"), QStringLiteral("Down")}))
            return false;
    return session.input({QStringLiteral("key"), QStringLiteral("Return")});
}

// The user's templates in the strip: each shows its page once drawn.
bool waitForUserTiles(const E2eSession& session, const TemplateStrip& strip, int count)
{
    for (int item = 0; item < count; ++item)
        if (!strip.waitForPage(session, 1, item))
            return false;
    return true;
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
    TemplateStrip strip{windowArea(session, editor), builtIns};
    // The dark strip, and Mine's page drawn into its tile once the tiles have rendered.
    ASSERT_TRUE(strip.waitForPage(session, 1, 0))
        << qPrintable(keepScreenshot(session.grabScreen(), QStringLiteral("template-strip-blank.png")));
    const QImage first = session.grabScreen();
    keepScreenshot(first, QStringLiteral("template-strip.png"));
    EXPECT_LT(QColor(first.pixel(strip.window.right() - 4, strip.window.top() + 8)).lightness(), 90) << "a dark strip";

    // The plus: the capsule's left button, 12 from the strip's right and bottom edges.
    const int stripHeight = 124;
    ASSERT_TRUE(session.clickAt(strip.window.topLeft() + QPoint(strip.window.width() - 55, stripHeight - 26)));
    ASSERT_TRUE(waitForUserTiles(session, strip, 2)) << qPrintable(keepScreenshot(session.grabScreen(), QStringLiteral("template-strip-no-new.png")));
    // New Template, Mine: Mine ▸ Duplicate.
    ASSERT_TRUE(chooseFromMenu(session, strip.tileCentre(1, 1), 2));
    ASSERT_TRUE(waitForUserTiles(session, strip, 3)) << qPrintable(keepScreenshot(session.grabScreen(), QStringLiteral("template-strip-no-copy.png")));
    // New Template, Mine, Mine Copy: New Template ▸ Delete, and Return in the alert.
    const QStringList known = visibleWindows(session, kAnyTitle);
    ASSERT_TRUE(chooseFromMenu(session, strip.tileCentre(1, 0), 3));
    const QString alert = newWindow(session, known, kAnyTitle);
    ASSERT_FALSE(alert.isEmpty()) << "no delete alert";
    const QImage beforeDelete = session.grabScreen().copy(strip.tileArea(1, 0));
    ASSERT_TRUE(session.pressKeys(alert, QStringLiteral("Return")));
    // Mine takes the first tile.
    ASSERT_TRUE(waitUntil([&] { return session.grabScreen().copy(strip.tileArea(1, 0)) != beforeDelete; }, kPatience))
        << qPrintable(keepScreenshot(session.grabScreen(), QStringLiteral("template-strip-not-deleted.png")));
    ASSERT_TRUE(session.waitForStillScreen());
    // Mine, Mine Copy: Mine Copy dragged before Mine.
    const QImage beforeDrag = session.grabScreen().copy(strip.tileArea(1, 0));
    ASSERT_TRUE(dragPointer(session, strip.tileCentre(1, 1), strip.tileCentre(1, 0) - QPoint(30, 0)));
    ASSERT_TRUE(waitUntil([&] { return session.grabScreen().copy(strip.tileArea(1, 0)) != beforeDrag; }, kPatience))
        << qPrintable(keepScreenshot(session.grabScreen(), QStringLiteral("template-strip-not-moved.png")));
    ASSERT_TRUE(session.waitForStillScreen());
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
    QRect moved;
    EXPECT_TRUE(waitUntil([&] { return (moved = windowArea(session, editor)).size() == QSize(900, 640); }, kPatience));
    // Drawn at its new size: the application has taken the new frame.
    ASSERT_TRUE(session.waitForStillScreen());
    moved = windowArea(session, editor);
    EXPECT_EQ(moved.size(), QSize(900, 640));
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(app));

    QProcess& again = session.launch();
    editor = session.openTemplateEditor();
    ASSERT_FALSE(editor.isEmpty()) << qPrintable(E2eSession::describe(again));
    EXPECT_EQ(windowArea(session, editor), moved);
    strip = TemplateStrip{windowArea(session, editor), builtIns};
    // Both thumbnails drawn, and the selection with them.
    ASSERT_TRUE(waitForUserTiles(session, strip, 2))
        << qPrintable(keepScreenshot(session.grabScreen(), QStringLiteral("template-strip-reopened-blank.png")));
    ASSERT_TRUE(session.waitForStillScreen());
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
