/*
 * Settings pane for a shape item: style, corner radius, fill, stroke and stroke width. The
 * constructor wires each control to a write on the live item, and updateUI fills the controls from
 * it. The writes skip the pane's own token, so a control that depends on another, as the radius
 * does on the style, is refreshed in the handler itself.
 */
#include "templateeditor/ShapeLayoutItemDetailViewController.h"
#include "invoicerender/ElementColor.h"
#include "model/InvoiceTemplateElement.h"
#include "platform/ColorString.h"
#include "controls/ColorWell.h"
#include "templateeditor/LayoutItemFieldInput.h"
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace tessary {

namespace {
constexpr int64_t fallbackStyle = 1;
} // namespace

ShapeLayoutItemDetailViewController::ShapeLayoutItemDetailViewController(QWidget* parent)
    : LayoutItemPane(parent), m_shapeStylePopUpButton(new QComboBox(this)), m_cornerRadiusTextField(new QLineEdit(this)),
      m_fillColorWell(new ColorWell(this)), m_strokeColorWell(new ColorWell(this)),
      m_strokeWidthTextField(new QLineEdit(this))
{
    // The tags are the stored sub-type values, which both the write and selectTag rely on;
    // changing one would change what existing items show.
    m_shapeStylePopUpButton->addItem(tr("Rectangle"), 0);
    m_shapeStylePopUpButton->addItem(tr("Box"), 1);
    m_shapeStylePopUpButton->addItem(tr("Rounded Rectangle"), int(InvoiceTemplateElement::roundedRectangleSubType));
    m_shapeStylePopUpButton->addItem(tr("Oval"), int(InvoiceTemplateElement::ovalSubType));
    m_cornerRadiusTextField->setAlignment(Qt::AlignRight);
    m_strokeWidthTextField->setAlignment(Qt::AlignRight);

    auto* layout = new QFormLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addRow(tr("Style"), m_shapeStylePopUpButton);
    layout->addRow(tr("Corner radius"), m_cornerRadiusTextField);
    layout->addRow(tr("Fill"), m_fillColorWell);
    layout->addRow(tr("Stroke"), m_strokeColorWell);
    layout->addRow(tr("Stroke width"), m_strokeWidthTextField);

    connect(m_shapeStylePopUpButton, &QComboBox::activated, this, [this](int index) {
        const int64_t style = knownStyle(m_shapeStylePopUpButton->itemData(index).toLongLong());
        write(liveElement(), Commit::skippingOwnToken, [&](InvoiceTemplateElement& e) {
            e.setSubType(style);
            // The radius field follows the new style here, since this commit does not bring the
            // pane back to updateUI.
            showRadius(e, style);
        });
    });
    // The radius is stored as a float, and onNumberEdited then shows the value read back from the
    // item.
    onNumberEdited(
        m_cornerRadiusTextField, LayoutItemFieldInput::radiusRange,
        [](const InvoiceTemplateElement& e) { return LayoutItemFieldInput::numberText(e.radius()); }, Turn::next,
        Commit::skippingOwnToken, [](InvoiceTemplateElement& e, double radius) { e.setRadius(static_cast<float>(radius)); });
    connect(m_fillColorWell, &ColorWell::colorChosen, this, [this](const QColor& color) {
        write(liveElement(), Commit::skippingOwnToken, [&](InvoiceTemplateElement& e) { e.setColor(color); });
    });
    connect(m_strokeColorWell, &ColorWell::colorChosen, this, [this](const QColor& color) {
        const std::optional<ColorString> stroke = ColorString::fromColor(color);
        // A colour that has no ColorString form leaves the stored stroke as it was.
        if (!stroke)
            return;
        write(liveElement(), Commit::skippingOwnToken,
              [&](InvoiceTemplateElement& e) { e.setStrokeColorData(stroke->toString()); });
    });
    onWholeNumberEdited(m_strokeWidthTextField, LayoutItemFieldInput::lineMeasureRange, &InvoiceTemplateElement::lineWidth,
                        Turn::next, Commit::skippingOwnToken,
                        [](InvoiceTemplateElement& e, int64_t width) { e.setLineWidth(width); });
    // There is no item yet, so this first call just disables the controls.
    updateUI();
}

int64_t ShapeLayoutItemDetailViewController::knownStyle(int64_t stored)
{
    // So 6 stays 6, while -1 and 7 become 1, shown as Box. This changes what is displayed, not the
    // stored value, until the user picks a style.
    return stored >= 0 && stored <= 6 ? stored : fallbackStyle;
}

void ShapeLayoutItemDetailViewController::updateControlsEnabled()
{
    const bool editable = isEditable();
    for (QWidget* control : std::initializer_list<QWidget*>{m_shapeStylePopUpButton, m_cornerRadiusTextField,
                                                            m_fillColorWell, m_strokeColorWell, m_strokeWidthTextField})
        control->setEnabled(editable);
}

void ShapeLayoutItemDetailViewController::showRadius(const InvoiceTemplateElement& element, int64_t style)
{
    const bool rounded = style == InvoiceTemplateElement::roundedRectangleSubType;
    // updateControlsEnabled enables the radius with the other controls, so this must run after it
    // to narrow that to rounded rectangles.
    m_cornerRadiusTextField->setEnabled(isEditable() && rounded);
    // Other styles show an empty field, but the stored radius stays and reappears when the item
    // becomes a rounded rectangle again. showText leaves the field unmodified, so the empty text
    // is not taken for an edit.
    showText(m_cornerRadiusTextField, rounded ? LayoutItemFieldInput::numberText(element.radius()) : QString());
}

void ShapeLayoutItemDetailViewController::updateUI()
{
    updateControlsEnabled();
    const auto element = liveElement();
    // Without an item the controls are already disabled and keep the values they last showed.
    if (!element)
        return;
    const int64_t style = knownStyle(element->subType());
    // A style from 0 to 6 that has no item in the pop-up leaves it with nothing selected.
    selectTag(m_shapeStylePopUpButton, static_cast<int>(style));
    showRadius(*element, style);
    m_fillColorWell->setColor(elementColor(element->colorData()));
    m_strokeColorWell->setColor(elementColor(element->strokeColorData()));
    showText(m_strokeWidthTextField, QString::number(element->lineWidth()));
}

} // namespace tessary
