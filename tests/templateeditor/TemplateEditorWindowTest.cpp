/*
 * Exercises the whole template editor window with its real strip, host and sidebar: creation from
 * its scene, the saved frame, closing by keyboard, and where the Tab key goes. The windows are
 * shown and made active first, because focus and shortcuts depend on it, and settle() lets queued
 * work finish before something is checked. The window frame is kept in the user defaults, which
 * outlive a window, so each test that shows one removes the stored frame at its end.
 */
#include "SelectorTestSupport.h"
#include "app/AppKeys.h"
#include "app/SceneRegistry.h"
#include "templateeditor/TemplateEditorSidebarViewController.h"
#include "templateeditor/TemplateEditorViewController.h"
#include "templateeditor/TemplateEditorWindowController.h"
#include <QLayout>

namespace tessary::test {

TEST_F(SelectorTest, TheEditorWindowOpensFromItsSceneWithTheStripInItsHostAtTheSavedFrame)
{
    SceneRegistry registry;
    registerTemplateEditorWindowScene(registry);
    // The registry hands out a plain pointer, and the test takes ownership of the window.
    auto window = std::unique_ptr<TemplateEditorWindowController>(registry.createAs<TemplateEditorWindowController>(
        QString(AppKeys::templateEditorStoryboard), QString(AppKeys::templateEditorWindowIdentifier)));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isWindow());
    TemplateEditorViewController* host = window->editorViewController();
    ASSERT_TRUE(host);
    EXPECT_EQ(host->templateSelectorViewController(), window->selectorViewController());
    settle();
    EXPECT_EQ(host->invoiceTemplate(), builtIn(0)) << "the strip opens its first template in the host";

    window->show();
    window->setGeometry(120, 90, 820, 610);
    settle();
    // A change of the frame does not save at once but starts a timer. The test stops it and saves
    // by hand, so it need not wait and no later save can interfere.
    EXPECT_TRUE(window->frameSaveTimer()->isActive());
    window->frameSaveTimer()->stop();
    window->saveFrame();
    const QRect saved = window->geometry();
    // The first window is gone before the second is made, so the size can only come from the
    // stored frame.
    window.reset();

    std::unique_ptr<QWidget> again(registry.create(QString(AppKeys::templateEditorStoryboard),
                                                   QString(AppKeys::templateEditorWindowIdentifier)));
    ASSERT_TRUE(again);
    // Only the size is compared; the position is left to the platform's window manager.
    EXPECT_EQ(again->geometry().size(), saved.size());
    settle();
    UserDefaults::standard().removeObjectForKey(QString(TemplateSelectorKeys::windowFrame));
}

TEST_F(SelectorTest, CtrlWClosesTheEditorWindowAsCloseWindowDoesTheMainWindow)
{
    TemplateEditorWindowController window;
    window.show();
    QApplication::setActiveWindow(&window);
    settle();
    ASSERT_TRUE(window.isVisible());
    // Ctrl+W goes to the window itself, not to a control in it, so the shortcut has to work
    // whatever has the focus.
    QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window.isVisible());
    UserDefaults::standard().removeObjectForKey(QString(TemplateSelectorKeys::windowFrame));
}

TEST_F(SelectorTest, TabInTheEditorWindowNeverStopsOnTheSidebarsScrollingArea)
{
    TemplateEditorWindowController window;
    window.show();
    QApplication::setActiveWindow(&window);
    settle();
    // The application reports a focus widget only for an active window; without one, the loop
    // would keep sending the key to the window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (int step = 0; step < 60; ++step) {
        // Follows the focus: each Tab goes to the widget that the one before reached, or to the
        // window while nothing has the focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Tab);
        // Its sections' controls take the focus; a stop on the area itself would show nothing.
        EXPECT_EQ(qobject_cast<TemplateEditorSidebarViewController*>(QApplication::focusWidget()), nullptr) << step;
    }
    UserDefaults::standard().removeObjectForKey(QString(TemplateSelectorKeys::windowFrame));
}

TEST_F(SelectorTest, ThePageCanvasAreaIsRingedWhileItHasTheKeyboardFocus)
{
    TemplateEditorWindowController window;
    window.show();
    QApplication::setActiveWindow(&window);
    settle();
    QScrollArea* area = window.editorViewController()->canvasScrollArea();
    const QColor highlight = area->palette().color(QPalette::Highlight);
    // Reads the colour drawn one pixel inside the viewport's left edge, halfway down, where the
    // ring runs. The picture is of the whole area, so the viewport's own offset is added.
    const auto edge = [&] {
        const QPoint at = area->viewport()->geometry().topLeft() + QPoint(1, area->viewport()->height() / 2);
        return area->grab().toImage().pixelColor(at);
    };
    // Puts the focus elsewhere first, to show that the ring's colour is not there without it.
    window.selectorViewController()->collectionView()->setFocus(Qt::TabFocusReason);
    EXPECT_NE(edge(), highlight);
    // Tab reaches it for the page keys, which scroll the page.
    area->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(area->hasFocus());
    EXPECT_EQ(edge(), highlight);
    UserDefaults::standard().removeObjectForKey(QString(TemplateSelectorKeys::windowFrame));
}

TEST_F(SelectorTest, TabWalksTheSidebarSectionBySectionEachHeaderBeforeItsControls)
{
    // Gives the strip a tile of the user's to move to, so the walk runs over the sidebar as it is
    // for a template of the user's own.
    addUserTemplates({QStringLiteral("Mine")});
    TemplateEditorWindowController window;
    window.show();
    QApplication::setActiveWindow(&window);
    settle();
    auto* strip = window.selectorViewController()->collectionView();
    strip->setFocus(Qt::TabFocusReason);
    QTest::keyClick(strip, Qt::Key_Right);
    settle();
    auto* sidebar = window.findChild<TemplateEditorSidebarViewController*>();
    ASSERT_NE(sidebar, nullptr);
    QWidget* content = sidebar->widget();
    // The place in the sidebar's column of the header or section that holds the widget.
    const auto place = [&](QWidget* widget) {
        // Climbs from the widget to the direct child of the column that holds it and gives that
        // child's place in the layout. A widget outside the column, or none, gives -1.
        for (QWidget* view = widget; view; view = view->parentWidget())
            if (view->parentWidget() == content)
                return content->layout()->indexOf(view);
        return -1;
    };
    std::vector<int> places;
    for (int step = 0; step < 80; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const int at = place(QApplication::focusWidget());
        // Stops outside the sidebar are passed over until the walk has entered it; the first one
        // after that ends the walk. The limit of 80 steps keeps a focus that does not leave from
        // looping forever.
        if (at < 0 && !places.empty())
            break;
        if (at >= 0)
            places.push_back(at);
    }
    // A walk of few stops would be in order by chance, so a minimum is asked for.
    ASSERT_GT(places.size(), 10u);
    // Equal neighbours are allowed, since several controls of one section share its place. Only a
    // step back to an earlier section fails.
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end())) << ::testing::PrintToString(places);
    UserDefaults::standard().removeObjectForKey(QString(TemplateSelectorKeys::windowFrame));
}

} // namespace tessary::test
