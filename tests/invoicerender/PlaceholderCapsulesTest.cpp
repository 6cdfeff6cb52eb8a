/*
 * Tests documents in which each <#label#> token stands as one inline object, a capsule. The text
 * goes in through fill or insert, is read back with tokenString and placeholder, and is laid out
 * and drawn to an image or to a recording device. Two slow, plain counterparts serve as the
 * measure for the real code: insertPieceByPiece for what an insertion leaves in the document, and
 * PlainCapsule for the pixels a capsule paints. Drawing tests set the measuring device on the
 * layout before filling, so that fonts are measured at its resolution.
 */
#include "invoicerender/PlaceholderCapsules.h"
#include "invoicerender/InvoiceText.h"
#include "support/RecordingDevice.h"
#include "model/PlaceholderTokens.h"
#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QImage>
#include <gtest/gtest.h>

namespace tessary {
namespace {

// The look most tests share. Several of them expect its 13 points and its dark blue as literal
// values, so a change here has to be made there too.
TextAttributes styled()
{
    TextAttributes attributes;
    attributes.font = QFont(QStringLiteral("Helvetica"));
    attributes.font.setPointSizeF(13);
    attributes.foregroundColor = QColor(Qt::darkBlue);
    return attributes;
}

TEST(PlaceholderCapsules, RoundTripsNormaliseTheBlanksInsideTokens)
{
    // Blanks go at the two ends of a label but stay between its words, and a line break inside a
    // label survives. Marks with nothing between them come back unchanged.
    const std::pair<QString, QString> cases[] = {
        {"<#Client Name#>", "<#Client Name#>"},
        {"<# Client Name #>", "<#Client Name#>"},
        {"<##>", "<##>"},
        {"no tokens at all", "no tokens at all"},
        {"<#Client Name#><#Client Address#>", "<#Client Name#><#Client Address#>"},
        {"Dear <#Client Name#>,\nyour <#Invoice Number#> is due", "Dear <#Client Name#>,\nyour <#Invoice Number#> is due"},
        {"<#Client\nName#>", "<#Client\nName#>"},
    };
    for (const auto& [text, back] : cases) {
        QTextDocument document;
        PlaceholderCapsules::fill(document, text, styled());
        EXPECT_EQ(PlaceholderCapsules::tokenString(document), back) << text.toStdString();
    }
}

// A filled text is where editing starts: undo never takes the fill back.
TEST(PlaceholderCapsules, AFillIsNotUndoneAndRefillsReplaceTheText)
{
    QTextDocument document;
    PlaceholderCapsules::fill(document, QStringLiteral("first <#Client Name#>"), styled());
    PlaceholderCapsules::fill(document, QStringLiteral("Ref <#Invoice Number#> of <#Client Name#>"), styled());
    EXPECT_FALSE(document.isUndoAvailable());
    document.undo();
    EXPECT_EQ(PlaceholderCapsules::tokenString(document), QStringLiteral("Ref <#Invoice Number#> of <#Client Name#>"));

    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("!"));
    // The first undo takes back the exclamation mark. The second has nothing left to undo, which
    // shows that the fill does not lie beneath the edit as an older step.
    document.undo();
    document.undo();
    EXPECT_EQ(PlaceholderCapsules::tokenString(document), QStringLiteral("Ref <#Invoice Number#> of <#Client Name#>"));
}

TEST(PlaceholderCapsules, CapsulesCarryLabelCellTextAndAttributes)
{
    QTextDocument document;
    PlaceholderCapsules::fill(document, QStringLiteral("To <# Client Name #> and <#PO Number#>!"), styled());
    const QString plain = document.toPlainText();
    // A capsule is one character however long its label is: "To " puts the first at 3, and " and "
    // puts the second at 9.
    EXPECT_EQ(plain, QStringLiteral("To \uFFFC and \uFFFC!"));
    const auto first = PlaceholderCapsules::placeholder(3, document);
    ASSERT_TRUE(first);
    // The label is trimmed, while the text keeps the blanks as typed, since that is what the
    // capsule shows.
    EXPECT_EQ(first->label, QStringLiteral("Client Name"));
    EXPECT_EQ(first->text, QStringLiteral(" Client Name "));
    EXPECT_FALSE(PlaceholderCapsules::placeholder(0, document));

    std::vector<Placeholder> found;
    PlaceholderCapsules::collectPlaceholders(document, 0, static_cast<int>(plain.size()), found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1].label, QStringLiteral("PO Number"));

    // Every character carries the font and colour, the capsules too.
    for (int position : {0, 3, 5, 9}) {
        QTextCursor cursor(&document);
        cursor.setPosition(position);
        // A cursor's charFormat describes the character before its position, so stepping one to
        // the right makes it report the character at the loop's position. Positions 3 and 9 are
        // the capsules.
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        EXPECT_DOUBLE_EQ(cursor.charFormat().font().pointSizeF(), 13.0) << position;
        EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(Qt::darkBlue)) << position;
    }
}

