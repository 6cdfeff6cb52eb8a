#pragma once
#include <QImage>
#include <QSize>
#include <QSizeF>
#include "platform/db/Notifications.h"
#include <memory>

namespace tessary {

class InvoiceTemplate;

// The picture of a template's page kept as its thumbnail, and how large a tile shows it.
class TemplateThumbnail {
public:
    static constexpr double maxSide = 130;
    static constexpr double shownWidth = 61;
    static constexpr double shownHeight = 60;

    // The page fitted into 130 by 130 points without enlarging, each side rounded half away
    // from zero.
    static QSize fittedSize(QSizeF page);
    // A stored picture of that size as the tile shows it: within 61 by 60 points, never enlarged.
    static QSize shownSize(QSizeF picture);
    // The page drawn by a fresh page view into an image of the fitted size; a null image when a
    // side fits to nothing.
    static QImage render(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate);
    // Renders the page and stores it as the template's preview image in one write that leaves
    // the given observations unnotified; false when there was nothing to store.
    static bool renderAndStore(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate,
                               const db::TokenList& withoutNotifying);
};

} // namespace tessary
