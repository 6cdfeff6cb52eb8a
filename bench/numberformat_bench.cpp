// The invoice-number format sheet, offscreen on a generated database with one client given a
// 40-token format: one character typed into the row, from the row's report of it (encoded,
// written, committed, the example formatted; the text control's own handling of the key is shown
// apart) beside encoding the list, a raw single-row commit and one date format; and opening
// the sheet to its first paint beside a text document of the same text with 40 capsules drawn the same way.
#include "controls/TokenField.h"
#include "details/InvoiceNumberFormatterViewController.h"
#include "model/Account.h"
#include "model/Client.h"
#include "model/FormatTokenList.h"
#include "model/InvoiceNumberFormatter.h"
#include "model/ModelSchema.h"
#include "model/Profile.h"
#include "platform/Clock.h"
#include "platform/DateFormatter.h"
#include "platform/MainQueue.h"
#include "support/BenchmarkProgram.h"
#include "support/GeneratedDatabase.h"
#include "support/RawSqlite.h"
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalBlocker>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <stdexcept>

using namespace tessary;
using namespace tessary::bench;

namespace {

// Sets the sheet against hand-written floors, each body clocking just the steps of interest and
// passing the seconds to recordSeconds under one of these strings. main builds the database,
// leaves the shared format in g_format and the path of a file copy in g_rawCopy, runs the bodies,
// then has printComparison pair the results by the same strings. Both globals have to be filled
// before the run, since the bodies read them as they stand.
const char* const kType = "one character typed into the row";
const char* const kTypeFloor = "encode + raw commit + date format";
const char* const kKeyLayout = "the key in the text control, no report";
const char* const kOpen = "sheet opened to its first paint";
const char* const kOpenFloor = "document of 40 objects painted";

QString g_rawCopy;
std::shared_ptr<InvoiceNumberFormatter> g_format;

// Even passes add a text and an object, odd ones an object alone, so 40 passes make 60 tokens and
// the cut keeps the first 40: 13 pairs of passes give 39, and the text "-26" comes last. The first
// token is text, which typingFloor relies on.
std::vector<InvoiceNumberToken> fortyTokens()
{
    std::vector<InvoiceNumberToken> tokens;
    for (int i = 0; i < 40; ++i) {
        if (i % 2 == 0)
            tokens.emplace_back(QStringLiteral("-%1").arg(i));
        InvoiceNumberFormatObject token(static_cast<DateFormatObjectType>(i % 6), DateFormatOptionType::short_, false);
        token.resetOption();
        tokens.emplace_back(token);
    }
    tokens.resize(40);
    return tokens;
}

void typing(benchmark::State& state)
{
    InvoiceNumberFormatterViewController sheet;
    sheet.setInvoiceNumberFormat(g_format);
    sheet.show();
    MainQueue::drain();
    TokenField* row = sheet.tokenField();
    row->setFocus();
    row->moveCursor(QTextCursor::End);
    for (auto _ : state) {
        // The text control lays the line out again by itself; the sheet's work starts when the row
        // reports the edit, so the key is handled with the report held back and timed apart.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        auto start = std::chrono::steady_clock::now();
        {
            // Blocks what the row emits, for this scope alone: the blocker has to be gone before
            // userEdited is emitted below, or that signal would be dropped too and the second
            // timing would measure nothing.
            const QSignalBlocker held(row);
            QApplication::sendEvent(row, &press);
        }
        recordSeconds(kKeyLayout, secondsSince(start));
        start = std::chrono::steady_clock::now();
        emit row->userEdited();
        recordSeconds(kType, secondsSince(start));
        MainQueue::drain();
    }
}

void typingFloor(benchmark::State& state)
{
    RawSqlite raw(g_rawCopy);
    sqlite3_stmt* update = raw.prepare(
        "UPDATE \"InvoiceNumberFormatter\" SET \"formatTokens_data\" = ?1 WHERE rowid = (SELECT max(rowid) FROM "
        "\"InvoiceNumberFormatter\")");
    auto tokens = fortyTokens();
    DateFormatter formatter;
    formatter.setPattern(g_format->invoiceNumberPattern());
    for (auto _ : state) {
        // Grows the leading text by one letter a pass, as typing does, so each pass encodes and
        // writes a blob unlike the last. std::get would throw if the first token were not text.
        std::get<QString>(tokens[0]) += QLatin1Char('A');
        const auto start = std::chrono::steady_clock::now();
        const QByteArray data = *FormatTokenList::encode(tokens);
        raw.exec("BEGIN IMMEDIATE");
        sqlite3_bind_blob(update, 1, data.constData(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
        // An UPDATE that matches no row still ends in SQLITE_DONE: in an empty table max(rowid) is
        // NULL and the change count 0. Asking for exactly one change keeps an idle statement from
        // passing as a floor.
        if (sqlite3_step(update) != SQLITE_DONE || sqlite3_changes(raw.handle()) != 1)
            throw std::runtime_error(sqlite3_errmsg(raw.handle()));
        // SQLite refuses new bindings on a stepped statement until it is reset, so the next pass
        // needs this.
        sqlite3_reset(update);
        raw.exec("COMMIT");
        benchmark::DoNotOptimize(formatter.format(Clock::now()));
        recordSeconds(kTypeFloor, secondsSince(start));
    }
    sqlite3_finalize(update);
}

void opening(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Built inside the timed span, so construction counts; the sheet is destroyed at the end
        // of the pass, after the time has been recorded.
        InvoiceNumberFormatterViewController sheet;
        sheet.setInvoiceNumberFormat(g_format);
        sheet.show();
        QImage image(sheet.size(), QImage::Format_ARGB32_Premultiplied);
        sheet.render(&image);
        recordSeconds(kOpen, secondsSince(start));
    }
}

void openingFloor(benchmark::State& state)
{
    // Registered by pointer with each document, so it stands outside the loop and outlives them.
    TokenCapsule drawing;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QTextDocument document;
        document.documentLayout()->registerHandler(TokenCapsule::objectType, &drawing);
        QTextCursor cursor(&document);
        QTextCharFormat object;
        object.setObjectType(TokenCapsule::objectType);
        object.setProperty(TokenCapsule::textProperty, QStringLiteral("Client #"));
        for (int i = 0; i < 40; ++i) {
            // The empty format is given outright because the cursor would otherwise carry on with
            // the capsule's format from the character before.
            if (i % 2 == 0)
                cursor.insertText(QStringLiteral("-%1").arg(i), QTextCharFormat());
            // The layout calls the registered handler for a U+FFFC character whose format has the
            // object type; the capsule's text travels as a property of that format.
            cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
        }
        QImage image(460, 300, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        document.drawContents(&painter);
        recordSeconds(kOpenFloor, secondsSince(start));
    }
}

} // namespace

int main(int argc, char** argv)
{
    const BenchmarkProgram<QApplication> program(argc, argv);
    std::printf("generating 200 profiles and a client with a 40-token format\n");
    const QString path = openFreshDefaultDatabase(QStringLiteral("numberformat.sqlite"));
    db::Database& database = db::Database::defaultDatabase();
    generateProfiles(200);
    database.write([&] {
        auto account = database.objects<Account>().first();
        auto client = Client::create(account->profiles().at(0), database, 0, false);
        g_format = client->invoiceNumberFormat();
        g_format->setFormatTokens(fortyTokens());
    });
    g_rawCopy = scratchFolder() + QStringLiteral("/numberformat-raw.sqlite");
    // Copied after the write above, so the copy holds the 40-token row that the floor updates.
    RawSqlite::copyDatabase(path, g_rawCopy);

    benchmark::RegisterBenchmark(kType, typing)->Iterations(200)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kTypeFloor, typingFloor)->Iterations(200)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kOpen, opening)->Iterations(30)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kOpenFloor, openingFloor)->Iterations(30)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n");
    printComparison(kType, kTypeFloor, 1.5, true);
    printComparison(kKeyLayout, kTypeFloor, 0, true);
    printComparison(kOpen, kOpenFloor, 2);
    // The global would keep a model object alive past main, so it is let go before its database
    // closes.
    g_format.reset();
    db::Database::closeDefaultDatabase();
    return 0;
}
