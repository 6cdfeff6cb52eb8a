#pragma once
#include "model/Account.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/support/ModelTest.h"
#include "templateeditor/LayoutItemInspector.h"
#include "templateeditor/TemplateEditorSidebar.h"
#include "templateeditor/TemplateSelector.h"
#include <QStringList>
#include <QWidget>

namespace tessary::test {

// Embedded parts that write down what the host asks of them, in one shared journal.
class RecordingSidebar : public QWidget, public TemplateEditorSidebar {
public:
    explicit RecordingSidebar(QStringList& journal) : m_journal(journal) {}
    QWidget* view() override { return this; }
    std::shared_ptr<InvoiceTemplate> shownTemplate() const override { return m_template; }
    void setShownTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate) override
    {
        m_template = invoiceTemplate;
        m_journal << QStringLiteral("sidebar.template");
    }
    void stopObserving() override { m_journal << QStringLiteral("sidebar.stopObserving"); }
    void updateUI() override { m_journal << QStringLiteral("sidebar.updateUI"); }
    void setTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate) override
    {
        m_journal << (invoiceTemplate == m_template ? QStringLiteral("sidebar.setTemplate")
                                                    : QStringLiteral("sidebar.setTemplate(other)"));
    }

private:
    QStringList& m_journal;
    std::shared_ptr<InvoiceTemplate> m_template;
};

class RecordingInspector : public QWidget, public LayoutItemInspector {
public:
    explicit RecordingInspector(QStringList& journal) : m_journal(journal) {}
    QWidget* view() override { return this; }
    void setInvoiceView(InvoiceView* canvas) override { invoiceView = canvas; }
    void setTemplateElement(const std::shared_ptr<InvoiceTemplateElement>& element) override
    {
        templateElement = element;
        m_journal << (element ? QStringLiteral("inspector.element ") + element->name() : QStringLiteral("inspector.none"));
    }
    InvoiceView* invoiceView = nullptr;
    std::shared_ptr<InvoiceTemplateElement> templateElement;

private:
    QStringList& m_journal;
};

class RecordingSelector : public QWidget, public TemplateSelector {
public:
    explicit RecordingSelector(QStringList& journal) : m_journal(journal) {}
    QWidget* view() override { return this; }
    void setTemplateEditorViewController(TemplateEditorViewController* host) override { this->host = host; }
    std::optional<TemplateIndexPath> targetIndexPath() const override { return target; }
    void confirmDeleteTemplate(int item) override { m_journal << QStringLiteral("selector.confirmDelete %1").arg(item); }
    TemplateEditorViewController* host = nullptr;
    std::optional<TemplateIndexPath> target;

private:
    QStringList& m_journal;
};

// An account with its built-in templates and one user template holding only the line-items item.
class CanvasFixture : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        write([&] {
            m_account = Account::create(*m_db);
            m_userTemplate = InvoiceTemplate::createUserTemplate(*m_account, 0, *m_db);
        });
    }

    // Inside a write: an item of that kind and frame at the top of the user template.
    std::shared_ptr<InvoiceTemplateElement> addItem(InvoiceElementType type, QRect frame,
                                                    const QString& name = QStringLiteral("Item"))
    {
        auto element = InvoiceTemplateElement::create(*m_userTemplate, *m_db);
        element->setType(type);
        element->setFrame(frame);
        element->setName(name);
        return element;
    }

    std::shared_ptr<Account> m_account;
    std::shared_ptr<InvoiceTemplate> m_userTemplate;
};

} // namespace tessary::test
