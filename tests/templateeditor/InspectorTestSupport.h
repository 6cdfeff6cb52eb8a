#pragma once
#include "CanvasTestSupport.h"
#include "app/SceneRegistry.h"
#include "controls/RefusalMark.h"
#include "invoicerender/InvoiceView.h"
#include "platform/MainQueue.h"
#include "templateeditor/InspectorKeys.h"
#include "templateeditor/InspectorScenes.h"
#include "templateeditor/LayoutItemDetailViewController.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

namespace tessary::test {

// A pane that counts its refreshes, so that a test sees whether a commit reached its observation.
template <class Pane> class Counting : public Pane {
public:
    using Pane::Pane;
    void updateUI() override
    {
        ++refreshes;
        Pane::updateUI();
    }
    int refreshes = 0;
};

// The inspector on a canvas of the user template, with the panes registered as counting ones,
// a stand-in under the text pane's scene, and a count of every commit.
class InspectorFixture : public CanvasFixture {
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        SceneRegistry::shared().clear();
        registerInspectorScenes(SceneRegistry::shared());
        SceneRegistry::shared().registerScene(QString(InspectorKeys::storyboard), QString(InspectorKeys::textSettingsIdentifier),
                                              [](QWidget* parent) {
                                                  auto* stand = new QWidget(parent);
                                                  stand->setObjectName(QStringLiteral("text pane"));
                                                  return stand;
                                              });
        m_canvas = std::make_unique<InvoiceView>();
        m_inspector = std::make_unique<Counting<LayoutItemDetailViewController>>();
        m_inspector->setInvoiceView(m_canvas.get());
        m_inspector->resize(320, 640);
        m_inspector->show();
        QApplication::setActiveWindow(m_inspector.get());
        m_commitObservation = m_db->observe([this] { ++m_commits; });
    }
    void TearDown() override
    {
        m_commitObservation.invalidate();
        m_inspector.reset();
        m_canvas.reset();
        MainQueue::drain();
        SceneRegistry::shared().clear();
        CanvasFixture::TearDown();
    }

    // Selects the item as the canvas does and lets the observations begin; counts start at 0.
    void select(const std::shared_ptr<InvoiceTemplateElement>& element)
    {
        m_inspector->setTemplateElement(element);
        MainQueue::drain();
        m_commits = 0;
        m_inspector->refreshes = 0;
    }
    template <class Pane> Pane* pane() const { return qobject_cast<Pane*>(m_inspector->currentViewController()); }

    // The user replaces the field's text and presses Return.
    static void type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        if (!text.isEmpty())
            QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    static void choose(QComboBox* popup, int tag)
    {
        const int index = popup->findData(tag);
        popup->setCurrentIndex(index);
        emit popup->activated(index);
    }

    // Counts the changes delivered to an observer other than the inspector and its pane.
    struct Observer {
        explicit Observer(db::Object& object)
        {
            token = object.observe([this](const db::ObjectChange& change) {
                if (change.kind == db::ObjectChange::Kind::Change)
                    ++changes;
            });
        }
        int changes = 0;
        db::NotificationToken token;
    };

    std::shared_ptr<InvoiceTemplate> builtInTemplate() const { return m_account->defaultInvoiceTemplates().at(0); }

    std::unique_ptr<InvoiceView> m_canvas;
    std::unique_ptr<Counting<LayoutItemDetailViewController>> m_inspector;
    int m_commits = 0;
    db::NotificationToken m_commitObservation;
};

// How a control's write reaches the database and the views.
enum class Runs { now, nextTurn };
enum class Told { everyoneButThePane, everyone, everyoneThroughTheTemplate };

} // namespace tessary::test