TEST(PlaceholderCapsules, OtherObjectsStayReplacementCharacters)
{
    QTextDocument document;
    PlaceholderCapsules::fill(document, QStringLiteral("a <#X#> b"), styled());
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    QTextImageFormat image;
    image.setName(QStringLiteral("picture"));
    // The document holds a picture as the same U+FFFC character as a capsule, so the format alone
    // tells them apart. The picture must read back as the bare character, not as a token.
    cursor.insertImage(image);
    EXPECT_EQ(PlaceholderCapsules::tokenString(document), QStringLiteral("a <#X#> b\uFFFC"));
    EXPECT_FALSE(PlaceholderCapsules::placeholder(9, document));
}

TEST(PlaceholderCapsules, AnyRangeReadsAsItsCharactersTokens)
{
    QTextDocument document;
    PlaceholderCapsules::fill(document, QStringLiteral("ab <#X#><#Yz#> cd\n\n<#X#>\nef <#Q#>g"), styled());
    // A bold run splits the first line's plain text into more fragments before its capsules.
    QTextCursor bold(&document);
    bold.setPosition(1);
    bold.setPosition(2, QTextCursor::KeepAnchor);
    QTextCharFormat heavy;
    heavy.setFontWeight(QFont::Bold);
    bold.mergeCharFormat(heavy);
    QTextCursor end(&document);
    end.movePosition(QTextCursor::End);
    QTextImageFormat image;
    image.setName(QStringLiteral("picture"));
    end.insertImage(image);

    const QString raw = document.toRawText();
    // The count includes the separator that closes the last block, which is not part of the text.
    // Without it 18 characters remain, capsules, paragraph breaks and the picture counting as one
    // each.
    const int length = document.characterCount() - 1;
    // Both ends run up to the length, so empty ranges and ranges ending at the very end are read
    // too, as are those that start or stop between two neighbouring capsules.
    for (int from = 0; from <= length; ++from)
        for (int to = from; to <= length; ++to) {
            // The expected text is put together one character at a time through placeholder,
            // independently of how tokenString walks the document. The end is exclusive: 2 to 5
            // gives a blank, <#X#> and <#Yz#>.
            QString expected;
            for (int i = from; i < to; ++i) {
                // Raw text marks a paragraph break with U+2029, where the token string has a line
                // feed.
                if (raw.at(i) == QChar::ParagraphSeparator)
                    expected += QLatin1Char('\n');
                else if (const auto capsule = PlaceholderCapsules::placeholder(i, document))
                    expected += QStringLiteral("<#") + capsule->label + QStringLiteral("#>");
                else
                    expected += raw.at(i);
            }
            EXPECT_EQ(PlaceholderCapsules::tokenString(document, from, to), expected) << from << ".." << to;
        }
}

// Token text inserted piece by piece, each run and each capsule in its own insertion: what
// inserting the whole text at once must leave in the document.
void insertPieceByPiece(QTextCursor& cursor, const QString& text, const QTextCharFormat& format,
                        std::vector<CapsulePlace>& placed)
{
    // The edit block makes the many insertions below a single undo step.
    cursor.beginEditBlock();
    const QTextCharFormat base = PlaceholderCapsules::withoutCapsule(format);
    // Where the part of the text already inserted ends. Whatever lies between it and the next
    // token is plain text.
    qsizetype copied = 0;
    for (const PlaceholderToken& token : placeholderTokens(text)) {
        cursor.insertText(text.mid(copied, token.position - copied), base);
        // Drops the two marks of two characters each: "<# Due #>" has 9 characters, and the 5 from
        // index 2 are " Due ". The blanks stay in the capsule's text and are trimmed for its
        // label.
        const QString inner = token.text.mid(2, token.text.size() - 4);
        QTextCharFormat capsule = base;
        capsule.setObjectType(PlaceholderCapsules::objectType);
        capsule.setVerticalAlignment(QTextCharFormat::AlignBottom);
        capsule.setProperty(PlaceholderCapsules::labelProperty, inner.trimmed());
        capsule.setProperty(PlaceholderCapsules::textProperty, inner);
        // A capsule is painted by its handler, which reads the label's colour from this property,
        // so the foreground has to be copied here.
        capsule.setProperty(PlaceholderCapsules::colorProperty, base.foreground().color());
        // Taken before the capsule goes in, so it is the capsule's own position and not the one
        // after it. "<#A#><#B#><#A#>" in an empty document gives 0, 1 and 2.
        placed.push_back({cursor.position(), inner.trimmed()});
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), capsule);
        copied = token.position + token.length;
    }
    // The rest after the last token, or the whole text if it has no token.
    cursor.insertText(text.mid(copied), base);
    cursor.endEditBlock();
}

