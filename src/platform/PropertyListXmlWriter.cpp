#include "platform/PropertyListXmlWriter.h"
#include <QDateTime>
#include <QTimeZone>
#include <charconv>
#include <cmath>

namespace tessary {

namespace {
void indent(QByteArray& out, int depth) { out.append(QByteArray(depth, '\t')); }

QByteArray realText(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "+infinity" : "-infinity";
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, written.ptr - buffer);
}

QByteArray dateText(Date date)
{
    // XML holds whole seconds: the second the moment lies in, before 1970 as after.
    const double seconds = std::floor(date.secondsSince1970());
    if (!std::isfinite(seconds))
        return "1970-01-01T00:00:00Z";
    return QDateTime::fromSecsSinceEpoch(qint64(seconds), QTimeZone::utc())
        .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"))
        .toLatin1();
}
} // namespace

QByteArray PropertyListXmlWriter::write(const PropertyList& value)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                     "<plist version=\"1.0\">\n";
    append(out, value, 0);
    out += "</plist>\n";
    return out;
}

void PropertyListXmlWriter::appendEscaped(QByteArray& out, const QString& text)
{
    // Text ends at its first NUL, as libplist's C strings do.
    const QByteArray utf8 = text.left(text.indexOf(QChar(0)) < 0 ? text.size() : text.indexOf(QChar(0))).toUtf8();
    for (const char c : utf8) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
}

void PropertyListXmlWriter::append(QByteArray& out, const PropertyList& value, int depth)
{
    indent(out, depth);
    switch (value.type()) {
    case PropertyList::Type::Boolean:
        out += *value.boolean() ? "<true/>\n" : "<false/>\n";
        return;
    case PropertyList::Type::Integer:
        out += "<integer>" + QByteArray::number(*value.integer()) + "</integer>\n";
        return;
    case PropertyList::Type::Real:
        out += "<real>" + realText(*value.real()) + "</real>\n";
        return;
    case PropertyList::Type::String:
        out += "<string>";
        appendEscaped(out, *value.string());
        out += "</string>\n";
        return;
    case PropertyList::Type::Data: {
        out += "<data>\n";
        const QByteArray encoded = value.data()->toBase64();
        for (qsizetype at = 0; at < encoded.size(); at += 68) {
            indent(out, depth);
            out += encoded.mid(at, 68) + '\n';
        }
        indent(out, depth);
        out += "</data>\n";
        return;
    }
    case PropertyList::Type::Date:
        out += "<date>" + dateText(*value.date()) + "</date>\n";
        return;
    case PropertyList::Type::Uid:
        // XML has no reference element; keyed archives use this dictionary.
        out += "<dict>\n";
        indent(out, depth + 1);
        out += "<key>CF$UID</key>\n";
        indent(out, depth + 1);
        out += "<integer>" + QByteArray::number(value.uid()->value) + "</integer>\n";
        indent(out, depth);
        out += "</dict>\n";
        return;
    case PropertyList::Type::Array: {
        if (value.array()->empty()) {
            out += "<array/>\n";
            return;
        }
        out += "<array>\n";
        for (const PropertyList& item : *value.array())
            append(out, item, depth + 1);
        indent(out, depth);
        out += "</array>\n";
        return;
    }
    case PropertyList::Type::Dictionary: {
        if (value.dictionary()->empty()) {
            out += "<dict/>\n";
            return;
        }
        out += "<dict>\n";
        for (const auto& [key, item] : *value.dictionary()) {
            indent(out, depth + 1);
            out += "<key>";
            appendEscaped(out, key);
            out += "</key>\n";
            append(out, item, depth + 1);
        }
        indent(out, depth);
        out += "</dict>\n";
        return;
    }
    }
}

} // namespace tessary
