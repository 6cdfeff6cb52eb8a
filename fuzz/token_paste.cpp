// Pasted text reaches the token view from any program: any bytes, read as UTF-8, go through the
// paste conversion. Nothing may crash; the token text of the result is the pasted text with its
// line breaks as line feeds and each token's label trimmed; no capsule spans a line break; an
// object replacement character in the text stays an ordinary character; the token view's record
// of its capsules gives the same token text after the paste, its undo and its redo.
#include "invoicerender/PlaceholderCapsules.h"
#include "model/PlaceholderTokens.h"
#include "templateeditor/CapsuleRecord.h"
#include "templateeditor/TokenPaste.h"
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace tessary;

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "token_paste: %s\n", what);
        std::abort();
    }
}

// What the document keeps of a line break: a line feed between blocks.
bool breaksBlock(QChar c)
{
    return c == u'\n' || c == QChar::ParagraphSeparator || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1;
}

QString expectedTokenText(const QString& pasted)
{
    const QString text = TokenPaste::withLineFeeds(pasted);
    QString expected;
    qsizetype copied = 0;
    for (const PlaceholderToken& token : placeholderTokens(text)) {
        expected += text.mid(copied, token.position - copied);
        expected += QStringLiteral("<#") + token.label() + QStringLiteral("#>");
        copied = token.position + token.length;
    }
    expected += text.mid(copied);
    for (QChar& c : expected)
        if (breaksBlock(c))
            c = u'\n';
    return expected;
}

void checkPaste(const QString& pasted)
{
    QTextDocument document;
    PlaceholderCapsules::registerHandler(document);
    // Pasted as the token view pastes, its record of capsules told what the paste placed.
    CapsuleRecord record(document);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    std::vector<CapsulePlace> placed;
    TokenPaste::insert(cursor, pasted, QTextCharFormat(), &placed);
    record.expect(0, cursor.position(), std::move(placed));
    cursor.endEditBlock();
    record.forgetExpectation();
    const QString tokens = PlaceholderCapsules::tokenString(document);
    check(tokens == expectedTokenText(pasted), "token text differs");
    const auto recorded = [&] { return record.tokenString(0, document.characterCount() - 1); };
    check(recorded() == tokens, "the recorded capsules give other token text");
    document.undo();
    check(recorded() == PlaceholderCapsules::tokenString(document), "the record differs after undo");
    document.redo();
    check(recorded() == tokens, "the record differs after redo");

    const qsizetype capsules = qsizetype(placeholderTokens(TokenPaste::withLineFeeds(pasted)).size());
    qsizetype found = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (int position = block.position(); position < block.position() + block.length() - 1; ++position)
            if (PlaceholderCapsules::placeholder(position, document)) {
                ++found;
                check(!PlaceholderCapsules::placeholder(position, document)->label.contains(u'\n'), "capsule spans a line");
            }
    // Every capsule comes from a token; a pasted U+FFFC is none.
    check(found == capsules, "capsule count differs from the token count");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "token_paste";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    checkPaste(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
