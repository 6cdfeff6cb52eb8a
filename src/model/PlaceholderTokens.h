#pragma once
#include <QString>
#include <QStringView>
#include <vector>

namespace tessary {

// One placeholder of a template text: "<#", a label, "#>", on one line.
struct PlaceholderToken {
    qsizetype position = 0; // in UTF-16 code units of the scanned text
    qsizetype length = 0;
    QString text;           // the whole token, delimiters included
    // The text between the delimiters, trimmed of white space and line breaks.
    QString label() const;
};

// The tokens of a text in order, as the shortest match of "<#(.*?)#>" finds them: a token never
// spans a line break, and matches do not overlap.
std::vector<PlaceholderToken> placeholderTokens(QStringView text);

} // namespace tessary
