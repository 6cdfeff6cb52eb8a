#pragma once
#include "CanvasTestSupport.h"
#include "controls/FilePanels.h"
#include "model/UserDefaultsKeys.h"
#include "platform/UserDefaults.h"
#include "templateeditor/TemplateEditorSidebarViewController.h"
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <optional>

namespace tessary::test {

// A sidebar that counts its refreshes, so a test sees whether a commit reached its observation.
class CountingSidebar : public TemplateEditorSidebarViewController {
public:
    void updateUI() override
    {
        ++refreshes;
        TemplateEditorSidebarViewController::updateUI();
    }
    int refreshes = 0;
};

// An open panel answering with a set path, or cancelling.
class SidebarOpenPanel : public OpenPanel {
public:
    std::optional<QString> answer;
    void begin(QWidget*, const FileRequest&, std::function<void(const QString&)> done) override
    {
        done(answer.value_or(QString()));
    }
};

// A shown sidebar over a fresh account with one user template; no section collapsed at start.
class SidebarFixture : public CanvasFixture {
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        UserDefaults::standard().setStringArray(QString(UserDefaultsKeys::collapsedTemplateEditorSections), {});
        OpenPanel::setShared(&m_panel);
        m_sidebar = std::make_unique<CountingSidebar>();
        m_sidebar->resize(300, 700);
        m_sidebar->show();
        QApplication::setActiveWindow(m_sidebar.get());
    }
    void TearDown() override
    {
        m_sidebar.reset();
        OpenPanel::setShared(nullptr);
        CanvasFixture::TearDown();
    }
    // Opens the template in the host's order and lets the observations begin; counts start at 0.
    void open(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate)
    {
        m_sidebar->setShownTemplate(invoiceTemplate);
        m_sidebar->stopObserving();
        m_sidebar->updateUI();
        m_sidebar->setTemplate(m_sidebar->shownTemplate());
        MainQueue::drain();
        m_sidebar->refreshes = 0;
    }
    // The user replaces the field's text and leaves it with Tab.
    static void type(QLineEdit* field, const QString& text, Qt::Key leaveWith = Qt::Key_Tab)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        if (!text.isEmpty())
            QTest::keyClicks(field, text);
        if (leaveWith != Qt::Key_unknown)
            QTest::keyClick(field, leaveWith);
    }
    std::shared_ptr<InvoiceTemplate> builtInTemplate() const { return m_account->defaultInvoiceTemplates().at(0); }

    SidebarOpenPanel m_panel;
    std::unique_ptr<CountingSidebar> m_sidebar;
};

} // namespace tessary::test
