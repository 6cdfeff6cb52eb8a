#pragma once
#include "app/HighlightingAccountMenuCellView.h"

class QLabel;

namespace tessary {

class AccountMenuRowButton;

// A command row of the account menu: an icon, a title and the row's button.
class AccountMenuItemCell : public HighlightingAccountMenuCellView {
    Q_OBJECT
public:
    explicit AccountMenuItemCell(QWidget* parent = nullptr);

    QLabel* thumbnailView() const { return m_thumbnailView; }
    QLabel* titleTextField() const { return m_titleTextField; }
    AccountMenuRowButton* button() const { return m_button; }
    // Shows a bundled symbol in the text colour; drawn again only when it or the colour changes.
    void setSymbol(const QString& name, int size);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_thumbnailView;
    QLabel* m_titleTextField;
    AccountMenuRowButton* m_button;
    QString m_symbolKey;
};

} // namespace tessary
