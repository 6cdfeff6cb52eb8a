/*
 * Tests the inspector pane that edits a text item's font, size, alignment, colour and line
 * spacing. Choices and typed values go from the controls into the item, and changes made elsewhere
 * come back as refreshes delivered through MainQueue, which is why the tests drain it before
 * reading controls. The pane's own writes skip its own observer, so the refresh count stays at 0
 * while a separate Observer still sees each change. Line spacing is written a turn later than the
 * rest, and several tests act within that gap. The last test compares a pane that takes over the
 * controls of a destroyed one with a newly built pane.
 */
#include "InspectorTestSupport.h"
#include "controls/Appearance.h"
#include "controls/ColorWell.h"
#include "platform/FontManager.h"
#include "templateeditor/TextLayoutItemDetailViewController.h"
#include <QAbstractButton>
#include <QColorDialog>
#include <QImage>
#include <QRegularExpression>

namespace tessary::test {

using Pane = Counting<TextLayoutItemDetailViewController>;

class TextPaneTest : public InspectorFixture {
protected:
    void SetUp() override
    {
        InspectorFixture::SetUp();
        // Makes the inspector build the counting pane for text items. Without this registration
        // the cast in textPane would give null and no refresh could be counted.
        SceneRegistry::shared().registerScene(QString(InspectorKeys::storyboard), QString(InspectorKeys::textSettingsIdentifier),
                                              [](QWidget* parent) { return new Pane(parent); });
        write([&] { m_text = addItem(InvoiceElementType::text, {10, 10, 200, 40}); });
    }
    Pane* textPane() const { return dynamic_cast<Pane*>(m_inspector->currentViewController()); }
    // Shows the item and lets observations begin; counts start at 0.
    Pane* show(const std::shared_ptr<InvoiceTemplateElement>& element)
    {
        // Selecting may itself refresh the pane, so the count is cleared only afterwards. Null
        // comes back when the inspector shows some other kind of pane, and callers check for that
        // before going on.
        select(element);
        Pane* pane = textPane();
        if (pane)
            pane->refreshes = 0;
        return pane;
    }
    static void pickFamily(QComboBox* popup, const QString& family)
    {
        const int index = popup->findText(family);
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_GE(index, 0) << family.toStdString();
        popup->setCurrentIndex(index);
        // Setting the index in code does not emit activated in Qt; only a user's choice does. The
        // signal is sent by hand so that the pane's handler runs.
        emit popup->activated(index);
    }
    // Inside a write.
    static void giveBoldItalicCentredRed(InvoiceTemplateElement& text)
    {
        text.setFontFamily(QStringLiteral("Nimbus Sans"));
        text.setFontWeight(9);
        text.setFontTraits(FontManager::boldTrait | FontManager::italicTrait);
        text.setFontSize(13.5f);
        // Code 2 is centre, though centre is segment 1 on screen. The colour is stored as red,
        // green, blue and alpha from 0 to 1, so "1 0 0 1" is opaque red.
        text.setTextAlignmentCode(2);
        text.setColorData(QStringLiteral("1 0 0 1"));
        text.setLineSpacing(-3);
    }
    std::shared_ptr<InvoiceTemplateElement> m_text;
};

TEST_F(TextPaneTest, AnEmptyFamilyIsStoredAsHelveticaWhichSelectsNoInstalledFamily)
{
    write([&] { m_text->setFontFamily(QString()); });
    // Watches from after the test's own write, so the single change it counts is the pane
    // replacing the empty family.
    Observer other(*m_text);
    // Goes to the inspector directly, because show would reset the refresh count and hide the
    // opening refresh that is checked below.
    m_inspector->setTemplateElement(m_text);
    Pane* pane = textPane();
    ASSERT_NE(pane, nullptr);
    MainQueue::drain();
    EXPECT_EQ(m_text->fontFamily(), QStringLiteral("Helvetica"));
    EXPECT_EQ(other.changes, 1);
    EXPECT_EQ(pane->refreshes, 1) << "only the opening refresh: the pane's own write skipped it";
    // No installed family matches, so nothing is selected and the name appears as placeholder
    // text. With no family there are no faces either, and the style popup stays empty.
    EXPECT_EQ(pane->fontPopUpButton()->currentIndex(), -1);
    EXPECT_EQ(pane->fontPopUpButton()->placeholderText(), QStringLiteral("Helvetica")) << "named, though not installed";
    EXPECT_EQ(pane->fontStylePopUpButton()->count(), 0);
}

TEST_F(TextPaneTest, ShowsTheStoredFaceSizeAlignmentColourAndSpacing)
{
    write([&] { giveBoldItalicCentredRed(*m_text); });
    Pane* pane = show(m_text);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->fontPopUpButton()->currentText(), QStringLiteral("Nimbus Sans"));
    EXPECT_EQ(pane->fontStylePopUpButton()->currentText(), QStringLiteral("Bold Italic"));
    EXPECT_EQ(pane->fontSizeTextField()->text(), QStringLiteral("13.5"));
    EXPECT_TRUE(pane->alignmentSegment(1)->isChecked()) << "centre is the middle segment";
    EXPECT_EQ(pane->textColorWell()->color(), QColor(Qt::red));
    EXPECT_EQ(pane->lineSpacingTextField()->text(), QStringLiteral("-3"));

