/*
 * Drives the template editor's sidebar through its controls and checks what it shows, what it
 * stores and which changes make it refresh. A test opens a template with open(), which sets the
 * refresh count back to 0, acts on the controls, and drains the main queue before it reads
 * results. The drain matters because text edits are stored only a turn after the field is left,
 * and observers hear of a commit through the queue. The collapsed state of sections is kept by
 * name in the user defaults, not in the template, so some tests build a second sidebar to see what
 * it restores.
 */
#include "SidebarTestSupport.h"
#include "controls/ColorWell.h"
#include "controls/RefusalMark.h"
#include "model/InvoiceTemplate.h"
#include "model/StoredImage.h"
#include "templateeditor/InvoiceItemDragView.h"
#include "templateeditor/LayoutItemFieldInput.h"
#include "templateeditor/SidebarSectionView.h"
#include "templateeditor/TemplateSettingsSectionHeaderView.h"
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstring>

namespace tessary::test {

namespace {
QString collapsedKey() { return QString(UserDefaultsKeys::collapsedTemplateEditorSections); }
QStringList collapsedNames() { return UserDefaults::standard().stringArrayForKey(collapsedKey()); }

// Relies on the stack placing each header directly before its section, so the section at index 3
// has its header at 2. The section must be in the stack at index 1 or later, because itemAt()
// gives null outside the range. The result is null if the widget there is no header.
TemplateSettingsSectionHeaderView* headerAbove(TemplateEditorSidebarViewController& sidebar, SidebarSectionView* section)
{
    const int index = sidebar.stackView()->indexOf(section);
    return qobject_cast<TemplateSettingsSectionHeaderView*>(sidebar.stackView()->itemAt(index - 1)->widget());
}

// Compares the bytes, so a difference in the last bit counts, and 0 and -0 differ. This notices a
// conversion done with another precision or in another order of steps.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
} // namespace

using SidebarTest = SidebarFixture;

TEST_F(SidebarTest, ControlsAreEnabledForOwnTemplatesOnlyAndTheItemOrderNever)
{
    // Collects the controls that edit the template. The item order pop-up is left out because it
    // is expected to be disabled in all three cases, even for the user's own template.
    auto controls = [&] {
        QList<QWidget*> all{m_sidebar->nameTextField(), m_sidebar->pageSizeWidthTextField(),
                            m_sidebar->pageSizeHeightTextField(), m_sidebar->pageSizeUnitsPopUpButton(),
                            m_sidebar->backgroundColorWell(), m_sidebar->backgroundImagePositionPopUpButton(),
                            m_sidebar->backgroundImageView(), m_sidebar->horizontalLineColorWell()};
        for (QCheckBox* box : m_sidebar->checkboxes())
            all << box;
        for (QLineEdit* field : m_sidebar->captionTextFields())
            all << field;
        return all;
    };
    // The editable case comes first, so the two later ones also show that controls are disabled
    // again after having been enabled.
    const std::vector<std::pair<std::shared_ptr<InvoiceTemplate>, bool>> cases{
        {m_userTemplate, true}, {builtInTemplate(), false}, {nullptr, false}};
    for (const auto& [shown, editable] : cases) {
        open(shown);
        for (QWidget* control : controls())
            EXPECT_EQ(control->isEnabled(), editable) << control->metaObject()->className();
        EXPECT_FALSE(m_sidebar->itemOrderPopUpButton()->isEnabled());
        // Tiles and disclosure buttons work for every template.
        for (InvoiceItemDragView* tile : m_sidebar->dragItems())
            EXPECT_TRUE(tile->isEnabled());
        for (SidebarSectionView* section : m_sidebar->sections())
            EXPECT_TRUE(headerAbove(*m_sidebar, section)->disclosureButton()->isEnabled());
    }
}

TEST_F(SidebarTest, AtItsNarrowestAndShorterThanItsSectionsTheSectionsFitBesideTheScrollBar)
{
    // A desktop's larger font widens the sections past the narrowest sidebar.
    QFont large = m_sidebar->font();
    large.setPointSizeF(large.pointSizeF() * 1.5);
    m_sidebar->setFont(large);
    open(m_userTemplate);
    // A height of 200 is less than the sections need, which brings up the vertical scroll bar and
    // takes its width from the viewport.
    m_sidebar->resize(m_sidebar->minimumSizeHint().width(), 200);
    m_sidebar->show();
    QCoreApplication::processEvents();
    // Asserted first, because without a visible scroll bar the width comparison below would not
    // test the narrow case.
    ASSERT_TRUE(m_sidebar->verticalScrollBar()->isVisible());
    EXPECT_LE(m_sidebar->widget()->width(), m_sidebar->viewport()->width()) << "nothing cut off on the right";
    EXPECT_GE(m_sidebar->sizeHint().width(), m_sidebar->minimumSizeHint().width());
}

TEST_F(SidebarTest, AtItsNarrowestEveryTileIsWiderThanItsLabel)
{
    open(m_userTemplate);
    // The width the editor's layout gives it at its narrowest.
    m_sidebar->resize(m_sidebar->minimumWidth(), 700);
    // The layout is brought up to date here, so the widths read below belong to the new size.
    QCoreApplication::processEvents();
    EXPECT_LE(m_sidebar->widget()->width(), m_sidebar->viewport()->width()) << "nothing cut off on the right";
    for (InvoiceItemDragView* tile : m_sidebar->dragItems()) {
        // The text is measured in a copy of the tile's font set to 11.4 points, with the
        // accessible name as the label. The 16 added below is 8 for each end, so a text 60 wide
        // needs a tile of at least 76.
        QFont label = tile->font();
        label.setPointSizeF(11.4);
        const qreal text = QFontMetricsF(label, tile).horizontalAdvance(tile->accessibleName());
        // Clear of the border at both rounded ends.
        EXPECT_LE(text + 16, tile->width()) << qPrintable(tile->accessibleName());
    }
}

TEST_F(SidebarTest, TilesCarryTheirTypesAndEachSectionAfterTheFirstHasItsOwnHeaderAtTwiceItsIndex)
{
    // The position in dragItems() must equal the numeric value of the tile's type. Reordering
    // either the list or the enumeration breaks this match.
    for (int tile = 0; tile < 16; ++tile)
        EXPECT_EQ(int(m_sidebar->dragItems()[tile]->type()), tile);
    const QList<SidebarSectionView*> sections = m_sidebar->sections();
    ASSERT_EQ(sections.size(), 5);
    EXPECT_EQ(m_sidebar->stackView()->itemAt(0)->widget(), m_sidebar->sectionHeaderView());
    for (int k = 0; k < sections.size(); ++k) {
        // Headers and sections alternate, so section 3 is at index 7 and its header at 6. The
        // first header is the sidebar's own sectionHeaderView(), checked above at index 0.
        EXPECT_EQ(m_sidebar->stackView()->indexOf(sections[k]), 2 * k + 1);
        TemplateSettingsSectionHeaderView* header = headerAbove(*m_sidebar, sections[k]);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(m_sidebar->stackView()->indexOf(header), 2 * k);
        EXPECT_EQ(header->collapseView(), sections[k]);
        EXPECT_EQ(header->sectionTitleLabel()->text(), sections[k]->sectionName());
        // One is the height of a collapsed section, so a recorded value above 1 shows that the
        // expanded height was taken. It is looked up by section name.
        EXPECT_GT(m_sidebar->sectionHeights().value(sections[k]->sectionName()), 1);
    }
}

TEST_F(SidebarTest, CollapsingAnimatesToOnePointAndExpandingBackAndTheStateOutlivesTheSidebar)
{
    SidebarSectionView* background = m_sidebar->sections().at(1);
    const QString name = background->sectionName();
    // Read before the collapse, as this is the height that expanding must bring back at the end.
    const int recorded = m_sidebar->sectionHeights().value(name);
    TemplateSettingsSectionHeaderView* header = headerAbove(*m_sidebar, background);
    header->disclosureButton()->click();
    auto* animation = background->findChild<QPropertyAnimation*>();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->duration(), 120);
    EXPECT_EQ(animation->endValue().toInt(), 1);
    // Moves the animation straight to its end, so the test does not have to wait 120 milliseconds
    // and the final height applies at once.
    animation->setCurrentTime(120);
    EXPECT_EQ(background->height(), 1);
    EXPECT_FALSE(header->sectionVisible());
    EXPECT_EQ(collapsedNames(), QStringList{name});

