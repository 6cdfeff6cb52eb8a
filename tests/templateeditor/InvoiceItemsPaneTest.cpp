/*
 * Drives the inspector's pane for the invoice items block of a template: header and footer
 * heights, font, colour and line spacing. The tests share one element, which the fixture takes
 * from the user template and gives known heights and an installed font. A test selects it, works
 * the controls or changes it inside write(), and compares the stored values with what the pane
 * shows. Writes and refreshes may wait in the main queue, so it is drained before final results
 * are read.
 */
#include "InspectorTestSupport.h"
#include "controls/ColorWell.h"
#include "platform/FontManager.h"
#include "templateeditor/InvoiceItemsLayoutItemDetailViewController.h"
#include <QColorDialog>

namespace tessary::test {

class InvoiceItemsPaneTest : public InspectorFixture {
protected:
    using Pane = Counting<InvoiceItemsLayoutItemDetailViewController>;
    void SetUp() override
    {
        InspectorFixture::SetUp();
        SceneRegistry::shared().registerScene(QString(InspectorKeys::storyboard),
                                              QString(InspectorKeys::invoiceItemsSettingsIdentifier),
                                              [](QWidget* parent) { return new Pane(parent); });
        m_items = m_userTemplate->jobItemsElement();
        write([&] {
            m_items->setH(400);
            m_items->setHeaderHeight(50);
            m_items->setFooterHeight(100);
            m_items->setFontFamily(QStringLiteral("Nimbus Sans"));
        });
    }
    // Looks the pane up on each call, since a selection may replace it. Gives null when another
    // kind of pane is shown.
    Pane* shown() const { return dynamic_cast<Pane*>(m_inspector->currentViewController()); }
    static QStringList titles(const QComboBox* popup)
    {
        QStringList list;
        for (int index = 0; index < popup->count(); ++index)
            list << popup->itemText(index);
        return list;
    }
    // MatchFixedString compares whole texts, so Bold does not find Bold Italic, but it ignores
    // case unless the second flag is added. Gives -1 when no style has that name.
    static int indexOfStyle(const QComboBox* popup, const QString& style)
    {
        return popup->findText(style, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    }
    std::shared_ptr<InvoiceTemplateElement> m_items;
};

// Right after the action the value must be stored for Runs::now and not yet stored for
// Runs::nextTurn. The pane's updateUI() must not run in either case, so the pane has to keep its
// own controls right.
TEST_F(InvoiceItemsPaneTest, EachControlWritesItsFieldSkippingThePane)
{
    select(m_items);
    Pane* pane = shown();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(m_commits, 0) << "filling the pane writes nothing";
    const int bold = indexOfStyle(pane->fontStylePopUpButton(), QStringLiteral("Bold"));
    ASSERT_GE(bold, 0);
    struct Row {
        const char* control;
        std::function<void()> act;
        std::function<bool()> stored;
        Runs runs;
    };
    // The order matters. The index for Bold belongs to the style menu of Nimbus Sans, so the style
    // row must run before the family row refills that menu. The family row then expects the weight
    // 9 from the style row to survive.
    const std::vector<Row> rows{
        {"header", [&] { type(pane->headerHeightTextField(), QStringLiteral("60")); }, [&] { return m_items->headerHeight() == 60; },
         Runs::now},
        {"footer", [&] { type(pane->footerHeightTextField(), QStringLiteral("80")); }, [&] { return m_items->footerHeight() == 80; },
         Runs::nextTurn},
        {"style", [&] {
             // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so
             // the test emits it.
             pane->fontStylePopUpButton()->setCurrentIndex(bold);
             emit pane->fontStylePopUpButton()->activated(bold);
         },
         [&] { return m_items->fontWeight() == 9 && m_items->fontTraits() == FontManager::boldTrait; }, Runs::now},
        {"size", [&] { type(pane->fontSizeTextField(), QStringLiteral("10.5")); }, [&] { return m_items->fontSize() == 10.5f; },
         Runs::now},
        {"colour", [&] {
             pane->textColorWell()->click();
             pane->textColorWell()->dialog()->setCurrentColor(QColor(0, 255, 0));
             pane->textColorWell()->dialog()->accept();
         },
         [&] { return m_items->colorData().startsWith(QStringLiteral("0 1 0 1")); }, Runs::now},
        {"line spacing", [&] { type(pane->lineSpacingTextField(), QStringLiteral("3")); }, [&] { return m_items->lineSpacing() == 3; },
         Runs::nextTurn},
        {"family", [&] {
             const int index = pane->fontPopUpButton()->findText(QStringLiteral("DejaVu Sans"));
             pane->fontPopUpButton()->setCurrentIndex(index);
             emit pane->fontPopUpButton()->activated(index);
         },
         [&] { return m_items->fontFamily() == "DejaVu Sans" && m_items->fontWeight() == 9; }, Runs::now},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        Observer other(*m_items);
        m_commits = 0;
        pane->refreshes = 0;
        row.act();
        EXPECT_EQ(row.stored(), row.runs == Runs::now);
        MainQueue::drain();
        EXPECT_TRUE(row.stored());
        EXPECT_EQ(m_commits, 1);
        EXPECT_EQ(other.changes, 1);
        EXPECT_EQ(pane->refreshes, 0);
    }
    // No refresh was counted, so the family action itself must have refilled the style menu, in
    // the font manager's order.
    EXPECT_EQ(titles(pane->fontStylePopUpButton()).join(u','),
              QStringList([] {
                  QStringList names;
                  for (const FontMember& member : FontManager::shared().availableMembers(QStringLiteral("DejaVu Sans")))
                      names << member.styleName;
                  return names;
              }())
                  .join(u','))
        << "the style menu follows the new family";

    write([&] { m_items->setFontSize(10.1f); });
    MainQueue::drain();
    EXPECT_EQ(pane->fontSizeTextField()->text(), QStringLiteral("10.1")) << "a float size, shown as typed";
}

// Each row starts from what the last one left. The header may take the height less the footer, 400
// - 100 = 300, so 350 is cut to 300. Once the header is 250, the footer may take 400 - 250 = 150,
// so 390 becomes 150.
TEST_F(InvoiceItemsPaneTest, SpacesNeverTogetherExceedTheHeight)
{
    select(m_items);
    Pane* pane = shown();
    struct Row {
        const char* name;
        bool header;
        const char* typed;
        int64_t stored;
    };
    // Height 400, header 50, footer 100.
    const std::vector<Row> rows{
        {"header capped", true, "350", 300},
        {"header fits", true, "250", 250},
        {"footer capped", false, "390", 150},
        {"footer fits", false, "20", 20},
        {"header at zero", true, "0", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QLineEdit* field = row.header ? pane->headerHeightTextField() : pane->footerHeightTextField();
        type(field, QString::fromLatin1(row.typed));
        MainQueue::drain();
        EXPECT_EQ(row.header ? m_items->headerHeight() : m_items->footerHeight(), row.stored);
        EXPECT_EQ(field->text(), QString::number(row.stored));
    }
    // These texts are refused, not capped. The last is one past the signed 64-bit range, and the
    // size field refuses it too, although a float could hold a number that large.
    for (const QString& text : {QStringLiteral("12abc"), QString(), QStringLiteral("1e400"), QStringLiteral("-5"),
                                QStringLiteral("9223372036854775808")}) {
        SCOPED_TRACE(qPrintable(text));
        // No select() comes in between, so commits from the rows above must be cleared here.
        m_commits = 0;
        type(pane->headerHeightTextField(), text);
        type(pane->fontSizeTextField(), text);
        type(pane->lineSpacingTextField(), text);
        MainQueue::drain();
        EXPECT_EQ(m_commits, 0);
        // 0 is what the last row above stored; the 12 below is the element's own size, which this
        // test never changes.
        EXPECT_EQ(pane->headerHeightTextField()->text(), QStringLiteral("0"));
        EXPECT_EQ(pane->fontSizeTextField()->text(), QStringLiteral("12"));
    }
}

TEST_F(InvoiceItemsPaneTest, NimbusSansListsItsStylesAndAChosenStyleIsSelectedAgain)
{
    select(m_items);
    Pane* pane = shown();
    EXPECT_EQ(pane->fontPopUpButton()->currentText(), QStringLiteral("Nimbus Sans"));
    const QStringList styles = titles(pane->fontStylePopUpButton());
    for (const char* style : {"Regular", "Bold", "Italic", "Bold Italic"})
        EXPECT_TRUE(styles.contains(QString::fromLatin1(style))) << style << " in " << styles.join(u',').toStdString();

    const int boldItalic = indexOfStyle(pane->fontStylePopUpButton(), QStringLiteral("Bold Italic"));
    // Only the signal is sent and the menu's current index stays put, so the pane must go by the
    // index the signal carries.
    emit pane->fontStylePopUpButton()->activated(boldItalic);
    EXPECT_EQ(m_items->fontTraits(), FontManager::boldTrait | FontManager::italicTrait);
    EXPECT_EQ(m_items->fontWeight(), 9);
    select(m_items);
    EXPECT_EQ(shown()->fontStylePopUpButton()->currentText(), QStringLiteral("Bold Italic"));
}

// A pane that has lived through several changes must show the same font menus as one just made, so
// nothing of an earlier state may linger.
TEST_F(InvoiceItemsPaneTest, ARefreshShowsTheFontMenusAFreshPaneWould)
{
    select(m_items);
    Pane* pane = shown();
    const auto menus = [](InvoiceItemsLayoutItemDetailViewController& p) {
        QVariantList shown{p.fontPopUpButton()->currentIndex(), p.fontPopUpButton()->placeholderText(),
                           p.fontStylePopUpButton()->currentIndex()};
        for (int index = 0; index < p.fontStylePopUpButton()->count(); ++index)
            shown << p.fontStylePopUpButton()->itemText(index) << p.fontStylePopUpButton()->itemData(index);
        return shown;
    };
    // Width and height leave the font alone and check that such a refresh does not disturb the
    // menus. The changes add up: bold italic still applies when the family changes, and the last
    // family follows one that has no styles to list.
    const std::pair<const char*, std::function<void(InvoiceTemplateElement&)>> changes[] = {
        {"width", [](InvoiceTemplateElement& e) { e.setW(e.w() - 10); }},
        {"bold italic", [](InvoiceTemplateElement& e) {
             e.setFontWeight(9);
             e.setFontTraits(FontManager::boldTrait | FontManager::italicTrait);
         }},
        {"another family", [](InvoiceTemplateElement& e) { e.setFontFamily(QStringLiteral("DejaVu Sans")); }},
        {"a family not installed", [](InvoiceTemplateElement& e) { e.setFontFamily(QStringLiteral("Helvetica")); }},
        {"back again", [](InvoiceTemplateElement& e) { e.setFontFamily(QStringLiteral("Nimbus Sans")); }},
        {"height", [](InvoiceTemplateElement& e) { e.setH(e.h() + 10); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        const int refreshes = pane->refreshes;
        write([&] {
            change(*m_items);
            m_items->clearCachedFonts();
        });
        MainQueue::drain();
        // Without a new refresh the pane would be compared in its old state, so the test stops
        // here.
        ASSERT_GT(pane->refreshes, refreshes);
        InvoiceItemsLayoutItemDetailViewController fresh;
        fresh.setTemplateElement(m_items);
        fresh.updateUI();
        EXPECT_EQ(menus(*pane), menus(fresh));
    }
}

// A style is written only if its data holds numbers for weight and traits. The first entry added
// here ends after two values; the second has four, but the third is a word.
TEST_F(InvoiceItemsPaneTest, AFaceWithoutWeightAndTraitsWritesNothing)
{
    select(m_items);
    QComboBox* styles = shown()->fontStylePopUpButton();
    styles->addItem(QStringLiteral("Broken"), QVariantList{QStringLiteral("B"), QStringLiteral("Broken")});
    styles->addItem(QStringLiteral("Worded"), QVariantList{QStringLiteral("W"), QStringLiteral("Worded"), QStringLiteral("bold"), 2});
    // Added entries go to the end of the menu, so these two are Broken, then Worded.
    emit styles->activated(styles->count() - 2);
    emit styles->activated(styles->count() - 1);
    MainQueue::drain();
    EXPECT_EQ(m_commits, 0);
}

// Filling the pane replaces an empty family with Helvetica in the stored element, so merely
// selecting an item can write. As that family is not installed, the family menu selects nothing
// and shows the name as its placeholder, and the style menu is empty.
TEST_F(InvoiceItemsPaneTest, HelveticaSelectsNoFamilyAndAnEmptyFamilyIsRepairedOutsideAnyWrite)
{
    write([&] { m_items->setFontFamily(QString()); });
    MainQueue::drain();
    select(m_items);
    Pane* pane = shown();
    EXPECT_EQ(m_items->fontFamily(), QStringLiteral("Helvetica"));
    EXPECT_EQ(pane->fontPopUpButton()->currentIndex(), -1) << "Helvetica is no installed family";
    EXPECT_EQ(pane->fontStylePopUpButton()->count(), 0);
    EXPECT_EQ(pane->fontPopUpButton()->placeholderText(), QStringLiteral("Helvetica"));

    // Refreshed inside another write, the repair waits for the next turn instead of nesting.
    write([&] {
        m_items->setFontFamily(QString());
        pane->updateUI();
    });
    // This must be checked before the drain: the refresh ran inside an open write, so the repair
    // is still queued.
    EXPECT_TRUE(m_items->fontFamily().isEmpty());
    MainQueue::drain();
    EXPECT_EQ(m_items->fontFamily(), QStringLiteral("Helvetica"));

    // A built-in template's element is repaired too; its controls stay disabled.
    std::shared_ptr<InvoiceTemplateElement> builtIn = builtInTemplate()->jobItemsElement();
    ASSERT_NE(builtIn, nullptr);
    write([&] { builtIn->setFontFamily(QString()); });
    MainQueue::drain();
    select(builtIn);
    EXPECT_EQ(builtIn->fontFamily(), QStringLiteral("Helvetica"));
    for (QWidget* control : std::initializer_list<QWidget*>{shown()->headerHeightTextField(), shown()->fontPopUpButton(),
                                                            shown()->fontStylePopUpButton(), shown()->textColorWell()})
        EXPECT_FALSE(control->isEnabled());
    EXPECT_EQ(shown()->headerHeightTextField()->text(), QString::number(builtIn->headerHeight()));
}

} // namespace tessary::test
