#pragma once
#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <functional>

namespace tessary::test {

// The bytes of a one-page PDF at 72 dpi, drawn by the function.
inline QByteArray onePagePdf(QSizeF page, const std::function<void(QPainter&)>& draw)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(page, QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        QPainter painter(&writer);
        draw(painter);
    }
    return buffer.data();
}

} // namespace tessary::test
