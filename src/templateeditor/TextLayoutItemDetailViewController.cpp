/*
 * Shows a text element's style in a set of controls and writes each change back to the element.
 * The controls are taken from TextStyleControls when the pane is made and given back when it is
 * destroyed, so every connection to them must end with the pane. User input goes through write()
 * with the pane's own token skipped, and updateUI() carries values the other way. The style list
 * depends on the selected family, so it is refilled whenever the family changes and before a
 * stored style is looked up.
 */
#include "templateeditor/TextLayoutItemDetailViewController.h"
#include "controls/ColorWell.h"
#include "invoicerender/ElementColor.h"
#include "model/InvoiceTemplateElement.h"
#include "platform/FontManager.h"
#include "templateeditor/InspectorKeys.h"
#include "templateeditor/LayoutItemFieldInput.h"
#include "templateeditor/TextStyleControls.h"
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

namespace tessary {

namespace {
// Sizes and spacings are stored as typed, zero and negatives too; only text that is no number
// is refused.
constexpr ClosedRange<double> anyMeasure{-1'000'000, 1'000'000};

// Accepts only numeric variants. Without this check toLongLong() would turn an empty or unreadable
// value into 0, which could pass for a real weight or trait set.
std::optional<int64_t> wholeValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}
} // namespace

TextLayoutItemDetailViewController::TextLayoutItemDetailViewController(QWidget* parent)
    : LayoutItemPane(parent), m_controls(TextStyleControls::take(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_controls);

    // activated comes only from a user's choice, not from setCurrentIndex(), so updateUI() can
    // select entries without causing a write.
    connect(m_controls->fontPopUpButton, &QComboBox::activated, this, &TextLayoutItemDetailViewController::fontChosen);
    connect(m_controls->fontStylePopUpButton, &QComboBox::activated, this, &TextLayoutItemDetailViewController::styleChosen);
    onNumberEdited(
        m_controls->fontSizeTextField, anyMeasure,
        [](const InvoiceTemplateElement& e) { return LayoutItemFieldInput::numberText(e.fontSize()); }, Turn::now,
        Commit::skippingOwnToken, [](InvoiceTemplateElement& e, double size) {
            // The cached fonts are cleared after each change of a text attribute other than
            // colour, so that none made from the old values stays in use.
            e.setFontSize(static_cast<float>(size));
            e.clearCachedFonts();
        });
    // idClicked likewise stays silent when updateUI() checks a button from code.
    connect(m_controls->alignmentSegmentedControl, &QButtonGroup::idClicked, this, [this](int segment) {
        write(liveElement(), Commit::skippingOwnToken, [&](InvoiceTemplateElement& e) {
            e.setTextAlignmentCode(alignmentOfSegment(segment));
            e.clearCachedFonts();
        });
    });
    connect(m_controls->textColorWell, &ColorWell::colorChosen, this, [this](const QColor& color) {
        write(liveElement(), Commit::skippingOwnToken, [&](InvoiceTemplateElement& e) { e.setColor(color); });
    });
    onNumberEdited(
        m_controls->lineSpacingTextField, anyMeasure,
        [](const InvoiceTemplateElement& e) { return LayoutItemFieldInput::wholeNumberText(e.lineSpacing()); }, Turn::next,
        Commit::skippingOwnToken, [](InvoiceTemplateElement& e, double spacing) {
            // The fraction is dropped towards zero: 3.7 is stored as 3 and -3.7 as -3. The range
            // of anyMeasure keeps the conversion well inside 64 bits.
            e.setLineSpacing(static_cast<int64_t>(std::trunc(spacing)));
            e.clearCachedFonts();
        });
    // The families must be listed before updateUI() looks for the element's family among them.
    reloadFontFamilies();
    updateUI();
}

TextLayoutItemDetailViewController::~TextLayoutItemDetailViewController()
{
    // What the controls report from now on is not this pane's.
    for (QObject* control : std::initializer_list<QObject*>{m_controls->fontPopUpButton, m_controls->fontStylePopUpButton,
                                                           m_controls->fontSizeTextField, m_controls->alignmentSegmentedControl,
                                                           m_controls->textColorWell, m_controls->lineSpacingTextField})
        control->disconnect(this);
    // Comes after the disconnecting, and before the base class destructor, which deletes widgets
    // that are still children of the pane.
    TextStyleControls::giveBack(m_controls);
}

QComboBox* TextLayoutItemDetailViewController::fontPopUpButton() const { return m_controls->fontPopUpButton; }
QComboBox* TextLayoutItemDetailViewController::fontStylePopUpButton() const { return m_controls->fontStylePopUpButton; }
QLineEdit* TextLayoutItemDetailViewController::fontSizeTextField() const { return m_controls->fontSizeTextField; }
ColorWell* TextLayoutItemDetailViewController::textColorWell() const { return m_controls->textColorWell; }
QLineEdit* TextLayoutItemDetailViewController::lineSpacingTextField() const { return m_controls->lineSpacingTextField; }

// The stored codes do not follow the order of the segments: left is 0 in both, but centre, segment
// 1, is stored as 2 and right, segment 2, as 1. Any other segment gives left.
int64_t TextLayoutItemDetailViewController::alignmentOfSegment(int segment)
{
    return segment == 1 ? 2 : segment == 2 ? 1 : 0;
}

