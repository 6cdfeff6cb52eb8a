// Template texts come from template files and imports: any bytes, read as UTF-8 and as raw
// UTF-16 with lone surrogates, go through the token scanner and the replacement for an issued
// invoice on a few pages. Nothing may crash, and the result must equal a plain forward
// replacement of each scanned token by its value.
#include "model/Account.h"
#include "model/Client.h"
#include "model/Invoice.h"
#include "model/InvoiceTemplateElement.h"
#include "model/Job.h"
#include "model/ModelSchema.h"
#include "model/PlaceholderTokens.h"
#include "model/Profile.h"
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
// The fuzz build compiles the model alone; the replacement needs nothing beyond it.
#include "../src/invoicerender/ElementColor.cpp"
#include "../src/invoicerender/PlaceholderReplacement.cpp"

using namespace tessary;

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "token_replacement: %s\n", what);
        std::abort();
    }
}

std::shared_ptr<Invoice> fixtureInvoice()
{
    static QTemporaryDir folder;
    qputenv("TESSARY_DATA_DIR", folder.path().toUtf8());
    db::Database::setDefaultConfiguration(ModelSchema::configuration(folder.path() + "/fuzz.sqlite", 1));
    db::Database& database = db::Database::defaultDatabase();
    std::shared_ptr<Invoice> invoice;
    database.write([&] {
        auto account = Account::create(database);
        auto profile = account->profiles().at(0);
        profile->setName(QStringLiteral("Studio \U0001F3A8"));
        profile->setAddress(QStringLiteral("2 Side St\nTown"));
        auto client = profile->clients().at(0);
        client->setName(QStringLiteral("Acme <#Client Name#>"));
        client->setAddress(QStringLiteral("1 Main St"));
        client->setFormatRegionIdentifier(QStringLiteral("de_DE"));
        auto job = client->jobs().at(0);
        invoice = job->invoice();
        invoice->setPoNumber(QStringLiteral("PO-7"));
        invoice->finalize();
    });
    return invoice;
}

QString forwardReplacement(const QString& text, const Invoice& invoice, int64_t page, int64_t pages)
{
    QString result;
    qsizetype copied = 0;
    for (const PlaceholderToken& token : placeholderTokens(text)) {
        check(token.position >= copied && token.position + token.length <= text.size(), "token out of bounds");
        check(token.text == QStringView(text).mid(token.position, token.length), "token text");
        check(token.text.startsWith(u"<#") && token.text.endsWith(u"#>") && token.length >= 4, "delimiters");
        check(!token.text.contains(QLatin1Char('\n')), "token across a line break");
        result += QStringView(text).mid(copied, token.position - copied);
        result += replacementText(token.text, invoice, page, pages);
        copied = token.position + token.length;
    }
    result += QStringView(text).mid(copied);
    return result;
}

void checkText(const QString& text, const std::shared_ptr<Invoice>& invoice, int64_t pages)
{
    for (int64_t page = 1; page <= pages; ++page)
        check(replacedPlainText(text, *invoice, page, pages) == forwardReplacement(text, *invoice, page, pages),
              "replacement differs from the reference");
    // A stored text may differ from its bytes (lone surrogates), so the reference reads it back.
    InvoiceTemplateElement element;
    element.setText(text);
    check(replacedText(element, *invoice, 1, pages).text() == forwardReplacement(element.text(), *invoice, 1, pages),
          "element text");
}

} // namespace

// Elements ask the font database for their faces; fontconfig keeps its configuration until the
// process ends, and the application made here is never destroyed. That leak is the library's.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "token_replacement";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    static const std::shared_ptr<Invoice> invoice = fixtureInvoice();
    (void)app;
    const int64_t pages = size > 0 ? 1 + data[0] % 3 : 1;
    checkText(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), invoice, pages);
    QString utf16(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    for (size_t i = 0; i + 1 < size; i += 2)
        utf16[static_cast<qsizetype>(i / 2)] = QChar(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    checkText(utf16, invoice, pages);
    return 0;
}
