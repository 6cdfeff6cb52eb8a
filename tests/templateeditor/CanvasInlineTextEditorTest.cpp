/*
 * Checks the editor that opens over a text item on the canvas: which items open it, how tokens
 * become capsules and turn back, and when typed text is written. An edit starts with
 * beginTextEditing and ends through Done, endTextEditing, the opening of another item, a drop, a
 * leaving drag or quitting; the stored text is compared afterwards. Where an ending may put off
 * its work, the main queue is drained before the checks.
 */
#include "DropsTestSupport.h"
#include "invoicerender/PlaceholderCapsules.h"
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include "templateeditor/InvoiceItemMimeData.h"
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

namespace tessary::test {
namespace {

// Counts commits through a database observer. The writes that create test items count too, so a
// test takes commitsSeen() as its starting point and checks the difference.
class InlineTextEditorTest : public DropsFixture {
protected:
    std::shared_ptr<InvoiceTemplateElement> addText(QRect frame, const QString& text, int64_t typeCode = 0)
    {
        std::shared_ptr<InvoiceTemplateElement> element;
        write([&] {
            element = addItem(InvoiceElementType::text, frame, "Text");
            element->setText(text);
            if (typeCode != 0) {
                // Kinds outside 0 to 3 read as text; the template file keeps any code.
                PropertyList::Dictionary fields = element->dictionaryRepresentation();
                // Replaces the code if the dictionary already has one; a plain insert would keep
                // the old value.
                fields.insert_or_assign(QStringLiteral("type"), PropertyList(typeCode));
                element->apply(fields);
            }
        });
        return element;
    }
    // Qt delivers no synthetic drag events to widgets; the editor's filter sees them as a real drag's.
    void filter(QObject* watched, QEvent& event) { static_cast<QObject*>(m_editor)->eventFilter(watched, &event); }
    // Works on the document instead of sending keys, so it needs no visible or focused view.
    // Capsules are replaced along with the words.
    void replaceText(const QString& text)
    {
        QTextCursor cursor(m_editor->textView()->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
    }
    // Drains first, so that notifications still queued are in the count.
    int commitsSeen()
    {
        MainQueue::drain();
        return m_commits;
    }
    void SetUp() override
    {
        // Has to come first, as the observer below needs the fixture's database.
        DropsFixture::SetUp();
        m_token = m_db->observe([this] { ++m_commits; });
    }

    db::NotificationToken m_token;
    int m_commits = 0;
};

TEST_F(InlineTextEditorTest, TokensShowAsCapsulesAndTypedTextGoesBackWithThemOnDone)
{
    const auto text = addText(QRect(100, 50, 200, 40), "Word <#Invoice Number#>");
    m_canvas->show();
    m_canvas->beginTextEditing(text);
    ASSERT_TRUE(m_editor->isEditing());
    QTextEdit* view = m_editor->textView();
    // A capsule takes up a single character of the document. "Word " fills positions 0 to 4, so
    // the capsule sits at 5.
    EXPECT_EQ(view->document()->toPlainText(), QStringLiteral("Word \uFFFC"));
    EXPECT_EQ(PlaceholderCapsules::placeholder(5, *view->document())->label, QStringLiteral("Invoice Number"));
    EXPECT_TRUE(view->textCursor().hasSelection()); // all of it, ready to be typed over
    // Also clears the selection; otherwise the typed keys would replace everything, capsule
    // included.
    view->moveCursor(QTextCursor::End);
    QTest::keyClicks(view, " and more");
    QTest::mouseClick(m_editor->doneButton(), Qt::LeftButton);
    EXPECT_FALSE(m_editor->isEditing());
    // Means something only because the canvas was shown: a child of a hidden widget is never
    // visible.
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(text->text(), QStringLiteral("Word <#Invoice Number#> and more"));
    EXPECT_EQ(m_editor->editedElement(), nullptr);
}

TEST_F(InlineTextEditorTest, QuittingWritesTheTextOfAnEditLeftOpen)
{
    const auto text = addText(QRect(100, 50, 200, 40), "Word");
    m_canvas->show();
    m_canvas->beginTextEditing(text);
    QTextEdit* view = m_editor->textView();
    view->moveCursor(QTextCursor::End);
    QTest::keyClicks(view, " typed");
    // Quit from the main window: the editor's window is not active, so nothing took its focus.
    ASSERT_TRUE(QMetaObject::invokeMethod(qApp, "aboutToQuit"));
    // Read without a drain: the text must be written before the signal's handlers return, as a
    // quitting program may run no further turn.
    EXPECT_EQ(text->text(), QStringLiteral("Word typed"));
    EXPECT_FALSE(m_editor->isEditing());
}

TEST_F(InlineTextEditorTest, TheEditorCoversTheItemWithDoneBelowItsRightEdge)
{
    const auto text = addText(QRect(100, 50, 200, 40), "x");
    m_canvas->beginTextEditing(text);
    // The view reaches one unit past the item on each side. The button starts 6 below the item's
    // bottom at 90 and ends at 307, 7 past its right edge.
    EXPECT_EQ(m_editor->textView()->geometry(), QRect(99, 49, 202, 42));
    EXPECT_EQ(m_editor->doneButton()->geometry(), QRect(237, 96, 70, 27));
    EXPECT_EQ(m_editor->doneButton()->text(), QStringLiteral("Done"));
}

TEST_F(InlineTextEditorTest, OnlyTextItemsOfUserTemplatesOpen)
{
    struct Case {
        InvoiceElementType kind;
        int64_t code;
        bool opens;
    };
    const Case cases[] = {
        {InvoiceElementType::text, 0, true},
        {InvoiceElementType::text, 7, true},
        {InvoiceElementType::image, 0, false},
        {InvoiceElementType::shape, 0, false},
        {InvoiceElementType::jobItems, 0, false},
    };
    for (const Case& c : cases) {
        std::shared_ptr<InvoiceTemplateElement> element = addText(QRect(10, 10, 50, 50), "t", c.code);
        // Set in a second write, since addText makes text items only.
        if (c.kind != InvoiceElementType::text)
            write([&] { element->setType(c.kind); });
        m_canvas->beginTextEditing(element);
        EXPECT_EQ(m_editor->isEditing(), c.opens) << c.code << " " << static_cast<int>(c.kind);
        // Also called when nothing opened, and keeps an edit from reaching into the next case.
        m_canvas->endTextEditing();
    }
    auto builtIn = m_account->defaultInvoiceTemplates().at(0);
    show(builtIn);
    auto elements = builtIn->elements();
    // Tries each element, so the refusal does not depend on which kinds the template holds.
    for (int64_t i = 0; i < elements.count(); ++i)
        m_canvas->beginTextEditing(elements.at(i));
    EXPECT_FALSE(m_editor->isEditing());
}

TEST_F(InlineTextEditorTest, EndingWritesOnceEvenUnchangedAndOpeningAnotherWritesTheFirst)
{
    const auto first = addText(QRect(10, 10, 100, 40), "First <#Due Date#>");
    const auto second = addText(QRect(10, 100, 100, 40), "Second");
    const int before = commitsSeen();
    m_canvas->beginTextEditing(first);
    m_canvas->endTextEditing();
    EXPECT_EQ(commitsSeen(), before + 1);
    EXPECT_EQ(first->text(), QStringLiteral("First <#Due Date#>"));

    m_canvas->beginTextEditing(first);
    replaceText("Changed");
    m_canvas->beginTextEditing(second);
    EXPECT_EQ(first->text(), QStringLiteral("Changed"));
    EXPECT_EQ(m_editor->editedElement(), second);
    m_canvas->endTextEditing();
    m_canvas->endTextEditing(); // nothing open: nothing written
    // Three writes in all: the unchanged first edit, the changed text when the second item opens,
    // and the second item's unchanged text. The extra call adds none.
    EXPECT_EQ(commitsSeen(), before + 3);
}

TEST_F(InlineTextEditorTest, ADeletedItemWritesNothingAndAnEditEndedInsideAWriteIsWrittenNext)
{
    const auto gone = addText(QRect(10, 10, 100, 40), "Gone");
    m_canvas->beginTextEditing(gone);
    write([&] { m_db->remove(gone); });
    // Taken after the removal, whose own commit must not be counted.
    const int before = commitsSeen();
    m_canvas->endTextEditing();
    EXPECT_FALSE(m_editor->isEditing());
    EXPECT_EQ(commitsSeen(), before);

    const auto kept = addText(QRect(10, 10, 100, 40), "Kept");
    m_canvas->beginTextEditing(kept);
    replaceText("Kept and typed");
    // The edit closes at once, but its text cannot start a write of its own inside this one; it is
    // looked for only after the drain.
    write([&] { m_canvas->endTextEditing(); });
    EXPECT_FALSE(m_editor->isEditing());
    MainQueue::drain();
    EXPECT_EQ(kept->text(), QStringLiteral("Kept and typed"));
}

TEST_F(InlineTextEditorTest, ADropIntoTheTextOrADragLeavingItEndsTheEdit)
{
    for (QEvent::Type type : {QEvent::Drop, QEvent::DragLeave}) {
        const auto text = addText(QRect(10, 10, 200, 40), "Ref ");
        m_canvas->show();
        m_canvas->beginTextEditing(text);
        QTextEdit* view = m_editor->textView();
        view->moveCursor(QTextCursor::End);
        // Stands for text a drop or drag has put in. The token has to come back in its stored form
        // however the edit ends.
        view->insertPlainText("<#Client Name#>");
        if (type == QEvent::Drop) {
            QMimeData mime;
            mime.setText("");
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            // Drops on a text edit arrive at its viewport, and a filter runs before the widget
            // handles the event. Ending the edit right there would miss the dropped text, so the
            // checks wait for the drain.
            filter(view->viewport(), drop);
        } else {
            QDragLeaveEvent leave;
            filter(view->viewport(), leave);
        }
        MainQueue::drain();
        EXPECT_FALSE(m_editor->isEditing());
        EXPECT_EQ(text->text(), QStringLiteral("Ref <#Client Name#>"));
    }
}

TEST_F(InlineTextEditorTest, ATileInTheTextInsertsItsTextFormTokensAsCapsules)
{
    // Tiles with a text form add it after "Ref "; the shape and picture tiles have none to add and
    // leave the text as it was.
    const std::pair<InvoiceLayoutItemType, QString> cases[] = {
        {InvoiceLayoutItemType::clientName, "Ref <#Client Name#>"},
        {InvoiceLayoutItemType::customText, "Ref Double click to edit"},
        {InvoiceLayoutItemType::shape, "Ref "},
        {InvoiceLayoutItemType::customImage, "Ref "},
    };
    for (const auto& [type, stored] : cases) {
        const auto text = addText(QRect(10, 10, 200, 40), "Ref ");
        m_canvas->beginTextEditing(text);
        QTextEdit* view = m_editor->textView();
        view->moveCursor(QTextCursor::End);
        // The text view takes a dropped tile as it takes a paste of the same data.
        QGuiApplication::clipboard()->setMimeData(new InvoiceItemMimeData(type));
        view->paste();
        // The stored text alone cannot tell a capsule from the same token left as plain
        // characters. "Ref " fills positions 0 to 3, so the capsule must be at 4.
        if (type == InvoiceLayoutItemType::clientName) {
            EXPECT_TRUE(PlaceholderCapsules::placeholder(4, *view->document()));
        }
        m_canvas->endTextEditing();
        EXPECT_EQ(text->text(), stored);
    }
}

} // namespace
} // namespace tessary::test
