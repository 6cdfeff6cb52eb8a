#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace tessary::import {

// A font of the previous version's layout items, read best effort from its non-keyed archive: the
// archived font's full layout is not published, so only its PostScript name and size count.
struct PreviousFont {
    // The fields a layout item keeps of a font.
    struct Description {
        QString family;
        int64_t traits = 0;
        int64_t weight = 0;
    };

    QString postScriptName;
    double pointSize = 0;

    // None when the bytes are no readable archive of a font.
    static std::optional<PreviousFont> decode(const QByteArray& fontData);
    // Family, traits and weight as the font manager finds the font by its name.
    Description description() const;
};

} // namespace tessary::import
