#pragma once
#include "controls/Panel.h"

namespace tessary {

// The rounded panel that carries the account menu over the main window.
class AccountMenuPanel : public Panel {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 10;
    static constexpr double escapeFade = 0.5;

    explicit AccountMenuPanel(QWidget* opener = nullptr);

    // Up, Down, Return and Enter walk and choose the rows; true when the menu used the key.
    bool handleMenuKey(int key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace tessary