    // A new sidebar opens it collapsed, without animating, and writes the same list back.
    UserDefaults::standard().setStringArray(collapsedKey(), {name, QStringLiteral("Elsewhere")});
    // The stored list is read while the sidebar is constructed, so it has to be set before this
    // line. The added name belongs to no section here and must still be kept when the list is
    // written back.
    CountingSidebar again;
    SidebarSectionView* restored = again.sections().at(1);
    EXPECT_EQ(restored->heightConstant(), 1);
    // No animation object exists under the section, which shows that the height was set directly.
    EXPECT_EQ(restored->findChild<QPropertyAnimation*>(), nullptr);
    EXPECT_FALSE(headerAbove(again, restored)->sectionVisible());
    EXPECT_EQ(collapsedNames(), (QStringList{name, QStringLiteral("Elsewhere")}));

    // Back on the first sidebar, which was built before the extra name was stored. Expanding must
    // remove only its own section's name from the current list, so the other name remains.
    header->disclosureButton()->click();
    animation = background->findChild<QPropertyAnimation*>();
    ASSERT_NE(animation, nullptr);
    animation->setCurrentTime(120);
    EXPECT_EQ(background->heightConstant(), recorded);
    EXPECT_EQ(collapsedNames(), QStringList{QStringLiteral("Elsewhere")});
}