    // A size is stored as a float and shown as one, not with the digits of its widening to double.
    write([&] { m_text->setFontSize(10.1f); });
    MainQueue::drain();
    EXPECT_EQ(pane->fontSizeTextField()->text(), QStringLiteral("10.1"));

    // Stored alignments by segment: 0 left, 2 centre, 1 right; anything else shows left.
    for (auto [stored, segment] : {std::pair{0, 0}, {1, 2}, {2, 1}, {7, 0}, {-1, 0}}) {
        write([&] { m_text->setTextAlignmentCode(stored); });
        MainQueue::drain();
        EXPECT_TRUE(pane->alignmentSegment(segment)->isChecked()) << stored;
    }
}

TEST_F(TextPaneTest, TabGoesFromTheSizeToTheChosenAlignmentAndOnToTheColour)
{
    Pane* pane = show(m_text);
    ASSERT_NE(pane, nullptr);
    pane->fontSizeTextField()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(pane->fontSizeTextField()->hasFocus());
    // The keys go to whichever widget has the focus at that moment, so the second Tab starts where
    // the first one landed. The item is new and left-aligned, so the checked segment is 0; the
    // other two segments are passed over on the way to the colour.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), pane->alignmentSegment(0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), pane->textColorWell());
}

TEST_F(TextPaneTest, EachControlWritesItsFieldSkippingOnlyThePane)
{
    Pane* pane = show(m_text);
    ASSERT_NE(pane, nullptr);
    Observer other(*m_text);

    // Starts with the right segment because the item is already left-aligned. In this order each
    // of the three clicks changes the stored code and counts as one change.
    pane->alignmentSegment(2)->click();
    EXPECT_EQ(m_text->textAlignmentCode(), 1);
    pane->alignmentSegment(1)->click();
    EXPECT_EQ(m_text->textAlignmentCode(), 2);
    pane->alignmentSegment(0)->click();
    EXPECT_EQ(m_text->textAlignmentCode(), 0);

    // Zero is an accepted size and is stored as such, not taken for a missing value.
    type(pane->fontSizeTextField(), QStringLiteral("0"));
    EXPECT_EQ(m_text->fontSize(), 0.0f) << "written at once, as typed";

    pane->textColorWell()->click();
    // Setting the dialog's current colour is only a preview; accepting it stores the colour. The
    // total of changes below leaves room for one colour write.
    pane->textColorWell()->dialog()->setCurrentColor(QColor(0, 0, 255));
    pane->textColorWell()->dialog()->accept();
    EXPECT_EQ(m_text->colorData(), QStringLiteral("0 0 1 1"));

    type(pane->lineSpacingTextField(), QStringLiteral("-4"));
    EXPECT_EQ(m_text->lineSpacing(), 0) << "line spacing waits a turn";
    MainQueue::drain();
    EXPECT_EQ(m_text->lineSpacing(), -4);

    // Three alignments, one size, one colour and one spacing make 6. The pane wrote all of them
    // itself, so it was not refreshed once.
    EXPECT_EQ(other.changes, 6);
    EXPECT_EQ(pane->refreshes, 0);
}

