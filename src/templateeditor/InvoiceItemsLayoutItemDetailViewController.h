#pragma once
#include "templateeditor/LayoutItemPane.h"

class QComboBox;
class QLineEdit;

namespace tessary {

class ColorWell;

// The settings of the line-items element: the space kept above the table on the first page and
// below it on the last, the table's font family, style and size, its text colour and its extra
// line spacing. The font menus list what the font manager has installed.
class InvoiceItemsLayoutItemDetailViewController : public LayoutItemPane {
    Q_OBJECT
public:
    explicit InvoiceItemsLayoutItemDetailViewController(QWidget* parent = nullptr);

    void updateUI() override;

    QLineEdit* headerHeightTextField() const { return m_headerHeightTextField; }
    QLineEdit* footerHeightTextField() const { return m_footerHeightTextField; }
    QComboBox* fontPopUpButton() const { return m_fontPopUpButton; }
    QComboBox* fontStylePopUpButton() const { return m_fontStylePopUpButton; }
    QLineEdit* fontSizeTextField() const { return m_fontSizeTextField; }
    ColorWell* textColorWell() const { return m_textColorWell; }
    QLineEdit* lineSpacingTextField() const { return m_lineSpacingTextField; }

private:
    void buildFontFamilyMenu();
    void buildFontStyleMenu();
    // Selects the last face whose weight and traits are the stored ones, or none.
    void selectStoredStyle(const InvoiceTemplateElement& element);
    void updateControlsEnabled();
    // An element without a family gets the default one, never inside a write that is open.
    void repairFontFamily(const std::shared_ptr<InvoiceTemplateElement>& element);
    void familyChosen(int index);
    void styleChosen(int index);

    QLineEdit* m_headerHeightTextField;
    QLineEdit* m_footerHeightTextField;
    QComboBox* m_fontPopUpButton;
    QComboBox* m_fontStylePopUpButton;
    QLineEdit* m_fontSizeTextField;
    ColorWell* m_textColorWell;
    QLineEdit* m_lineSpacingTextField;
};

} // namespace tessary
