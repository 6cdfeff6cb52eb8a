/*
 * Drives the inspector of a selected template item through its own controls and checks what
 * reaches the model, who is told, and what the fields show afterwards. A test selects an item,
 * types or clicks, then drains the main queue, because a typed value is written one turn later
 * while the buttons and the popup write at once. Counters for commits and refreshes tell a refused
 * or repeated write from a good one. Later tests cover the pane below the fields, Tab order,
 * deletion and the dark look; the last compares the panes' way of showing text with plain setText.
 */
#include "InspectorTestSupport.h"
#include "model/StoredImage.h"
#include "templateeditor/ImageLayoutItemDetailViewController.h"
#include "templateeditor/ShapeLayoutItemDetailViewController.h"
#include <QLocale>
#include <QPushButton>

namespace tessary::test {

// Adds a shape and a text that partly overlap after the line items the template already holds, so
// the shape starts at index 1 and the text at index 2.
class LayoutItemDetailTest : public InspectorFixture {
protected:
    void SetUp() override
    {
        InspectorFixture::SetUp();
        write([&] {
            m_shape = addItem(InvoiceElementType::shape, QRect(100, 100, 80, 40), QStringLiteral("Box"));
            m_text = addItem(InvoiceElementType::text, QRect(150, 110, 100, 30), QStringLiteral("Note"));
        });
    }
    int indexOf(const std::shared_ptr<InvoiceTemplateElement>& element) const
    {
        return m_userTemplate->elements().indexOf(element);
    }
    QStringList fieldTexts() const
    {
        const LayoutItemDetailViewController& i = *m_inspector;
        return {i.nameTextField()->text(), i.xTextField()->text(), i.yTextField()->text(), i.wTextField()->text(),
                i.hTextField()->text()};
    }
    std::shared_ptr<InvoiceTemplateElement> m_shape;
    std::shared_ptr<InvoiceTemplateElement> m_text;
};

TEST_F(LayoutItemDetailTest, EachControlWritesItsFieldAtItsTurnTellingWhomTheTableSays)
{
    LayoutItemDetailViewController& i = *m_inspector;
    struct Row {
        const char* control;
        std::function<void()> act;
        std::function<bool()> stored;
        Runs runs;
        Told told;
    };
    // The rows build on each other, so their order matters: height expects the width 200 left by
    // the row before. By the time the order buttons are clicked, the shape covers x 30 to 230 and
    // y -12 to 78, clear of the text that starts at y 110. With nothing overlapping, it goes to
    // the end of the list, from index 1 to 2, and then to its start, index 0.
    const std::vector<Row> rows{
        {"name", [&] { type(i.nameTextField(), QStringLiteral("Frame")); },
         [&] { return m_shape->name() == "Frame" && m_shape->lowercaseName() == "frame"; }, Runs::nextTurn,
         Told::everyoneButThePane},
        {"x", [&] { type(i.xTextField(), QStringLiteral("30")); }, [&] { return m_shape->x() == 30; }, Runs::nextTurn,
         Told::everyoneButThePane},
        {"y", [&] { type(i.yTextField(), QStringLiteral("-12")); }, [&] { return m_shape->y() == -12; }, Runs::nextTurn,
         Told::everyoneButThePane},
        {"width", [&] { type(i.wTextField(), QStringLiteral("200")); },
         [&] { return m_shape->w() == 200 && m_shape->h() == 40; }, Runs::nextTurn, Told::everyone},
        {"height", [&] { type(i.hTextField(), QStringLiteral("90")); },
         [&] { return m_shape->h() == 90 && m_shape->w() == 200; }, Runs::nextTurn, Told::everyone},
        {"visibility", [&] { choose(i.elementVisibilityPopUpButton(), 2); },
         [&] { return m_shape->visibilityCode() == 2; }, Runs::now, Told::everyoneButThePane},
        // The order is the template's: the item itself does not change.
        {"forward", [&] { i.moveLayerForwardButton()->click(); }, [&] { return indexOf(m_shape) == 2; }, Runs::now,
         Told::everyoneThroughTheTemplate},
        {"backward", [&] { i.moveLayerBackwardsButton()->click(); }, [&] { return indexOf(m_shape) == 0; }, Runs::now,
         Told::everyoneThroughTheTemplate},
    };
    select(m_shape);
    EXPECT_EQ(m_commits, 0) << "filling the inspector writes nothing";
    EXPECT_EQ(fieldTexts(), (QStringList{"Box", "100", "100", "80", "40"}));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        const bool throughTemplate = row.told == Told::everyoneThroughTheTemplate;
        Observer other(throughTemplate ? static_cast<db::Object&>(*m_userTemplate) : *m_shape);
        m_commits = 0;
        m_inspector->refreshes = 0;
        row.act();
        // Read before the queue runs. For a next-turn row both parts must hold, no commit and no
        // stored value; for an immediate row at least one of them must already have failed.
        EXPECT_EQ(m_commits == 0 && !row.stored(), row.runs == Runs::nextTurn) << "stored before its turn, or not at once";
        MainQueue::drain();
        EXPECT_TRUE(row.stored());
        EXPECT_EQ(m_commits, 1);
        EXPECT_EQ(other.changes, 1);
        // Refreshes are compared for the item's own fields alone: width and height must bring one,
        // while name, x, y and visibility must bring none.
        if (!throughTemplate) {
            EXPECT_EQ(m_inspector->refreshes > 0, row.told == Told::everyone);
        }
    }
    // The fields show what the commits that told the inspector left.
    EXPECT_EQ(fieldTexts(), (QStringList{"Frame", "30", "-12", "200", "90"}));
}