TEST_F(SidebarTest, SectionsOfOneNameShareOneCollapsedState)
{
    SidebarSectionView* background = m_sidebar->sections().at(1);
    SidebarSectionView* twin = m_sidebar->sections().at(3);
    const QString name = background->sectionName();
    // From here on sections 1 and 3 use the same entry in the stored list, because that list knows
    // sections only by their names.
    twin->setSectionName(name);
    headerAbove(*m_sidebar, background)->disclosureButton()->click();
    headerAbove(*m_sidebar, twin)->disclosureButton()->click();
    EXPECT_EQ(collapsedNames(), QStringList{name}) << "the name once, for both";

    // Expanding either expands the name: the next sidebar opens the section expanded, though the
    // other one still shows collapsed until then.
    headerAbove(*m_sidebar, twin)->disclosureButton()->click();
    EXPECT_TRUE(collapsedNames().isEmpty());
    EXPECT_FALSE(headerAbove(*m_sidebar, background)->sectionVisible());
    // The new sidebar has its original section names again. Section 1 kept its name throughout, so
    // it looks up exactly the entry that expanding the twin removed.
    CountingSidebar again;
    EXPECT_TRUE(headerAbove(again, again.sections().at(1))->sectionVisible());
}

TEST_F(SidebarTest, ASectionWithoutAHeightConstraintOnlyTogglesItsStateAndAnUnrecordedNameExpandsTo100)
{
    SidebarSectionView* captions = m_sidebar->sections().at(4);
    TemplateSettingsSectionHeaderView* header = headerAbove(*m_sidebar, captions);
    captions->setHasHeightConstraint(false);
    const int before = captions->height();
    // The second argument true collapses and false expands. With the last argument false the
    // change is complete when the call returns, so no animation has to be run forward.
    m_sidebar->setSection(captions, true, header, false);
    EXPECT_FALSE(header->sectionVisible());
    EXPECT_EQ(captions->height(), before);
    EXPECT_TRUE(collapsedNames().contains(captions->sectionName()));

    captions->setHasHeightConstraint(true);
    // Heights are recorded by name, so after the renaming there is none to find and expanding
    // falls back to 100.
    captions->setSectionName(QStringLiteral("Unrecorded"));
    m_sidebar->setSection(captions, false, header, false);
    EXPECT_EQ(captions->heightConstant(), 100);
}

