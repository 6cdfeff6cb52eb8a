/*
 * Drives a TokenTextView through the clipboard, mouse and keyboard and checks that tokens such as
 * <#Total#> become capsules and read back as the same text. A capsule is one character in the
 * document, so positions in these tests count it as one however long its label is. The fixture
 * fills the document through PlaceholderCapsules and reads it back the same way, which gives a
 * yardstick apart from the view's own copying. The clipboard belongs to the whole application, so
 * a copy in one step is what a later bare paste inserts. The last test is one long chain in which
 * an edit works on what the edits before it left.
 */
#include "invoicerender/PlaceholderCapsules.h"
#include "templateeditor/TokenTextView.h"
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace tessary::test {
namespace {

// Size 20 and red are easy to tell from a default format, so the tests can see whether pasted text
// took over the format of the filled text.
TextAttributes redNimbus()
{
    QFont font(QStringLiteral("Nimbus Sans"));
    font.setPointSizeF(20);
    return {font, Qt::red, 0, 0};
}

// A shown view holding the token text, as the canvas fills it.
struct TokenViewFixture : ::testing::Test {
    // GoogleTest builds a new fixture for each test, so no text or undo history carries over
    // between tests.
    TokenTextView view;
    void show(const QString& text, const TextAttributes& attributes = redNimbus())
    {
        // Filling replaces the earlier content, so a test can call show again to start over.
        PlaceholderCapsules::fill(*view.document(), text, attributes);
        view.resize(400, 200);
        view.show();
        // Lets the shown view handle its pending events before a test asks for caret positions or
        // sends mouse events.
        QApplication::processEvents();
    }
    // The anchor goes to the first position and the caret to the second, so the range is half
    // open: select(4, 8) takes the characters 4 to 7.
    void select(int from, int to)
    {
        QTextCursor cursor = view.textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        view.setTextCursor(cursor);
    }
    bool isCapsule(int position) const { return PlaceholderCapsules::placeholder(position, *view.document()).has_value(); }
    QString tokens() const { return PlaceholderCapsules::tokenString(*view.document()); }
    QTextCharFormat formatAt(int position) const
    {
        QTextCursor cursor(view.document());
        cursor.setPosition(position);
        // A cursor's charFormat describes the character before it, so the cursor has to step past
        // the character in question. Read at the position itself, it would usually give the format
        // of the previous character.
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        return cursor.charFormat();
    }
    // The middle of the character at a position, in viewport coordinates.
    QPoint middleOf(int position) const
    {
        QTextCursor cursor(view.document());
        cursor.setPosition(position);
        // The middle lies halfway between the caret before the character and the caret after it.
        // This holds only while both are on the same line, so the character must not be the last
        // one before a break.
        const QRect before = view.cursorRect(cursor);
        cursor.setPosition(position + 1);
        const QRect after = view.cursorRect(cursor);
        return QPoint((before.x() + after.x()) / 2, before.center().y());
    }
    void paste(const QString& text)
    {
        QApplication::clipboard()->setText(text);
        view.paste();
    }
};

TEST_F(TokenViewFixture, CopiedTokensReachTheClipboardAsPlainTokenTextAndPasteBackAsCapsules)
{
    show(QStringLiteral("Invoice <#Invoice Number#>"));
    // "Invoice " is 8 characters and the capsule is one more. characterCount also counts the
    // closing paragraph separator, hence the minus one.
    ASSERT_EQ(view.document()->characterCount() - 1, 9);
    view.selectAll();
    view.copy();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    EXPECT_EQ(copied->text(), QStringLiteral("Invoice <#Invoice Number#>"));
    // The list must match exactly, so no HTML or other rich format may travel along with the text.
    EXPECT_EQ(copied->formats(), QStringList{QStringLiteral("text/plain")});

    view.clear();
    // The view is empty and the clipboard holds nothing but plain text, so the capsule has to be
    // rebuilt from its token.
    view.paste();
    EXPECT_EQ(tokens(), QStringLiteral("Invoice <#Invoice Number#>"));
    EXPECT_EQ(view.document()->characterCount() - 1, 9);
    EXPECT_TRUE(isCapsule(8));

    // Part of a text across a line break and a capsule: the break is a line feed.
    show(QStringLiteral("Due <#Due Date#>\nThanks"));
    // The capsule is at 4, the line break at 5 and "Th" at 6 and 7.
    select(4, 8);
    view.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("<#Due Date#>\nTh"));
}

TEST_F(TokenViewFixture, PastedTokensBecomeCapsulesInTheFirstCharactersFormat)
{
    show(QStringLiteral("<#Client Name#> x"));
    // The capsule is at 0, the space at 1 and the x at 2, so the paste replaces the x. Its own
    // capsules then land at 2 and 6, with " / " at 3 to 5 between them.
    select(2, 3);
    paste(QStringLiteral("<#Page Number#> / <#Total Pages#>"));
    EXPECT_EQ(tokens(), QStringLiteral("<#Client Name#> <#Page Number#> / <#Total Pages#>"));
    EXPECT_TRUE(isCapsule(2));
    EXPECT_TRUE(isCapsule(6));
    for (int position : {3, 4, 5}) {
        EXPECT_FALSE(isCapsule(position));
        // The first character is a capsule: the pasted text takes its format without the capsule.
        EXPECT_EQ(formatAt(position).foreground().color(), QColor(Qt::red));
        EXPECT_DOUBLE_EQ(formatAt(position).fontPointSize(), 20);
    }
    EXPECT_EQ(formatAt(2).foreground().color(), QColor(Qt::red));

    // Labels are trimmed; an unclosed token or one across a line break stays text.
    paste(QStringLiteral(" <# Due Date #> <#open <#a\nb#>"));
    // The caret was left behind the previous paste, so this text is appended. The spaces inside <#
    // Due Date #> go, while the one in front of the token stays.
    EXPECT_EQ(tokens(), QStringLiteral("<#Client Name#> <#Page Number#> / <#Total Pages#> <#Due Date#> <#open <#a\nb#>"));

    // A combining mark right after a token leaves the capsule one character of its own.
    show(QString());
    paste(QStringLiteral("<#Pages#>\u036F"));
    EXPECT_TRUE(isCapsule(0));
    EXPECT_EQ(tokens(), QStringLiteral("<#Pages#>\u036F"));

    // Windows line endings are one line break each.
    show(QString());
    paste(QStringLiteral("one\r\ntwo\rthree <#Total#>"));
    // A lone carriage return counts as a line break too, so the three lines come back joined by
    // line feeds.
    EXPECT_EQ(tokens(), QStringLiteral("one\ntwo\nthree <#Total#>"));
}

TEST_F(TokenViewFixture, OnlyThePlainTextOfTheClipboardIsPasted)
{
    show(QStringLiteral("ab"));
    view.moveCursor(QTextCursor::End);
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<b>bold</b> <#Total#>"));
    data->setText(QStringLiteral("plain <#Total#>"));
    // The clipboard takes ownership of the mime data, so the test must not delete it.
    QApplication::clipboard()->setMimeData(data);
    view.paste();
    EXPECT_EQ(tokens(), QStringLiteral("abplain <#Total#>"));
    // "ab" takes 0 and 1, so position 3 lies inside the pasted word.
    EXPECT_NE(formatAt(3).fontWeight(), QFont::Bold);

    // Without plain text nothing rich is taken over.
    auto* rich = new QMimeData;
    rich->setHtml(QStringLiteral("<b>bold</b>"));
    QApplication::clipboard()->setMimeData(rich);
    view.paste();
    EXPECT_EQ(tokens(), QStringLiteral("abplain <#Total#>"));
}

TEST_F(TokenViewFixture, APasteIsOneStepToUndo)
{
    show(QStringLiteral("Hello <#Client Name#> world"));
    // Empties the undo stack so that the paste is the one step on it, whatever filling the
    // document recorded.
    view.document()->clearUndoRedoStacks();
    select(0, 5);
    paste(QStringLiteral("Dear <#Profile Name#>,\nplease"));
    EXPECT_EQ(tokens(), QStringLiteral("Dear <#Profile Name#>,\nplease <#Client Name#> world"));
    // A single undo has to take out the new text with its capsule and line break and also bring
    // back "Hello". If removal and insertion were separate steps, one of them would still be
    // available below.
    view.undo();
    EXPECT_EQ(tokens(), QStringLiteral("Hello <#Client Name#> world"));
    EXPECT_FALSE(view.document()->isUndoAvailable());
    view.redo();
    EXPECT_EQ(tokens(), QStringLiteral("Dear <#Profile Name#>,\nplease <#Client Name#> world"));
}

TEST_F(TokenViewFixture, PasteIntoAnEmptyViewTakesTheViewsCurrentFormat)
{
    show(QString());
    QTextCharFormat format;
    format.setFontPointSize(31);
    format.setForeground(Qt::blue);
    // An empty document has no first character to take a format from, so the current format set
    // here is what the paste has to use.
    view.setCurrentCharFormat(format);
    paste(QStringLiteral("x <#Total Hours#>"));
    EXPECT_EQ(tokens(), QStringLiteral("x <#Total Hours#>"));
    EXPECT_TRUE(isCapsule(2));
    for (int position : {0, 2}) {
        EXPECT_DOUBLE_EQ(formatAt(position).fontPointSize(), 31);
        EXPECT_EQ(formatAt(position).foreground().color(), QColor(Qt::blue));
    }
}

TEST_F(TokenViewFixture, CapsulesInsideTheSelectionDrawSelectedWhileItIsDraggedOut)
{
    show(QStringLiteral("a <#One#> b <#Two#> c"));
    view.document()->clearUndoRedoStacks();
    QWidget* viewport = view.viewport();
    // Just left of the middle of the first letter, so that the press puts the caret in front of
    // it.
    const QPoint start = middleOf(0) - QPoint(2, 0);
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    // The capsules are at 2 and 6 and the c is at 8, so a point right of its middle puts both
    // inside the range.
    const QPoint end = middleOf(8) + QPoint(3, 0);
    // The event is built by hand so that it reports the left button as held, which makes the move
    // a drag; the move itself is caused by no button.
    QMouseEvent move(QEvent::MouseMove, end, viewport->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &move);
    // Grabbing paints the viewport at once, so the checks below see the marks while the button is
    // still down.
    viewport->grab();
    EXPECT_TRUE(PlaceholderCapsules::isSelected(*view.document(), 2));
    EXPECT_TRUE(PlaceholderCapsules::isSelected(*view.document(), 6));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
    // A drag keeps the range it made, even when it started beside a capsule.
    EXPECT_GE(view.textCursor().selectionEnd() - view.textCursor().selectionStart(), 8);

    view.moveCursor(QTextCursor::End);
    // The marks follow painting, so the view is painted again before they are expected to be gone.
    viewport->grab();
    EXPECT_FALSE(PlaceholderCapsules::isSelected(*view.document(), 2));
    EXPECT_FALSE(PlaceholderCapsules::isSelected(*view.document(), 6));
    // Marking selections is drawing only: nothing went on the undo stack.
    EXPECT_FALSE(view.document()->isUndoAvailable());
}

TEST_F(TokenViewFixture, AClickSelectsExactlyTheCapsuleUnderItAndADoubleClickInTextSelectsAWord)
{
    show(QStringLiteral("Invoice <#Invoice Number#> words here"));
    QWidget* viewport = view.viewport();
    // "Invoice " fills 0 to 7, so the capsule is at 8 and selecting it alone gives the range 8 to
    // 9.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, middleOf(8));
    EXPECT_EQ(view.textCursor().selectionStart(), 8);
    EXPECT_EQ(view.textCursor().selectionEnd(), 9);

    // A click in ordinary text leaves the caret there.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, middleOf(2));
    EXPECT_FALSE(view.textCursor().hasSelection());

    // The word "words" runs from 10 to 14, so 11 is its second letter.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, middleOf(11));
    EXPECT_EQ(view.textCursor().selectedText(), QStringLiteral("words"));
}


// The view copies from its own record of where the capsules are; after every kind of edit that
// record must give what reading the document gives, for the whole text and for its pieces.
TEST_F(TokenViewFixture, CopiesFollowEveryEditUndoRedoAndPasteAsTheDocumentReadsThem)
{
    // Copies through the real selection and clipboard. This replaces the clipboard's content,
    // which matters to a later step that pastes without setting the text first.
    auto copied = [&](int from, int to) {
        select(from, to);
        view.copy();
        return QApplication::clipboard()->text();
    };
    auto checkCopies = [&](const char* step) {
        SCOPED_TRACE(step);
        const int end = view.document()->characterCount() - 1;
        // Takes the whole text, its first half and its last two thirds, then cuts around each
        // replacement character. With an end of 9 and a capsule at 8 these are 0 to 9, 0 to 4, 3
        // to 9, 8 to 9 and 6 to 8; the empty range 9 to 9 is skipped.
        std::vector<std::pair<int, int>> ranges = {{0, end}, {0, end / 2}, {end / 3, end}};
        for (int i = 0; i <= end; ++i)
            if (view.document()->characterAt(i) == QChar::ObjectReplacementCharacter)
                ranges.insert(ranges.end(), {{i, i + 1}, {i + 1, end}, {std::max(0, i - 2), i}});
        for (auto [from, to] : ranges)
            if (from < to) {
                EXPECT_EQ(copied(from, to), PlaceholderCapsules::tokenString(*view.document(), from, to)) << from << ".." << to;
            }
        // Drops the last selection, so the next edit does not replace it by accident.
        view.moveCursor(QTextCursor::End);
    };
    auto cursorAt = [&](int position) {
        QTextCursor cursor = view.textCursor();
        cursor.setPosition(position);
        view.setTextCursor(cursor);
        view.setFocus();
    };
    // The order of the steps is part of the test, since their positions rely on the text left by
    // earlier ones. The fill puts the first capsule at 2 and the twins at 6 and 7. Typing "xy"
    // moves them to 4, 8 and 9, so searching from 8 and adding one gives 9, between the twins, and
    // Backspace at 5 removes the capsule at 4.
    const struct {
        const char* step;
        std::function<void()> edit;
    } edits[] = {
        {"filled as the canvas fills it", [&] { show(QStringLiteral("A <#Client#>\nB <#Date#><#Date#> c")); }},
        {"typed before a capsule", [&] { cursorAt(2); QTest::keyClicks(&view, QStringLiteral("xy")); }},
        {"a line break typed between twin capsules",
         [&] { cursorAt(view.toPlainText().indexOf(QChar::ObjectReplacementCharacter, 8) + 1); QTest::keyClick(&view, Qt::Key_Return); }},
        {"a capsule deleted with Backspace", [&] { cursorAt(5); QTest::keyClick(&view, Qt::Key_Backspace); }},
        {"two lines joined with Delete", [&] { cursorAt(view.document()->firstBlock().length() - 1); QTest::keyClick(&view, Qt::Key_Delete); }},
        {"pasted into the middle", [&] { cursorAt(3); paste(QStringLiteral("[<#Total#> and\r\n<# Due #>]")); }},
        {"pasted over a range with capsules", [&] { select(1, 9); view.paste(); }},
        {"a pasted replacement character", [&] { cursorAt(0); paste(QStringLiteral("\uFFFC<#One#>\uFFFC")); }},
        {"undone", [&] { view.undo(); }},
        {"undone again", [&] { view.undo(); view.undo(); }},
        {"redone", [&] { view.redo(); }},
        {"redone again", [&] { view.redo(); view.redo(); }},
        {"cut", [&] { select(2, 8); view.cut(); }},
        {"the cut pasted at the start", [&] { cursorAt(0); view.paste(); }},
        {"bold merged over capsules",
         [&] {
             QTextCursor cursor(view.document());
             cursor.setPosition(1);
             // The range leaves out the first and the last character, so the bold format begins
             // and ends inside the text.
             cursor.setPosition(view.document()->characterCount() - 2, QTextCursor::KeepAnchor);
             QTextCharFormat bold;
             bold.setFontWeight(QFont::Bold);
             // Merging adds the weight and keeps the other properties, including those that make a
             // character a capsule.
             cursor.mergeCharFormat(bold);
         }},
        {"a capsule's format replaced by plain text's",
         [&] {
             const int capsule = view.toPlainText().indexOf(QChar::ObjectReplacementCharacter, 1);
             QTextCursor cursor(view.document());
             cursor.setPosition(capsule);
             cursor.setPosition(capsule + 1, QTextCursor::KeepAnchor);
             // Setting replaces the whole format, unlike the merge above. The replacement
             // character stays in the text but loses its capsule properties, and the view's record
             // has to notice a change that altered no text.
             cursor.setCharFormat(QTextCharFormat());
         }},
        {"a combining mark after a capsule",
         [&] {
             cursorAt(view.toPlainText().indexOf(QChar::ObjectReplacementCharacter) + 1);
             // The mark goes in through the text cursor, bypassing both the paste and the key
             // handling of the view.
             view.textCursor().insertText(QStringLiteral("\u0301"));
         }},
        {"everything replaced by typing", [&] { view.selectAll(); QTest::keyClicks(&view, QStringLiteral("new")); }},
        {"undone to before the typing", [&] { view.undo(); }},
        {"cleared", [&] { view.clear(); }},
        {"pasted into the empty view", [&] { paste(QStringLiteral("<#A#>\n\n<#B#>")); }},
        {"plain text set", [&] { view.setPlainText(QStringLiteral("plain \uFFFC")); }},
        {"undone after setting plain text", [&] { view.undo(); }},
        {"filled again", [&] { show(QStringLiteral("<#Only#>")); }},
    };
    // Copies are compared after every step, so a record that went wrong cannot be put right unseen
    // by a later edit. Qt drops the undo history in setPlainText, so the undo that follows it has
    // nothing to take back.
    for (const auto& edit : edits) {
        edit.edit();
        checkCopies(edit.step);
    }
}

} // namespace
} // namespace tessary::test
