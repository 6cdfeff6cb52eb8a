/*
 * Builds the header row of a sidebar section and finds its parts again by their place in the
 * widget tree. The tree is header, then row, then button and label, and that order is the only
 * link between building and finding. makeCopy() leaves the outlets empty, so connectOutlets() has
 * to run before the accessors return anything. headerHolding() walks the same tree upwards from a
 * button.
 */
#include "TemplateSettingsSectionHeaderView.h"

#include <QHBoxLayout>
#include <QLayout>

namespace tessary {

namespace {

// The first widget child of a header: its row of button and label.
QWidget* rowOf(const QWidget* header)
{
    // The header's layout is a child too, and is created before the row, so children that are not
    // widgets are passed over.
    for (QObject* child : header->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child))
            return widget;
    }
    return nullptr;
}

// Counts only widgets, from 0: spacers and nested layouts have no widget and do not use up an
// index. Null when the row or its layout is missing or the index is too high.
QWidget* arrangedWidget(const QWidget* row, int index)
{
    QLayout* layout = row ? row->layout() : nullptr;
    if (!layout)
        return nullptr;
    int seen = 0;
    for (int i = 0; i < layout->count(); ++i) {
        if (QWidget* widget = layout->itemAt(i)->widget()) {
            if (seen++ == index)
                return widget;
        }
    }
    return nullptr;
}

} // namespace

TemplateSettingsSectionHeaderView::TemplateSettingsSectionHeaderView(QWidget* parent)
    : QWidget(parent)
{
}

TemplateSettingsSectionHeaderView* TemplateSettingsSectionHeaderView::makeCopy(QWidget* parent)
{
    auto* header = new TemplateSettingsSectionHeaderView(parent);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);

    auto* row = new QWidget(header);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(4, 2, 4, 2);
    rowLayout->setSpacing(4);

    auto* button = new QToolButton(row);
    button->setArrowType(Qt::DownArrow);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    auto* label = new QLabel(row);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);

    rowLayout->addWidget(button);
    rowLayout->addWidget(label, 1);
    headerLayout->addWidget(row);
    return header;
}

bool TemplateSettingsSectionHeaderView::connectOutlets()
{
    QWidget* row = rowOf(this);
    auto* button = qobject_cast<QToolButton*>(arrangedWidget(row, 0));
    auto* label = qobject_cast<QLabel*>(arrangedWidget(row, 1));
    // Both parts are checked before either is stored, so a failure leaves earlier connections
    // untouched.
    if (!button || !label)
        return false;
    m_disclosureButton = button;
    m_sectionTitleLabel = label;
    return true;
}

TemplateSettingsSectionHeaderView* TemplateSettingsSectionHeaderView::headerHolding(const QWidget* button)
{
    QWidget* row = button ? button->parentWidget() : nullptr;
    auto* header = qobject_cast<TemplateSettingsSectionHeaderView*>(row ? row->parentWidget() : nullptr);
    // A button two levels down in some other child of the header does not count; its parent must
    // be the row itself.
    if (!header || rowOf(header) != row)
        return nullptr;
    return header;
}

} // namespace tessary