// How each control shows its field, what it shows with no template, and how its write runs.
TEST_F(SidebarTest, EachControlShowsAndWritesItsField)
{
    write([&] {
        m_userTemplate->setShowHoursColumn(true);
        m_userTemplate->setColumnTranslationTax(QStringLiteral("VAT"));
        m_userTemplate->setBackgroundImagePositioningCode(9);
        m_userTemplate->setTaskBreakdownMethodCode(3);
    });
    open(m_userTemplate);
    EXPECT_TRUE(m_sidebar->checkboxes()[2]->isChecked());
    EXPECT_EQ(m_sidebar->captionTextFields()[6]->text(), QStringLiteral("VAT"));
    // Both codes lie outside what the pop-ups offer and each pop-up has its own fallback, tag 2
    // for the position and tag 0 for the item order.
    EXPECT_EQ(m_sidebar->backgroundImagePositionPopUpButton()->currentData().toInt(), 2) << "a stored 9 shows tag 2";
    EXPECT_EQ(m_sidebar->itemOrderPopUpButton()->currentData().toInt(), 0) << "a stored 3 shows tag 0";

    CanvasFixture::write([] {});
    int other = 0;
    // Stands for any other observer of the template. Only changes of kind Change are counted, so
    // other kinds of notification do not disturb the expected count of 1.
    db::NotificationToken watcher = m_userTemplate->observe([&](const db::ObjectChange& change) {
        if (change.kind == db::ObjectChange::Kind::Change)
            ++other;
    });
    // A row names a control, acts on it as a user would, and says whether the write waits for the
    // queue. Its stored test must be false before the action, or the check for a deferred write
    // fails at once.
    struct Row {
        const char* name;
        std::function<void()> act;
        bool deferred;
        std::function<bool()> stored;
    };
    const std::vector<Row> rows{
        {"check box", [&] { m_sidebar->checkboxes()[2]->click(); }, false, [&] { return !m_userTemplate->showHoursColumn(); }},
        {"mixed check box stores false",
         [&] {
             // Setting the state from code does not emit clicked, so the signal is sent by hand.
             // It carries true while the box is partially checked, and false must be stored, so
             // the box's state decides and not the signal's argument.
             m_sidebar->checkboxes()[10]->setTristate(true);
             m_sidebar->checkboxes()[10]->setCheckState(Qt::PartiallyChecked);
             emit m_sidebar->checkboxes()[10]->clicked(true);
         },
         false, [&] { return !m_userTemplate->showNotes(); }},
        {"caption", [&] { type(m_sidebar->captionTextFields()[9], QStringLiteral("Amount due")); }, true,
         [&] { return m_userTemplate->translationTotal() == QStringLiteral("Amount due"); }},
        {"emptied caption", [&] { type(m_sidebar->captionTextFields()[6], QString()); }, true,
         [&] { return m_userTemplate->columnTranslationTax().isEmpty(); }},
        {"name", [&] { type(m_sidebar->nameTextField(), QStringLiteral("Studio Invoice")); }, true,
         [&] { return m_userTemplate->name() == QStringLiteral("Studio Invoice") && m_userTemplate->lowercaseName() == QStringLiteral("studio invoice"); }},
        {"width", [&] { type(m_sidebar->pageSizeWidthTextField(), QStringLiteral("0")); }, true,
         [&] { return m_userTemplate->paperSizeWidth() == 0.0f; }},
        {"negative height", [&] { type(m_sidebar->pageSizeHeightTextField(), QStringLiteral("-3.5")); }, true,
         [&] { return m_userTemplate->paperSizeHeight() == -3.5f; }},
        {"positioning",
         [&] {
             // Setting the index from code does not emit activated, which Qt sends only for a
             // user's choice, so the test emits it itself.
             m_sidebar->backgroundImagePositionPopUpButton()->setCurrentIndex(3);
             emit m_sidebar->backgroundImagePositionPopUpButton()->activated(3);
         },
         false, [&] { return m_userTemplate->backgroundImagePositioningCode() == 3; }},
        {"background colour",
         [&] {
             m_sidebar->backgroundColorWell()->click();
             // The dialog is filled in and accepted from code. The stored text holds red, green,
             // blue and alpha from 0 to 1, so 255, 0, 0 at full opacity becomes "1 0 0 1".
             m_sidebar->backgroundColorWell()->dialog()->setCurrentColor(QColor(255, 0, 0));
             m_sidebar->backgroundColorWell()->dialog()->accept();
         },
         false, [&] { return m_userTemplate->backgroundColorData() == QStringLiteral("1 0 0 1"); }},
        {"line colour",
         [&] {
             m_sidebar->horizontalLineColorWell()->click();
             m_sidebar->horizontalLineColorWell()->dialog()->setCurrentColor(QColor(0, 0, 255));
             m_sidebar->horizontalLineColorWell()->dialog()->accept();
         },
         false, [&] { return m_userTemplate->horizontalLineColorData() == QStringLiteral("0 0 1 1"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one observer and one template, so the count starts again for each row.
        other = 0;
        row.act();
        // For a deferred row the value must still be missing here. A caption, for example, is
        // stored only by the drain below, while a check box is stored when its click returns.
        EXPECT_EQ(row.stored(), !row.deferred) << "written in the action itself, or a turn later";
        MainQueue::drain();
        EXPECT_TRUE(row.stored());
        // Exactly one notification means one commit for each action. The name row depends on this,
        // since the name and its lowercase form must be stored together.
        EXPECT_EQ(other, 1) << "every other observer hears of it";
        // The count is not reset between rows, so a refresh caused by an earlier row would show
        // here too.
        EXPECT_EQ(m_sidebar->refreshes, 0) << "the sidebar's own observation is skipped";
    }

    // With no template the controls show the defaults and the name field keeps its text.
    open(nullptr);
    EXPECT_EQ(m_sidebar->nameTextField()->text(), QStringLiteral("Studio Invoice"));
    EXPECT_EQ(m_sidebar->pageSizeWidthTextField()->text(), QStringLiteral("8.5"));
    EXPECT_EQ(m_sidebar->pageSizeHeightTextField()->text(), QStringLiteral("11"));
    EXPECT_EQ(m_sidebar->pageSizeUnitsPopUpButton()->currentData().toInt(), 0);
    EXPECT_EQ(m_sidebar->backgroundColorWell()->color(), QColor(Qt::white));
    EXPECT_EQ(m_sidebar->horizontalLineColorWell()->color(), QColor(Qt::black));
    for (QCheckBox* box : m_sidebar->checkboxes())
        EXPECT_FALSE(box->isChecked());
    const QStringList captions{"Description", "Cost", "Hrs / Qty", "Start Date", "End Date", "Date", "Tax", "Total before tax", "Subtotal", "Total"};
    // Field 6 was emptied in the loop above and must read "Tax" again, so the captions come from
    // the defaults and not from the template shown last.
    for (int caption = 0; caption < 10; ++caption)
        EXPECT_EQ(m_sidebar->captionTextFields()[caption]->text(), captions[caption]);
}

TEST_F(SidebarTest, TheUnitChangeConvertsBothSizesInFloatAndTellsEveryone)
{
    // Takes the unit's tag and looks up its index, because the stored code is the tag and not the
    // position in the list. The drain lets the commit and the refresh it causes finish before the
    // checks.
    auto choose = [&](int tag) {
        QComboBox* units = m_sidebar->pageSizeUnitsPopUpButton();
        const int index = units->findData(tag);
        units->setCurrentIndex(index);
        emit units->activated(index);
        MainQueue::drain();
    };
    write([&] {
        m_userTemplate->setPaperSizeWidth(8.5f);
        m_userTemplate->setPaperSizeHeight(11.0f);
        m_userTemplate->setPaperSizeUnitCode(0);
    });
    open(m_userTemplate);
    choose(1);
    // The expected values are calculated in float with the same factor, so 8.5 times 2.54 must
    // match to the last bit and not merely as the 21.59 that the field shows.
    EXPECT_TRUE(sameBits(m_userTemplate->paperSizeWidth(), 8.5f * 2.54f));
    EXPECT_TRUE(sameBits(m_userTemplate->paperSizeHeight(), 11.0f * 2.54f));
    EXPECT_EQ(m_userTemplate->paperSizeUnitCode(), 1);
    // Unlike the edits of single fields, this change must reach the sidebar's own observation,
    // because both size fields have to show the converted values.
    EXPECT_EQ(m_sidebar->refreshes, 1) << "the sidebar hears of it too";
    EXPECT_EQ(m_sidebar->pageSizeWidthTextField()->text(), QStringLiteral("21.59"));
    EXPECT_EQ(m_sidebar->pageSizeHeightTextField()->text(), QStringLiteral("27.94")) << "not the float's 27.939999";

    choose(1);
    EXPECT_TRUE(sameBits(m_userTemplate->paperSizeWidth(), 8.5f * 2.54f)) << "the stored unit again converts nothing";
    // Choosing the same unit again still causes a refresh, although the sizes stay as they were.
    EXPECT_EQ(m_sidebar->refreshes, 2);
    choose(0);
    // The expected value repeats both steps, since multiplying and then dividing in float need not
    // give exactly 8.5 again.
    EXPECT_TRUE(sameBits(m_userTemplate->paperSizeWidth(), (8.5f * 2.54f) / 2.54f));
    EXPECT_TRUE(sameBits(m_userTemplate->paperSizeHeight(), (11.0f * 2.54f) / 2.54f));
    EXPECT_EQ(m_userTemplate->paperSizeUnitCode(), 0);

    // An unknown stored unit shows and converts as inches.
    write([&] { m_userTemplate->setPaperSizeUnitCode(7); });
    MainQueue::drain();
    EXPECT_EQ(m_sidebar->pageSizeUnitsPopUpButton()->currentData().toInt(), 0);
    // The size is taken with the unknown code 7 in place. Choosing 0 then only replaces the code,
    // because 7 already counts as inches and there is nothing to convert.
    const float width = m_userTemplate->paperSizeWidth();
    choose(0);
    EXPECT_EQ(m_userTemplate->paperSizeUnitCode(), 0);
    EXPECT_TRUE(sameBits(m_userTemplate->paperSizeWidth(), width));
    write([&] { m_userTemplate->setPaperSizeUnitCode(7); });
    choose(1);
    // Going from 7 to 1 is treated as going from inches, so the width is multiplied once by 2.54.
    EXPECT_TRUE(sameBits(m_userTemplate->paperSizeWidth(), width * 2.54f));
}

TEST_F(SidebarTest, SizeTextThatIsNoNumberIsRefusedAndTheStoredSizeShown)
{
    write([&] { m_userTemplate->setPaperSizeWidth(8.5f); });
    open(m_userTemplate);
    // The ends as every number field of the editor writes them in its refusals.
    const QString range = QStringLiteral("from %1 to %2.").arg(LayoutItemFieldInput::rangeEndText(-1'000'000),
                                                                LayoutItemFieldInput::rangeEndText(1'000'000));
    // Each text is paired with the full reason it must give. "8.5in" shows that a number at the
    // start is not enough, and an empty field gets a sentence of its own because there is no text
    // to quote.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("wide"), QStringLiteral("\u201cwide\u201d is not a number ") + range},
        {QStringLiteral("8.5in"), QStringLiteral("\u201c8.5in\u201d is not a number ") + range},
        {QString(), QStringLiteral("Type a number ") + range},
        {QStringLiteral("inf"), QStringLiteral("\u201cinf\u201d is not a number ") + range},
        // A number, but too large: the reason says why.
        {QStringLiteral("99999999"), QStringLiteral("\u201c99999999\u201d is not a number ") + range}};
    for (const auto& [text, reason] : cases) {
        type(m_sidebar->pageSizeWidthTextField(), text);
        MainQueue::drain();
        // The field must return to the stored 8.5 after each refusal, which also gives the next
        // text the same starting point.
        EXPECT_EQ(m_sidebar->pageSizeWidthTextField()->text(), QStringLiteral("8.5")) << text.toStdString();
        EXPECT_EQ(m_userTemplate->paperSizeWidth(), 8.5f);
        const RefusalMark* mark = RefusalMark::of(m_sidebar->pageSizeWidthTextField());
        ASSERT_NE(mark, nullptr) << text.toStdString();
        EXPECT_EQ(mark->reason(), reason);
    }
}

TEST_F(SidebarTest, ARefusalIsForgottenOnceTheFieldShowsAnotherTemplateOrAnotherSize)
{
    std::shared_ptr<InvoiceTemplate> second;
    write([&] { second = InvoiceTemplate::createUserTemplate(*m_account, 1, *m_db); });
    QLineEdit* width = m_sidebar->pageSizeWidthTextField();
    open(m_userTemplate);
    type(width, QStringLiteral("wide"));
    MainQueue::drain();
    // Asserted so that the missing mark further down means it was removed, not that it was never
    // set.
    ASSERT_NE(RefusalMark::of(width), nullptr);
    open(second);
    // Both templates have the width 8.5, so the field's text alone cannot tell them apart and the
    // mark must be cleared by the change of template.
    EXPECT_EQ(width->text(), QStringLiteral("8.5"));
    EXPECT_EQ(RefusalMark::of(width), nullptr) << "nothing was refused for this template";

    type(width, QStringLiteral("wide"));
    MainQueue::drain();
    QComboBox* units = m_sidebar->pageSizeUnitsPopUpButton();
    // The unit change converts 8.5 to 21.59 for the same template, the second way in which the
    // field comes to show a value that was not refused.
    units->setCurrentIndex(units->findData(1));
    emit units->activated(units->currentIndex());
    MainQueue::drain();
    EXPECT_EQ(width->text(), QStringLiteral("21.59"));
    EXPECT_EQ(RefusalMark::of(width), nullptr) << "the converted size was not refused";
}

TEST_F(SidebarTest, AWaitingEditGoesToTheTemplateItWasTypedForAndAGoneTemplateTakesNothing)
{
    std::shared_ptr<InvoiceTemplate> second;
    write([&] { second = InvoiceTemplate::createUserTemplate(*m_account, 1, *m_db); });
    open(m_userTemplate);
    // Typed without leaving the field; another tile is clicked.
    type(m_sidebar->nameTextField(), QStringLiteral("Mine"), Qt::Key_unknown);
    // The name was typed but the field was not left, so the edit is still open. Opening the other
    // template must store it for the first one before the field is filled with the new name.
    open(second);
    EXPECT_EQ(m_userTemplate->name(), QStringLiteral("Mine"));
    EXPECT_NE(second->name(), QStringLiteral("Mine"));
    EXPECT_EQ(m_sidebar->nameTextField()->text(), second->name());

    // Two quick edits each write what the field held when they ended.
    type(m_sidebar->captionTextFields()[0], QStringLiteral("One"));
    type(m_sidebar->captionTextFields()[0], QStringLiteral("Two"));
    MainQueue::drain();
    // The edits are stored in the order in which they ended, so the later text is the one that
    // remains.
    EXPECT_EQ(second->columnTranslationDescription(), QStringLiteral("Two"));

    type(m_sidebar->captionTextFields()[0], QStringLiteral("Late"));
    write([&] { second->deleteWithElements(*m_db); });
    // The write of "Late" is still waiting when its template is deleted. The drain must drop it
    // and also bring the news of the deletion, after which the sidebar shows no template.
    MainQueue::drain();
    EXPECT_FALSE(m_sidebar->shownTemplate());
    EXPECT_FALSE(m_sidebar->isObservingTemplate());
    EXPECT_FALSE(m_sidebar->nameTextField()->isEnabled());
}

TEST_F(SidebarTest, OpeningTwiceLeavesOneObservationEachAndADeletionElsewhereLeavesNone)
{
    // Calls the steps directly instead of open(), so that setTemplate() runs twice for the same
    // template. A leftover first observation would make the change below count as two refreshes.
    m_sidebar->setShownTemplate(m_userTemplate);
    m_sidebar->setTemplate(m_userTemplate);
    m_sidebar->setTemplate(m_userTemplate);
    MainQueue::drain();
    EXPECT_TRUE(m_sidebar->isObservingTemplate());
    EXPECT_TRUE(m_sidebar->isObservingBackgroundImage());
    write([&] { m_userTemplate->setShowNotes(true); });
    MainQueue::drain();
    // The count was not reset after opening, so a refresh caused by the opening itself would fail
    // this check as well.
    EXPECT_EQ(m_sidebar->refreshes, 1) << "one observation, one refresh";

    write([&] { m_userTemplate->deleteWithElements(*m_db); });
    MainQueue::drain();
    EXPECT_FALSE(m_sidebar->shownTemplate());
    EXPECT_FALSE(m_sidebar->isObservingTemplate());
    EXPECT_FALSE(m_sidebar->isObservingBackgroundImage());
    EXPECT_FALSE(m_sidebar->checkboxes()[0]->isEnabled());
}

// Scaled as it was read, a one-bit picture came out in black and white dots instead of its colour.
TEST_F(SidebarTest, ABackgroundOfFewColoursShowsInItsColours)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("mono.png"));
    QImage mono(300, 40, QImage::Format_Mono);
    // Both entries of the colour table are the same green, so any black or white in the result
    // must come from the scaling and not from the picture.
    mono.setColorTable({qRgb(0, 128, 0), qRgb(0, 128, 0)});
    mono.fill(0);
    ASSERT_TRUE(mono.save(picture));
    open(m_userTemplate);
    m_panel.answer = picture;
    // The fake panel answers within the click, so no dialog has to be operated. The picture
    // appears after the drain.
    m_sidebar->chooseBackgroundImageButton()->click();
    MainQueue::drain();
    const QImage shown = m_sidebar->backgroundImageView()->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    // Two diagonal neighbours near the middle are compared, since a dot pattern changes from pixel
    // to pixel.
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(0, 128, 0));
    EXPECT_EQ(shown.pixelColor(shown.width() / 2 + 1, shown.height() / 2 + 1), QColor(0, 128, 0));
}

