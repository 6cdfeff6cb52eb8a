#include "invoicerender/InvoicePagination.h"
#include "invoicerender/InvoiceText.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include <algorithm>
#include <cmath>

namespace tessary {

namespace {
// The gap after every column.
constexpr int64_t columnGap = 10;
// Notes stand indented by this much.
constexpr int64_t noteIndent = 20;

void widen(int64_t& width, const QString& text, const QFont& font)
{
    width = std::max(width, InvoiceText::width(text, font));
}

int64_t capacity(double height)
{
    return static_cast<int64_t>(std::ceil(std::fabs(height)));
}
} // namespace

MeasuringStyles MeasuringStyles::of(InvoiceTemplateElement& element)
{
    return {element.boldFont(), element.font(), element.noteFont()};
}

const QFont& MeasuringStyles::forLine(InvoiceLineType type) const
{
    switch (type) {
    case InvoiceLineType::jobItem:
        return regular;
    case InvoiceLineType::note:
        return note;
    default:
        return bold;
    }
}

ShownColumns ShownColumns::of(const InvoiceTemplate& invoiceTemplate)
{
    return {invoiceTemplate.showStartDate(), invoiceTemplate.showEndDate(), invoiceTemplate.showHoursColumn(),
            invoiceTemplate.showCostColumn(), invoiceTemplate.showPerLineTax()};
}

PageCapacities PageCapacities::of(double frameHeight, int64_t headerHeight, int64_t footerHeight)
{
    return {capacity(frameHeight - static_cast<double>(headerHeight)), capacity(frameHeight),
            capacity(frameHeight - static_cast<double>(footerHeight)),
            capacity(frameHeight - static_cast<double>(headerHeight) - static_cast<double>(footerHeight))};
}

InvoicePagination::InvoicePagination(MeasuringStyles styles, ShownColumns shown, PageCapacities capacities,
                                     int64_t lineSpacing, const std::vector<QString>& minimumCaptions)
    : m_styles(std::move(styles)), m_shown(shown), m_capacities(capacities), m_spacingTerm(lineSpacing + 10),
      m_currentPage(std::make_shared<InvoiceMetrics>()), m_currentCapacity(capacities.first)
{
    for (const QString& caption : minimumCaptions)
        widen(m_minimumDescriptionWidth, caption, m_styles.bold);
    m_pages.push_back(m_currentPage);
}

void InvoicePagination::measureColumns(const InvoiceLineItem& line)
{
    if (line.type == InvoiceLineType::note)
        return;
    const QFont& font = m_styles.forLine(line.type);
    if (line.type == InvoiceLineType::header)
        widen(m_minimumDescriptionWidth, line.description, font);
    if (m_shown.singleDate()) {
        widen(m_measured.date, line.date, font);
    } else {
        if (m_shown.startDate)
            widen(m_measured.startDate, line.startDate, font);
        if (m_shown.endDate)
            widen(m_measured.endDate, line.endDate, font);
    }
    if (m_shown.hours)
        widen(m_measured.hours, line.hours, font);
    if (m_shown.cost)
        widen(m_measured.cost, line.cost, font);
    if (m_shown.perLineTax)
        widen(m_measured.tax, line.tax, font);
}

ColumnWidths InvoicePagination::fitColumns(int64_t elementWidth)
{
    m_fitted = fit(elementWidth, m_minimumDescriptionWidth, m_measured, m_shown);
    return m_fitted;
}

ColumnWidths InvoicePagination::fit(int64_t elementWidth, int64_t minimum, const ColumnWidths& measured,
                                    const ShownColumns& shown)
{
    int64_t description = elementWidth;
    int64_t taken = 0;
    // The tax column's test leaves out its own gap.
    auto tryColumn = [&](int64_t width, bool ownGap) {
        const int64_t gapInTest = ownGap ? columnGap : 0;
        if (description - width - gapInTest - columnGap * taken < minimum)
            return int64_t(0);
        description -= width + columnGap;
        ++taken;
        return width;
    };
    ColumnWidths fitted;
    bool costTaken = false;
    if (shown.cost) {
        const int64_t before = taken;
        fitted.cost = tryColumn(measured.cost, true);
        costTaken = taken > before && fitted.cost > 0;
    }
    if (shown.hours)
        fitted.hours = tryColumn(measured.hours, true);
    if (shown.singleDate()) {
        fitted.date = tryColumn(measured.date, true);
    } else if (shown.startDate && measured.startDate > 0) {
        const int64_t before = taken;
        fitted.startDate = tryColumn(measured.startDate, true);
        if (taken > before && shown.endDate && measured.endDate > 0)
            fitted.endDate = tryColumn(measured.endDate, true);
    }
    if (costTaken && shown.perLineTax)
        fitted.tax = tryColumn(measured.tax, false);
    fitted.description = description;
    return fitted;
}

int64_t InvoicePagination::lineHeight(const InvoiceLineItem& line) const
{
    const double width = static_cast<double>(m_fitted.description - (line.type == InvoiceLineType::note ? noteIndent : 0));
    // A line without a description is still one text line high.
    const QString& text = line.description.isEmpty() ? QStringLiteral("A") : line.description;
    return InvoiceText::height(text, m_styles.forLine(line.type), width) + m_spacingTerm;
}

void InvoicePagination::placeLine(const std::shared_ptr<InvoiceLineItem>& line)
{
    line->height = lineHeight(*line);
    placeMeasuredLine(line);
}

void InvoicePagination::placeMeasuredLine(const std::shared_ptr<InvoiceLineItem>& line)
{
    m_runningHeight += line->height;
    if (m_runningHeight > m_currentCapacity) {
        m_currentPage = std::make_shared<InvoiceMetrics>();
        m_pages.push_back(m_currentPage);
        m_currentCapacity = m_capacities.normal;
        m_runningHeight = line->height;
    }
    m_currentPage->items.push_back(line);
}

void InvoicePagination::reserveFooterSpace(int64_t footerHeight)
{
    if (footerHeight == 0 || m_pages.empty())
        return;
    // A single page starts below the header: measured against the last page's capacity alone,
    // its lines ran into the footer's space by the header's height.
    const int64_t capacity = m_pages.size() == 1 ? m_capacities.only : m_capacities.last;
    int64_t sum = 0;
    for (const auto& line : m_pages.back()->items) {
        sum += line->height;
        if (sum > capacity) {
            m_pages.push_back(std::make_shared<InvoiceMetrics>());
            return;
        }
    }
}

std::vector<std::shared_ptr<InvoiceMetrics>> InvoicePagination::finishedPages()
{
    for (const auto& page : m_pages) {
        page->descriptionWidth = m_fitted.description;
        page->startDateWidth = m_fitted.startDate;
        page->endDateWidth = m_fitted.endDate;
        page->dateWidth = m_fitted.date;
        page->hoursWidth = m_fitted.hours;
        page->costWidth = m_fitted.cost;
        page->taxWidth = m_fitted.tax;
    }
    return m_pages;
}

} // namespace tessary
