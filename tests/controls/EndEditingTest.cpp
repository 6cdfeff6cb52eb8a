#include "controls/EndEditing.h"
#include "platform/MainQueue.h"
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace tessary::test {
namespace {

class EndEditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&m_window);
        m_field = new QLineEdit;
        m_otherPane = new QWidget;
        layout->addWidget(m_field);
        layout->addWidget(m_otherPane);
        m_model.appendRow(new QStandardItem(QStringLiteral("Acme")));
        m_view = new QTreeView;
        m_view->setModel(&m_model);
        layout->addWidget(m_view);
        m_window.show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    // Opens the view's editor on its row and types over its text.
    QLineEdit* typeIntoRow(const QString& text)
    {
        const QModelIndex row = m_model.index(0, 0);
        m_view->setFocus();
        m_view->setCurrentIndex(row);
        m_view->edit(row);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (editor)
            editor->setText(text);
        return editor;
    }

    QWidget m_window;
    QLineEdit* m_field = nullptr;
    QWidget* m_otherPane = nullptr;
    QStandardItemModel m_model;
    QTreeView* m_view = nullptr;
};

TEST_F(EndEditingTest, TheFocusedFieldFinishesItsEditOnlyInItsOwnScope)
{
    int finished = 0;
    QObject::connect(m_field, &QLineEdit::editingFinished, [&] { ++finished; });
    m_field->setFocus();
    QTest::keyClicks(m_field, QStringLiteral("typed"));

    endEditing(m_otherPane);
    EXPECT_EQ(finished, 0) << "another pane's end leaves the field alone";
    EXPECT_TRUE(m_field->hasFocus());
    endEditing(&m_window);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(m_field->hasFocus());
}

TEST_F(EndEditingTest, AnOpenItemEditorCommitsAndCloses)
{
    QLineEdit* editor = typeIntoRow(QStringLiteral("Renamed"));
    ASSERT_TRUE(editor);
    endEditing(m_view);
    EXPECT_EQ(m_model.item(0)->text(), QStringLiteral("Renamed"));
    EXPECT_EQ(m_view->indexWidget(m_model.index(0, 0)), nullptr);
}

// Quitting leaves no next turn: what the edits queue for it runs at once.
TEST_F(EndEditingTest, QuittingWritesWhatTheEndedEditsQueue)
{
    QString stored;
    QObject::connect(m_field, &QLineEdit::editingFinished,
                     [&] { MainQueue::async([&] { stored = m_field->text(); }); });
    m_field->setFocus();
    QTest::keyClicks(m_field, QStringLiteral("kept"));
    QLineEdit* editor = typeIntoRow(QStringLiteral("Renamed"));
    ASSERT_TRUE(editor);
    // The field's edit ended when the view took the focus; its write still waits for its turn.
    EXPECT_TRUE(stored.isEmpty());

    endEditingAndCommit();
    EXPECT_EQ(stored, QStringLiteral("kept"));
    EXPECT_EQ(m_model.item(0)->text(), QStringLiteral("Renamed"));
}

} // namespace
} // namespace tessary::test
