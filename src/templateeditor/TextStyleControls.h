#pragma once
#include <QStringList>
#include <QWidget>

class QButtonGroup;

class QComboBox;
class QLineEdit;

namespace tessary {

class ColorWell;

// The labelled controls of the text pane. Building them costs several times what showing an item
// in them does, so the controls of a pane that goes away are kept for the next one, put back as
// they were when new.
class TextStyleControls : public QWidget {
    Q_OBJECT
public:
    // Kept controls, else new ones; the caller's child from now on.
    static TextStyleControls* take(QWidget* parent);
    // The controls of a pane going away, no longer connected to it.
    static void giveBack(TextStyleControls* controls);

    QComboBox* const fontPopUpButton;
    QComboBox* const fontStylePopUpButton;
    QLineEdit* const fontSizeTextField;
    QButtonGroup* const alignmentSegmentedControl;
    QWidget* const alignmentRow;
    ColorWell* const textColorWell;
    QLineEdit* const lineSpacingTextField;

    // Fills the family pop-up, the first chosen; entries that are already the same stay.
    void showFamilies(const QStringList& families);

private:
    TextStyleControls();
    // As new: no text, no segment chosen, white, the first family chosen.
    void reset();
};

} // namespace tessary
