#pragma once
#include "app/SceneRegistry.h"
#include "jobitems/JobItemsScenes.h"
#include "model/JobItemTreeTest.h"
#include "support/TypedTitles.h"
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

    // The user replaces the field's text by any text, control characters too, and presses Return.
    static void enter(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        field->insert(text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // The title is set, then a title is entered in the field: it is stored when it names
    // something, and otherwise refused with nothing written and the stored title shown again.
    template <class T>
    void expectBlankTitlesRefused(T& object, QLineEdit* field)
    {
        for (const auto& [text, stored] : typedTitles()) {
            SCOPED_TRACE(text.toStdString());
            write([&] { object.setTitle(QStringLiteral("Title")); });
            MainQueue::drain();
            m_commits = 0;
            enter(field, text);
            MainQueue::drain();
            EXPECT_EQ(object.title(), stored.value_or(QStringLiteral("Title")));
            EXPECT_EQ(field->text(), stored.value_or(QStringLiteral("Title")));
            EXPECT_EQ(m_commits, stored ? 1 : 0);
        }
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