// The inverse of alignmentOfSegment() for 0 to 2; an unknown stored code shows as left.
int TextLayoutItemDetailViewController::segmentOfAlignment(int64_t stored)
{
    return stored == 2 ? 1 : stored == 1 ? 2 : 0;
}

// Null for a segment number the button group does not have.
QAbstractButton* TextLayoutItemDetailViewController::alignmentSegment(int segment) const
{
    return m_controls->alignmentSegmentedControl->button(segment);
}

void TextLayoutItemDetailViewController::reloadFontFamilies()
{
    m_controls->showFamilies(FontManager::shared().availableFontFamilies());
    reloadFontStyles();
}

void TextLayoutItemDetailViewController::reloadFontStyles()
{
    m_controls->fontStylePopUpButton->clear();
    const QString family = m_controls->fontPopUpButton->currentIndex() < 0 ? QString() : m_controls->fontPopUpButton->currentText();
    // Each entry carries its whole face as a list. styleChosen() and updateUI() read the weight
    // from position 2 and the traits from position 3, so the list's order matters to both.
    for (const FontMember& member : FontManager::shared().availableMembers(family))
        m_controls->fontStylePopUpButton->addItem(member.styleName, member.toVariantList());
}

void TextLayoutItemDetailViewController::fontChosen(int index)
{
    if (index < 0)
        return;
    const QString family = m_controls->fontPopUpButton->itemText(index);
    // This write skips the pane's own token, so the placeholder and the style list are brought up
    // to date by hand afterwards.
    write(liveElement(), Commit::skippingOwnToken, [&](InvoiceTemplateElement& e) {
        e.setFontFamily(family);
        e.clearCachedFonts();
    });
    m_controls->fontPopUpButton->setPlaceholderText(family);
    // The stored face stays until a style is chosen.
    reloadFontStyles();
}

void TextLayoutItemDetailViewController::styleChosen(int index)
{
    // An index without an entry gives an empty list, which the size check turns away.
    const QVariantList member = m_controls->fontStylePopUpButton->itemData(index).toList();
    if (member.size() != 4)
        return;
    const std::optional<int64_t> weight = wholeValue(member[2]);
    const std::optional<int64_t> traits = wholeValue(member[3]);
    // Both numbers must be readable before the write starts, so weight and traits are stored
    // together or not at all.
    if (!weight || !traits)
        return;
    write(liveElement(), Commit::skippingOwnToken, [&](InvoiceTemplateElement& e) {
        e.setFontWeight(*weight);
        e.clearCachedFonts();
        e.setFontTraits(*traits);
        e.clearCachedFonts();
    });
}

// The alignment buttons are switched through the row that holds them, since a QButtonGroup is not
// a widget and cannot be disabled itself.
void TextLayoutItemDetailViewController::updateControlsEnabled()
{
    const bool editable = isEditable();
    for (QWidget* control : std::initializer_list<QWidget*>{m_controls->fontPopUpButton, m_controls->fontStylePopUpButton, m_controls->fontSizeTextField,
                                                            m_controls->alignmentRow, m_controls->textColorWell, m_controls->lineSpacingTextField})
        control->setEnabled(editable);
}

void TextLayoutItemDetailViewController::updateUI()
{
    // Done before the check for an element, so the enabled state is refreshed even when there is
    // none. The values shown then stay as they were.
    updateControlsEnabled();
    const auto element = liveElement();
    if (!element)
        return;
    // An element without a family is given the default one in the database, not just on screen, so
    // the lookups below have a name to work with.
    if (element->fontFamily().isEmpty())
        write(element, Commit::skippingOwnToken,
              [](InvoiceTemplateElement& e) { e.setFontFamily(QString(InspectorKeys::defaultFontFamily)); });
    // A family that is not installed (Helvetica) selects nothing, and shows its name all the same.
    m_controls->fontPopUpButton->setCurrentIndex(m_controls->fontPopUpButton->findText(element->fontFamily(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_controls->fontPopUpButton->setPlaceholderText(element->fontFamily());
    // Has to follow the selection of the family and come before the loop, which searches the
    // entries this call creates.
    reloadFontStyles();
    // The last face with the stored weight and traits wins.
    for (int i = 0; i < m_controls->fontStylePopUpButton->count(); ++i) {
        const QVariantList member = m_controls->fontStylePopUpButton->itemData(i).toList();
        // An unreadable weight or trait value is an empty optional and equals no stored number, so
        // such a face is never selected.
        if (member.size() == 4 && wholeValue(member[3]) == element->fontTraits() && wholeValue(member[2]) == element->fontWeight())
            m_controls->fontStylePopUpButton->setCurrentIndex(i);
    }
    showText(m_controls->fontSizeTextField, LayoutItemFieldInput::numberText(element->fontSize()));
    m_controls->alignmentSegmentedControl->button(segmentOfAlignment(element->textAlignmentCode()))->setChecked(true);
    m_controls->textColorWell->setColor(elementColor(element->colorData()));
    showText(m_controls->lineSpacingTextField, LayoutItemFieldInput::wholeNumberText(element->lineSpacing()));
}

} // namespace tessary
