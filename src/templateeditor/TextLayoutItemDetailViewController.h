#pragma once
#include "templateeditor/LayoutItemPane.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;

namespace tessary {

class ColorWell;
class TextStyleControls;

// The settings of a text item: font family and style, size, alignment, colour and line spacing.
class TextLayoutItemDetailViewController : public LayoutItemPane {
    Q_OBJECT
public:
    explicit TextLayoutItemDetailViewController(QWidget* parent = nullptr);
    ~TextLayoutItemDetailViewController() override;

    void updateUI() override;
    // Refills the styles with the faces of the family chosen (none chosen: no styles).
    void reloadFontStyles();
    void reloadFontFamilies();

    // The stored alignment of a segment (left, centre, right) and the segment of a stored one.
    static int64_t alignmentOfSegment(int segment);
    static int segmentOfAlignment(int64_t stored);

    QComboBox* fontPopUpButton() const;
    QComboBox* fontStylePopUpButton() const;
    QLineEdit* fontSizeTextField() const;
    QAbstractButton* alignmentSegment(int segment) const;
    ColorWell* textColorWell() const;
    QLineEdit* lineSpacingTextField() const;

private:
    void updateControlsEnabled();
    void fontChosen(int index);
    void styleChosen(int index);

    TextStyleControls* m_controls;
};

} // namespace tessary