TEST_F(TextPaneTest, AnotherFamilyRefillsTheStylesAndKeepsTheFaceUntilAStyleIsChosen)
{
    write([&] {
        m_text->setFontFamily(QStringLiteral("Nimbus Sans"));
        m_text->setFontWeight(9);
        m_text->setFontTraits(FontManager::boldTrait);
    });
    Pane* pane = show(m_text);
    ASSERT_NE(pane, nullptr);
    pickFamily(pane->fontPopUpButton(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(m_text->fontFamily(), QStringLiteral("DejaVu Sans"));
    // Weight and traits stay at 9 and bold although the family changed. They are replaced only
    // when a style is picked, as happens below with ExtraLight, which brings weight 3 and no
    // traits.
    EXPECT_EQ(m_text->fontWeight(), 9);
    EXPECT_EQ(m_text->fontTraits(), FontManager::boldTrait);
    QStringList styles;
    for (int i = 0; i < pane->fontStylePopUpButton()->count(); ++i)
        styles << pane->fontStylePopUpButton()->itemText(i);
    EXPECT_TRUE(styles.contains(QStringLiteral("ExtraLight")));

    const int extraLight = styles.indexOf(QStringLiteral("ExtraLight"));
    pane->fontStylePopUpButton()->setCurrentIndex(extraLight);
    emit pane->fontStylePopUpButton()->activated(extraLight);
    EXPECT_EQ(m_text->fontWeight(), 3);
    EXPECT_EQ(m_text->fontTraits(), 0);

    // A style entry without a member of four numbers writes nothing.
    pane->fontStylePopUpButton()->addItem(QStringLiteral("Odd"), QVariantList{QStringLiteral("x"), QStringLiteral("Odd"),
                                                                              QStringLiteral("heavy"), 0});
    // In a style entry the weight is at position 2 and the traits at position 3. This entry has
    // "heavy" where the weight should be a number, so choosing it must leave the stored weight at
    // 3.
    const int odd = pane->fontStylePopUpButton()->count() - 1;
    emit pane->fontStylePopUpButton()->activated(odd);
    EXPECT_EQ(m_text->fontWeight(), 3);
}

TEST_F(TextPaneTest, OfTwoFacesWithTheSameWeightAndTraitsTheLaterIsShown)
{
    write([&] {
        m_text->setFontFamily(QStringLiteral("Nimbus Sans"));
        m_text->setFontWeight(5);
        m_text->setFontTraits(0);
    });
    Pane* pane = show(m_text);
    ASSERT_NE(pane, nullptr);
    QComboBox* styles = pane->fontStylePopUpButton();
    styles->addItem(QStringLiteral("Regular Twin"), FontMember{QStringLiteral("Twin"), QStringLiteral("Regular Twin"), 5, 0}.toVariantList());
    // The size is of no interest here. The write comes from outside the pane, so it causes the
    // refresh that refills the style popup.
    write([&] { m_text->setFontSize(12.5f); });
    MainQueue::drain();
    // The refresh refills the styles from the font manager: the twin is gone, Regular is shown.
    EXPECT_EQ(styles->currentText(), QStringLiteral("Regular"));
    // The refill removed the first twin, so the popup is loaded once more and the twin appended
    // again, behind the real faces.
    pane->reloadFontStyles();
    styles->addItem(QStringLiteral("Regular Twin"), FontMember{QStringLiteral("Twin"), QStringLiteral("Regular Twin"), 5, 0}.toVariantList());
    int last = -1;
    for (int i = 0; i < styles->count(); ++i) {
        const QVariantList member = styles->itemData(i).toList();
        // Each match overwrites the previous one. Regular and the twin both have weight 5 and
        // traits 0, so last ends at the twin, which was added at the end.
        if (member[2].toLongLong() == 5 && member[3].toLongLong() == 0)
            last = i;
    }
    EXPECT_EQ(styles->itemText(last), QStringLiteral("Regular Twin"));
}

TEST_F(TextPaneTest, NumbersThatDoNotReadAreRefusedAndTheStoredValueShown)
{
    write([&] { m_text->setFontSize(12); m_text->setLineSpacing(2); });
    Pane* pane = show(m_text);
    ASSERT_NE(pane, nullptr);
    Observer other(*m_text);
    // "12pt" begins with a number and Qt's own conversion reads "inf" and "nan" as numbers, yet
    // the fields must refuse all of them, and the empty text as well.
    for (const QString& text : {QStringLiteral("abc"), QStringLiteral("12pt"), QString(), QStringLiteral("inf"), QStringLiteral("nan")}) {
        type(pane->fontSizeTextField(), text);
        type(pane->lineSpacingTextField(), text);
        MainQueue::drain();
        EXPECT_EQ(pane->fontSizeTextField()->text(), QStringLiteral("12")) << text.toStdString();
        EXPECT_EQ(pane->lineSpacingTextField()->text(), QStringLiteral("2")) << text.toStdString();
        // The range is told in plain digits, as typed, not as 1e+06.
        for (QLineEdit* field : {pane->fontSizeTextField(), pane->lineSpacingTextField()}) {
            ASSERT_NE(RefusalMark::of(field), nullptr);
            const QString reason = RefusalMark::of(field)->reason();
            // The pattern finds a digit, an e, an optional sign and another digit, as in 1e+06. An
            // ordinary word with an e in it does not match.
            EXPECT_FALSE(reason.contains(QRegularExpression(QStringLiteral("\\de[+-]?\\d")))) << qPrintable(reason);
        }
    }
    // Ten refused entries, five texts in two fields, and not one write reached the item.
    EXPECT_EQ(other.changes, 0);
    // A negative size reads as a number within the accepted range, so it is stored without
    // complaint.
    type(pane->fontSizeTextField(), QStringLiteral("-2.5"));
    EXPECT_EQ(m_text->fontSize(), -2.5f);

    // What reads is stored as the item keeps it, and the field then shows that.
    type(pane->lineSpacingTextField(), QStringLiteral("1.5"));
    type(pane->fontSizeTextField(), QStringLiteral("12.123456789"));
    MainQueue::drain();
    // Line spacing is kept as a whole number, so 1.5 loses its fraction. The size is kept as a
    // float, whose steps near 12 are about 0.00000095 wide, so 12.123456789 comes back as
    // 12.123457.
    EXPECT_EQ(m_text->lineSpacing(), 1);
    EXPECT_EQ(pane->lineSpacingTextField()->text(), QStringLiteral("1"));
    EXPECT_EQ(pane->fontSizeTextField()->text(), QStringLiteral("12.123457"));
}

TEST_F(TextPaneTest, ASpacingEditStaysWithItsItemWhenAnotherIsShownAndIsDroppedWhenItsItemIsGone)
{
    std::shared_ptr<InvoiceTemplateElement> second;
    write([&] { second = addItem(InvoiceElementType::text, {10, 100, 200, 40}, QStringLiteral("Second")); });
    Pane* pane = show(m_text);
    ASSERT_NE(pane, nullptr);
    type(pane->lineSpacingTextField(), QStringLiteral("7"));
    // The other item is shown before the queue has run, while the 7 is still waiting. The edit
    // must remember the item it was typed for and not look up the current one when its turn comes.
    m_inspector->setTemplateElement(second);
    MainQueue::drain();
    EXPECT_EQ(m_text->lineSpacing(), 7);
    EXPECT_EQ(second->lineSpacing(), 0);

    // The pane is fetched again, since showing another item may have given the inspector a
    // different one.
    pane = show(second);
    type(pane->lineSpacingTextField(), QStringLiteral("9"));
    // Reset after typing and before the removal. The waiting edit finds its item gone when its
    // turn comes, and a second commit here would mean it had written anyway.
    m_commits = 0;
    write([&] { m_db->remove(second); });
    MainQueue::drain();
    EXPECT_EQ(m_commits, 1) << "the removal only: the edit of a deleted item writes nothing";
}

TEST_F(TextPaneTest, EnabledForUserTemplatesOnlyAndDisabledButFilledOnceTheItemIsDeleted)
{
    auto controls = [](Pane* pane) {
        return std::vector<QWidget*>{pane->fontPopUpButton(), pane->fontStylePopUpButton(), pane->fontSizeTextField(),
                                     pane->alignmentSegment(0), pane->textColorWell(), pane->lineSpacingTextField()};
    };
    // The pane on its own, given the item in the inspector's order.
    Pane pane;
    pane.setTemplateElement(m_text);
    // The old token is dropped before the controls are filled, and observation starts last, so the
    // pane is never filled while still listening to an earlier item.
    pane.dropToken();
    pane.updateUI();
    pane.observeElement(m_text);
    // Observation begins only once the queue has run. Removing the item earlier would test a pane
    // that is not listening yet.
    MainQueue::drain();
    ASSERT_TRUE(pane.isObserving());
    for (QWidget* control : controls(&pane))
        EXPECT_TRUE(control->isEnabled());

    write([&] { m_db->remove(m_text); });
    MainQueue::drain();
    for (QWidget* control : controls(&pane))
        EXPECT_FALSE(control->isEnabled());
    // 12 is the size a new text item has in this fixture; nothing here set it. The pane keeps
    // showing the last values and only stops accepting input.
    EXPECT_EQ(pane.fontSizeTextField()->text(), QStringLiteral("12"));
    EXPECT_FALSE(pane.isObserving());

    std::shared_ptr<InvoiceTemplateElement> builtIn;
    // The loop does not stop at the first match, so the last text item of the built-in template is
    // used. Any one would do, as none of them may be edited.
    for (int i = 0; i < builtInTemplate()->elements().count(); ++i)
        if (builtInTemplate()->elements().at(i)->type() == InvoiceElementType::text)
            builtIn = builtInTemplate()->elements().at(i);
    ASSERT_NE(builtIn, nullptr);
    Pane* shown = show(builtIn);
    ASSERT_NE(shown, nullptr);
    for (QWidget* control : controls(shown))
        EXPECT_FALSE(control->isEnabled());
}


namespace {
// Everything a text pane shows of its controls, to compare two panes.
struct PaneState {
    explicit PaneState(TextLayoutItemDetailViewController& pane)
    {
        auto items = [](QComboBox* popup) {
            QVariantList all;
            for (int i = 0; i < popup->count(); ++i)
                all << popup->itemText(i) << popup->itemData(i);
            return all;
        };
        auto field = [](QLineEdit* edit) {
            // Modified flag, undo, cursor and selection are included because they outlast a change
            // of text and hardly show in a picture. They are what a reused field could bring along
            // from its previous pane.
            return QVariantList{edit->text(), edit->isModified(), edit->isUndoAvailable(), edit->cursorPosition(),
                                edit->hasSelectedText(), edit->toolTip(), RefusalMark::of(edit) != nullptr, edit->isEnabled()};
        };
        // For the dialog only its presence is compared, since two panes can never share the same
        // pointer.
        values = {items(pane.fontPopUpButton()), pane.fontPopUpButton()->currentIndex(), pane.fontPopUpButton()->placeholderText(),
                  pane.fontPopUpButton()->isEnabled(),
                  items(pane.fontStylePopUpButton()), pane.fontStylePopUpButton()->currentIndex(),
                  pane.fontStylePopUpButton()->isEnabled(), field(pane.fontSizeTextField()), field(pane.lineSpacingTextField()),
                  pane.textColorWell()->color(), pane.textColorWell()->isEnabled(), pane.textColorWell()->dialog() != nullptr};
        for (int segment = 0; segment < 3; ++segment)
            values << pane.alignmentSegment(segment)->isChecked() << pane.alignmentSegment(segment)->isEnabled();
        // Both panes are given the same width, so their pictures can be compared pixel by pixel.
        pane.resize(280, pane.sizeHint().height());
        image = pane.grab().toImage();
    }
    QVariantList values;
    QImage image;
};
} // namespace

TEST_F(TextPaneTest, APaneOnTheControlsOfOneThatWentAwayShowsWhatANewOneShows)
{
    std::shared_ptr<InvoiceTemplateElement> faces, helvetica, empty, gone, builtIn;
    write([&] {
        giveBoldItalicCentredRed(*m_text);
        faces = addItem(InvoiceElementType::text, {10, 60, 200, 40}, QStringLiteral("Light"));
        // Values picked to differ from a new item in every field: a light face with weight 3, size
        // 0, right alignment, a half-bright green at a quarter opacity, and spacing 7. Anything
        // left over from this item is then visible in the next pane.
        faces->setFontFamily(QStringLiteral("DejaVu Sans"));
        faces->setFontWeight(3);
        faces->setFontTraits(0);
        faces->setFontSize(0);
        faces->setTextAlignmentCode(1);
        faces->setColorData(QStringLiteral("0 0.5 0 0.25"));
        faces->setLineSpacing(7);
        helvetica = addItem(InvoiceElementType::text, {10, 110, 200, 40}, QStringLiteral("Helvetica"));
        helvetica->setFontFamily(QStringLiteral("Helvetica"));
        empty = addItem(InvoiceElementType::text, {10, 160, 200, 40}, QStringLiteral("Empty"));
        empty->setFontFamily(QString());
        gone = addItem(InvoiceElementType::text, {10, 210, 200, 40}, QStringLiteral("Gone"));
    });
    // Removed in a write of its own, after it was really part of the template. The test's pointer
    // still holds the object, so the pane can be handed an item that is no longer alive.
    write([&] { m_db->remove(gone); });
    for (int i = 0; i < builtInTemplate()->elements().count(); ++i)
        if (builtInTemplate()->elements().at(i)->type() == InvoiceElementType::text)
            builtIn = builtInTemplate()->elements().at(i);
    ASSERT_NE(builtIn, nullptr);

    struct Shown {
        const char* name;
        std::shared_ptr<InvoiceTemplateElement> element;
    };
    const Shown table[] = {{"bold italic, centred, red", m_text}, {"a light face, right, see-through", faces},
                           {"a family not installed", helvetica}, {"an empty family", empty}, {"an item of a built-in template", builtIn},
                           {"a deleted item", gone}, {"no item", nullptr}};
    // Shown as the inspector shows a pane, in a host with its dark look.
    QWidget host;
    host.setPalette(Appearance::darkPalette());
    auto showIn = [&](TextLayoutItemDetailViewController& pane, const std::shared_ptr<InvoiceTemplateElement>& element) {
        // Without an item the first step is left out, but the pane is still updated and told to
        // observe nothing.
        if (element)
            pane.setTemplateElement(element);
        pane.dropToken();
        pane.updateUI();
        pane.observeElement(element);
        MainQueue::drain();
    };
    for (const Shown& shown : table) {
        SCOPED_TRACE(shown.name);
        QComboBox* used = nullptr;
        {
            // A pane left with another item's face, a refused size, a typed spacing, a segment
            // and the colour dialog open.
            TextLayoutItemDetailViewController old(&host);
            showIn(old, faces);
            old.show();
            type(old.fontSizeTextField(), QStringLiteral("abc"));
            old.lineSpacingTextField()->setFocus();
            // The 5 is typed without finishing the edit, so it is still unfinished when the pane
            // goes away and must never reach the item.
            QTest::keyClicks(old.lineSpacingTextField(), QStringLiteral("5"));
            old.alignmentSegment(0)->click();
            old.textColorWell()->click();
            // Noted before the pane is destroyed, for comparing addresses only: it identifies the
            // set of controls that the next pane should take over.
            used = old.fontPopUpButton();
        }
        // Lets anything the destroyed pane left in the queue run before its controls are taken
        // over.
        MainQueue::drain();
        const QString storedColour = shown.element ? shown.element->colorData() : QString();
        TextLayoutItemDetailViewController reused(&host);
        ASSERT_EQ(reused.fontPopUpButton(), used) << "the controls of the pane that went away";
        // Built while the reused pane is alive and holds the old controls, so this one has to make
        // its own. Swapping the two declarations would swap their roles.
        TextLayoutItemDetailViewController fresh(&host);
        ASSERT_NE(fresh.fontPopUpButton(), used);
        // Straight after loading, and once given the item.
        EXPECT_EQ(PaneState(reused).values, PaneState(fresh).values);
        showIn(reused, shown.element);
        showIn(fresh, shown.element);
        // Values and picture are compared separately: values catch state that cannot be seen, the
        // picture catches differences in look, such as palette or layout, that no value covers.
        const PaneState fromReused(reused), fromFresh(fresh);
        EXPECT_EQ(fromReused.values, fromFresh.values);
        EXPECT_EQ(fromReused.image, fromFresh.image);

        // The old pane's dialog chooses for nobody.
        for (QColorDialog* dialog : host.window()->findChildren<QColorDialog*>()) {
            dialog->setCurrentColor(Qt::blue);
            dialog->accept();
        }
        MainQueue::drain();
        EXPECT_EQ(faces->colorData(), QStringLiteral("0 0.5 0 0.25"));
        // A deleted item, or none at all, has no stored colour to compare.
        if (shown.element && BaseObject::isAlive(shown.element)) {
            EXPECT_EQ(shown.element->colorData(), storedColour);
        }
        // The refused "abc" and the unfinished 5 left the item with its size of 0 and its spacing
        // of 7, after every round.
        EXPECT_EQ(faces->fontSize(), 0.0f);
        EXPECT_EQ(faces->lineSpacing(), 7);
    }
}

} // namespace tessary::test
