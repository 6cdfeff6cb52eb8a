#pragma once
#include "app/HighlightingAccountMenuCellView.h"

class QLabel;

namespace tessary {

// The "ALL PROFILES" header of the account menu.
class AccountSectionHeaderCell : public HighlightingAccountMenuCellView {
    Q_OBJECT
public:
    explicit AccountSectionHeaderCell(QWidget* parent = nullptr);
    QLabel* titleTextField() const { return m_titleTextField; }

private:
    QLabel* m_titleTextField;
};

} // namespace tessary
