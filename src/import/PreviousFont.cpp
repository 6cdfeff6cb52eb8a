#include "import/PreviousFont.h"
#include "import/StreamArchive.h"
#include "platform/FontManager.h"

namespace tessary::import {

std::optional<PreviousFont> PreviousFont::decode(const QByteArray& fontData)
{
    const ArchivedValue value = StreamArchive::decodeRoot(fontData);
    const ArchivedFont* font = value.get<ArchivedFont>();
    if (!font || font->name.isEmpty())
        return std::nullopt;
    return PreviousFont{font->name, font->pointSize};
}

FontFace PreviousFont::face() const
{
    return FontManager::shared().faceWithPostScriptName(postScriptName);
}

} // namespace tessary::import