TEST_F(LayoutItemDetailTest, TypedSidesFollowTheRulesOfTheItemsKind)
{
    struct Row {
        const char* name;
        InvoiceElementType type;
        QRect frame;
        int header, footer;
        bool widthField;
        const char* typed;
        QRect expected;
        int expectedHeader, expectedFooter;
    };
    using T = InvoiceElementType;
    // An image keeps its proportions: 100 by 50 typed to width 200 gets height 100. With a zero
    // side there is no ratio, so the other side stays, and a scaled side stops at 1, where 1000 by
    // 1 at width 10 would give 0.01. An image shrunk beyond the origin is pulled back until 10
    // units show: at x -50 with width 30 it would end at -20, so x becomes -20 and it ends at 10.
    // Text and shapes change the typed side alone.
    const std::vector<Row> rows{
        {"image wider", T::image, {0, 0, 100, 50}, 0, 0, true, "200", {0, 0, 200, 100}, 0, 0},
        {"image lower", T::image, {0, 0, 100, 50}, 0, 0, false, "25", {0, 0, 50, 25}, 0, 0},
        {"image pulled back", T::image, {-50, 0, 100, 50}, 0, 0, true, "30", {-20, 0, 30, 15}, 0, 0},
        {"image pulled down", T::image, {0, -80, 100, 50}, 0, 0, false, "20", {0, -10, 40, 20}, 0, 0},
        {"image of no width", T::image, {0, 0, 0, 50}, 0, 0, true, "40", {0, 0, 40, 50}, 0, 0},
        {"image of no height", T::image, {0, 0, 60, 0}, 0, 0, false, "30", {0, 0, 60, 30}, 0, 0},
        {"image keeps a side", T::image, {0, 0, 1000, 1}, 0, 0, true, "10", {0, 0, 10, 1}, 0, 0},
        {"text wider", T::text, {5, 5, 100, 50}, 0, 0, true, "200", {5, 5, 200, 50}, 0, 0},
        {"shape lower", T::shape, {-500, 5, 100, 50}, 0, 0, false, "80", {-500, 5, 100, 80}, 0, 0},
        {"line items squeezed", T::jobItems, {0, 0, 100, 100}, 40, 20, false, "30", {0, 0, 100, 30}, 20, 10},
        {"line items room", T::jobItems, {0, 0, 100, 100}, 40, 20, false, "60", {0, 0, 100, 60}, 40, 20},
        {"line items wider", T::jobItems, {0, 0, 100, 100}, 40, 20, true, "20", {0, 0, 20, 100}, 40, 20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::shared_ptr<InvoiceTemplateElement> element;
        write([&] {
            element = addItem(row.type, row.frame);
            // For line items the two bands share the height. 40 and 20 fit exactly into 60 and
            // stay as they are; at height 30 they are scaled by 30/60 to 20 and 10. The other
            // kinds carry 0 here and keep it.
            element->setHeaderHeight(row.header);
            element->setFooterHeight(row.footer);
        });
        select(element);
        type(row.widthField ? m_inspector->wTextField() : m_inspector->hTextField(), QString::fromLatin1(row.typed));
        MainQueue::drain();
        EXPECT_EQ(element->frame().toRect(), row.expected);
        EXPECT_EQ(element->headerHeight(), row.expectedHeader);
        EXPECT_EQ(element->footerHeight(), row.expectedFooter);
        EXPECT_EQ(m_inspector->hTextField()->text(), QString::number(row.expected.height())) << "refreshed by the commit";
        EXPECT_EQ(m_inspector->wTextField()->text(), QString::number(row.expected.width()));
    }
}

TEST_F(LayoutItemDetailTest, TextThatDoesNotReadOrFitIsRefusedWritingNothing)
{
    select(m_shape);
    LayoutItemDetailViewController& i = *m_inspector;
    struct Field {
        QLineEdit* field;
        QString stored;
    };
    const std::vector<Field> fields{{i.xTextField(), "100"}, {i.yTextField(), "100"}, {i.wTextField(), "80"}, {i.hTextField(), "40"}};
    // Trailing letters, nothing at all, a number beyond the range of a double, one past each end
    // of a signed 64-bit integer, a fraction, and a whole number outside -14400 to 14400.
    const QStringList everywhere{"12abc", "", "1e400", "9223372036854775808", "-9223372036854775809", "2.5", "99999"};
    for (const Field& f : fields) {
        QStringList refused = everywhere;
        // Positions may be zero or negative, as an item can hang over the page's edge, but a side
        // must be at least 1, so these two texts are refused just for width and height.
        if (f.field == i.wTextField() || f.field == i.hTextField())
            refused << "0" << "-3";
        for (const QString& text : refused) {
            SCOPED_TRACE(qPrintable(f.stored + " <- " + text));
            type(f.field, text);
            MainQueue::drain();
            EXPECT_EQ(m_commits, 0);
            EXPECT_EQ(f.field->text(), f.stored);
            EXPECT_NE(RefusalMark::of(f.field), nullptr) << "the refusal shows on the field";
        }
    }
    // The reason groups its digits by the default locale, so the commas checked below need US
    // English. The old default is put back before the assertions, since a failing ASSERT_NE leaves
    // the test at once and would carry the locale into later tests.
    const QLocale previousLocale;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    type(i.xTextField(), QStringLiteral("99999"));
    MainQueue::drain();
    QLocale::setDefault(previousLocale);
    ASSERT_NE(RefusalMark::of(i.xTextField()), nullptr);
    EXPECT_TRUE(RefusalMark::of(i.xTextField())->reason().endsWith(QStringLiteral("from -14,400 to 14,400.")))
        << "whole-number ranges read as the decimal fields' do: " << qPrintable(RefusalMark::of(i.xTextField())->reason());
    EXPECT_EQ(m_shape->frame().toRect(), QRect(100, 100, 80, 40));
    // Blanks around the number are accepted, and the good value also clears the mark left by the
    // refusal above.
    type(i.xTextField(), QStringLiteral(" -14400 "));
    MainQueue::drain();
    EXPECT_EQ(m_shape->x(), -14400) << "the far edge of the range is taken";
    EXPECT_EQ(RefusalMark::of(i.xTextField()), nullptr);
}

// The twin shares x 100 with the shape, so the field's text is the same for both; the mark has to
// follow the item and not a change of text.
TEST_F(LayoutItemDetailTest, ARefusalIsForgottenWhenAnotherItemIsShownEvenWithTheSameValue)
{
    std::shared_ptr<InvoiceTemplateElement> twin;
    write([&] { twin = addItem(InvoiceElementType::shape, QRect(100, 300, 80, 40), QStringLiteral("Twin")); });
    select(m_shape);
    type(m_inspector->xTextField(), QStringLiteral("left"));
    MainQueue::drain();
    ASSERT_NE(RefusalMark::of(m_inspector->xTextField()), nullptr);
    select(twin);
    EXPECT_EQ(m_inspector->xTextField()->text(), QStringLiteral("100"));
    EXPECT_EQ(RefusalMark::of(m_inspector->xTextField()), nullptr) << "nothing was refused for this item";

    type(m_inspector->xTextField(), QStringLiteral("left"));
    MainQueue::drain();
    select(twin);
    EXPECT_NE(RefusalMark::of(m_inspector->xTextField()), nullptr) << "the same item shown again keeps its refusal";
}

// The write waits for the next turn, and the selection changes before the queue is drained. The
// pending write must therefore hold on to the item the text was typed for; taking the inspector's
// current item when it runs would put 33 into the text's x.
TEST_F(LayoutItemDetailTest, AnEditEndedByAnotherSelectionReachesTheItemItWasTypedFor)
{
    LayoutItemDetailViewController& i = *m_inspector;
    // Left by a click elsewhere: the field's edit ends before the selection changes.
    select(m_shape);
    i.xTextField()->setFocus();
    i.xTextField()->selectAll();
    QTest::keyClicks(i.xTextField(), QStringLiteral("33"));
    i.xTextField()->clearFocus();
    i.setTemplateElement(m_text);
    MainQueue::drain();
    EXPECT_EQ(m_shape->x(), 33);
    EXPECT_EQ(m_text->x(), 150);
    EXPECT_EQ(i.xTextField()->text(), QStringLiteral("150"));

    // Still in the field when the canvas changes the selection: the inspector ends the edit first.
    i.wTextField()->setFocus();
    i.wTextField()->selectAll();
    QTest::keyClicks(i.wTextField(), QStringLiteral("77"));
    i.setTemplateElement(m_shape);
    MainQueue::drain();
    EXPECT_EQ(m_text->w(), 77);
    EXPECT_EQ(m_shape->w(), 80);
    EXPECT_EQ(i.wTextField()->text(), QStringLiteral("80"));
}

TEST_F(LayoutItemDetailTest, OrderButtonsMoveAboveOrBelowTheNearestOverlappingItem)
{
    std::shared_ptr<InvoiceTemplateElement> far, lone;
    write([&] {
        far = addItem(InvoiceElementType::shape, QRect(120, 120, 10, 10), QStringLiteral("Far"));
        lone = addItem(InvoiceElementType::shape, QRect(900, 900, 10, 10), QStringLiteral("Lone"));
    });
    // elements: Job Items, Box, Note, Far, Lone; Note overlaps Box only at x 150..180, Far inside Box.
    const auto names = [&] {
        QStringList list;
        for (int index = 0; index < m_userTemplate->elements().count(); ++index)
            list << m_userTemplate->elements().at(index)->name();
        return list;
    };
    struct Row {
        const char* name;
        std::shared_ptr<InvoiceTemplateElement> element;
        bool forward;
        QStringList expected;
    };
    const QStringList start{"Job Items", "Box", "Note", "Far", "Lone"};
    // Box going forward stops right after Note, its nearest overlap, and does not pass Far, which
    // it overlaps too. Far going backward skips Note, which begins at x 150 while Far ends at 130,
    // and lands right before Box. Lone touches nothing, so it goes to either end of the list, even
    // before the line items.
    const std::vector<Row> rows{
        {"forward above the nearest overlap", m_shape, true, {"Job Items", "Note", "Box", "Far", "Lone"}},
        {"forward with nothing overlapping later goes last", lone, true, start},
        {"backward with nothing overlapping goes first", lone, false, {"Lone", "Job Items", "Box", "Note", "Far"}},
        {"backward below the nearest overlap", far, false, {"Job Items", "Far", "Box", "Note", "Lone"}},
        {"line items never move", m_userTemplate->jobItemsElement(), true, start},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Puts the start order back, since the previous row may have changed it. Names are placed
        // from the first on, so a later move leaves the places already filled alone. This relies
        // on the five names being different.
        write([&] {
            for (const QString& name : start) {
                for (int index = 0; index < m_userTemplate->elements().count(); ++index)
                    if (m_userTemplate->elements().at(index)->name() == name)
                        m_userTemplate->elements().move(index, start.indexOf(name));
            }
        });
        ASSERT_EQ(names(), start);
        select(row.element);
        (row.forward ? m_inspector->moveLayerForwardButton() : m_inspector->moveLayerBackwardsButton())->click();
        MainQueue::drain();
        EXPECT_EQ(names(), row.expected);
        // The button stays enabled even when a click has nothing to change, as for the last item
        // or the line items.
        EXPECT_TRUE(m_inspector->moveLayerForwardButton()->isEnabled());
    }
}

TEST_F(LayoutItemDetailTest, ControlsAreEnabledOnlyForAUserTemplatesItemsAndTheNameNotForLineItems)
{
    const LayoutItemDetailViewController& i = *m_inspector;
    const auto enabled = [&] {
        QList<bool> states;
        for (QWidget* control : std::initializer_list<QWidget*>{i.nameTextField(), i.xTextField(), i.yTextField(), i.wTextField(),
                                                                i.hTextField(), i.moveLayerForwardButton(),
                                                                i.moveLayerBackwardsButton(), i.elementVisibilityPopUpButton()})
            states << control->isEnabled();
        return states;
    };
    const QList<bool> all(8, true);
    const QList<bool> none(8, false);
    // Entry 0 is the name field, the first control in the lambda's list; for line items just that
    // one is locked.
    QList<bool> allButName = all;
    allButName[0] = false;

    select(nullptr);
    EXPECT_EQ(enabled(), none);
    EXPECT_EQ(fieldTexts(), QStringList(5, QString()));
    select(m_shape);
    EXPECT_EQ(enabled(), all);
    select(m_userTemplate->jobItemsElement());
    EXPECT_EQ(enabled(), allButName);
    EXPECT_EQ(fieldTexts(), (QStringList{"Job Items", "169", "326", "390", "408"}));

    ASSERT_GT(m_account->defaultInvoiceTemplates().count(), 0);
    const auto builtIn = builtInTemplate()->elements().at(0);
    select(builtIn);
    EXPECT_EQ(enabled(), none);
    EXPECT_EQ(fieldTexts().at(3), QString::number(builtIn->w())) << "values of a built-in template are shown";
}

TEST_F(LayoutItemDetailTest, EachSelectionGetsANewPaneOfItsKindFillingTheContainer)
{
    std::shared_ptr<InvoiceTemplateElement> image, odd;
    write([&] {
        image = addItem(InvoiceElementType::image, QRect(0, 0, 10, 10));
        odd = addItem(InvoiceElementType::text, QRect(0, 0, 10, 10));
        // Stores the type as a raw number, past the typed argument of addItem. The inspector must
        // still come up with a pane, and the text pane is the one expected.
        odd->setInt(InvoiceTemplateElement::F::type_data, 7);
    });
    select(m_shape);
    // A QPointer turns null when its widget is destroyed, which is how the test sees that the old
    // pane is really gone and not just hidden.
    QPointer<QWidget> first = m_inspector->currentViewController();
    ASSERT_NE(pane<ShapeLayoutItemDetailViewController>(), nullptr);
    select(m_shape);
    EXPECT_NE(m_inspector->currentViewController(), first.data()) << "the same item again gets a new pane";
    EXPECT_TRUE(first.isNull()) << "the old pane goes";
    EXPECT_TRUE(pane<ShapeLayoutItemDetailViewController>()->isObserving());

    select(image);
    EXPECT_NE(pane<ImageLayoutItemDetailViewController>(), nullptr);
    select(odd);
    ASSERT_NE(m_inspector->currentViewController(), nullptr);
    EXPECT_EQ(m_inspector->currentViewController()->objectName(), QStringLiteral("text pane"));
    EXPECT_EQ(m_inspector->currentViewController()->parentWidget(), m_inspector->settingsContainerView());
    EXPECT_EQ(m_inspector->currentViewController()->geometry(), m_inspector->settingsContainerView()->rect());
    select(nullptr);
    EXPECT_EQ(m_inspector->currentViewController(), nullptr);
}

TEST_F(LayoutItemDetailTest, TabGoesDownTheInspectorTheOrderButtonsLeftToRight)
{
    select(m_shape);
    const LayoutItemDetailViewController& i = *m_inspector;
    i.hTextField()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(i.hTextField()->hasFocus());
    const std::vector<QWidget*> expected{i.moveLayerBackwardsButton(), i.moveLayerForwardButton(),
                                         i.elementVisibilityPopUpButton()};
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    // Then into the settings of the item's kind below them, also in the pane made for a later
    // selection.
    for (int shown = 0; shown < 2; ++shown) {
        // The second round checks a pane built after the first. The focus sat in the pane that
        // these selections replaced, so it is put back on the visibility popup, the control just
        // before the pane.
        if (shown > 0) {
            select(m_text);
            select(m_shape);
            i.elementVisibilityPopUpButton()->setFocus(Qt::TabFocusReason);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(i.currentViewController(), nullptr);
        EXPECT_TRUE(i.currentViewController()->isAncestorOf(QApplication::focusWidget())) << shown;
    }
}

TEST_F(LayoutItemDetailTest, DeletingTheShownItemEmptiesTheInspector)
{
    select(m_shape);
    QPointer<QWidget> shown = m_inspector->currentViewController();
    // The item is deleted in the model and not through the inspector, which must notice by itself,
    // let go of the item and take its pane down.
    write([&] { m_db->remove(m_shape); });
    MainQueue::drain();
    EXPECT_EQ(m_inspector->templateElement(), nullptr);
    EXPECT_EQ(fieldTexts(), QStringList(5, QString()));
    EXPECT_TRUE(shown.isNull());
    EXPECT_FALSE(m_inspector->moveLayerForwardButton()->isEnabled());
}

TEST_F(LayoutItemDetailTest, TheInspectorIsDark)
{
    select(m_shape);
    // Lightness runs from 0 to 255, so below 128 is the darker half. A child widget paints its
    // window colour when it fills its own background, hence the second check.
    EXPECT_LT(m_inspector->palette().color(QPalette::Window).lightness(), 128);
    EXPECT_TRUE(m_inspector->autoFillBackground());
    EXPECT_LT(m_inspector->xTextField()->palette().color(QPalette::Base).lightness(), 128);
}

namespace {

// Makes the base class's showText callable from the test. It is called without an object, so
// updateUI is there to complete the type and does not run.
struct ShownText : LayoutItemPane {
    using LayoutItemPane::showText;
    void updateUI() override {}
};

} // namespace

TEST(LayoutItemPaneText, ShowingTextLeavesEveryFieldAsSettingItWould)
{
    struct Case {
        const char* name;
        QString before;
        std::function<void(QLineEdit&)> state;
        QString shown;
    };
    // Most cases show the text that is already there, so skipping the work would look right by the
    // text alone. The states leave what setText would reset: a cursor at the start, a selection,
    // or edit history. Typing back goes 120, 12, 120 and leaves undo steps; undoing goes 12, 120,
    // 12 and leaves a redo step.
    const Case cases[] = {
        {"the same text, as set", QStringLiteral("120"), [](QLineEdit&) {}, QStringLiteral("120")},
        {"other text", QStringLiteral("120"), [](QLineEdit&) {}, QStringLiteral("80")},
        {"the same text, cursor moved", QStringLiteral("A long name of an item"), [](QLineEdit& f) { f.setCursorPosition(0); },
         QStringLiteral("A long name of an item")},
        {"the same text, part selected", QStringLiteral("120"), [](QLineEdit& f) { f.setSelection(0, 2); },
         QStringLiteral("120")},
        {"the same text, typed back", QStringLiteral("120"),
         [](QLineEdit& f) {
             f.end(false);
             f.backspace();
             f.insert(QStringLiteral("0"));
         },
         QStringLiteral("120")},
        {"the same text, undone", QStringLiteral("12"),
         [](QLineEdit& f) {
             f.end(false);
             f.insert(QStringLiteral("0"));
             f.undo();
         },
         QStringLiteral("12")},
        {"empty", QString(), [](QLineEdit&) {}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        QLineEdit shown(&window);
        QLineEdit set(&window);
        for (QLineEdit* field : {&shown, &set}) {
            // At 60 pixels the long name does not fit, so how far it is scrolled depends on the
            // cursor and shows in the pictures compared at the end.
            field->resize(60, 24);
            field->setText(c.before);
            c.state(*field);
            field->setModified(true);
        }
        window.show();
        ShownText::showText(&shown, c.shown);
        set.setText(c.shown);
        set.setModified(false);
        EXPECT_EQ(shown.text(), set.text());
        EXPECT_EQ(shown.cursorPosition(), set.cursorPosition());
        EXPECT_EQ(shown.selectedText(), set.selectedText());
        EXPECT_EQ(shown.isUndoAvailable(), set.isUndoAvailable());
        EXPECT_EQ(shown.isRedoAvailable(), set.isRedoAvailable());
        EXPECT_EQ(shown.isModified(), set.isModified());
        EXPECT_EQ(shown.grab().toImage(), set.grab().toImage());
    }
}

} // namespace tessary::test
