#pragma once
#include "templateeditor/LayoutItemPane.h"

class QPushButton;

namespace tessary {

// The settings of an image item: a button that gives the item its image's natural size about
// its centre.
class ImageLayoutItemDetailViewController : public LayoutItemPane {
    Q_OBJECT
public:
    explicit ImageLayoutItemDetailViewController(QWidget* parent = nullptr);

    void updateUI() override;
    void resetSize();

    QPushButton* resetSizeButton() const { return m_resetSizeButton; }

private:
    QPushButton* m_resetSizeButton;
};

} // namespace tessary
