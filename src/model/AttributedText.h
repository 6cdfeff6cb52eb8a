#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>
#include <vector>

namespace tessary {

// The attributes that apply to the whole of an element's text.
struct TextAttributes {
    QFont font;
    QColor foregroundColor;
    int64_t alignment = 0; // 0 left, 1 right, 2 centred
    double lineSpacing = 0;
};

// A text with one set of attributes over all of it, in which each placeholder stands as one
// object replacement character (U+FFFC); placeholderLabels holds their labels in order.
class AttributedText {
public:
    static constexpr char16_t placeholderCharacter = 0xFFFC;

    AttributedText() = default;
    AttributedText(QString text, std::vector<QString> placeholderLabels, TextAttributes attributes)
        : m_text(std::move(text)), m_placeholderLabels(std::move(placeholderLabels)), m_attributes(std::move(attributes))
    {
    }

    const QString& text() const { return m_text; }
    const std::vector<QString>& placeholderLabels() const { return m_placeholderLabels; }
    const TextAttributes& attributes() const { return m_attributes; }

private:
    QString m_text;
    std::vector<QString> m_placeholderLabels;
    TextAttributes m_attributes;
};

// The text with every placeholder token replaced by one placeholder showing its label.
AttributedText placeholderAttributedString(const QString& text, const TextAttributes& attributes);

} // namespace tessary