// Draws the layout as it stands: the capsules' handler and the text width must be set before. What
// lies beyond 320 by 120 pixels is cut off.
QImage drawnDocument(QTextDocument& document)
{
    QImage image(320, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    document.documentLayout()->draw(&painter, QAbstractTextDocumentLayout::PaintContext());
    return image;
}

// Every run of the document with its format, block by block.
std::vector<std::pair<QString, QTextCharFormat>> runs(const QTextDocument& document)
{
    std::vector<std::pair<QString, QTextCharFormat>> all;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // An entry for the block itself makes empty paragraphs count, and compares the format that
        // text inserted into an empty block takes.
        all.emplace_back(QStringLiteral("<block>"), block.charFormat());
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            all.emplace_back(fragment.fragment().text(), fragment.fragment().charFormat());
    }
    return all;
}

TEST(PlaceholderCapsules, InsertingAtOnceLeavesWhatInsertingPieceByPieceLeaves)
{
    // Besides ordinary tokens, the texts hold what a single insertion could get wrong: nothing at
    // all, capsules side by side, each kind of line break, a break inside a label, and U+FFFC
    // characters of the text's own, which must not be taken for capsules.
    const QString texts[] = {
        QStringLiteral(""),
        QStringLiteral("plain"),
        QStringLiteral("<#Client Name#>"),
        QStringLiteral("<#A#><#B#><#A#>"),
        QStringLiteral("a <# Due #> b\r\n<#X#>\rc\n<#Client\nName#>\u2029d<#Y#>"),
        QStringLiteral("own \uFFFC then <#X#> and \uFFFC\uFFFC<#Y#>\uFFFC"),
        QStringLiteral("<#Invoice Number#> <#Client Name#> <#Invoice Number#>\n"),
    };
    QTextCharFormat format;
    format.setFont(styled().font);
    format.setForeground(styled().foregroundColor);
    for (const QString& text : texts) {
        // Into an empty text, and over a selection of a text with capsules and undo on.
        for (const bool intoText : {false, true}) {
            QTextDocument once;
            QTextDocument pieces;
            for (QTextDocument* document : {&once, &pieces}) {
                if (intoText) {
                    PlaceholderCapsules::fill(*document, QStringLiteral("one <#X#> two\nthree <#Y#>"), styled());
                    document->setUndoRedoEnabled(true);
                }
            }
            // From 2 to 11 the selection runs from the "e" of "one" over the first capsule and the
            // paragraph break to the "t" of "three". The insertion therefore has to remove a
            // capsule and join two paragraphs as well.
            const auto at = [&](QTextDocument& document) {
                QTextCursor cursor(&document);
                if (intoText) {
                    cursor.setPosition(2);
                    cursor.setPosition(11, QTextCursor::KeepAnchor);
                }
                return cursor;
            };
            QTextCursor fast = at(once);
            QTextCursor slow = at(pieces);
            std::vector<CapsulePlace> placedAtOnce;
            std::vector<CapsulePlace> placedPieceByPiece;
            PlaceholderCapsules::insert(fast, text, format, &placedAtOnce);
            insertPieceByPiece(slow, text, format, placedPieceByPiece);
            const std::string name = text.toStdString() + (intoText ? " over a selection" : "");
            // Text, formats, reported places and the cursor are compared one by one. Equal text
            // alone would hide a capsule with the wrong label or format, because each capsule is
            // the same character.
            EXPECT_EQ(once.toRawText(), pieces.toRawText()) << name;
            EXPECT_TRUE(runs(once) == runs(pieces)) << name;
            EXPECT_EQ(placedAtOnce, placedPieceByPiece) << name;
            EXPECT_EQ(PlaceholderCapsules::tokenString(once), PlaceholderCapsules::tokenString(pieces)) << name;
            EXPECT_EQ(fast.position(), slow.position()) << name;
            EXPECT_FALSE(fast.hasSelection()) << name;
            // The cursor's format decides how text typed next looks, so it has to match as well.
            EXPECT_TRUE(fast.charFormat() == slow.charFormat()) << name;
            for (QTextDocument* document : {&once, &pieces}) {
                // These documents are drawn next, and a document filled through insert alone has
                // not been through fill. The width of 300 fits the image's 320.
                PlaceholderCapsules::registerHandler(*document);
                document->setTextWidth(300);
            }
            EXPECT_TRUE(drawnDocument(once) == drawnDocument(pieces)) << name;
            // One step undoes the insertion.
            if (intoText) {
                // A fresh fill shows how the document looked before. A single undo must bring back
                // the selected text too, with its capsule and paragraph break.
                QTextDocument before;
                PlaceholderCapsules::fill(before, QStringLiteral("one <#X#> two\nthree <#Y#>"), styled());
                once.undo();
                EXPECT_TRUE(runs(once) == runs(before)) << name;
            }
        }
    }
}

