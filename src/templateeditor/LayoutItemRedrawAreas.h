#pragma once
#include "platform/db/Notifications.h"
#include <QRect>
#include <QRegion>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tessary {

class InvoiceTemplate;
class InvoiceTemplateElement;

// Where the page shows each of a template's layout items, followed change by change, so a write
// made elsewhere repaints only the areas of the items it touched, before and after.
class LayoutItemRedrawAreas {
public:
    using AreaOf = std::function<QRect(const InvoiceTemplateElement&)>;

    // The region a delivered change of the template's items leaves to repaint; none when the
    // items shown before are not known, so the whole page must go.
    std::optional<QRegion> regionFor(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate,
                                     const db::CollectionChange& change, const AreaOf& areaOf);
    // Whether the areas followed are that template's.
    bool follows(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate) const;
    // Takes the areas from the items as they are now; the caller repaints the whole page.
    void rebuild(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate, const AreaOf& areaOf);

private:
    struct Entry {
        std::shared_ptr<InvoiceTemplateElement> element; // none: inserted, found by id
        QString insertedID;
        QRect area;
        bool touched = false;
    };

    bool apply(const db::CollectionChange& change, QRegion& dirty);
    bool matchLive(const InvoiceTemplate& invoiceTemplate);

    std::weak_ptr<InvoiceTemplate> m_template;
    std::vector<Entry> m_entries; // in the list's order as of the last change
    bool m_known = false;
};

} // namespace tessary
