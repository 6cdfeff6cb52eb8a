/*
 * Builds the proposed name in three steps: replace unsuitable characters, trim the front, then
 * fall back when nothing is left.
 */
#include "templateeditor/TemplateExportName.h"
#include "templateeditor/TemplateSelectorKeys.h"

namespace tessary {

QString TemplateExportName::proposedFileName(const QString& templateName)
{
    QString name;
    name.reserve(templateName.size());
    for (const QChar c : templateName) {
        const bool unsafe = c == u'/' || c == u'\\' || c.category() == QChar::Other_Control
                            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
        name.append(unsafe ? QChar(u'-') : c);
    }
    // Trimming follows the replacing, so "../a" becomes "..-a" and then "-a"; a name of dots alone
    // ends up empty.
    qsizetype start = 0;
    while (start < name.size() && (name.at(start) == u'.' || name.at(start).isSpace()))
        ++start;
    name = name.mid(start);
    return name.isEmpty() ? QString(TemplateSelectorKeys::fallbackFileName) : name;
}

} // namespace tessary