// A filled text whose runs and capsules name every property of the font, as the document's
// default font resolves them, drawn at the page's resolution.
QImage drawnFilled(const QString& text, const TextAttributes& attributes, double width, bool everyProperty)
{
    QTextDocument document;
    // Set before the fill, so that point sizes are turned into lengths at this device's resolution
    // from the first layout on.
    document.documentLayout()->setPaintDevice(&InvoiceText::referenceDevice());
    PlaceholderCapsules::fill(document, text, attributes);
    if (everyProperty) {
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                QTextCursor cursor(&document);
                cursor.setPosition(fragment.fragment().position());
                cursor.setPosition(fragment.fragment().position() + fragment.fragment().length(), QTextCursor::KeepAnchor);
                // setCharFormat replaces the whole format. Starting from the fragment's own keeps
                // the object type and label of a capsule, which would otherwise stop being one.
                QTextCharFormat format = fragment.fragment().charFormat();
                // FontPropertiesAll also writes the properties the font leaves unset, with the
                // values it resolves them to. The other drawing has to reach the same values
                // without being told them.
                format.setFont(attributes.font, QTextCharFormat::FontPropertiesAll);
                cursor.setCharFormat(format);
            }
    }
    document.setTextWidth(width);
    QImage image(320, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    document.documentLayout()->draw(&painter, QAbstractTextDocumentLayout::PaintContext());
    return image;
}

TEST(PlaceholderCapsules, FontsNamingFewPropertiesDrawAsFontsNamingThemAll)
{
    QFont times(QStringLiteral("Times"));
    times.setPointSizeF(17);
    times.setWeight(QFont::Bold);
    times.setItalic(true);
    times.setUnderline(true);
    QFont courier(QStringLiteral("Courier"));
    courier.setPointSizeF(9.5);
    courier.setCapitalization(QFont::SmallCaps);
    courier.setStretch(QFont::Condensed);
    courier.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    // The remaining fonts name ever less: a family without a size, a size without a family, and in
    // the last entry of the list nothing at all.
    QFont unsized(QStringLiteral("DejaVu Sans"));
    QFont sized;
    sized.setPointSizeF(15);
    const QFont fonts[] = {styled().font, times, courier, unsized, sized, QFont()};
    // The ffi, ffl and AV of the second text are places where ligatures and kerning would betray a
    // font resolved differently.
    const QString texts[] = {
        QStringLiteral("a <#Client Name#> b <# Due #><#Client Name#>\n<#X#> and <#Invoice Number#>."),
        QStringLiteral("office <#Invoice Number#> <#Client Name#> waffle <#Due#><#X#> AV"),
    };
    for (size_t f = 0; f < std::size(fonts); ++f)
        for (const QString& text : texts)
            for (const double width : {300.0, 90.0}) {
                TextAttributes attributes = styled();
                // Both drawings get the font through referenceFont, so they differ in the
                // properties written to the formats and in nothing else.
                attributes.font = InvoiceText::referenceFont(fonts[f]);
                EXPECT_TRUE(drawnFilled(text, attributes, width, false) == drawnFilled(text, attributes, width, true))
                    << "font " << f << " width " << width << " " << text.toStdString();
            }
}

TEST(PlaceholderCapsules, CapsulesAreSizedByTheirText)
{
    QTextDocument document;
    PlaceholderCapsules::fill(document, QStringLiteral("<#A#>"), styled());
    QTextDocument wide;
    PlaceholderCapsules::fill(wide, QStringLiteral("<#A much longer label#>"), styled());
    // An inline object without a handler takes no room. As no handler is registered here, the
    // difference in width also shows that a filled document already has one.
    EXPECT_GT(wide.idealWidth(), document.idealWidth() + 50);
}

