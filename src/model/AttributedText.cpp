/*
 * Replaces placeholder tokens by single characters and collects their labels in the same order, so
 * the nth character belongs to the nth label.
 */
#include "model/AttributedText.h"
#include "model/PlaceholderTokens.h"

namespace tessary {

AttributedText placeholderAttributedString(const QString& text, const TextAttributes& attributes)
{
    QString result;
    std::vector<QString> labels;
    qsizetype copied = 0;
    // Relies on tokens in text order without overlap. A token at position 6 of length 10 copies
    // characters 0 to 5, adds one character and resumes at 16.
    for (const PlaceholderToken& token : placeholderTokens(text)) {
        result += QStringView(text).mid(copied, token.position - copied);
        result += QChar(AttributedText::placeholderCharacter);
        labels.push_back(token.label());
        copied = token.position + token.length;
    }
    result += QStringView(text).mid(copied);
    return AttributedText(std::move(result), std::move(labels), attributes);
}

} // namespace tessary
