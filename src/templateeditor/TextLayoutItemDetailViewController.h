#pragma once
#include "templateeditor/LayoutItemPane.h"

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLineEdit;

namespace tessary {

class ColorWell;

// The settings of a text item: font family and style, size, alignment, colour and line spacing.
class TextLayoutItemDetailViewController : public LayoutItemPane {
    Q_OBJECT
public:
    explicit TextLayoutItemDetailViewController(QWidget* parent = nullptr);

    void updateUI() override;
    // Refills the styles with the faces of the family chosen (none chosen: no styles).
    void reloadFontStyles();
    void reloadFontFamilies();

    // The stored alignment of a segment (left, centre, right) and the segment of a stored one.
    static int64_t alignmentOfSegment(int segment);
    static int segmentOfAlignment(int64_t stored);

    QComboBox* fontPopUpButton() const { return m_fontPopUpButton; }
    QComboBox* fontStylePopUpButton() const { return m_fontStylePopUpButton; }
    QLineEdit* fontSizeTextField() const { return m_fontSizeTextField; }
    QAbstractButton* alignmentSegment(int segment) const;
    ColorWell* textColorWell() const { return m_textColorWell; }
    QLineEdit* lineSpacingTextField() const { return m_lineSpacingTextField; }

private:
    void updateControlsEnabled();
    void fontChosen(int index);
    void styleChosen(int index);

    QComboBox* m_fontPopUpButton;
    QComboBox* m_fontStylePopUpButton;
    QLineEdit* m_fontSizeTextField;
    QButtonGroup* m_alignmentSegmentedControl;
    QWidget* m_alignmentRow;
    ColorWell* m_textColorWell;
    QLineEdit* m_lineSpacingTextField;
};

} // namespace tessary
