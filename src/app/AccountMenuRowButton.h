#pragma once
#include <QAbstractButton>

namespace tessary {

// The invisible button over a whole account-menu row: clicking anywhere on the row chooses it.
class AccountMenuRowButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit AccountMenuRowButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tessary
