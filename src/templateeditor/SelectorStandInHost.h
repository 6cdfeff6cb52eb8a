#pragma once
#include "templateeditor/TemplateSelectorViewController.h"
#include <QWidget>
#include <memory>

class QLabel;

namespace tessary {

// Keeps and names the opened template where the editor's page will be.
class SelectorStandInHost : public QWidget, public TemplateSelectorEditor {
    Q_OBJECT
public:
    explicit SelectorStandInHost(QWidget* parent = nullptr);
    void setTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate) override;
    std::shared_ptr<InvoiceTemplate> shownTemplate() const { return m_template; }

private:
    QLabel* m_label;
    std::shared_ptr<InvoiceTemplate> m_template;
};

} // namespace tessary
