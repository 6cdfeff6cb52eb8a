/*
 * Holds a section's height at a remembered constant through the widget's minimum and maximum
 * height, or frees it again.
 */
#include "templateeditor/SidebarSectionView.h"
#include <QLayout>

namespace tessary {

SidebarSectionView::SidebarSectionView(const QString& name, QWidget* parent) : QWidget(parent), m_sectionName(name) {}

void SidebarSectionView::setHasHeightConstraint(bool constrained)
{
    m_hasHeightConstraint = constrained;
    if (!constrained) {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        setHeightConstant(m_heightConstant);
    }
}

void SidebarSectionView::setHeightConstant(int height)
{
    m_heightConstant = height;
    if (m_hasHeightConstraint)
        setFixedHeight(height);
}

void SidebarSectionView::fitHeightToContent()
{
    // Set before the height, so that setHeightConstant applies it at once; without a layout the
    // widget's own size hint counts.
    m_hasHeightConstraint = true;
    setHeightConstant(layout() ? layout()->sizeHint().height() : sizeHint().height());
}

} // namespace tessary