TEST(PlaceholderCapsules, FramesReachBelowTheBaselineByTheRoundedDescent)
{
    struct Case {
        QSizeF label;
        double descent;
        QRectF frame; // y upward from the baseline
    };
    // The widths agree with the label's width plus half its height, rounded up: 40.3 + 6.1 gives
    // 47, and 10.2 + 4.5 gives 15. Heights are rounded up too, 12.2 to 13, while the descent goes
    // to the nearest whole number. A y of -3 puts the frame's lower edge three below the baseline.
    const Case cases[] = {
        {{40.3, 12.2}, 2.5, {0, -3, 47, 13}}, // halves away from zero
        {{40.3, 12.2}, 2.4, {0, -2, 47, 13}},
        {{40.0, 12.0}, 3.0, {0, -3, 46, 12}},
        {{0.0, 11.5}, 0.0, {0, 0, 6, 12}},    // an empty label keeps the room at its sides
        {{10.2, 9.0}, 2.6, {0, -3, 15, 9}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceholderObject::capsuleFrame(c.label, c.descent), c.frame)
            << c.label.width() << " x " << c.label.height() << ", descent " << c.descent;
}

// Each line's top and baseline in the document, top to bottom.
// Each line's top and baseline, top to bottom, of the text filled in at the width on the
// measuring device.
std::vector<std::pair<double, double>> lineTopsAndBaselines(const QString& text, const TextAttributes& attributes,
                                                            double width)
{
    QTextDocument document;
    document.documentLayout()->setPaintDevice(&InvoiceText::referenceDevice());
    // The width comes before the fill here, so the text is laid out at this width from the start.
    document.setTextWidth(width);
    PlaceholderCapsules::fill(document, text, attributes);
    std::vector<std::pair<double, double>> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const double top = document.documentLayout()->blockBoundingRect(block).top();
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            // A line's y counts from its block's top, so the block's own top is added. The ascent
            // then leads from the line's top to its baseline.
            lines.emplace_back(top + line.y(), top + line.y() + line.ascent());
        }
    }
    return lines;
}

