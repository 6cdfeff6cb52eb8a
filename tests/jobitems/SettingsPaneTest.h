#pragma once
#include "app/SceneRegistry.h"
#include "jobitems/JobItemsScenes.h"
#include "model/JobItemTreeTest.h"
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace tessary::test {

// A job item in the job's first section of a client that bills in US dollars, the panes'
// scenes registered, and a count of every commit of the database.
class SettingsPaneTest : public JobItemTreeTest {
protected:
    void SetUp() override
    {
        JobItemTreeTest::SetUp();
        registerJobItemsScenes(SceneRegistry::shared());
        write([&] {
            m_client->setFormatRegionIdentifier(QStringLiteral("en_US"));
            m_client->setCurrencyFormatStyle(NumberFormatter::Style::Currency);
            m_item = addItem(*m_job->firstSection(*m_db));
        });
        m_commitObservation = m_db->observe([this] { ++m_commits; });
        MainQueue::drain();
        m_commits = 0;
    }
    void TearDown() override
    {
        m_commitObservation.invalidate();
        m_item.reset();
        JobItemTreeTest::TearDown();
    }

    // The user replaces the field's text and presses Return.
    static void type(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // A new pane showing the object, observing it from the next turn.
    template <class Pane, class T>
    std::unique_ptr<Pane> showing(const std::shared_ptr<T>& object, void (Pane::*show)(const std::shared_ptr<T>&))
    {
        auto pane = std::make_unique<Pane>();
        pane->resize(400, 600);
        (pane.get()->*show)(object);
        MainQueue::drain();
        m_commits = 0;
        return pane;
    }

    // The user chooses the item with that tag.
    static void choose(QComboBox* popup, int tag)
    {
        popup->setCurrentIndex(popup->findData(tag));
        emit popup->activated(popup->currentIndex());
    }

    // Counts the deliveries of changes of an object to an observer other than the pane.
    struct Observer {
        Observer(db::Object& object)
        {
            token = object.observe([this](const db::ObjectChange& change) {
                if (change.kind == db::ObjectChange::Kind::Change)
                    ++changes;
            });
        }
        int changes = 0;
        db::NotificationToken token;
    };

    std::shared_ptr<JobItem> m_item;
    int m_commits = 0;
    db::NotificationToken m_commitObservation;
};

} // namespace tessary::test
