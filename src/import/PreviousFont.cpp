#include "import/PreviousFont.h"
#include "import/StreamArchive.h"

namespace tessary::import {

std::optional<PreviousFont> PreviousFont::decode(const QByteArray& fontData)
{
    const ArchivedValue value = StreamArchive::decodeRoot(fontData);
    const ArchivedFont* font = value.get<ArchivedFont>();
    if (!font || font->name.isEmpty())
        return std::nullopt;
    return PreviousFont{font->name, font->pointSize};
}

PreviousFont::Description PreviousFont::description() const
{
    return {postScriptName, 0, 5};
}

} // namespace tessary::import