// A line holding capsules alone has no text to give it a descent: its capsules, which reach
// below the baseline, ran into the line under it.
TEST(PlaceholderCapsules, LinesOfCapsulesAloneLeaveRoomBelowTheirCapsules)
{
    const TextAttributes attributes{InvoiceText::referenceFont(styled().font), Qt::black, 0, 0};
    // Measured on the layout's own device; metrics for another resolution could not be compared
    // with the line positions.
    const QFontMetricsF metrics(attributes.font, &InvoiceText::referenceDevice());
    const QString texts[] = {
        QStringLiteral("<#Invoice Number#>\n<#Client Name#>\n<#Due Date#>"),
        QStringLiteral("<#Invoice Number#> <#Client Name#> <#Invoice Number#> <#Due Date#>"), // wrapped
        QStringLiteral("a\n<#Client Name#>\nb <#Due Date#>"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const auto lines = lineTopsAndBaselines(text, attributes, 90);
        // Two of the texts have three paragraphs, but the second reaches three lines through
        // wrapping at 90 alone. With fewer lines the loop below would check too little.
        ASSERT_GE(lines.size(), 3u);
        // Each line but the last is checked against the one under it. The next top may lie at most
        // half a unit above the point where the capsules of this line end, which is the baseline
        // plus the rounded descent.
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            EXPECT_GE(lines[i + 1].first + 0.5, lines[i].second + std::round(metrics.descent())) << "line " << i;
    }
    // A line of text is as high with capsules as without.
    QTextDocument mixed;
    mixed.documentLayout()->setPaintDevice(&InvoiceText::referenceDevice());
    // No width is set, so each paragraph is a single line, and the line with a capsule must be
    // exactly as high as the font.
    PlaceholderCapsules::fill(mixed, QStringLiteral("x <#Client Name#> y\nplain"), attributes);
    for (QTextBlock block = mixed.begin(); block.isValid(); block = block.next())
        EXPECT_DOUBLE_EQ(block.layout()->lineAt(0).height(), metrics.height()) << block.text().toStdString();
}

// The item's line spacing comes between the lines, as on the invoice; the editor showed capsule
// texts without it.
TEST(PlaceholderCapsules, LinesAreSpacedByTheItemsLineSpacing)
{
    const QString texts[] = {
        QStringLiteral("Invoice Number\nInvoice Date\nDue Date"),
        QStringLiteral("<#Invoice Number#>\n<#Invoice Date#>\n<#Due Date#>"),
        QStringLiteral("a <#Client Name#> wrapped at the width of the text, <#Due Date#> and more"),
    };
    for (const QString& text : texts) {
        std::vector<std::pair<double, double>> unspaced;
        // Zero has to come first: its lines are the measure for the other spacings. The rest are
        // out of order so that a result carried over from the spacing before would show.
        for (const double spacing : {0.0, 4.0, 10.0, 2.5}) {
            SCOPED_TRACE(text.toStdString() + " spacing " + std::to_string(spacing));
            const TextAttributes attributes{InvoiceText::referenceFont(styled().font), Qt::black, 0, spacing};
            const auto lines = lineTopsAndBaselines(text, attributes, 120);
            ASSERT_GE(lines.size(), 3u);
            if (spacing == 0) {
                unspaced = lines;
                continue;
            }
            // The lines are compared by index, so the spacing must not have changed the wrapping.
            ASSERT_EQ(lines.size(), unspaced.size());
            for (size_t i = 0; i < lines.size(); ++i) {
                // Line i has i gaps above it: at a spacing of 4 the third line lies 8 lower than
                // without. The first line does not move.
                EXPECT_NEAR(lines[i].first, unspaced[i].first + double(i) * spacing, 0.02) << "line " << i;
                // The spacing must stay outside the line. If it were added to the line's ascent,
                // the distance from top to baseline would grow.
                EXPECT_NEAR(lines[i].second - lines[i].first, unspaced[i].second - unspaced[i].first, 0.02) << "line " << i;
            }
        }
    }
}

TEST(PlaceholderCapsules, ACapsuleWithoutFontUsesTheTenPointSystemFont)
{
    // The size alone is compared, since the system font's family differs between machines.
    EXPECT_DOUBLE_EQ(PlaceholderObject::capsuleFont(QTextCharFormat()).pointSizeF(), 10.0);
    QTextCharFormat own;
    own.setFont(styled().font);
    EXPECT_DOUBLE_EQ(PlaceholderObject::capsuleFont(own).pointSizeF(), 13.0);
}

// One capsule laid out alone and painted on the recording device: its box, fill and label.
struct PaintedCapsule {
    QRectF box;
    QColor fill;
    test::RecordingEngine::Text label;
    double baseline = 0;
};

PaintedCapsule paintCapsule(bool selected)
{
    QTextDocument document;
    document.documentLayout()->setPaintDevice(&InvoiceText::referenceDevice());
    TextAttributes attributes = styled();
    attributes.font = InvoiceText::referenceFont(attributes.font);
    // Text on the line sets its baseline.
    PlaceholderCapsules::fill(document, QStringLiteral("<#Due Date#> x"), attributes);
    // The tint differs from the dark blue of the label, so a mix-up of the two colours shows in
    // the checks.
    PlaceholderCapsules::setTintColor(document, Qt::darkGreen);
    document.setTextWidth(400);
    test::RecordingDevice device;
    {
        QPainter painter(&device);
        if (selected)
            PlaceholderCapsules::setSelectedRange(document, 0, 1);
        document.documentLayout()->draw(&painter, QAbstractTextDocumentLayout::PaintContext());
    }
    const auto& engine = device.engine();
    PaintedCapsule painted;
    // With nothing recorded, the empty result makes the checks fail by their values; back() on an
    // empty vector would be undefined behaviour.
    if (engine.paths.empty() || engine.texts.empty())
        return painted;
    painted.box = engine.paths.back();
    painted.fill = engine.fills.back();
    // The "x" after the capsule may be recorded as text too, so the label is picked by its
    // wording.
    for (const auto& text : engine.texts)
        if (text.text == QStringLiteral("Due Date"))
            painted.label = text;
    const QTextLine line = document.begin().layout()->lineAt(0);
    // The block's top is not added, so comparing this with painted positions relies on the first
    // block starting at y 0.
    painted.baseline = line.y() + line.ascent();
    return painted;
}

TEST(PlaceholderCapsules, CapsulesSitOnTheBaselineInATenthOfTheTextColour)
{
    const PaintedCapsule painted = paintCapsule(false);
    const QFont font = InvoiceText::referenceFont(styled().font);
    const QFontMetricsF metrics(font, &InvoiceText::referenceDevice());
    // The expected box starts from the same frame function, given the label's size as measured
    // here. What is checked is the inset and the place on the line, not the frame's own sizes.
    const QRectF frame = PlaceholderObject::capsuleFrame(
        QSizeF(metrics.horizontalAdvance(QStringLiteral("Due Date")), metrics.height()), metrics.descent());
    // Inset by a point at the sides, a point less high, reaching the rounded descent below the baseline.
    EXPECT_NEAR(painted.box.width(), frame.width() - 2, 0.01);
    EXPECT_NEAR(painted.box.height(), frame.height() - 1, 0.01);
    // The box is painted on whole pixels and the baseline can fall between them, which is why a
    // whole unit is allowed.
    EXPECT_NEAR(painted.box.bottom(), std::ceil(painted.baseline + std::round(metrics.descent())) - 1, 1.0);
    QColor tint(Qt::darkGreen);
    tint.setAlphaF(0.1f);
    EXPECT_EQ(painted.fill, tint);
    EXPECT_NEAR(painted.label.width, metrics.horizontalAdvance(QStringLiteral("Due Date")), 0.5);
    EXPECT_EQ(painted.label.color, QColor(Qt::darkBlue));
    EXPECT_NEAR(painted.label.origin.y(), painted.baseline, 0.01);
    // Centred means equal room on both sides of the label. Moving the box to whole pixels can
    // shift the two sides apart by about one unit.
    EXPECT_NEAR(painted.label.origin.x() - painted.box.left(),
                painted.box.right() - (painted.label.origin.x() + metrics.horizontalAdvance(QStringLiteral("Due Date"))),
                1.01); // centred
}

TEST(PlaceholderCapsules, SelectedCapsulesTakeTheSelectionColourAndKeepTheirLabelColour)
{
    const PaintedCapsule painted = paintCapsule(true);
    // The highlight is expected at its full strength, not thinned to a tenth as the tint is.
    EXPECT_EQ(painted.fill, QGuiApplication::palette().color(QPalette::Highlight));
    EXPECT_EQ(painted.label.color, QColor(Qt::darkBlue));
}

// The capsule drawn from scratch every time, measuring and shaping its label for each call and
// saving the whole painter state: what the kept looks must match pixel for pixel.
class PlainCapsule : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    struct Label {
        QSizeF size;
        double descent = 0;
        double ascent = 0;
        std::unique_ptr<QTextLayout> layout;
    };
    static Label measure(QTextDocument* document, const QTextFormat& format)
    {
        const QTextCharFormat charFormat = format.toCharFormat();
        const QString text = charFormat.stringProperty(PlaceholderCapsules::textProperty);
        QPaintDevice* device = document->documentLayout()->paintDevice();
        const QFont font = PlaceholderObject::capsuleFont(charFormat);
        // Bound to the device, the font turns its points into the device's pixels. Without a
        // device the font is used as it is.
        const QFont bound = device ? QFont(font, device) : font;
        const QFontMetricsF metrics(bound, device);
        Label label{QSizeF(metrics.horizontalAdvance(text), metrics.height()), metrics.descent(), 0,
                    std::make_unique<QTextLayout>(text, bound, device)};
        // The line is given no width, so the label stays on one line however long it is. The
        // ascent can be read once endLayout has laid that line out.
        label.layout->beginLayout();
        QTextLine line = label.layout->createLine();
        label.layout->endLayout();
        line.setPosition(QPointF(0, 0));
        label.ascent = line.ascent();
        return label;
    }
    // The capsule's label line box, aligned to the line's bottom.
    QSizeF intrinsicSize(QTextDocument* document, int, const QTextFormat& format) override
    {
        const Label label = measure(document, format);
        const QRectF frame = PlaceholderObject::capsuleFrame(label.size, label.descent);
        // The height reported is the text's and not the frame's, which may be larger: a label 12.2
        // high has a frame of 13. This way a capsule does not make its line higher than plain text
        // does.
        return QSizeF(frame.width(), label.size.height());
    }
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override
    {
        const Label label = measure(document, format);
        const QRectF box = PlaceholderObject::capsuleFrame(label.size, label.descent);
        // The object's rectangle ends at the bottom of the line box, and the label's baseline lies
        // one descent above that.
        const double baseline = rect.bottom() - label.descent;
        // The frame counts y upward from the baseline, the painter downward. With y -3 and height
        // 13 the top lands 10 above the baseline and the bottom 3 below it.
        const QRectF frame(rect.x(), baseline - (box.y() + box.height()), rect.width(), box.height());
        QColor fill = tint;
        // Replaces whatever alpha the tint had, so even a fully transparent tint paints at a
        // tenth. The selection colour is set afterwards and keeps its own alpha.
        fill.setAlphaF(0.1f);
        if (PlaceholderCapsules::isSelected(*document, position))
            fill = QGuiApplication::palette().color(QPalette::Highlight);
        // Grown to whole pixels first, then cut by one at the left, right and bottom. A frame 47
        // by 13 on whole pixels becomes a box 45 by 12, and two neighbouring capsules keep a gap
        // between them.
        QRectF capsule = frame.toAlignedRect();
        capsule.adjust(1, 0, -1, -1);
        const double radius = 0.15 * frame.height();
        // The layout goes on using this painter for the rest of the text, so the pen, brush and
        // antialiasing must be put back.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(capsule, radius, radius);
        painter->setPen(format.property(PlaceholderCapsules::colorProperty).value<QColor>());
        // The layout is drawn from its top left corner, so the ascent is taken off the baseline.
        // Half the spare width goes to the left of the label.
        label.layout->draw(painter, QPointF(frame.x() + (frame.width() - label.size.width()) / 2, baseline - label.ascent));
        painter->restore();
    }
    // The tint its document's capsules take.
    QColor tint;
};

