#pragma once
#include "platform/FontManager.h"
#include <QByteArray>
#include <QString>
#include <map>
#include <memory>

namespace tessary {
class InvoiceTemplate;
class InvoiceTemplateElement;
namespace db {
class Database;
}
}

namespace tessary::import {

class PreviousRecord;

// One item of a previous version's invoice layout as a layout item of the template being built:
// its kind, name and current tokens by its type code, its colour, frame, visibility, radius,
// text, alignment, font and picture. The old line-items item creates nothing: it passes its font
// and alignment to the template's own. Runs inside the template import's write.
class LayoutItemConversion {
public:
    static constexpr const char* entityName = "InvoiceLayoutItem";

    LayoutItemConversion(db::Database& database, QString folder) : m_database(database), m_folder(std::move(folder)) {}

    // The new item, or the template's line-items item for the old one.
    std::shared_ptr<InvoiceTemplateElement> importLayoutItem(const PreviousRecord& item, InvoiceTemplate& owner);

private:
    void writeOwnValues(const PreviousRecord& item, InvoiceTemplateElement& element);
    void applyTypeCode(int64_t code, const PreviousRecord& item, InvoiceTemplateElement& element);
    void importPicture(const QString& fileName, InvoiceTemplateElement& element);
    void writeFont(const PreviousRecord& item, InvoiceTemplateElement& element);

    db::Database& m_database;
    QString m_folder;
    // Layouts share a handful of fonts: each is looked up once per run.
    std::map<QString, FontFace> m_faces;
};

} // namespace tessary::import
