#pragma once
#include <QLineEdit>

namespace tessary {

// A line edit that selects its whole text when it takes the focus, also when the click that
// focused it would place the insertion point.
class ClientListTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit ClientListTextField(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace tessary
