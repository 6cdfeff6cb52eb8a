/*
 * Shows the name of the template it is given in a centred, plain-text label.
 */
#include "templateeditor/SelectorStandInHost.h"
#include "model/InvoiceTemplate.h"
#include <QLabel>
#include <QVBoxLayout>

namespace tessary {

SelectorStandInHost::SelectorStandInHost(QWidget* parent) : QWidget(parent), m_label(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setTextFormat(Qt::PlainText);
    layout->addWidget(m_label);
}

void SelectorStandInHost::setTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate)
{
    // The template is kept even when it is no longer alive; the label is then empty.
    m_template = invoiceTemplate;
    m_label->setText(BaseObject::isAlive(invoiceTemplate.get()) ? invoiceTemplate->name() : QString());
}

} // namespace tessary
