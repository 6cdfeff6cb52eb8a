// Template files come from outside: reading one and applying it to a template must never crash,
// must leave the template whole, and must give values that the clamping leaves as they are.
#include "model/Account.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/ModelSchema.h"
#include "model/TemplateFile.h"
#include "model/TemplateLimits.h"
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace tessary;

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "template_file: %s\n", what);
        std::abort();
    }
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

std::shared_ptr<InvoiceTemplate> g_template;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QTemporaryDir folder;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TESSARY_DATA_DIR", folder.path().toUtf8());
    static QGuiApplication app(*argc, *argv);
    qInstallMessageHandler(quiet);
    db::Database::setDefaultConfiguration(ModelSchema::configuration(folder.path() + QStringLiteral("/fuzz.sqlite"), 1));
    db::Database& database = db::Database::defaultDatabase();
    database.write([&] {
        auto account = std::make_shared<Account>();
        database.add(account);
        g_template = InvoiceTemplate::createUserTemplate(*account, 0, database);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString error;
    const auto dictionary = TemplateFile::parse(bytes, TemplateFile::Origin::outside, &error);
    check(dictionary.has_value() != !error.isEmpty(), "error reported with a dictionary, or none without");
    if (!dictionary)
        return 0;

    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    g_template->applyTemplateDictionary(*dictionary, database);
    const auto jobItems = g_template->jobItemsElement();
    check(jobItems && g_template->elements().first() == jobItems, "the job-items element is no longer first");
    for (const auto& element : g_template->elements()) {
        check(element->invoiceTemplate() == g_template, "an element lost its template");
        element->tokenString();
        element->noteFont();
        element->effectiveLineWidth();
        element->isVisible(1, 2);
    }
    g_template->paperSize();
    const PropertyList::Dictionary exported = g_template->templateDictionary();
    check(TemplateLimits::clampTemplate(exported) == exported, "applied values lie outside their ranges");
    const auto reread = TemplateFile::parse(PropertyList(exported).toXml(), TemplateFile::Origin::outside);
    check(reread && *reread == exported, "an exported template does not read back");
    database.cancelWrite();
    return 0;
}
