#pragma once
#include "model/Account.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/support/ModelTest.h"
#include "platform/MainQueue.h"
#include "templateeditor/CanvasTextEditor.h"
#include "templateeditor/LayoutItemInspector.h"
#include "templateeditor/TemplateCanvas.h"
#include "templateeditor/TemplateEditorViewController.h"
#include "templateeditor/TemplateEditorSidebar.h"
#include "templateeditor/TemplateSelector.h"
#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QStringList>
#include <QWidget>

namespace tessary::test {

// Embedded parts that write down what the host asks of them, in one shared journal.
class RecordingSidebar : public QWidget, public TemplateEditorSidebar {
public:
    // Keeps a reference, so the journal has to outlive this widget.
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
    // Journals the call without storing the template. The plain entry appears only if
    // setShownTemplate() was given the same template before; otherwise "(other)" shows the
    // mismatch.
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
    // Stored without a journal entry, so tests that compare the whole journal are not disturbed by
    // it.
    void setInvoiceView(InvoiceView* canvas) override { invoiceView = canvas; }
    // The element is kept for direct checks, and the name is written at call time; a later
    // renaming does not change the entry.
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
    // Hands out what the test put into target, which is empty until then.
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
        // Both objects are created in one write, after the base class has set up.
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

class RecordingTextEditor : public CanvasTextEditor {
public:
    // Only notes the element; no editing takes place, so the item's text stays as it is.
    void beginTextEditing(const std::shared_ptr<InvoiceTemplateElement>& element) override { begun.push_back(element); }
    void endTextEditing() override { ++ended; }
    std::vector<std::shared_ptr<InvoiceTemplateElement>> begun;
    // Counts the calls themselves, whether or not an edit was begun before.
    int ended = 0;
};

// Collects the areas a widget paints.
class PaintRecorder : public QObject {
public:
    // Records from here on. Paints still pending from earlier steps would be included, so let them
    // happen before creating the recorder.
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The event type is what makes the cast below valid. Regions of several paint events are
        // merged into one.
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        // False passes the event on, so the widget still paints itself.
        return false;
    }
    QRegion painted;
};

// The host showing the user template in an active window, with a recording inspector and text
// editor; pointer events go straight to the canvas, so no click is ever taken for a double click.
class CanvasWidgetFixture : public CanvasFixture {
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        m_host = std::make_unique<TemplateEditorViewController>();
        m_inspector = new RecordingInspector(m_journal);
        // The inspector goes in before the template is opened, so it also records what opening
        // brings; a test interested in later calls only clears m_journal first.
        m_host->setItemDetailViewController(m_inspector);
        m_canvas = m_host->invoiceView();
        m_canvas->setTextEditor(&m_textEditor);
        m_host->resize(900, 900);
        m_host->show();
        m_host->activateWindow();
        QApplication::processEvents();
        open(m_userTemplate);
        // Observing starts last, after the account, the template and the window have been set up.
        m_commits = m_db->observe([this] { ++m_commitCount; });
    }
    void TearDown() override
    {
        // The observer captures this fixture, so it is released before anything else is taken
        // down.
        m_commits = {};
        // The canvas holds the address of m_textEditor, which is declared after m_host and would
        // be destroyed before it. Ending the host here keeps that address valid for as long as the
        // canvas exists. m_canvas must not be used after this.
        m_host.reset();
        CanvasFixture::TearDown();
    }

    void open(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate)
    {
        m_host->setTemplate(invoiceTemplate);
        // Runs what the change of template has deferred, so tests start from a settled canvas.
        MainQueue::drain();
    }
    // Commits since the last call, once delivered.
    int takeCommits()
    {
        // The first drain lets deferred work make its commits, the delivery calls the observers,
        // and the second drain runs what those have queued.
        MainQueue::drain();
        m_db->deliverPendingChanges();
        MainQueue::drain();
        // Reads and clears in one step: a second call right after this one gives 0 unless
        // something was committed in between.
        return std::exchange(m_commitCount, 0);
    }

    void send(QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The point is in canvas coordinates. Following Qt, button is the one that caused the
        // event and buttons those held after it: a press names the left button in both, a move has
        // it in buttons alone, a release in button alone.
        QMouseEvent event(type, p, m_canvas->mapToGlobal(p), button, buttons, modifiers);
        QApplication::sendEvent(m_canvas, &event);
    }
    void press(QPointF p, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, modifiers);
    }
    void drag(QPointF p, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, modifiers);
    }
    void release(QPointF p) { send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    // Differs from drag() only in that no button is held, which makes it a plain pointer move.
    void hover(QPointF p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
    // A press and release at one spot, the deferred move given its turn in between.
    void click(QPointF p)
    {
        press(p);
        // A press on an item can queue the start of a move; draining here gives it the chance to
        // begin before the release.
        MainQueue::drain();
        release(p);
    }
    // Just the press, as no test here depends on the release of the right button.
    void rightClick(QPointF p) { send(QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton); }
    // A press, the move's start, the steps and the release at the last step.
    void dragAlong(QPointF from, const std::vector<QPointF>& steps, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(from, modifiers);
        MainQueue::drain();
        for (QPointF step : steps)
            drag(step, modifiers);
        // Without steps the pointer is released where it was pressed, which makes this a click
        // with modifiers on the press.
        release(steps.empty() ? from : steps.back());
    }

    QStringList m_journal;
    std::unique_ptr<TemplateEditorViewController> m_host;
    RecordingInspector* m_inspector = nullptr;
    RecordingTextEditor m_textEditor;
    TemplateCanvas* m_canvas = nullptr;
    db::NotificationToken m_commits;
    int m_commitCount = 0;
};

} // namespace tessary::test
