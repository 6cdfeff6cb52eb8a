/*
 * Exercises the detail pane that shows the settings of either a job item or its job. The pane is
 * switched by two category buttons, by setJobItem() or by a posted selection notification, and the
 * tests then look at which child view controller is current. A replaced child is deleted, so tests
 * hold it in a QPointer to see it go and check that its text was stored first. The colour tests
 * change the application's palette, which outlives a test, so they put a known one back.
 */
#include "SettingsPaneTest.h"
#include "app/AppKeys.h"
#include "controls/AppColors.h"
#include "controls/Appearance.h"
#include "controls/CategoryButton.h"
#include "controls/PanelTextField.h"
#include "jobitems/CategoryButtonController.h"
#include "jobitems/JobItemDetailViewController.h"
#include "jobitems/JobItemSettingsViewController.h"
#include "jobitems/JobSettingsViewController.h"
#include <QTest>
#include "platform/NotificationCenter.h"
#include "support/ContrastRatio.h"
#include <QApplication>
#include <QFrame>
#include <QPointer>

namespace tessary::test {
namespace {

class JobItemDetailPaneTest : public SettingsPaneTest {
protected:
    // The pane gets a fixed size and is shown so that its buttons have real geometry to compare
    // the highlight with.
    void SetUp() override
    {
        SettingsPaneTest::SetUp();
        m_pane = std::make_unique<JobItemDetailViewController>();
        m_pane->resize(360, 600);
        m_pane->show();
    }
    void TearDown() override
    {
        // The pane may still hold the fixture's item, so it is destroyed before the base class
        // tears down.
        m_pane.reset();
        SettingsPaneTest::TearDown();
    }

    CategoryButtonController& buttons() const { return *m_pane->categoryButtonController(); }
    // The cast gives null when the job's pane or nothing is shown, so comparing the result with
    // null tells which pane is current.
    JobItemSettingsViewController* itemPane() const
    {
        return qobject_cast<JobItemSettingsViewController*>(m_pane->currentViewController());
    }
    JobSettingsViewController* jobPane() const
    {
        return qobject_cast<JobSettingsViewController*>(m_pane->currentViewController());
    }
    // Takes std::any so that a test can also post no object or one of the wrong type.
    static void postSelection(std::any object)
    {
        NotificationCenter::defaultCenter().post(AppKeys::selectedTimingItemChangedNotification, std::move(object));
    }
    // Maps the highlight into the coordinates of the button strip, where the buttons' own geometry
    // is measured.
    QRect highlightInStrip() const
    {
        QWidget* highlight = buttons().backgroundLayer();
        return QRect(highlight->mapTo(m_pane->categoryButtonsBackgroundView(), QPoint(0, 0)), highlight->size());
    }

