#pragma once
#include <QString>
#include <vector>

class QTextCharFormat;
class QTextCursor;

namespace tessary {

struct CapsulePlace;

// Pasted plain text into a token text: tokens become capsules, everything takes one format.
class TokenPaste {
public:
    // Carriage returns, alone or before a line feed, become one line feed: a pasted Windows line
    // ending is one line break, not two.
    static QString withLineFeeds(QString text);
    static void insert(QTextCursor& cursor, const QString& text, const QTextCharFormat& format,
                       std::vector<CapsulePlace>* placed = nullptr);
};

} // namespace tessary
