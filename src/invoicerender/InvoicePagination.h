#pragma once
#include "invoicerender/InvoiceMetrics.h"
#include <QFont>
#include <QString>
#include <memory>
#include <vector>

namespace tessary {

class InvoiceTemplate;
class InvoiceTemplateElement;

// The fonts in which the lines are measured: bold for headings and totals, regular for items,
// the note font for notes.
struct MeasuringStyles {
    QFont bold;
    QFont regular;
    QFont note;

    static MeasuringStyles of(InvoiceTemplateElement& element);
    const QFont& forLine(InvoiceLineType type) const;
};

// Which of the table's columns the template shows.
struct ShownColumns {
    bool startDate = false;
    bool endDate = false;
    bool hours = false;
    bool cost = false;
    bool perLineTax = false;

    static ShownColumns of(const InvoiceTemplate& invoiceTemplate);
    // Exactly one of the two dates: one date column, showing the start date.
    bool singleDate() const { return startDate != endDate; }
};

// Room for lines on the first, every other and the last page.
struct PageCapacities {
    int64_t first = 0;
    int64_t normal = 0;
    int64_t last = 0;
    // The first page when it is the last one too: it keeps the header's space and the footer's.
    int64_t only = 0;

    static PageCapacities of(double frameHeight, int64_t headerHeight, int64_t footerHeight);
};

// The column widths of an invoice's table as measured over its lines, and as fitted.
struct ColumnWidths {
    int64_t date = 0;
    int64_t startDate = 0;
    int64_t endDate = 0;
    int64_t hours = 0;
    int64_t cost = 0;
    int64_t tax = 0;
    int64_t description = 0;
};

// Measures the lines, fits the columns beside a description of a guaranteed width and divides
// the lines into pages. One object serves one layout run; all sizes are whole points.
class InvoicePagination {
public:
    // The minimum description width is the widest of the captions, in bold.
    InvoicePagination(MeasuringStyles styles, ShownColumns shown, PageCapacities capacities,
                      int64_t lineSpacing, const std::vector<QString>& minimumCaptions);

    // Widens the columns to the line's texts (a header also widens the minimum description).
    // Notes are not measured.
    void measureColumns(const InvoiceLineItem& line);
    // Which columns fit beside the minimum description in the element's width, and the width
    // left for the description. Sets the widths every page gets.
    ColumnWidths fitColumns(int64_t elementWidth);
    static ColumnWidths fit(int64_t elementWidth, int64_t minimumDescriptionWidth, const ColumnWidths& measured,
                            const ShownColumns& shown);
    // Gives the line its height at the fitted description width and places it.
    void placeLine(const std::shared_ptr<InvoiceLineItem>& line);
    // Places a line whose height is set: on the current page, or opening the next one.
    void placeMeasuredLine(const std::shared_ptr<InvoiceLineItem>& line);
    // Adds one empty last page when the last page's lines do not leave the footer its room.
    void reserveFooterSpace(int64_t footerHeight);
    // Every page gets the fitted widths.
    std::vector<std::shared_ptr<InvoiceMetrics>> finishedPages();

    int64_t minimumDescriptionWidth() const { return m_minimumDescriptionWidth; }
    const ColumnWidths& measuredWidths() const { return m_measured; }
    const std::vector<std::shared_ptr<InvoiceMetrics>>& pages() const { return m_pages; }
    int64_t lineHeight(const InvoiceLineItem& line) const;

private:
    MeasuringStyles m_styles;
    ShownColumns m_shown;
    PageCapacities m_capacities;
    int64_t m_spacingTerm = 10;
    int64_t m_minimumDescriptionWidth = 0;
    ColumnWidths m_measured;
    ColumnWidths m_fitted;
    std::vector<std::shared_ptr<InvoiceMetrics>> m_pages;
    std::shared_ptr<InvoiceMetrics> m_currentPage;
    int64_t m_runningHeight = 0;
    int64_t m_currentCapacity = 0;
};

} // namespace tessary
