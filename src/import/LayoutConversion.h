#pragma once
#include <QByteArray>
#include "import/LayoutItemConversion.h"
#include "platform/ColorString.h"
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tessary {
class Account;
class InvoiceTemplate;
namespace db {
class Database;
}
}

namespace tessary::import {

class PreviousRecord;
class PreviousStore;

// What the conversion of layouts shares: the store read, the database written (inside the run's
// write), the chosen folder and the question of the paper unit, asked anew for every layout.
struct LayoutConversionContext {
    const PreviousStore& store;
    db::Database& database;
    QString folder;
    std::function<std::optional<bool>()> paperSizeIsMeasuredInInches;
};

// The body of a template import's one write: every invoice layout of the previous version as a
// user template, in name order ahead of the account's own, with its items. Throws StoreReadError
// when the store cannot be read; the caller's write is then abandoned.
class LayoutConversion {
public:
    static constexpr const char* fallbackName = "Imported Invoice";

    explicit LayoutConversion(const LayoutConversionContext& context)
        : m_context(context), m_items(context.database, context.folder)
    {
    }

    // Gives the number of templates made.
    int run(Account& account);
    std::shared_ptr<InvoiceTemplate> importLayout(const PreviousRecord& record, Account& account, int index);

private:
    void writeSettings(const PreviousRecord& record, InvoiceTemplate& made);
    void writePaperSize(const PreviousRecord& record, InvoiceTemplate& made);
    void writeExtensibleProperties(const PreviousRecord& record, InvoiceTemplate& made);
    static void applyLineItemsRule(const PreviousRecord& record, InvoiceTemplate& made);
    void importItems(const PreviousRecord& record, InvoiceTemplate& made);
    static void moveShapesAhead(InvoiceTemplate& made);

    const LayoutConversionContext& m_context;
    LayoutItemConversion m_items;
};

// The colour a keyed archive of a colour holds, in its stored form; none for any other bytes.
std::optional<ColorString> archivedColor(const QByteArray& archive);

} // namespace tessary::import
