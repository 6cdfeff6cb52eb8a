/*
 * Tests the strip of templates as a user meets it: the first fill, selecting by mouse and arrow
 * keys, scrolling, the context menu and the divider between the built-in and the user's templates.
 * A selection made by the user passes from the strip to the selector, which opens the template in
 * the recording editor and stores its id. Changes in the account come the other way, through
 * observations that settle() lets arrive. Tiles are addressed as {section, item}, with the
 * built-in ones in section 0.
 */
#include "SelectorTestSupport.h"
#include "app/AppKeys.h"
#include "platform/NotificationCenter.h"
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QWheelEvent>

namespace tessary::test {

TEST_F(SelectorTest, TheFirstFillRestoresTheRememberedTemplateElseTheFirstBuiltInOne)
{
    addUserTemplates({QStringLiteral("Mine"), QStringLiteral("Other")});
    struct Case {
        const char* name;
        // Gives the id to store before the strip is shown, or nothing to leave the setting empty.
        std::function<std::optional<QString>()> stored;
        IndexPath expected;
    };
    const std::vector<Case> cases{
        {"nothing stored", [] { return std::nullopt; }, {0, 0}},
        {"a user template", [this] { return userTemplate(1)->id(); }, {1, 1}},
        {"a deleted template", [] { return QStringLiteral("8F7C1E52-6B0D-4C8B-9E51-3A2F0D9B7C11"); }, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (auto id = c.stored())
            UserDefaults::standard().setString(QString(TemplateSelectorKeys::selectedInvoiceTemplateID), *id);
        else
            UserDefaults::standard().removeObjectForKey(QString(TemplateSelectorKeys::selectedInvoiceTemplateID));
        // The cases share one recorder, so it is emptied for the count of one to hold: a first
        // fill opens a single template, not first the default and then the remembered one.
        m_editor.opened.clear();
        TemplateSelectorViewController& selector = showSelector();
        EXPECT_EQ(strip().numberOfItems(0), m_account->defaultInvoiceTemplates().count());
        EXPECT_EQ(shownUserNames(), (QStringList{QStringLiteral("Mine"), QStringLiteral("Other")}));
        EXPECT_EQ(strip().selectionIndexPaths(), IndexPathSet{c.expected});
        ASSERT_EQ(m_editor.opened.size(), 1u);
        EXPECT_EQ(m_editor.last(), selector.templateAt(c.expected));
        // What was opened is stored in every case, so the id of the deleted template is replaced
        // by that of the built-in one.
        EXPECT_EQ(storedSelection(), m_editor.last()->id());
        EXPECT_EQ(selector.dividerView()->alpha(), 1);
    }
}

TEST_F(SelectorTest, IndexPathsMapToTheTwoListsAndNothingOutsideThem)
{
    addUserTemplates({QStringLiteral("Mine")});
    TemplateSelectorViewController& selector = showSelector();
    EXPECT_EQ(selector.templateAt({0, 0}), builtIn(0));
    EXPECT_EQ(selector.templateAt({1, 0}), userTemplate(0));
    // A negative item, the item just past a list of one, an item far past the end, and a section
    // that does not exist.
    for (IndexPath outside : {IndexPath{0, -1}, IndexPath{1, 1}, IndexPath{0, 99}, IndexPath{-1, -1}})
        EXPECT_FALSE(selector.templateAt(outside)) << outside.section << "," << outside.item;
    EXPECT_EQ(selector.numberOfItems(2), 0);
    // The user's section alone has a header, 20 points wide, which holds the divider. The built-in
    // section's header is empty and takes no room.
    EXPECT_EQ(selector.referenceSize(SupplementaryKind::header, 1), QSize(20, 100));
    EXPECT_EQ(selector.referenceSize(SupplementaryKind::footer, 1), QSize(50, 100));
    EXPECT_TRUE(selector.referenceSize(SupplementaryKind::header, 0).isEmpty());

    const size_t opened = m_editor.opened.size();
    // Neither a path without a template nor an empty set may reach the editor.
    selector.openTemplate({{1, 5}});
    selector.openTemplate({});
    EXPECT_EQ(m_editor.opened.size(), opened);
    // True for an empty set as well, since nothing in it is built-in. A caller that needs at least
    // one template has to check that itself.
    EXPECT_TRUE(TemplateSelectorViewController::onlyUserTemplates({}));
    EXPECT_TRUE(TemplateSelectorViewController::onlyUserTemplates({{1, 0}, {1, 2}}));
    EXPECT_FALSE(TemplateSelectorViewController::onlyUserTemplates({{1, 0}, {0, 1}}));
}

TEST_F(SelectorTest, ListChangesMadeElsewherePatchTheStripAndFadeTheDivider)
{
    TemplateSelectorViewController& selector = showSelector();
    EXPECT_EQ(selector.dividerView()->alpha(), 0);
    // Kept to compare by address later: a reload would make new tiles, while a patch leaves this
    // one in place.
    CollectionViewItem* builtInTile = strip().item({0, 0});

    addUserTemplates({QStringLiteral("First")});
    settle();
    EXPECT_EQ(shownUserNames(), QStringList{QStringLiteral("First")});
    EXPECT_EQ(selector.dividerView()->alpha(), 1);
    EXPECT_EQ(strip().item({0, 0}), builtInTile) << "patched, not reloaded";

    // A rename reaches the tile by its own observation; the strip keeps its items.
    CollectionViewItem* firstTile = strip().item({1, 0});
    m_db->write([&] { userTemplate(0)->setName(QStringLiteral("Renamed")); });
    settle();
    EXPECT_EQ(strip().item({1, 0}), firstTile);
    EXPECT_EQ(tile({1, 0})->templateNameTextField()->text(), QStringLiteral("Renamed"));

    // Removing the last user template empties the section and fades the divider again, still
    // without touching the built-in tile.
    m_db->write([&] { userTemplate(0)->deleteWithElements(*m_db); });
    settle();
    EXPECT_EQ(strip().numberOfItems(1), 0);
    EXPECT_EQ(selector.dividerView()->alpha(), 0);
    EXPECT_EQ(strip().item({0, 0}), builtInTile);
}

TEST_F(SelectorTest, AnAccountNotificationWithTheShownAccountOrNoneChangesNothing)
{
    showSelector();
    CollectionViewItem* shown = strip().item({0, 0});
    const size_t opened = m_editor.opened.size();
    // Posts first the account already shown, then no account. In both cases the tile must stay the
    // same object and no template may be opened again.
    NotificationCenter::defaultCenter().post(QString(AppKeys::accountChangedNotification), m_account);
    NotificationCenter::defaultCenter().post(QString(AppKeys::accountChangedNotification));
    settle();
    EXPECT_EQ(strip().item({0, 0}), shown);
    EXPECT_EQ(m_editor.opened.size(), opened);
}

TEST_F(SelectorTest, AClickOpensTheTileAndRemembersIt)
{
    addUserTemplates({QStringLiteral("Mine")});
    showSelector();
    const QRect frame = *strip().frameForItem({1, 0});
    // Tile frames are in the coordinates of the content widget, so the click is sent there; the
    // viewport's would be off once the strip is scrolled.
    QTest::mouseClick(strip().contentWidget(), Qt::LeftButton, {}, frame.center());
    EXPECT_EQ(strip().selectionIndexPaths(), (IndexPathSet{IndexPath{1, 0}}));
    EXPECT_EQ(m_editor.last(), userTemplate(0));
    EXPECT_EQ(storedSelection(), userTemplate(0)->id());
    // Beside the tiles the selection stays.
    QTest::mouseClick(strip().contentWidget(), Qt::LeftButton, {}, QPoint(frame.right() + 30, 5));
    EXPECT_EQ(strip().selectionIndexPaths(), (IndexPathSet{IndexPath{1, 0}}));
}

TEST_F(SelectorTest, TheArrowKeysOpenTheNeighbouringTileAndTheStripIsRingedWhileFocused)
{
    addUserTemplates({QStringLiteral("Mine"), QStringLiteral("Other")});
    showSelector();
    // Takes the focus away from the strip, so that the first look at the edge is at a strip
    // without a ring. The window owns it.
    auto* elsewhere = new QLineEdit(m_window.get());
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    elsewhere->setFocus();
    settle();
    const QColor highlight = strip().palette().color(QPalette::Highlight);
    // The colour one pixel inside the viewport's left edge at half its height, where the ring is
    // drawn.
    const auto edge = [&] {
        const QPoint at = strip().viewport()->geometry().topLeft() + QPoint(1, strip().viewport()->height() / 2);
        return strip().grab().toImage().pixelColor(at);
    };
    EXPECT_NE(edge(), highlight);
    strip().setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(strip().hasFocus());
    EXPECT_EQ(edge(), highlight);

    // The fill has already opened a template, so only what comes after this count belongs to the
    // keys.
    const size_t openedBefore = m_editor.opened.size();
    // Across the divider and back; at either end the selection stays.
    const struct {
        Qt::Key key;
        IndexPath selected;
    } steps[] = {{Qt::Key_Left, {0, 0}}, {Qt::Key_Right, {1, 0}}, {Qt::Key_Right, {1, 1}},
                 {Qt::Key_Right, {1, 1}}, {Qt::Key_Left, {1, 0}}, {Qt::Key_Left, {0, 0}}};
    for (const auto& step : steps) {
        QTest::keyClick(&strip(), step.key);
        EXPECT_EQ(strip().selectionIndexPaths(), (IndexPathSet{step.selected}));
    }
    const std::vector<std::shared_ptr<InvoiceTemplate>> opened(m_editor.opened.begin() + std::ptrdiff_t(openedBefore),
                                                               m_editor.opened.end());
    // Six presses open four templates. The first Left and the third Right meet an end of the
    // strip, leave the selection alone and open nothing.
    EXPECT_EQ(opened, (std::vector<std::shared_ptr<InvoiceTemplate>>{userTemplate(0), userTemplate(1), userTemplate(0),
                                                                     builtIn(0)}));
    EXPECT_EQ(storedSelection(), builtIn(0)->id());
}

TEST_F(SelectorTest, AWheelTurnedUpOrDownScrollsTheStripAlongItsTiles)
{
    QStringList names;
    // Enough tiles to be wider than the window, since a strip that fits has no way to scroll.
    for (int i = 0; i < 15; ++i)
        names << QStringLiteral("Template %1").arg(i);
    addUserTemplates(names);
    showSelector();
    m_window->show();
    QScrollBar* along = strip().horizontalScrollBar();
    ASSERT_GT(along->maximum(), 0) << "the tiles do not fit";
    const auto turn = [&](int delta) {
        const QPointF at = strip().viewport()->rect().center();
        // One notch of an ordinary wheel is 120 in the vertical delta, with no horizontal part.
        // The strip has to turn it into a sideways move itself; a negative delta is a turn towards
        // the user.
        QWheelEvent wheel(at, strip().viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(strip().viewport(), &wheel);
    };
    turn(-120);
    // The way back is measured against this value, as the strip need not return exactly to 0.
    const int down = along->value();
    EXPECT_GT(down, 0) << "turned down, the strip moves on to later tiles";
    turn(120);
    EXPECT_LT(along->value(), down);
}

TEST_F(SelectorTest, ARightClickTargetsTheClickedTileWhileItsMenuIsOpen)
{
    addUserTemplates({QStringLiteral("Mine"), QStringLiteral("Other")});
    showSelector();
    EXPECT_EQ(strip().targetIndexPath(), (IndexPath{0, 0})) << "the selection without a menu";

    const QRect frame = *strip().frameForItem({1, 1});
    // Asking for the menu is what sets the clicked tile as the target; the selection stays at {0,
    // 0}.
    QMenu* menu = strip().menuForEvent(frame.center());
    ASSERT_TRUE(menu);
    EXPECT_EQ(strip().targetIndexPath(), (IndexPath{1, 1}));
    EXPECT_TRUE(tile({1, 1})->rightClicked());
    EXPECT_FALSE(tile({0, 0})->rightClicked());
    // Closing takes the mark off the tile at once but keeps the target until the main queue runs.
    // A menu action may fire after its menu has closed, and it would otherwise act on the
    // selection.
    strip().menuDidClose();
    EXPECT_FALSE(tile({1, 1})->rightClicked());
    EXPECT_EQ(strip().targetIndexPath(), (IndexPath{1, 1})) << "the chosen command still finds it";
    MainQueue::drain();
    EXPECT_EQ(strip().targetIndexPath(), (IndexPath{0, 0}));

    // Between the tiles: the selection, or nothing without one.
    strip().menuForEvent(QPoint(frame.right() + 4, 5));
    EXPECT_EQ(strip().targetIndexPath(), (IndexPath{0, 0}));
    strip().selectItems({});
    EXPECT_FALSE(strip().targetIndexPath());
    strip().menuDidClose();
    MainQueue::drain();
}

TEST_F(SelectorTest, TheMenuKeyOpensTheSelectedTilesMenuUnderIt)
{
    addUserTemplates({QStringLiteral("Mine"), QStringLiteral("Other")});
    showSelector();
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    settle();
    strip().selectItems({IndexPath{1, 1}});
    strip().setFocus(Qt::TabFocusReason);
    // A keyboard event with a place near the strip's corner, away from the selected tile. The menu
    // has to open at the tile all the same, so the event's position must not be used.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(2, 2), strip().mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&strip(), &key);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no menu opened";
    EXPECT_EQ(strip().targetIndexPath(), (IndexPath{1, 1}));
    EXPECT_TRUE(tile({1, 1})->rightClicked());
    // The tile's frame is in content coordinates and the menu's in screen coordinates, so the
    // frame is converted before the two are compared.
    const QRect tileOnScreen(strip().contentWidget()->mapToGlobal(strip().frameForItem({1, 1})->topLeft()),
                             strip().frameForItem({1, 1})->size());
    EXPECT_TRUE(tileOnScreen.contains(menu->geometry().topLeft())) << "the menu opens on the tile";
    // Closing the real menu has to clear the tile's mark by itself; menuDidClose() is not called
    // by hand here.
    menu->close();
    settle();
    EXPECT_FALSE(tile({1, 1})->rightClicked());
}

TEST_F(SelectorTest, TheDividerBarStandsInTheMiddleOfItsHeader)
{
    addUserTemplates({QStringLiteral("Mine")});
    TemplateSelectorViewController& selector = showSelector();
    SectionDividerView* divider = selector.dividerView();
    ASSERT_EQ(divider->size(), QSize(20, 100));
    // 34 to 84 from the bottom, drawn from the top.
    EXPECT_EQ(divider->barRect(), QRectF(9, 16, 2, 50));
}

} // namespace tessary::test
