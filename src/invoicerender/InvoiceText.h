#pragma once
#include <QFont>
#include <QString>
#include <cstdint>

class QPaintDevice;

namespace tessary {

// Measuring of invoice texts. Every font and layout of an invoice is made against one 72-dpi
// device, so one point is one unit on screen, in thumbnails and in the PDF alike. Main thread only.
class InvoiceText {
public:
    static QPaintDevice& referenceDevice();
    // The font bound to the reference device, unhinted, its size kept in points.
    static QFont referenceFont(const QFont& font);
    // "\n" breaks a line but not a paragraph, as in the drawn text.
    static QString withLineSeparators(const QString& text);

    // The widest line of the text laid out without a width limit, rounded up.
    static int64_t width(const QString& text, const QFont& font);
    // The height of the text wrapped at the width, rounded up.
    static int64_t height(const QString& text, const QFont& font, double width);
    // Answers are kept across layout runs; this drops them, so the next run measures afresh.
    static void forgetMeasurements();
};

} // namespace tessary
