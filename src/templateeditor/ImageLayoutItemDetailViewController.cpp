/*
 * Shows one button that gives an image item its picture's own size, and keeps that button enabled
 * only while the pane is editable. A click passes through a chain of checks on the element, its
 * image and the size, and only then is the new frame written through the pane's write().
 */
#include "templateeditor/ImageLayoutItemDetailViewController.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/StoredImage.h"
#include "templateeditor/LayoutItemFrameRules.h"
#include <QPushButton>
#include <QVBoxLayout>

namespace tessary {

ImageLayoutItemDetailViewController::ImageLayoutItemDetailViewController(QWidget* parent)
    : LayoutItemPane(parent), m_resetSizeButton(new QPushButton(tr("Reset Size"), this))
{
    m_resetSizeButton->setToolTip(tr("Give the item its picture's own size"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_resetSizeButton, 0, Qt::AlignLeft);
    layout->addStretch(1);
    connect(m_resetSizeButton, &QPushButton::clicked, this, &ImageLayoutItemDetailViewController::resetSize);
    // Called once here so that the button's first state already follows isEditable().
    updateUI();
}

void ImageLayoutItemDetailViewController::updateUI() { m_resetSizeButton->setEnabled(isEditable()); }

void ImageLayoutItemDetailViewController::resetSize()
{
    const auto element = liveElement();
    if (!element || element->type() != InvoiceElementType::image)
        return;
    const auto image = element->image();
    if (!BaseObject::isAlive(image))
        return;
    const double width = image->nativeSizeWidth();
    const double height = image->nativeSizeHeight();
    // A picture without a usable size leaves the item's frame as it was.
    if (!LayoutItemFrameRules::isUsableSize(width, height))
        return;
    const auto owner = element->invoiceTemplate();
    // The page size is optional: an element whose template is gone can still be reset, just
    // without a page to go by.
    const std::optional<QSizeF> page = BaseObject::isAlive(owner) ? std::optional(owner->paperSize()) : std::nullopt;
    write(element, Commit::skippingOwnToken, [&](InvoiceTemplateElement& e) {
        LayoutItemFrameRules::resetToNaturalSize(e, width, height, page);
    });
}

} // namespace tessary
