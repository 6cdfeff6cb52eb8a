#pragma once
#include "platform/FontManager.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace tessary::import {

// A font of the previous version's layout items, read best effort from its non-keyed archive: the
// archived font's full layout is not published, so only its PostScript name and size count.
struct PreviousFont {
    QString postScriptName;
    double pointSize = 0;
    bool operator==(const PreviousFont&) const = default;

    // None when the bytes are no readable archive of a font.
    static std::optional<PreviousFont> decode(const QByteArray& fontData);
    // Family, weight and traits as the font manager finds the font by its name.
    FontFace face() const;
};

} // namespace tessary::import