TEST_F(SidebarTest, ABackgroundChosenOrRemovedShowsThroughTheImageObservation)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("paper.png"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(picture));
    const QString broken = folder.filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no picture");
    // Closing writes the buffered text to disk before the sidebar tries to read the file as a
    // picture.
    file.close();

    open(m_userTemplate);
    m_panel.answer = picture;
    m_sidebar->chooseBackgroundImageButton()->click();
    MainQueue::drain();
    EXPECT_FALSE(m_sidebar->backgroundImageView()->pixmap().isNull());
    // The identifier stands for the stored picture, so comparing it later shows whether the
    // picture was replaced or kept.
    const QString stored = m_userTemplate->backgroundImage()->imageUUID();

    m_panel.answer = broken;
    m_sidebar->chooseBackgroundImageButton()->click();
    MainQueue::drain();
    EXPECT_EQ(m_userTemplate->backgroundImage()->imageUUID(), stored) << "an unreadable file keeps the old picture";
    EXPECT_FALSE(m_sidebar->backgroundImageView()->pixmap().isNull());

    // Without a value the fake panel passes an empty path to its callback, which the sidebar must
    // treat as a cancel.
    m_panel.answer.reset();
    m_sidebar->chooseBackgroundImageButton()->click();
    MainQueue::drain();
    EXPECT_EQ(m_userTemplate->backgroundImage()->imageUUID(), stored) << "a cancelled panel changes nothing";

    m_sidebar->removeBackgroundImageButton()->click();
    MainQueue::drain();
    EXPECT_TRUE(m_sidebar->backgroundImageView()->pixmap().isNull());
    // Removing the picture still leaves a background image record to ask, but with another
    // identifier than the chosen picture had.
    EXPECT_NE(m_userTemplate->backgroundImage()->imageUUID(), stored);
}

} // namespace tessary::test
