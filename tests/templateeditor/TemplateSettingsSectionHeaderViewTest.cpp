/*
 * Exercises a collapsible section header together with the button and title label inside it. A
 * header built directly has no row, while one from makeCopy carries a row whose button and label
 * become reachable only after connectOutlets succeeds. The header refers to the button, the label
 * and the section widget without keeping them alive, and each reads as null once deleted. The
 * tests own every copy through a unique_ptr.
 */
#include "templateeditor/TemplateSettingsSectionHeaderView.h"
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace tessary::test {

TEST(TemplateSettingsSectionHeaderViewTest, MadeInCodeOrAsACopyItIsExpandedWithoutSectionOrOutlets)
{
    TemplateSettingsSectionHeaderView plain;
    std::unique_ptr<TemplateSettingsSectionHeaderView> copy(TemplateSettingsSectionHeaderView::makeCopy());
    // A copy reads null here as well, although its row exists, because connectOutlets has not run
    // on it yet.
    for (TemplateSettingsSectionHeaderView* header : {&plain, copy.get()}) {
        EXPECT_TRUE(header->sectionVisible());
        EXPECT_EQ(header->collapseView(), nullptr);
        EXPECT_EQ(header->disclosureButton(), nullptr);
        EXPECT_EQ(header->sectionTitleLabel(), nullptr);
    }
    EXPECT_FALSE(plain.connectOutlets()) << "a header without the row has nothing to connect";
}

TEST(TemplateSettingsSectionHeaderViewTest, EachCopyHasItsOwnButtonAndLabelFoundAgainFromTheButton)
{
    std::unique_ptr<TemplateSettingsSectionHeaderView> first(TemplateSettingsSectionHeaderView::makeCopy());
    std::unique_ptr<TemplateSettingsSectionHeaderView> second(TemplateSettingsSectionHeaderView::makeCopy());
    ASSERT_TRUE(first->connectOutlets());
    ASSERT_TRUE(second->connectOutlets());
    EXPECT_NE(first->disclosureButton(), second->disclosureButton());
    EXPECT_NE(first->sectionTitleLabel(), second->sectionTitleLabel());

    first->sectionTitleLabel()->setText(QStringLiteral("Page"));
    EXPECT_TRUE(second->sectionTitleLabel()->text().isEmpty());
    first->setSectionVisible(false);
    EXPECT_TRUE(second->sectionVisible());

    // The lookup goes from a button back to the header around it. A button outside any header, or
    // a null one, gives null and no error.
    EXPECT_EQ(TemplateSettingsSectionHeaderView::headerHolding(first->disclosureButton()), first.get());
    EXPECT_EQ(TemplateSettingsSectionHeaderView::headerHolding(second->disclosureButton()), second.get());
    QToolButton stray;
    EXPECT_EQ(TemplateSettingsSectionHeaderView::headerHolding(&stray), nullptr);
    EXPECT_EQ(TemplateSettingsSectionHeaderView::headerHolding(nullptr), nullptr);
}

TEST(TemplateSettingsSectionHeaderViewTest, ReleasedOutletsAndSectionReadAsNull)
{
    std::unique_ptr<TemplateSettingsSectionHeaderView> header(TemplateSettingsSectionHeaderView::makeCopy());
    ASSERT_TRUE(header->connectOutlets());
    // The test keeps ownership of the section. The header must only refer to it, or the reset
    // below would destroy it a second time.
    auto section = std::make_unique<QWidget>();
    header->setCollapseView(section.get());
    EXPECT_EQ(header->collapseView(), section.get());

    // Deleting a child widget directly is allowed in Qt: it leaves its parent's child list, so the
    // header's destructor does not delete it again.
    delete header->disclosureButton();
    delete header->sectionTitleLabel();
    section.reset();
    EXPECT_EQ(header->disclosureButton(), nullptr);
    EXPECT_EQ(header->sectionTitleLabel(), nullptr);
    EXPECT_EQ(header->collapseView(), nullptr);
    EXPECT_FALSE(header->connectOutlets()) << "the row no longer holds a button and a label";
}

TEST(TemplateSettingsSectionHeaderViewTest, ACopyShowsItsWholeTitle)
{
    std::unique_ptr<TemplateSettingsSectionHeaderView> header(TemplateSettingsSectionHeaderView::makeCopy());
    ASSERT_TRUE(header->connectOutlets());
    header->sectionTitleLabel()->setText(QStringLiteral("Background Image"));
    // The size hint is taken after the text is set, so it covers this title. The widths below mean
    // something only once the shown widget has been laid out.
    header->resize(header->sizeHint());
    header->show();
    QCoreApplication::processEvents();
    QLabel* label = header->sectionTitleLabel();
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    EXPECT_GT(header->disclosureButton()->width(), 0);
}

} // namespace tessary::test
