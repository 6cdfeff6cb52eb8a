#include "invoicerender/LaidStrings.h"
#include "invoicerender/TextBox.h"
#include <QHashFunctions>
#include <memory>
#include <unordered_map>

namespace tessary {

namespace {
struct Key {
    QString text;
    TextAttributes style;
    QSizeF size;

    bool operator==(const Key& other) const
    {
        return text == other.text && size == other.size && style.alignment == other.style.alignment
               && style.lineSpacing == other.style.lineSpacing && style.foregroundColor == other.style.foregroundColor
               && style.font == other.style.font;
    }
};

struct KeyHash {
    size_t operator()(const Key& key) const noexcept
    {
        return qHashMulti(0, key.text, key.style.font, key.style.foregroundColor.rgba(), key.style.alignment,
                          key.style.lineSpacing, key.size.width(), key.size.height());
    }
};

// Enough for every distinct cell of a long invoice; past it the kept texts start afresh.
constexpr size_t capacity = 1024;
} // namespace

const TextBox& LaidStrings::laid(const QString& text, const TextAttributes& style, QSizeF size)
{
    // Kept for the program's life, so that no laid-out font outlives the application.
    static auto* const kept = new std::unordered_map<Key, std::unique_ptr<TextBox>, KeyHash>;
    Key key{text, style, size};
    if (auto found = kept->find(key); found != kept->end())
        return *found->second;
    if (kept->size() >= capacity)
        kept->clear();
    auto box = std::make_unique<TextBox>(text, style, size);
    return *kept->emplace(std::move(key), std::move(box)).first->second;
}

} // namespace tessary