QImage drawnText(const QString& text, const TextAttributes& attributes, const QColor& tint, bool selected,
                 PlainCapsule* handler, bool widthFirst = false, const QPointF& offset = QPointF(7, 5))
{
    QTextDocument document;
    document.documentLayout()->setPaintDevice(&InvoiceText::referenceDevice());
    // Sets the width before there is any text. Otherwise the fill is laid out without a width and
    // again when the width is set below; both ways must draw the same.
    if (widthFirst)
        document.setTextWidth(180);
    PlaceholderCapsules::fill(document, text, attributes);
    if (handler) {
        handler->tint = tint;
        // Registering for the same object type takes the place of the handler the document had.
        // With a null handler the document's own stays, which is the one under test.
        document.documentLayout()->registerHandler(PlaceholderCapsules::objectType, handler);
        // The plain way: each line shaped again when drawn.
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            block.layout()->setCacheEnabled(false);
    }
    PlaceholderCapsules::setTintColor(document, tint);
    if (selected)
        PlaceholderCapsules::setSelectedRange(document, 3, 9);
    document.setTextWidth(180);
    QImage image(200, 160, QImage::Format_ARGB32_Premultiplied);
    // The background is not white, so white labels and faint fills still show.
    image.fill(QColor(250, 240, 200));
    QPainter painter(&image);
    painter.translate(offset);
    document.documentLayout()->draw(&painter, QAbstractTextDocumentLayout::PaintContext());
    return image;
}