    std::unique_ptr<JobItemDetailViewController> m_pane;
};

TEST_F(JobItemDetailPaneTest, HighlightSitsUnderTheFirstButtonOnceWiredAndFollowsTheChoice)
{
    const QRect first = m_pane->categoryJobButton()->geometry();
    // Without a layout the buttons would be empty and the comparison of frames would prove
    // nothing.
    ASSERT_FALSE(first.isEmpty());
    // The highlight is inset by 2 at the sides and 4 at top and bottom: a button of 100 by 30 gets
    // a highlight of 96 by 22.
    EXPECT_EQ(highlightInStrip(), first.adjusted(2, 4, -2, -4));
    EXPECT_FALSE(m_pane->categoryJobButton()->isChecked());
    EXPECT_FALSE(m_pane->categoryJobItemButton()->isChecked());
    EXPECT_EQ(m_pane->currentViewController(), nullptr) << "nothing is shown before a selection";

    m_pane->categoryJobItemButton()->click();
    EXPECT_EQ(buttons().highlightFrame(), m_pane->categoryJobItemButton()->geometry().adjusted(2, 4, -2, -4));
    EXPECT_TRUE(m_pane->categoryJobItemButton()->isChecked());
    EXPECT_FALSE(m_pane->categoryJobButton()->isChecked());
    // Choosing the category builds the pane even though no item has been selected yet.
    EXPECT_NE(itemPane(), nullptr);
}

TEST_F(JobItemDetailPaneTest, SelectionShowsTheJobItemPaneAndTheJobButtonSwitches)
{
    postSelection(m_item->id());
    ASSERT_NE(itemPane(), nullptr);
    EXPECT_EQ(itemPane()->jobItem(), m_item);
    // The notification carries just the item's id; the pane finds the job through the item.
    EXPECT_EQ(m_pane->job(), m_job);
    // Index 0 is the job and index 1 the job item.
    EXPECT_EQ(buttons().selectedIndex(), 1);

    // Choosing the category already chosen builds nothing.
    QPointer<QWidget> shown = m_pane->currentViewController();
    m_pane->categoryJobItemButton()->click();
    EXPECT_EQ(m_pane->currentViewController(), shown.data());
    EXPECT_TRUE(m_pane->categoryJobItemButton()->isChecked());

    m_pane->categoryJobButton()->click();
    ASSERT_NE(jobPane(), nullptr);
    EXPECT_EQ(jobPane()->job(), m_job);
    EXPECT_TRUE(shown.isNull()) << "the replaced pane is released";

    // A new selection goes back to the job item.
    postSelection(m_item->id());
    EXPECT_NE(itemPane(), nullptr);
    EXPECT_EQ(buttons().selectedIndex(), 1);
}

TEST_F(JobItemDetailPaneTest, TheKeyboardReachesTheJobButtonShowsItAndChoosesIt)
{
    postSelection(m_item->id());
    // Keyboard focus goes to widgets of the active window, so the test waits for activation before
    // it relies on focus.
    QApplication::setActiveWindow(m_pane.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_pane.get()));
    CategoryButton* job = m_pane->categoryJobButton();
    m_pane->categoryJobItemButton()->setFocus(Qt::TabFocusReason);
    // Taken before the focus moves, so that the later grab differs if focus is drawn.
    const QImage unfocused = job->grab().toImage();
    // The focus starts on the second button, so stepping backwards must land on the first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), job);
    EXPECT_NE(job->grab().toImage(), unfocused) << "the focus shows";
    QTest::keyClick(job, Qt::Key_Space);
    EXPECT_NE(jobPane(), nullptr);
}

TEST_F(JobItemDetailPaneTest, NotificationObjectsDecideTheItemShown)
{
    std::shared_ptr<JobTimingItem> timing;
    write([&] { timing = addStretch(*m_item, at(9), 600); });
    struct Case {
        const char* name;
        std::any object;
        bool showsItem;
    };
    // The id of a timing item leads to the item that owns it. A missing object or one that is not
    // a string clears the selection, which still shows the job item pane, but with no item and no
    // job.
    const Case cases[] = {
        {"a timing item's id", timing->id(), true},
        {"no object", std::any(), false},
        {"not a string", std::any(42), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the job's pane with an item set, so neither the pane nor the item
        // found afterwards can be left over from the case before.
        m_pane->setJobItem(nullptr);
        m_pane->setJobItem(m_item);
        m_pane->categoryJobButton()->click();
        postSelection(c.object);
        ASSERT_NE(itemPane(), nullptr) << "the job-item pane is shown";
        EXPECT_EQ(itemPane()->jobItem(), c.showsItem ? m_item : nullptr);
        EXPECT_EQ(m_pane->job(), c.showsItem ? m_job : nullptr);
    }
    // An id that finds nothing leaves the pane as it is.
    QPointer<QWidget> shown = m_pane->currentViewController();
    // A string that matches nothing is ignored, unlike a missing object, which clears the pane.
    postSelection(QStringLiteral("no-such-id"));
    EXPECT_EQ(m_pane->currentViewController(), shown.data());
}

TEST_F(JobItemDetailPaneTest, SameItemAgainBuildsAFreshPaneAndKeepsTheEditInProgress)
{
    m_pane->setJobItem(m_item);
    MainQueue::drain();
    QPointer<JobItemSettingsViewController> first = itemPane();
    type(first->descriptionTextField(), "Typed before the pane was replaced");
    // The queue is not drained after typing, so the field's write is still waiting when the pane
    // is replaced. It has to be made before the old pane is deleted, or the text would be lost.
    m_pane->setJobItem(m_item);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(itemPane(), nullptr);
    EXPECT_EQ(itemPane()->jobItem(), m_item);
    EXPECT_EQ(m_item->title(), "Typed before the pane was replaced") << "written before the pane went";
    EXPECT_EQ(itemPane()->descriptionTextField()->text(), "Typed before the pane was replaced");

    // Text typed but not yet ended is ended by the switch, and written too.
    QApplication::setActiveWindow(m_pane.get());
    // Real focus is needed here: the keys go in without ending the edit, and the switch of panes
    // has to end it.
    itemPane()->descriptionTextField()->setFocus();
    ASSERT_TRUE(itemPane()->descriptionTextField()->hasFocus());
    itemPane()->descriptionTextField()->selectAll();
    QTest::keyClicks(itemPane()->descriptionTextField(), "Still typing");
    m_pane->categoryJobButton()->click();
    EXPECT_EQ(m_item->title(), "Still typing");
    MainQueue::drain();
}

TEST_F(JobItemDetailPaneTest, TheChosenCategoryStandsOutAndBothTitlesReadInEitherLook)
{
    m_pane->setJobItem(m_item);
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QApplication::setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
        // The pane draws dark in either look; the track and highlight lie over its background.
        const QColor pane = m_pane->palette().color(QPalette::Window);
        // The colours may be translucent, so each is blended over what lies below it: the track
        // over the pane, then the highlight over the track.
        const QColor track = test::over(JobItemDetailViewController::categoryTrackColor(), pane);
        const QColor highlight = test::over(JobItemDetailViewController::categoryHighlightColor(), track);
        for (bool itemChosen : {false, true}) {
            buttons().setSelectedIndex(itemChosen ? 1 : 0);
            CategoryButton* chosen = itemChosen ? m_pane->categoryJobItemButton() : m_pane->categoryJobButton();
            CategoryButton* other = itemChosen ? m_pane->categoryJobButton() : m_pane->categoryJobItemButton();
            ASSERT_TRUE(chosen->isChecked());
            EXPECT_NE(chosen->titleColor(), other->titleColor()) << "the chosen title looks different";
            // Each title is measured against the colour behind it: the chosen one lies on the
            // highlight, the other on the bare track.
            EXPECT_GE(test::contrastRatio(chosen->titleColor(), highlight), 4.5);
            EXPECT_GE(test::contrastRatio(other->titleColor(), track), 4.5);
        }
    }
    QApplication::setPalette(Appearance::lightPalette());
}

TEST_F(JobItemDetailPaneTest, PaneIsDarkWhileTheBoxShadeFollowsTheWindow)
{
    const QPalette previous = QApplication::palette();
    QApplication::setPalette(Appearance::lightPalette());
    // The pane in a window of the application's look.
    QWidget window;
    window.resize(400, 640);
    // Reparenting hides a widget, so the pane is shown again after the window.
    m_pane->setParent(&window);
    window.show();
    m_pane->show();
    m_pane->setJobItem(m_item);
    QApplication::processEvents();
    auto shadeAt = [&] {
        // The shade shows in the box's corner, outside the settings pane's controls.
        const QImage image = m_pane->grab().toImage();
        // The box's corner is mapped into the pane because the grabbed image is in the pane's
        // coordinates.
        const QPoint corner = m_pane->settingsBox()->mapTo(m_pane.get(), QPoint(2, 2));
        return image.pixelColor(corner);
    };
    // Plain alpha blending per channel: with an alpha of 0.25, white over black gives 0.25.
    auto blended = [](QColor under, QColor over) {
        const qreal a = over.alphaF();
        return QColor::fromRgbF(float(under.redF() * (1 - a) + over.redF() * a),
                                float(under.greenF() * (1 - a) + over.greenF() * a),
                                float(under.blueF() * (1 - a) + over.blueF() * a));
    };
    const QColor dark = Appearance::darkPalette().color(QPalette::Window);
    EXPECT_LT(m_pane->palette().color(QPalette::Window).lightness(), 128) << "the pane is dark in a light window";
    // Allows a difference of 2 per channel, since the expected blend and the painted pixel can
    // round differently.
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
    };
    EXPECT_TRUE(near(shadeAt(), blended(dark, AppColors::boxShade(false)))) << shadeAt().name().toStdString();

    // Switching the application to dark repaints the shade and every panel field.
    PanelTextField* field = itemPane()->descriptionTextField();
    int paints = 0;
    // Counts paint events and returns false, so the field still receives and handles them.
    struct PaintCounter : QObject {
        int* count;
        explicit PaintCounter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++*count;
            return false;
        }
    } counter(&paints);
    field->installEventFilter(&counter);
    // Paints that were already waiting are run and dropped from the count, so that what is counted
    // next follows the palette change.
    QApplication::processEvents();
    paints = 0;
    QApplication::setPalette(Appearance::darkPalette());
    QApplication::processEvents();
    // The pane itself is dark in both looks, so the repaint has to come from the change of the
    // application's palette.
    EXPECT_GT(paints, 0);
    field->removeEventFilter(&counter);
    EXPECT_TRUE(near(shadeAt(), blended(dark, AppColors::boxShade(true)))) << shadeAt().name().toStdString();
    QApplication::setPalette(previous);
    // The window is a local and deletes its children when the test ends. The pane is owned by
    // m_pane, so it must leave the window first or it would be deleted twice.
    m_pane->setParent(nullptr);
}

} // namespace
} // namespace tessary::test
