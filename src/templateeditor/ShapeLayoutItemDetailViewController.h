#pragma once
#include "templateeditor/LayoutItemPane.h"

class QComboBox;
class QLineEdit;

namespace tessary {

class ColorWell;

// The settings of a shape item: its style, the corner radius of the rounded style, its fill and
// stroke colours and its stroke width.
class ShapeLayoutItemDetailViewController : public LayoutItemPane {
    Q_OBJECT
public:
    explicit ShapeLayoutItemDetailViewController(QWidget* parent = nullptr);

    void updateUI() override;

    // The style shown for a stored one: the known styles 0 to 6, any other as 1.
    static int64_t knownStyle(int64_t stored);

    QComboBox* shapeStylePopUpButton() const { return m_shapeStylePopUpButton; }
    QLineEdit* cornerRadiusTextField() const { return m_cornerRadiusTextField; }
    ColorWell* fillColorWell() const { return m_fillColorWell; }
    ColorWell* strokeColorWell() const { return m_strokeColorWell; }
    QLineEdit* strokeWidthTextField() const { return m_strokeWidthTextField; }

private:
    void updateControlsEnabled();
    void showRadius(const InvoiceTemplateElement& element, int64_t style);

    QComboBox* m_shapeStylePopUpButton;
    QLineEdit* m_cornerRadiusTextField;
    ColorWell* m_fillColorWell;
    ColorWell* m_strokeColorWell;
    QLineEdit* m_strokeWidthTextField;
};

} // namespace tessary