TEST(PlaceholderCapsules, KeptLooksDrawLikeCapsulesMeasuredAndDrawnAfresh)
{
    struct Case {
        const char* family;
        double points;
        bool bold;
        bool italic;
        QColor label;
        QColor tint;
        bool selected;
    };
    // The colours include a translucent label, a white one and a tint with no alpha. The sizes
    // include fractions of a point, where rounding of frames and baselines matters.
    const Case cases[] = {
        {"Helvetica", 12, false, false, Qt::black, Qt::black, false},
        {"Helvetica", 12, false, false, Qt::black, Qt::black, true},
        {"Helvetica", 9.5, true, false, Qt::darkBlue, Qt::red, false},
        {"Times", 17, false, true, QColor(10, 120, 30, 200), Qt::darkGreen, true},
        {"Courier", 13.25, true, true, Qt::white, Qt::blue, false},
        {"DejaVu Sans", 24, false, false, Qt::magenta, QColor(0, 0, 0, 0), false},
    };
    // On whole pixels, where the kept box is copied, and between them, where it is filled.
    const QPointF offsets[] = {QPointF(7, 5), QPointF(7.3, 5.6)};
    // Capsules inside, at both ends, side by side, on wrapped and on separate lines.
    const QString texts[] = {
        QStringLiteral("a <#Client Name#> b <# Due #><#Client Name#>\n<#X#> and <#Invoice Number#>."),
        QStringLiteral("<#Invoice Number#> <#Client Name#> <#Invoice Number#> <#Client Name#> <#Due#><#X#>"),
    };
    // Declared outside the loops, as the layouts refer to it by pointer: it has to outlive each
    // document drawn with it.
    PlainCapsule plain;
    for (const Case& c : cases) {
        for (int alignment = 0; alignment < 3; ++alignment) {
            for (const QString& text : texts) {
                TextAttributes attributes;
                QFont font(QString::fromLatin1(c.family));
                font.setPointSizeF(c.points);
                font.setBold(c.bold);
                font.setItalic(c.italic);
                attributes.font = InvoiceText::referenceFont(font);
                attributes.foregroundColor = c.label;
                attributes.alignment = alignment;
                // The spacing follows the alignment, 0, 0.5 and 1, so both vary without another
                // loop. The half moves lines off whole pixels.
                attributes.lineSpacing = alignment * 0.5;
                for (const QPointF& offset : offsets) {
                    // Drawn once per offset with the plain handler and used as the measure for
                    // both rounds below.
                    const QImage expected = drawnText(text, attributes, c.tint, c.selected, &plain, false, offset);
                    // Twice: the second draw meets every look kept, in a text laid out at its
                    // width from the start.
                    for (int round = 0; round < 2; ++round)
                        EXPECT_TRUE(drawnText(text, attributes, c.tint, c.selected, nullptr, round == 1, offset) == expected)
                            << c.family << " " << c.points << " alignment " << alignment << " offset " << offset.x()
                            << " round " << round;
                }
            }
        }
    }
    // Without a font of its own a capsule takes the system font.
    TextAttributes bare;
    bare.foregroundColor = Qt::darkRed;
    // PlainCapsule also takes its font from capsuleFont, so this compares the drawing and not the
    // choice of the font.
    EXPECT_TRUE(drawnText(texts[0], bare, Qt::black, false, nullptr) == drawnText(texts[0], bare, Qt::black, false, &plain));
}

} // namespace
} // namespace tessary

#include "PlaceholderCapsulesTest.moc"
