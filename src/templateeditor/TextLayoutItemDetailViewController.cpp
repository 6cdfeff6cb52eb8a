#include "templateeditor/TextLayoutItemDetailViewController.h"
#include "controls/ColorWell.h"
#include "controls/CompactComboBox.h"
#include "controls/SegmentButton.h"
#include "invoicerender/ElementColor.h"
#include "model/InvoiceTemplateElement.h"
#include "platform/FontManager.h"
#include "templateeditor/InspectorKeys.h"
#include "templateeditor/LayoutItemFieldInput.h"
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <cmath>

namespace tessary {

namespace {
// Sizes and spacings are stored as typed, zero and negatives too; only text that is no number
// is refused.
constexpr ClosedRange<double> anyMeasure{-1'000'000, 1'000'000};
// Long family names would widen the pane; the pop-ups elide them.
constexpr int popUpCharacters = 8;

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
    : LayoutItemPane(parent), m_fontPopUpButton(new CompactComboBox(popUpCharacters, this)),
      m_fontStylePopUpButton(new CompactComboBox(popUpCharacters, this)),
      m_fontSizeTextField(new QLineEdit(this)), m_alignmentSegmentedControl(new QButtonGroup(this)),
      m_alignmentRow(new QWidget(this)), m_textColorWell(new ColorWell(this)), m_lineSpacingTextField(new QLineEdit(this))
{
    auto* segments = new QHBoxLayout(m_alignmentRow);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    const QString titles[] = {tr("Left"), tr("Centre"), tr("Right")};
    for (int segment = 0; segment < 3; ++segment) {
        auto* button = new SegmentButton(titles[segment], m_alignmentRow);
        button->setCheckable(true);
        m_alignmentSegmentedControl->addButton(button, segment);
        segments->addWidget(button);
    }
    m_fontSizeTextField->setAlignment(Qt::AlignRight);
    m_lineSpacingTextField->setAlignment(Qt::AlignRight);

    auto* layout = new QFormLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addRow(tr("Font"), m_fontPopUpButton);
    layout->addRow(tr("Style"), m_fontStylePopUpButton);
    layout->addRow(tr("Size"), m_fontSizeTextField);
    layout->addRow(tr("Alignment"), m_alignmentRow);
    layout->addRow(tr("Colour"), m_textColorWell);
    layout->addRow(tr("Line spacing"), m_lineSpacingTextField);

    connect(m_fontPopUpButton, &QComboBox::activated, this, &TextLayoutItemDetailViewController::fontChosen);
    connect(m_fontStylePopUpButton, &QComboBox::activated, this, &TextLayoutItemDetailViewController::styleChosen);
    onNumberEdited(
        m_fontSizeTextField, anyMeasure,
        [](const InvoiceTemplateElement& e) { return LayoutItemFieldInput::numberText(e.fontSize()); }, Turn::now,
        Commit::skippingOwnToken, [](InvoiceTemplateElement& e, double size) {
            e.setFontSize(static_cast<float>(size));
            e.clearCachedFonts();
        });
    connect(m_alignmentSegmentedControl, &QButtonGroup::idClicked, this, [this](int segment) {
        write(liveElement(), Commit::skippingOwnToken, [&](InvoiceTemplateElement& e) {
            e.setTextAlignmentCode(alignmentOfSegment(segment));
            e.clearCachedFonts();
        });
    });
    connect(m_textColorWell, &ColorWell::colorChosen, this, [this](const QColor& color) {
        write(liveElement(), Commit::skippingOwnToken, [&](InvoiceTemplateElement& e) { e.setColor(color); });
    });
    onNumberEdited(
        m_lineSpacingTextField, anyMeasure,
        [](const InvoiceTemplateElement& e) { return LayoutItemFieldInput::wholeNumberText(e.lineSpacing()); }, Turn::next,
        Commit::skippingOwnToken, [](InvoiceTemplateElement& e, double spacing) {
            e.setLineSpacing(static_cast<int64_t>(std::trunc(spacing)));
            e.clearCachedFonts();
        });
    reloadFontFamilies();
    updateUI();
}

int64_t TextLayoutItemDetailViewController::alignmentOfSegment(int segment)
{
    return segment == 1 ? 2 : segment == 2 ? 1 : 0;
}

int TextLayoutItemDetailViewController::segmentOfAlignment(int64_t stored)
{
    return stored == 2 ? 1 : stored == 1 ? 2 : 0;
}

QAbstractButton* TextLayoutItemDetailViewController::alignmentSegment(int segment) const
{
    return m_alignmentSegmentedControl->button(segment);
}

void TextLayoutItemDetailViewController::reloadFontFamilies()
{
    m_fontPopUpButton->clear();
    m_fontPopUpButton->addItems(FontManager::shared().availableFontFamilies());
    reloadFontStyles();
}

void TextLayoutItemDetailViewController::reloadFontStyles()
{
    m_fontStylePopUpButton->clear();
    const QString family = m_fontPopUpButton->currentIndex() < 0 ? QString() : m_fontPopUpButton->currentText();
    for (const FontMember& member : FontManager::shared().availableMembers(family))
        m_fontStylePopUpButton->addItem(member.styleName, member.toVariantList());
}

void TextLayoutItemDetailViewController::fontChosen(int index)
{
    if (index < 0)
        return;
    const QString family = m_fontPopUpButton->itemText(index);
    write(liveElement(), Commit::skippingOwnToken, [&](InvoiceTemplateElement& e) {
        e.setFontFamily(family);
        e.clearCachedFonts();
    });
    // The stored face stays until a style is chosen.
    reloadFontStyles();
}

void TextLayoutItemDetailViewController::styleChosen(int index)
{
    const QVariantList member = m_fontStylePopUpButton->itemData(index).toList();
    if (member.size() != 4)
        return;
    const std::optional<int64_t> weight = wholeValue(member[2]);
    const std::optional<int64_t> traits = wholeValue(member[3]);
    if (!weight || !traits)
        return;
    write(liveElement(), Commit::skippingOwnToken, [&](InvoiceTemplateElement& e) {
        e.setFontWeight(*weight);
        e.clearCachedFonts();
        e.setFontTraits(*traits);
        e.clearCachedFonts();
    });
}

void TextLayoutItemDetailViewController::updateControlsEnabled()
{
    const bool editable = isEditable();
    for (QWidget* control : std::initializer_list<QWidget*>{m_fontPopUpButton, m_fontStylePopUpButton, m_fontSizeTextField,
                                                            m_alignmentRow, m_textColorWell, m_lineSpacingTextField})
        control->setEnabled(editable);
}

void TextLayoutItemDetailViewController::updateUI()
{
    updateControlsEnabled();
    const auto element = liveElement();
    if (!element)
        return;
    if (element->fontFamily().isEmpty())
        write(element, Commit::skippingOwnToken,
              [](InvoiceTemplateElement& e) { e.setFontFamily(QString(InspectorKeys::defaultFontFamily)); });
    // A family that is not installed (Helvetica) selects nothing.
    m_fontPopUpButton->setCurrentIndex(m_fontPopUpButton->findText(element->fontFamily(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    reloadFontStyles();
    // The last face with the stored weight and traits wins.
    for (int i = 0; i < m_fontStylePopUpButton->count(); ++i) {
        const QVariantList member = m_fontStylePopUpButton->itemData(i).toList();
        if (member.size() == 4 && wholeValue(member[3]) == element->fontTraits() && wholeValue(member[2]) == element->fontWeight())
            m_fontStylePopUpButton->setCurrentIndex(i);
    }
    showText(m_fontSizeTextField, LayoutItemFieldInput::numberText(element->fontSize()));
    m_alignmentSegmentedControl->button(segmentOfAlignment(element->textAlignmentCode()))->setChecked(true);
    m_textColorWell->setColor(elementColor(element->colorData()));
    showText(m_lineSpacingTextField, LayoutItemFieldInput::wholeNumberText(element->lineSpacing()));
}

} // namespace tessary
